#pragma once

#include "FileHeader.h"
#include "FreData.h"
#include "SafetySettings.h"

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>

class ChannelCommands;
class ChannelGrid;
class DataChange;
class EditHistory;
class FileCommands;
class PortInterface;
class ProgramData;
class RadioCommands;
class ReportCommands;
class QAction;
class QLabel;
class QMenu;
class QToolBar;

// The program's main window: the channel grid with the menu bar, the toolbar and the status
// bar around it. The file, report, channel and radio commands own their actions; the window
// places them in its menus and toolbar.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // `data` must outlive the window.
    // Ports come from `makePort` (every transfer of the window and the batch write, see
    // RadioCommands); by default the system's serial port.
    using PortFactory = std::function<std::unique_ptr<PortInterface>()>;
    explicit frmMain(ProgramData &data, QWidget *parent = nullptr, PortFactory makePort = {});
    ~frmMain() override;

    // "Talvora[<radio type>:<band text>][<file caption>:<file name>]".
    static QString MainWindowTitle(const ProgramData &data);

    ProgramData &data() const { return m_data; }
    ChannelGrid *grid() const { return MSFlexGrid1; }
    // The commands that talk to the radio, with the transfer engine and its progress.
    RadioCommands &radio() const { return *m_radio; }
    QToolBar *toolBar() const { return tbToolBar; }
    // Undo and Redo beside the main toolbar.
    QToolBar *editBar() const { return tbEditBar; }
    EditHistory &history() const { return *m_history; }
    ChannelCommands &commands() const { return *m_commands; }
    // A menu entry or toolbar button by its name ("mnuFileNew", "TCommRead", ...).
    QAction *action(const QString &name) const;
    // The print and export commands of the File menu.
    ReportCommands *reportCommands() const { return m_report; }

    // The file commands (New, Open, Save, CSV, compare with a file, the backups folder).
    FileCommands &files() const { return *m_files; }

    // --- Menu commands ---------------------------------------------------------------------
    // The file entries' handlers are the file commands'.
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    // Open without the dialog (a file named on the command line); messages as Open shows.
    bool OpenDataFile(const QString &path);
    // Both return whether the data were written.
    bool mnuFileSave_Click();
    bool mnuFileSaveAs_Click();
    void mnuFileImportCsv_Click();
    void mnuFileExportCsv_Click();
    void mnuFilePrint_Click();
    void mnuFileExit_Click();
    void MnuModelInfo_Click();
    void MnuViewSetMode_Click();
    void MnuViewScan_Click();
    void MnuSetLanguage_Click();
    void MnuSetInit_Click();
    void MnuViewToolBar_Click();
    void MnuViewStatusBar_Click();
    // View > Theme: System, Light or Dark (Theme::Choice), for this run and the next ones.
    void MnuViewTheme_Click(int choice);
    void MnuHelpContent_Click();
    void MnuHelpAbout_Click();
    void MnuHelpAutoTest_Click();
    // Both commit an open cell editor first.
    void MnuCHUndo_Click();
    void MnuCHRedo_Click();
    bool CompareWithFile(const QString &path);

    // The switches of the Settings menu for backups and verified writes.
    const SafetySettings &safety() const { return m_safety; }
    void setSafety(const SafetySettings &settings);
    // The status bar's text (where a failed backup is reported).
    QString statusText() const;
    // The status bar's field for the running or last transfer ("Reading from the radio...",
    // "Read complete."); a screen reader hears each change of it.
    QString transferStatusText() const;

    // Re-dresses the window in the current language and redisplays the channel list.
    void Form_ReLoad();
    // Window title, then the whole grid from the channel table.
    void ShowListByData();
    void SizeControls();
    int VisibleRows() const;
    void EnableChannelEdit(bool enabled);
    // The keyboard back to the grid, on a cell it can move from (after a dialog).
    void ReturnFocusToGrid();

    // The window placement in the per-user settings store ("Talvora", group "Settings").
    void RestorePlacement();
    void StorePlacement() const;
    // Without a stored placement: brings the framed window inside the available screen area.
    void FitFrameOnScreen();

signals:
    // After every reload of the texts (a language switch).
    void reloaded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    QAction *addEntry(QMenu *menu, const char *name, int key, void (frmMain::*slot)(),
                      const QKeySequence &shortcut = {});
    void updateClock();
    void buildEditEntries(QMenu *menu);
    void updateUndoTexts();
    void showChanged(const DataChange *change);
    void updateStatusText();
    void setTransferStatus(int key);
    // The names a listener hears where the screen shows pictures: the toolbars.
    void nameToolBars();
    // Once, when the window first shows: the language file the program folder lacked.
    void showMissingLanguageFile();
    int AskSaveModified();
    int message(const QString &text, int icon, int buttons, int defaultButton = 0);

    ProgramData &m_data;
    ChannelGrid *MSFlexGrid1 = nullptr;
    QToolBar *tbToolBar = nullptr;
    QToolBar *tbEditBar = nullptr;
    EditHistory *m_history = nullptr;
    ChannelCommands *m_commands = nullptr;
    QLabel *m_statusText = nullptr;
    QLabel *m_transferStatus = nullptr;
    int m_transferStatusKey = 0;
    QLabel *m_statusDate = nullptr;
    QLabel *m_statusTime = nullptr;
    QTimer m_clock;
    QList<QAction *> m_channelActions;
    // The entries the toolbars run, besides the commands' own.
    QAction *m_optionsEntry = nullptr;
    QAction *m_aboutEntry = nullptr;
    QAction *m_undoEntry = nullptr;
    QAction *m_redoEntry = nullptr;
    ReportCommands *m_report = nullptr;
    FileCommands *m_files = nullptr;

    RadioCommands *m_radio = nullptr;
    SafetySettings m_safety;
    bool m_closing = false;
    bool m_iconGiven = false;
    bool m_fitFrame = false;
};
