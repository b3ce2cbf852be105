#pragma once

#include <QObject>
#include <QString>
#include <functional>

class ProgramData;
class QAction;
class QWidget;

// The File menu's commands on data files and channel lists (New, Open, Save, Save As, Compare
// with file, Import and Export CSV), the settings menu's Initialise (a New that asks nothing
// more), and Help > "Show backups folder". It makes and owns their actions; the window places
// them in its menus and answers replaced() and saved(). Each command first commits the edit
// still open in the grid (`commitEdit`; false when the cell's value was refused), so that it
// acts on what the grid shows.
class FileCommands : public QObject {
    Q_OBJECT
public:
    // `data` must outlive the commands; `window` parents their dialogs and message boxes.
    FileCommands(ProgramData &data, std::function<bool()> commitEdit, QWidget *window);

    enum class Entry {
        New,              // "mnuFileNew"
        Open,             // "mnuFileOpen"
        Save,             // "mnuFileSave"
        SaveAs,           // "mnuFileSaveAs"
        CompareWithFile,  // "MnuFileCompare"
        ImportCsv,        // "mnuFileImportCsv"
        ExportCsv,        // "mnuFileExportCsv"
        Initialise,       // "MnuSetInit"
        ShowBackupsFolder // "MnuHelpBackups"
    };
    // The entry's action, named as above and tagged with its caption's text key.
    QAction *action(Entry entry) const;

    // A running transfer owns the data: Compare with file waits for it to end.
    void setBusyCheck(std::function<bool()> busy) { m_busy = std::move(busy); }

    void New();
    void Initialise();
    void Open();
    // Open without the dialog (a file named on the command line); messages as Open shows,
    // naming the file.
    bool OpenDataFile(const QString &path);
    // Both return whether the data were written.
    bool Save();
    bool SaveAs();
    bool WriteDataFile(const QString &path);
    // Import shows what it would take, refuse and change before it applies anything; Export
    // writes the programmed memory channels.
    void ImportCsv();
    void ExportCsv();
    // Import without the file dialog; returns whether channels were taken.
    bool ImportCsvFile(const QString &path);
    bool ExportCsvFile(const QString &path);
    void CompareWithFile();
    // Compares the current data with a data file in the compare dialog; false (with the file
    // message shown) when the file cannot be read.
    bool CompareWithFile(const QString &path);
    void ShowBackupsFolder();

    // Changed since the last save, or read from a radio and not saved since.
    bool HasUnsavedData() const;
    // The 9001 question; QMessageBox::Yes, No or Cancel.
    int AskSaveModified();
    // Whether the data may go (closing the window): unsaved data are asked about, and saved
    // when the user says so; false when the user cancels or the save fails.
    bool MayDiscard();

    // The file dialog. Tests and scripted runs may replace it; an empty result is a cancel.
    enum class DialogMode { Open, Save, ImportCsv, ExportCsv };
    using FileChooser = std::function<QString(DialogMode, const QString &preset)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    QString ChooseDataFile(DialogMode mode, const QString &preset);
    QString FileDialogFilter() const;
    QString CsvDialogFilter() const;

signals:
    // New, Initialise or Open put other data in place: the window shows them whole.
    void replaced();
    // The data were written to a file (which may have a new name).
    void saved();

private:
    QAction *makeAction(const char *name, int key, void (FileCommands::*slot)());
    void newData(bool initialiseEntry);
    // `nameTheFile`: the message for a refused file says which file it was (no dialog did).
    bool openDataFile(const QString &path, bool nameTheFile);
    bool commit();
    int message(const QString &text, int icon, int buttons, int defaultButton = 0);
    void showFileError();

    ProgramData &m_data;
    std::function<bool()> m_commitEdit;
    QWidget *m_window;
    QList<QAction *> m_actions; // in the order of Entry
    std::function<bool()> m_busy;
    FileChooser m_chooseFile;
    QString m_lastDir;
};
