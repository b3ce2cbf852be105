#pragma once

#include "FreData.h"

#include <QList>
#include <QString>
#include <optional>

class QMimeData;

// Copied channels on the system clipboard: tab-separated text in the grid's columns (for a
// spreadsheet) and the exact records in a private format (for another Talvora window). The
// private data name the program that copied them, so that a program does not take its own copy
// back over what its clipboard holds now.
namespace ChannelMime {
inline constexpr char Format[] = "application/x-talvora-channels";

// `texts` holds the grid texts of each row, `source` names the copying program.
QMimeData *Make(const QList<FreData> &records, const QList<QStringList> &texts,
                const QString &source);
// The records of the private format when they came from another source than `source`.
std::optional<QList<FreData>> ForeignRecords(const QMimeData *data, const QString &source);
} // namespace ChannelMime
