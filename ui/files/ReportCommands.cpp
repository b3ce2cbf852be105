/*
 * Turns the program data into a Report and sends it to a printer, a print preview, a PDF or an
 * HTML file. CurrentReport builds a fresh report for each command, so every output shows the data
 * as they are at that moment. Printing first passes through setUpPrinter for paper and document
 * name. Exports ask chooseFile for a path, which a FileChooser given to setFileChooser can
 * replace, and report write failures through showError in the current language. The folder of the
 * last export chosen in the dialog is remembered in m_lastDir for the next one.
 */
#include "ReportCommands.h"

#include "MessageBoxes.h"
#include "Messages.h"
#include "ProgramData.h"
#include "ReportBuilder.h"
#include "ReportHtml.h"
#include "ReportPrinter.h"
#include "ReportTexts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>

ReportCommands::ReportCommands(ProgramData &data, QWidget *window)
    : QObject(window), m_data(data), m_window(window) {}

// Header and channels go in as pointers into m_data rather than copies; printed is the moment of
// this call.
Report ReportCommands::CurrentReport() const {
    ReportSource source;
    source.header = &m_data.header;
    source.channels = &m_data.channels;
    source.bandCode = m_data.bandCode;
    source.fileName = m_data.fileName;
    source.readFromRadio = m_data.readFromRadio;
    source.printed = QDateTime::currentDateTime();
    return ReportBuilder::Build(source, m_data.language);
}

// Read from the default QLocale on each call: a US imperial locale gives Letter, any other
// measurement system gives A4.
QPageSize::PageSizeId ReportCommands::DefaultPaper() {
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                      : QPageSize::A4;
}

void ReportCommands::setUpPrinter(QPrinter &printer) const {
    printer.setPageLayout(ReportPrinter::Layout(DefaultPaper()));
    // The document name drops the folder and the last suffix, e.g. "club.v2.dat" gives "club.v2".
    printer.setDocName(QFileInfo(m_data.fileName).completeBaseName());
    printer.setCreator(QStringLiteral("Talvora"));
}

void ReportCommands::showError(const QString &text) {
    ShowMessageBox(m_window, m_data.language, QMessageBox::Critical, text);
}

// A result of zero or less from Paint counts as failure and is shown to the user.
bool ReportCommands::PrintTo(QPrinter &printer) {
    if (ReportPrinter::Paint(CurrentReport(), printer) > 0)
        return true;
    showError(m_data.language.LoadText(ReportTexts::PrintFailed));
    return false;
}

void ReportCommands::PrintPreview() {
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer);
    QPrintPreviewDialog dlg(&printer, m_window);
    dlg.setObjectName(QStringLiteral("dlgPrintPreview"));
    dlg.setWindowTitle(
        m_data.language.LoadText(ReportTexts::MenuPrintPreview).remove(QStringLiteral("...")));
    // The report is taken once: the preview repaints it on every zoom or page set-up change.
    const Report report = CurrentReport();
    connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
            [&report](QPrinter *p) { ReportPrinter::Paint(report, *p); });
    dlg.exec();
}

void ReportCommands::Print() {
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer);
    QPrintDialog dlg(&printer, m_window);
    dlg.setObjectName(QStringLiteral("dlgPrint"));
    // A cancelled print dialog prints nothing and shows no error.
    if (dlg.exec() != QDialog::Accepted)
        return;
    PrintTo(printer);
}

// The folder comes from the last export folder, else the data file's folder when the data are not
// untitled, else the current folder; e.g. data from club.dat with no earlier export preset
// club.pdf beside that file.
QString ReportCommands::chooseFile(Kind kind) {
    const bool pdf = kind == Kind::Pdf;
    const QString suffix = pdf ? QStringLiteral("pdf") : QStringLiteral("html");
    QString dir = m_lastDir;
    if (dir.isEmpty() && !m_data.untitled)
        dir = QFileInfo(m_data.fileName).absolutePath();
    if (dir.isEmpty())
        dir = QDir::currentPath();
    const QString preset = QDir(dir).filePath(QFileInfo(m_data.fileName).completeBaseName() +
                                              QLatin1Char('.') + suffix);
    // An installed chooser gets the preset and its answer is returned as it is, without updating
    // m_lastDir.
    if (m_chooseFile)
        return m_chooseFile(kind, preset);

    QFileDialog dlg(m_window);
    dlg.setObjectName(QStringLiteral("dlgExportReport"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    // The menu text doubles as the title, with any "..." removed.
    dlg.setWindowTitle(
        m_data.language.LoadText(pdf ? ReportTexts::MenuExportPdf : ReportTexts::MenuExportHtml)
            .remove(QStringLiteral("...")));
    dlg.setNameFilter(
        m_data.language.LoadText(pdf ? ReportTexts::PdfFiles : ReportTexts::HtmlFiles) +
        QStringLiteral(" (*.%1)").arg(suffix));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(suffix);
    dlg.setDirectory(dir);
    dlg.selectFile(QFileInfo(preset).fileName());
    // A cancel, or an accept with no file selected, returns an empty path, which the export
    // commands treat as nothing to write.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    const QString chosen = dlg.selectedFiles().constFirst();
    m_lastDir = QFileInfo(chosen).absolutePath();
    return chosen;
}

bool ReportCommands::ExportPdf() {
    const QString path = chooseFile(Kind::Pdf);
    if (path.isEmpty())
        return false;
    // The paper follows the locale, as it does for printing.
    if (!ReportPrinter::WritePdf(CurrentReport(), path, DefaultPaper())) {
        showError(Msg::FileError.text(m_data.language.index()));
        return false;
    }
    return true;
}

bool ReportCommands::ExportHtml() {
    const QString path = chooseFile(Kind::Html);
    if (path.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(path);
    const QByteArray bytes =
        ReportHtml::Render(CurrentReport(), ReportHtml::Flavour::Page).toUtf8();
    // A short write also counts as failure; commit is reached only after a successful open and a
    // complete write.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        showError(Msg::FileError.text(m_data.language.index()));
        return false;
    }
    return true;
}
