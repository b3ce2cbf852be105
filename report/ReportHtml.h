#pragma once

#include "Report.h"

#include <QString>

// The report as HTML. A page of its own carries the header and a style sheet; the body for
// paper leaves the header out (the printer repeats it on every page) and keeps to the HTML
// that QTextDocument lays out.
namespace ReportHtml {
enum class Flavour { Page, PrintBody };
// `columnPercents`: the channel table's column widths in percent of the page; without them
// the columns follow their contents (which costs a paper layout two more passes a cell).
QString Render(const Report &report, Flavour flavour, const QList<int> &columnPercents = {});
} // namespace ReportHtml
