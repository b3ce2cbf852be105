#include "FileCommands.h"

#include "Backups.h"
#include "ChannelCsv.h"
#include "ChannelCsvImport.h"
#include "ChannelTableEditor.h"
#include "Compare.h"
#include "DialogKit.h"
#include "DocumentFile.h"
#include "FileMessages.h"
#include "FrmCompare.h"
#include "FrmCsvImport.h"
#include "MessageBoxes.h"
#include "Messages.h"
#include "ProgramData.h"
#include "SafeTextKeys.h"
#include "ShellTextKeys.h"
#include "TextHelpers.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QUrl>

namespace {
constexpr int ImportCsvKey = 6200;
constexpr int ExportCsvKey = 6201;
constexpr int CsvFilterKey = 6215;
constexpr int NothingTakenKey = 6217;

// Whether the desktop has a program that shows folders. On Windows and macOS there always is
// one; elsewhere a folder is handed to xdg-open, which fails only after it has started (too
// late for the toolkit to tell), so the desktop's choice for folders is asked first.
bool HasFileManager() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("inode/directory")});
    if (!query.waitForStarted(2000))
        return false; // without the desktop's tools nothing opens a folder
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return true; // no answer is no proof: let the toolkit try
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
#else
    return true;
#endif
}
} // namespace

FileCommands::FileCommands(ProgramData &data, std::function<bool()> commitEdit, QWidget *window)
    : QObject(window), m_data(data), m_commitEdit(std::move(commitEdit)), m_window(window) {
    m_actions = {
        makeAction("mnuFileNew", 1001, &FileCommands::New),
        makeAction("mnuFileOpen", 1002, &FileCommands::Open),
        // The save commands return whether they wrote; the menu does not need to know.
        makeAction("mnuFileSave", 1003, nullptr),
        makeAction("mnuFileSaveAs", 1004, nullptr),
        makeAction("MnuFileCompare", SafeText::CompareWithFile, nullptr),
        makeAction("mnuFileImportCsv", ImportCsvKey, &FileCommands::ImportCsv),
        makeAction("mnuFileExportCsv", ExportCsvKey, &FileCommands::ExportCsv),
        makeAction("MnuSetInit", 1033, &FileCommands::Initialise),
        makeAction("MnuHelpBackups", SafeText::ShowBackupsFolder, &FileCommands::ShowBackupsFolder),
    };
    connect(action(Entry::Save), &QAction::triggered, this, [this] { Save(); });
    connect(action(Entry::SaveAs), &QAction::triggered, this, [this] { SaveAs(); });
    connect(action(Entry::CompareWithFile), &QAction::triggered, this,
            [this] { CompareWithFile(); });
    action(Entry::New)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    action(Entry::Open)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    action(Entry::Save)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
}

QAction *FileCommands::makeAction(const char *name, int key, void (FileCommands::*slot)()) {
    // The caption holds its key until the window's language pass replaces it.
    auto *a = new QAction(QString::number(key), this);
    a->setObjectName(QString::fromLatin1(name));
    DialogKit::SetTag(a, key);
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    return a;
}

QAction *FileCommands::action(Entry entry) const {
    return m_actions.value(static_cast<int>(entry));
}

bool FileCommands::commit() {
    return !m_commitEdit || m_commitEdit();
}

int FileCommands::message(const QString &text, int icon, int buttons, int defaultButton) {
    return ShowMessageBox(m_window, m_data.language, static_cast<QMessageBox::Icon>(icon), text,
                          static_cast<QMessageBox::StandardButtons>(buttons),
                          static_cast<QMessageBox::StandardButton>(defaultButton));
}

void FileCommands::showFileError() {
    message(Msg::FileError.text(m_data.language.index()), QMessageBox::Critical, QMessageBox::Ok);
}

// --- Unsaved data ------------------------------------------------------------------------

bool FileCommands::HasUnsavedData() const {
    // Data read from a radio count as unmodified (a fresh read is no edit), yet no file
    // holds them: letting them go unasked would lose the radio's programming.
    return m_data.IsModified() || m_data.readFromRadio.isValid();
}

int FileCommands::AskSaveModified() {
    return message(m_data.language.LoadMsgText(9001), QMessageBox::Warning,
                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
}

bool FileCommands::MayDiscard() {
    if (!HasUnsavedData())
        return true;
    const int answer = AskSaveModified();
    return !(answer == QMessageBox::Cancel || answer == QMessageBox::Escape ||
             (answer == QMessageBox::Yes && !Save()));
}

// --- The file dialog ---------------------------------------------------------------------

QString FileCommands::FileDialogFilter() const {
    return Msg::FilterPrefix.text(m_data.language.index()) + QStringLiteral(" (*.dat)");
}

QString FileCommands::CsvDialogFilter() const {
    return m_data.language.LoadText(CsvFilterKey) + QStringLiteral(" (*.csv)");
}

QString FileCommands::ChooseDataFile(DialogMode mode, const QString &preset) {
    if (m_chooseFile)
        return m_chooseFile(mode, preset);
    const bool csv = mode == DialogMode::ImportCsv || mode == DialogMode::ExportCsv;
    QFileDialog dlg(m_window);
    dlg.setObjectName(QStringLiteral("dlgCommonDialog"));
    // Qt's own dialog on every platform: the same look everywhere, and scripts can drive it.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setNameFilter(csv ? CsvDialogFilter() : FileDialogFilter());
    QString dir = m_lastDir;
    if (dir.isEmpty() && !m_data.untitled)
        dir = QFileInfo(m_data.fileName).absolutePath();
    if (dir.isEmpty())
        dir = QDir::currentPath();
    dlg.setDirectory(dir);
    if (mode == DialogMode::Save || mode == DialogMode::ExportCsv) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setDefaultSuffix(csv ? QStringLiteral("csv") : QStringLiteral("dat"));
        dlg.selectFile(preset);
    } else {
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    const QString chosen = dlg.selectedFiles().constFirst();
    m_lastDir = QFileInfo(chosen).absolutePath();
    return chosen;
}

// --- New and Open --------------------------------------------------------------------------

void FileCommands::newData(bool initialiseEntry) {
    if (!commit())
        return;
    if (HasUnsavedData()) {
        const int answer = AskSaveModified();
        if (answer == QMessageBox::Yes) {
            // The initialise entry asks nothing more: without a successful save it stops
            // rather than clear the user's data.
            if (!Save() && initialiseEntry)
                return;
        } else if (answer != QMessageBox::No && initialiseEntry) {
            return;
        }
    }
    if (!initialiseEntry &&
        message(Msg::NewConfirm.text(m_data.language.index()), QMessageBox::Warning,
                QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    {
        const ChannelTableEditor::Step step(m_data.editor(), initialiseEntry
                                                                 ? DataChange::Kind::Initialise
                                                                 : DataChange::Kind::New);
        DocumentFile::ResetToNew(m_data);
    }
    emit replaced();
}

void FileCommands::New() {
    newData(false);
}

void FileCommands::Initialise() {
    newData(true);
}

void FileCommands::Open() {
    if (!commit())
        return;
    if (HasUnsavedData()) {
        const int answer =
            message(Msg::ModifiedData.text(m_data.language.index()), QMessageBox::Warning,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        if (answer == QMessageBox::Cancel || answer == QMessageBox::Escape)
            return;
        if (answer == QMessageBox::Yes)
            Save();
    }
    const QString path = ChooseDataFile(DialogMode::Open, QString());
    if (!path.isEmpty())
        openDataFile(path, false);
}

bool FileCommands::OpenDataFile(const QString &path) {
    return openDataFile(path, true);
}

bool FileCommands::openDataFile(const QString &path, bool nameTheFile) {
    // A refused or unreadable file changes nothing: data, snapshot and file name stay.
    // Only a regular file is opened (the file code refuses anything else): reading a named
    // pipe or a device chosen by mistake would wait for data that never comes.
    QString problem;
    const DataFile::Error error = DocumentFile::Open(m_data, path, &problem);
    const QString shownPath = QDir::toNativeSeparators(path);
    if (error != DataFile::Error::None && nameTheFile && !problem.contains(shownPath)) {
        // No dialog named the file: under the program's own line, which file it was.
        const qsizetype end = problem.indexOf(QLatin1Char('\n'));
        problem.insert(end < 0 ? problem.size() : end, QLatin1Char('\n') + shownPath);
    }
    switch (error) {
    case DataFile::Error::None:
        emit replaced();
        return true;
    case DataFile::Error::ModelError:
    case DataFile::Error::VersionError:
        message(problem, QMessageBox::NoIcon, QMessageBox::Ok);
        break;
    case DataFile::Error::Unreadable:
    case DataFile::Error::TooShort:
    case DataFile::Error::Damaged:
    case DataFile::Error::NotRegularFile:
        message(problem, QMessageBox::Critical, QMessageBox::Ok);
        break;
    }
    return false;
}

// --- Save ----------------------------------------------------------------------------------

bool FileCommands::WriteDataFile(const QString &path) {
    QString problem;
    if (DocumentFile::Save(m_data, path, &problem)) {
        emit saved();
        return true;
    }
    // The snapshot stays as it was, so the data still count as modified.
    message(problem, QMessageBox::Critical, QMessageBox::Ok);
    return false;
}

bool FileCommands::Save() {
    if (!commit())
        return false;
    if (m_data.untitled)
        return SaveAs();
    const QString question = QLatin1Char('"') + FileNameOf(m_data.fileName) + QLatin1Char('"') +
                             Msg::SaveConfirm.text(m_data.language.index());
    if (message(question, QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel) !=
        QMessageBox::Ok)
        return false;
    return WriteDataFile(m_data.fileName);
}

bool FileCommands::SaveAs() {
    if (!commit())
        return false;
    const QString path = ChooseDataFile(DialogMode::Save, m_data.fileName);
    if (path.isEmpty())
        return false;
    return WriteDataFile(path);
}

// --- Channel lists as CSV ------------------------------------------------------------------

void FileCommands::ImportCsv() {
    if (!commit())
        return;
    const QString path = ChooseDataFile(DialogMode::ImportCsv, QString());
    if (!path.isEmpty())
        ImportCsvFile(path);
}

bool FileCommands::ImportCsvFile(const QString &path) {
    std::optional<ChannelCsv::ReadResult> read = ChannelCsvImport::ReadFile(path, m_data.limits);
    if (!read) {
        showFileError();
        return false;
    }
    if (!read->readable) {
        QStringList lines;
        for (const ChannelCsv::Entry &e : read->report)
            lines << ChannelCsv::Describe(m_data.language, e);
        lines << m_data.language.LoadText(NothingTakenKey);
        message(lines.join(QLatin1Char('\n')), QMessageBox::Warning, QMessageBox::Ok);
        return false;
    }
    FrmCsvImport dlg(m_data.language, m_data.channels, std::move(*read), m_window);
    if (dlg.exec() != QDialog::Accepted || dlg.plan().taken == 0)
        return false;
    // The whole import is one change, one undo step.
    ChannelCsvImport::Apply(m_data.editor(), dlg.plan());
    return true;
}

void FileCommands::ExportCsv() {
    if (!commit())
        return;
    const QString preset = QFileInfo(m_data.fileName).completeBaseName() + QStringLiteral(".csv");
    const QString path = ChooseDataFile(DialogMode::ExportCsv, preset);
    if (!path.isEmpty())
        ExportCsvFile(path);
}

bool FileCommands::ExportCsvFile(const QString &path) {
    const QByteArray bytes = ChannelCsv::Write(m_data.channels, m_data.limits);
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())
        return true;
    showFileError();
    return false;
}

// --- Compare and backups -------------------------------------------------------------------

void FileCommands::CompareWithFile() {
    if ((m_busy && m_busy()) || !commit())
        return;
    const QString path = ChooseDataFile(DialogMode::Open, QString());
    if (path.isEmpty())
        return;
    CompareWithFile(path);
}

bool FileCommands::CompareWithFile(const QString &path) {
    const auto r = DataFile::ReadFile(path);
    if (r.error != DataFile::Error::None) {
        message(FileMessages::OpenFailure(r, path, m_data.language), QMessageBox::Warning,
                QMessageBox::Ok);
        return false;
    }
    FrmCompare dlg(m_data.language, Compare::SideOf(m_data),
                   Compare::SideOf(r.contents.header, r.contents.channels), FileNameOf(path),
                   m_window);
    dlg.exec();
    return true;
}

void FileCommands::ShowBackupsFolder() {
    const QString folder = Backups::DefaultFolder();
    QDir().mkpath(folder);
    if (HasFileManager() && QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        return;
    // No file manager to show it: the path, to be copied into whatever the user has.
    ShowCopyableMessage(m_window, m_data.language,
                        m_data.language.LoadText(ShellTextKeys::BackupsFolderIs) +
                            QLatin1Char('\n') + QDir::toNativeSeparators(folder),
                        QStringLiteral("BackupsFolder"));
}
