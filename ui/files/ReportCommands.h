#pragma once

#include "Report.h"

#include <QObject>
#include <QPageSize>
#include <functional>

class ProgramData;
class QPrinter;
class QWidget;

// The File menu's print and export commands: the current data as a report, in the current
// language, on a printer (with Qt's print and preview dialogs), as a PDF or as an HTML page.
class ReportCommands : public QObject {
    Q_OBJECT
public:
    // `data` must outlive the commands; `window` parents their dialogs.
    ReportCommands(ProgramData &data, QWidget *window);

    // The report of the data as they are now.
    Report CurrentReport() const;
    // A4, or Letter where the locale measures in inches.
    static QPageSize::PageSizeId DefaultPaper();

    void PrintPreview();
    void Print();
    // Both return whether a file was written.
    bool ExportPdf();
    bool ExportHtml();
    // Paints the report on a set-up printer; false (after telling the user) when it could not.
    bool PrintTo(QPrinter &printer);

    // The save dialog for the exports. Tests and scripted runs may replace it; an empty
    // result is a cancel.
    enum class Kind { Pdf, Html };
    using FileChooser = std::function<QString(Kind, const QString &preset)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

private:
    QString chooseFile(Kind kind);
    void setUpPrinter(QPrinter &printer) const;
    void showError(const QString &text);

    ProgramData &m_data;
    QWidget *m_window;
    FileChooser m_chooseFile;
    QString m_lastDir;
};
