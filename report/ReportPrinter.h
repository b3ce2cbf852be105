#pragma once

#include "Report.h"

#include <QPageLayout>
#include <QPageSize>

class QPagedPaintDevice;

// The report on paper: Qt's text layout pages the body, and every page gets the header
// (model, band, file, printed date) and its "page n of m". The same painting serves a
// printer, the print preview and a PDF file. Needs a QGuiApplication.
namespace ReportPrinter {
// Landscape with 10 mm margins.
QPageLayout Layout(QPageSize::PageSizeId size);
// Paints every page on the device as it is set up; the page count, or 0 when painting could
// not start.
int Paint(const Report &report, QPagedPaintDevice &device);
// Writes the PDF whole or not at all (an existing file stays as it was on failure).
bool WritePdf(const Report &report, const QString &path, QPageSize::PageSizeId size);
} // namespace ReportPrinter
