#pragma once

#include "Report.h"

#include <QStringList>

// The report as console text: the header and the settings as "caption: value" lines, the
// channels as a table of aligned columns.
namespace ReportText {
QStringList Lines(const Report &report);
// Columns padded to their widest cell (counting a Chinese character as two), two blanks
// apart; trailing blanks dropped.
QStringList AlignColumns(const QList<QStringList> &rows);
} // namespace ReportText
