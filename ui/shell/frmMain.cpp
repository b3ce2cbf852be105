#include "frmMain.h"

#include "AccessTexts.h"
#include "Backups.h"
#include "ChannelCommands.h"
#include "ChannelGrid.h"
#include "ChannelTableEditor.h"
#include "DialogKit.h"
#include "EditHistory.h"
#include "EditTexts.h"
#include "FileCommands.h"
#include "FrmCompare.h"
#include "FrmLanguage.h"
#include "FrmModel.h"
#include "FrmOption.h"
#include "FrmScan.h"
#include "Frm_AutoTest.h"
#include "Icons.h"
#include "MessageBoxes.h"
#include "Messages.h"
#include "Mnemonics.h"
#include "ProgramData.h"
#include "QtTranslations.h"
#include "RadioCommands.h"
#include "ReportCommands.h"
#include "ReportTexts.h"
#include "SafeTextKeys.h"
#include "ShellTextKeys.h"
#include "TextHelpers.h"
#include "Theme.h"
#include "Twips.h"
#include "frmAbout.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QThreadPool>
#include <QToolBar>
#include <QUndoStack>
#include <QUrl>
#include <cstdio>

namespace {
constexpr int TextFileCaption = 2012;
constexpr int MinimumWidthTwips = 3000;
const char *const SettingsApplication = "Talvora";
const char *const SettingsGroup = "Settings";
// A toolbar action's picture (Icons::Toolbar), drawn again when the palette changes.
const char *const ToolbarIconProperty = "toolbarIcon";

// The toolkit scales and converts larger images (a message box's icon is enough) on worker
// threads of the global pool, which then idle for half a minute. Left alone they are joined
// only in the toolkit's teardown after the window has gone; with the window closing they go
// now, so that the program ends as soon as its window.
void LetIdleWorkersGo() {
    QThreadPool::globalInstance()->waitForDone(0);
}
} // namespace

frmMain::frmMain(ProgramData &data, QWidget *parent, PortFactory makePort)
    : QMainWindow(parent), m_data(data), m_safety(SafetySettings::Load()) {
    setObjectName(QStringLiteral("frmMain"));
    m_data.verifyWrites = m_safety.verifyWrites;
    setAttribute(Qt::WA_DeleteOnClose, false);

    RadioCommands::Host radioHost;
    radioHost.commitEdit = [this] { return MSFlexGrid1->SaveOldGridData(); };
    radioHost.offerSave = [this] {
        if (m_data.IsModified() && AskSaveModified() == QMessageBox::Yes)
            mnuFileSave_Click();
    };
    radioHost.showData = [this] { ShowListByData(); };
    radioHost.statusChanged = [this] { updateStatusText(); };
    radioHost.transferStatus = [this](int key) { setTransferStatus(key); };
    m_radio = new RadioCommands(m_data, this, m_safety, std::move(radioHost), std::move(makePort));

    m_history = new EditHistory(m_data.editor(), m_data.language, this);

    m_report = new ReportCommands(m_data, this);
    // The grid is made after the menus; the commands reach it only when they run.
    m_files = new FileCommands(
        m_data, [this] { return MSFlexGrid1->SaveOldGridData(); }, this);
    m_files->setBusyCheck([this] { return m_radio->busy(); });
    connect(m_files, &FileCommands::replaced, this, &frmMain::ShowListByData);
    connect(m_files, &FileCommands::saved, this,
            [this] { setWindowTitle(MainWindowTitle(m_data)); });
    DialogKit::ApplyLanguageFont(this, m_data.language);
    buildMenus();
    buildToolBar();
    buildStatusBar();
    setMinimumWidth(Twips::ToPixels(MinimumWidthTwips, this));
    DialogKit::ApplyFormTexts(this, m_data.language);
    Mnemonics::Apply(menuBar(), m_data.language);
    nameToolBars();

    // Made after the window has its font, so that the grid is laid out once.
    MSFlexGrid1 = new ChannelGrid(m_data, this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    setCentralWidget(MSFlexGrid1);
    connect(m_channelActions[0], &QAction::triggered, MSFlexGrid1, &ChannelGrid::Cut);
    connect(m_channelActions[1], &QAction::triggered, MSFlexGrid1, &ChannelGrid::Copy);
    connect(m_channelActions[2], &QAction::triggered, MSFlexGrid1, &ChannelGrid::Paste);
    connect(m_channelActions[3], &QAction::triggered, MSFlexGrid1, &ChannelGrid::Delete);
    connect(MSFlexGrid1, &ChannelGrid::channelEditEnabledChanged, this,
            &frmMain::EnableChannelEdit);
    connect(MSFlexGrid1, &ChannelGrid::dataEdited, this,
            [this] { setWindowTitle(MainWindowTitle(m_data)); });
    // Undo, redo and the settings dialogs change the data past the grid.
    connect(&m_data.editor(), &ChannelTableEditor::dataEdited, this,
            [this] { setWindowTitle(MainWindowTitle(m_data)); });
    connect(MSFlexGrid1, &ChannelGrid::statusMessage, this,
            [this](const QString &text) { statusBar()->showMessage(text, 5000); });
    m_commands = new ChannelCommands(m_data, *MSFlexGrid1, this);
    m_commands->connectActions(*this);
    connect(MSFlexGrid1, &ChannelGrid::bulkEditRequested, m_commands, &ChannelCommands::BulkEdit);
    EnableChannelEdit(MSFlexGrid1->channelEditEnabled());

    RestorePlacement();
    // The grid has shown the channel table since it was made.
    setWindowTitle(MainWindowTitle(m_data));
    MSFlexGrid1->setFocus();
    // The clock ticks once everything its tick touches is there.
    m_clock.start();
}

frmMain::~frmMain() {
    // The grid reports its focus as it goes; this window is no longer there to hear it.
    disconnect(MSFlexGrid1, nullptr, this, nullptr);
    m_clock.stop();
}

QAction *frmMain::action(const QString &name) const {
    return findChild<QAction *>(name);
}

QAction *frmMain::addEntry(QMenu *menu, const char *name, int key, void (frmMain::*slot)(),
                           const QKeySequence &shortcut) {
    auto *a = new QAction(QString::number(key), this);
    a->setObjectName(QString::fromLatin1(name));
    DialogKit::SetTag(a, key);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    menu->addAction(a);
    return a;
}

void frmMain::buildMenus() {
    QMenuBar *bar = menuBar();
    auto topMenu = [&](const char *name, int key) {
        QMenu *m = bar->addMenu(QString::number(key));
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        DialogKit::SetTag(m->menuAction(), key);
        return m;
    };
    // An entry that is never shown is not left in its menu either: a menu lists every entry
    // it holds to a screen reader, which would count it and, lacking a caption, read it as
    // nothing. It stays the window's (and its slot's) as before.
    auto hidden = [](QAction *a) {
        a->setVisible(false);
        const QList<QObject *> owners = a->associatedObjects();
        for (QObject *o : owners)
            if (auto *w = qobject_cast<QWidget *>(o))
                w->removeAction(a);
        return a;
    };

    using File = FileCommands::Entry;
    const auto fileEntry = [this](QMenu *menu, File entry) {
        menu->addAction(m_files->action(entry));
    };
    QMenu *file = topMenu("mnuFile", 1000);
    for (File entry : {File::New, File::Open, File::Save, File::SaveAs, File::CompareWithFile})
        fileEntry(file, entry);
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileBarCsv"));
    fileEntry(file, File::ImportCsv);
    fileEntry(file, File::ExportCsv);
    hidden(file->addSeparator())->setObjectName(QStringLiteral("mnuFileBar0"));
    hidden(addEntry(file, "mnuFilePrint", 1005, &frmMain::mnuFilePrint_Click));
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileBarReport"));
    // A pending cell edit is committed first, so that paper shows what the grid shows.
    const auto report = [this](auto command) {
        return [this, command] {
            if (MSFlexGrid1->SaveOldGridData())
                (m_report->*command)();
        };
    };
    connect(addEntry(file, "mnuFilePrintPreview", ReportTexts::MenuPrintPreview, nullptr),
            &QAction::triggered, this, report(&ReportCommands::PrintPreview));
    connect(addEntry(file, "mnuFilePrintReport", ReportTexts::MenuPrint, nullptr,
                     QKeySequence(Qt::CTRL | Qt::Key_P)),
            &QAction::triggered, this, report(&ReportCommands::Print));
    connect(addEntry(file, "mnuFileExportPdf", ReportTexts::MenuExportPdf, nullptr),
            &QAction::triggered, this, report(&ReportCommands::ExportPdf));
    connect(addEntry(file, "mnuFileExportHtml", ReportTexts::MenuExportHtml, nullptr),
            &QAction::triggered, this, report(&ReportCommands::ExportHtml));
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileBar1"));
    addEntry(file, "mnuFileExit", 1006, &frmMain::mnuFileExit_Click);

    QMenu *model = topMenu("MnuModel", 1060);
    addEntry(model, "MnuModelInfo", 1061, &frmMain::MnuModelInfo_Click);

    QMenu *chEdit = topMenu("MnuCHEdit", 1070);
    m_channelActions = {
        addEntry(chEdit, "MnuCHCut", 1071, nullptr, QKeySequence(Qt::CTRL | Qt::Key_X)),
        addEntry(chEdit, "MnuCHCopy", 1072, nullptr, QKeySequence(Qt::CTRL | Qt::Key_C)),
        addEntry(chEdit, "MnuCHPaste", 1073, nullptr, QKeySequence(Qt::CTRL | Qt::Key_V)),
        addEntry(chEdit, "MnuCHDelete", 1074, nullptr, QKeySequence(Qt::Key_Delete)),
    };
    buildEditEntries(chEdit);

    QMenu *edit = topMenu("mnuEdit", 1010);
    hidden(addEntry(edit, "mnuEditCH", 1011, nullptr));
    m_optionsEntry = addEntry(edit, "MnuViewSetMode", 1021, &frmMain::MnuViewSetMode_Click);
    hidden(addEntry(edit, "MnuViewRadio", 1022, nullptr));
    hidden(addEntry(edit, "MnuViewDTMF", 1023, nullptr));
    hidden(addEntry(edit, "MnuView2Tone", 1024, nullptr));
    hidden(addEntry(edit, "MnuView5Tone", 1025, nullptr));
    addEntry(edit, "MnuViewScan", 2401, &frmMain::MnuViewScan_Click);
    hidden(addEntry(edit, "MnuViewAlert", 2601, nullptr));
    hidden(addEntry(edit, "MnuCommBook", 1804, nullptr));
    const RadioCommands::Actions &radio = m_radio->actions();
    edit->addAction(radio.dealerInfo);
    hidden(addEntry(edit, "mnuTestData", 8001, nullptr));

    QMenu *set = topMenu("MnuSet", 1030);
    set->addAction(radio.comPort);
    addEntry(set, "MnuSetLanguage", 1032, &frmMain::MnuSetLanguage_Click);
    fileEntry(set, File::Initialise);
    set->addSeparator();
    struct Switch {
        const char *name;
        int key;
        bool SafetySettings::*member;
    };
    for (const Switch &sw :
         {Switch{"MnuSetBackupReads", SafeText::BackupReads, &SafetySettings::backupReads},
          Switch{"MnuSetBackupWrites", SafeText::BackupWrites, &SafetySettings::backupWrites},
          Switch{"MnuSetVerifyWrites", SafeText::VerifyWrites, &SafetySettings::verifyWrites}}) {
        QAction *a = addEntry(set, sw.name, sw.key, nullptr);
        a->setCheckable(true);
        a->setChecked(m_safety.*sw.member);
        const auto member = sw.member;
        connect(a, &QAction::toggled, this, [this, member](bool on) {
            SafetySettings s = m_safety;
            s.*member = on;
            setSafety(s);
        });
    }

    QMenu *pro = topMenu("mnuPro", 1040);
    pro->addActions({radio.read, radio.write, radio.writeFleet, radio.password, radio.compare});

    QMenu *view = topMenu("MnuView", 1020);
    QAction *toolBarToggle = addEntry(view, "MnuViewToolBar", 1026, nullptr);
    QAction *statusToggle = addEntry(view, "MnuViewStatusBar", 1027, nullptr);
    for (QAction *a : {toolBarToggle, statusToggle}) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    // The handlers invert the check mark themselves.
    connect(toolBarToggle, &QAction::triggered, this, [this, toolBarToggle] {
        toolBarToggle->setChecked(!toolBarToggle->isChecked());
        MnuViewToolBar_Click();
    });
    connect(statusToggle, &QAction::triggered, this, [this, statusToggle] {
        statusToggle->setChecked(!statusToggle->isChecked());
        MnuViewStatusBar_Click();
    });
    view->addSeparator();
    QMenu *theme = view->addMenu(QString::number(AccessText::ThemeMenu));
    theme->setObjectName(QStringLiteral("MnuViewTheme"));
    theme->menuAction()->setObjectName(QStringLiteral("MnuViewTheme"));
    DialogKit::SetTag(theme->menuAction(), AccessText::ThemeMenu);
    auto *themes = new QActionGroup(this);
    for (auto [name, key, choice] :
         {std::tuple{"MnuViewThemeSystem", AccessText::ThemeSystem, Theme::Choice::System},
          std::tuple{"MnuViewThemeLight", AccessText::ThemeLight, Theme::Choice::Light},
          std::tuple{"MnuViewThemeDark", AccessText::ThemeDark, Theme::Choice::Dark}}) {
        QAction *a = addEntry(theme, name, key, nullptr);
        a->setCheckable(true);
        a->setChecked(Theme::Current() == choice);
        themes->addAction(a);
        connect(a, &QAction::triggered, this, [this, choice] { MnuViewTheme_Click(int(choice)); });
    }

    QMenu *help = topMenu("MnuHelp", 1050);
    // There are no help files to show; the entry stays hidden as it always has.
    hidden(addEntry(help, "MnuHelpContent", 1051, &frmMain::MnuHelpContent_Click));
    fileEntry(help, File::ShowBackupsFolder);
    m_aboutEntry = addEntry(help, "MnuHelpAbout", 1052, &frmMain::MnuHelpAbout_Click);
    addEntry(help, "MnuHelpAutoTest", 1053, &frmMain::MnuHelpAutoTest_Click)
        ->setVisible(m_data.testMode);
}

namespace {
// A toolbar button shows a picture; a listener hears the caption of the menu entry it runs,
// in the current language and, for Undo and Redo, with the step they act on.
void nameAfterEntry(QToolBar *bar, QAction *button, QAction *entry) {
    const auto name = [bar, button, entry] {
        // As QAction::iconText() words it, which would leave "(N)" of a caption's "(&N)".
        if (QWidget *w = bar->widgetForAction(button))
            w->setAccessibleName(
                Mnemonics::Plain(entry->text()).remove(QStringLiteral("...")).trimmed());
    };
    QObject::connect(entry, &QAction::changed, button, name);
    name();
}
} // namespace

void frmMain::buildToolBar() {
    tbToolBar = addToolBar(QString());
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setMovable(false);
    tbToolBar->setFloatable(false);
    tbToolBar->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    struct Button {
        const char *key;
        int tooltipKey;
        Icons::Toolbar icon;
        QAction *entry;
    };
    const RadioCommands::Actions &radio = m_radio->actions();
    auto file = [this](FileCommands::Entry e) { return m_files->action(e); };
    // Separators stand where the button list has always had them.
    const Button buttons[] = {
        {nullptr, 0, {}, nullptr},
        {"TNewFile", 1001, Icons::Toolbar::NewFile, file(FileCommands::Entry::New)},
        {"TOpenFile", 1002, Icons::Toolbar::OpenFile, file(FileCommands::Entry::Open)},
        {"TSaveFile", 1003, Icons::Toolbar::SaveFile, file(FileCommands::Entry::Save)},
        {nullptr, 0, {}, nullptr},
        {"TCommRead", 1041, Icons::Toolbar::CommRead, radio.read},
        {"TCommPort", 0, Icons::Toolbar::CommPort, radio.comPort},
        {"TCommWrite", 1042, Icons::Toolbar::CommWrite, radio.write},
        {nullptr, 0, {}, nullptr},
        {"CHCut", 1071, Icons::Toolbar::Cut, m_channelActions.value(0)},
        {"CHCopy", 1072, Icons::Toolbar::Copy, m_channelActions.value(1)},
        {"CHPaste", 1073, Icons::Toolbar::Paste, m_channelActions.value(2)},
        {"CHDelete", 1074, Icons::Toolbar::Delete, m_channelActions.value(3)},
        {nullptr, 0, {}, nullptr},
        {"TOpt", 1021, Icons::Toolbar::Options, m_optionsEntry},
        {nullptr, 0, {}, nullptr},
        {"TAbout", 1052, Icons::Toolbar::About, m_aboutEntry},
    };
    // The channel buttons follow the channel entries' enabled state with them.
    const QList<QAction *> channelEntries = m_channelActions;
    for (const Button &b : buttons) {
        if (!b.key) {
            tbToolBar->addSeparator();
            continue;
        }
        auto *a = new QAction(Icons::ForToolbar(b.icon), QString(), tbToolBar);
        a->setProperty(ToolbarIconProperty, int(b.icon));
        a->setObjectName(QString::fromLatin1(b.key));
        // The tooltip holds its key until the language pass replaces it; "TCommPort" has
        // none (the button has no text for Qt to fall back on).
        a->setToolTip(b.tooltipKey ? QString::number(b.tooltipKey) : QString());
        QAction *entry = b.entry;
        // A click runs the entry's own action, whether or not the entry is shown.
        connect(a, &QAction::triggered, entry, [entry] { entry->trigger(); });
        tbToolBar->addAction(a);
        nameAfterEntry(tbToolBar, a, entry);
        if (channelEntries.contains(entry))
            m_channelActions << a;
    }
    const int side = Icons::ToolbarSide(logicalDpiX());
    tbToolBar->setIconSize(QSize(side, side));

    tbEditBar = addToolBar(QString());
    tbEditBar->setObjectName(QStringLiteral("tbEditBar"));
    tbEditBar->setMovable(false);
    tbEditBar->setFloatable(false);
    tbEditBar->toggleViewAction()->setVisible(false);
    tbEditBar->setIconSize(QSize(side, side));
    for (auto [key, icon, menuEntry] : {std::tuple{"CHUndo", Icons::Toolbar::Undo, m_undoEntry},
                                        std::tuple{"CHRedo", Icons::Toolbar::Redo, m_redoEntry}}) {
        auto *a = new QAction(Icons::ForToolbar(icon), QString(), tbEditBar);
        a->setProperty(ToolbarIconProperty, int(icon));
        a->setObjectName(QString::fromLatin1(key));
        connect(a, &QAction::triggered, menuEntry, [menuEntry] { menuEntry->trigger(); });
        // The button follows its entry: enabled state and the step it names.
        auto follow = [a, menuEntry] {
            a->setEnabled(menuEntry->isEnabled());
            a->setToolTip(Mnemonics::Plain(menuEntry->text()));
        };
        connect(menuEntry, &QAction::changed, a, follow);
        follow();
        tbEditBar->addAction(a);
        nameAfterEntry(tbEditBar, a, menuEntry);
    }
}

void frmMain::buildStatusBar() {
    QStatusBar *sb = statusBar();
    sb->setObjectName(QStringLiteral("sbStatusBar"));
    m_statusText = new QLabel(sb);
    m_statusText->setObjectName(QStringLiteral("StatusText"));
    // Its text is its accessible name: every change is an event a screen reader can speak.
    m_transferStatus = new QLabel(sb);
    m_transferStatus->setObjectName(QStringLiteral("TransferStatus"));
    m_statusDate = new QLabel(sb);
    m_statusTime = new QLabel(sb);
    sb->addWidget(m_statusText, 1);
    sb->addWidget(m_transferStatus);
    sb->addPermanentWidget(m_statusDate);
    sb->addPermanentWidget(m_statusTime);
    updateClock();
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &frmMain::updateClock);
}

void frmMain::buildEditEntries(QMenu *menu) {
    menu->addSeparator();
    auto plain = [&](const char *name, void (frmMain::*slot)(), const QList<QKeySequence> &keys) {
        // Undo and Redo carry the step they act on, so the language pass leaves them alone.
        auto *a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(keys);
        connect(a, &QAction::triggered, this, slot);
        menu->addAction(a);
        return a;
    };
    QAction *undo = m_undoEntry =
        plain("MnuCHUndo", &frmMain::MnuCHUndo_Click, {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    undo->setProperty(Mnemonics::KeyProperty, EditText::Undo);
    QAction *redo = m_redoEntry =
        plain("MnuCHRedo", &frmMain::MnuCHRedo_Click,
              {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    redo->setProperty(Mnemonics::KeyProperty, EditText::Redo);
    QUndoStack *stack = m_history->stack();
    undo->setEnabled(stack->canUndo());
    redo->setEnabled(stack->canRedo());
    connect(stack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    connect(stack, &QUndoStack::undoTextChanged, this, &frmMain::updateUndoTexts);
    connect(stack, &QUndoStack::redoTextChanged, this, &frmMain::updateUndoTexts);

    menu->addSeparator();
    addEntry(menu, "MnuCHInsert", EditText::MenuInsert, nullptr, QKeySequence(Qt::Key_Insert));
    addEntry(menu, "MnuCHDeleteGap", EditText::MenuDeleteCloseGap, nullptr,
             QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    addEntry(menu, "MnuCHMoveUp", EditText::MenuMoveUp, nullptr,
             QKeySequence(Qt::CTRL | Qt::Key_Up));
    addEntry(menu, "MnuCHMoveDown", EditText::MenuMoveDown, nullptr,
             QKeySequence(Qt::CTRL | Qt::Key_Down));
    menu->addSeparator();
    addEntry(menu, "MnuCHBulkEdit", EditText::MenuBulkEdit, nullptr);
    addEntry(menu, "MnuCHSort", EditText::MenuSort, nullptr);
    menu->addSeparator();
    addEntry(menu, "MnuCHFind", EditText::MenuFind, nullptr, QKeySequence(Qt::CTRL | Qt::Key_F));
    addEntry(menu, "MnuCHFindNext", EditText::MenuFindNext, nullptr, QKeySequence(Qt::Key_F3));
    addEntry(menu, "MnuCHFindPrevious", EditText::MenuFindPrevious, nullptr,
             QKeySequence(Qt::SHIFT | Qt::Key_F3));
    updateUndoTexts();
}

void frmMain::updateUndoTexts() {
    const QUndoStack *stack = m_history->stack();
    auto label = [this](int key, const QString &step) {
        const QString verb = m_data.language.LoadText(key);
        return step.isEmpty() ? verb : verb + QLatin1Char(' ') + step;
    };
    if (QAction *undo = action(QStringLiteral("MnuCHUndo")))
        undo->setText(label(EditText::Undo, stack->undoText()));
    if (QAction *redo = action(QStringLiteral("MnuCHRedo")))
        redo->setText(label(EditText::Redo, stack->redoText()));
}

void frmMain::MnuCHUndo_Click() {
    if (!MSFlexGrid1->SaveOldGridData())
        return;
    showChanged(m_history->Undo());
}

void frmMain::MnuCHRedo_Click() {
    if (!MSFlexGrid1->SaveOldGridData())
        return;
    showChanged(m_history->Redo());
}

void frmMain::showChanged(const DataChange *change) {
    // The rows a step put back are selected and scrolled into view.
    if (change && change->firstIndex() >= 0)
        MSFlexGrid1->selectChannels(change->firstIndex(), change->lastIndex());
}

// The port transfers use and the band the data are for; nothing while no port is set.
void frmMain::updateStatusText() {
    QString text = m_data.portName.isEmpty()
                       ? QString()
                       : m_data.language.LoadText(ShellTextKeys::StatusPort) + QLatin1Char(' ') +
                             m_data.portName + QStringLiteral("    ") + m_data.bandText;
    if (const QString &notice = m_radio->backupNotice(); !notice.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("    ")) + notice;
    if (m_statusText->text() != text)
        m_statusText->setText(text);
}

void frmMain::setTransferStatus(int key) {
    m_transferStatusKey = key;
    m_transferStatus->setText(key ? m_data.language.LoadText(key) : QString());
}

QString frmMain::transferStatusText() const {
    return m_transferStatus->text();
}

void frmMain::nameToolBars() {
    tbToolBar->setAccessibleName(m_data.language.LoadText(AccessText::MainToolBar));
    tbEditBar->setAccessibleName(m_data.language.LoadText(AccessText::EditToolBar));
    m_transferStatus->setAccessibleDescription(
        m_data.language.LoadText(AccessText::TransferStatus));
    for (QToolBar *bar : {tbToolBar, tbEditBar})
        if (auto *more = bar->findChild<QWidget *>(QStringLiteral("qt_toolbar_ext_button")))
            more->setAccessibleName(m_data.language.LoadText(AccessText::MoreButtons));
}

void frmMain::updateClock() {
    updateStatusText();
    // The run's number locale does not apply to dates and times; they follow the chosen
    // language.
    const QLocale user = m_data.language.locale();
    const QDateTime now = QDateTime::currentDateTime();
    m_statusDate->setText(user.toString(now.date(), QLocale::ShortFormat));
    m_statusTime->setText(user.toString(now.time(), QLocale::ShortFormat));
}

// --- Layout -------------------------------------------------------------------------------

void frmMain::SizeControls() {
    // QMainWindow places toolbar, grid and status bar; the grid sizes its own columns (the
    // filler column takes what the fixed columns leave) and counts its visible rows.
    if (isMinimized())
        return;
    if (QLayout *l = layout())
        l->activate();
}

int frmMain::VisibleRows() const {
    return MSFlexGrid1->VisibleRows();
}

void frmMain::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    SizeControls();
}

bool frmMain::event(QEvent *event) {
    if (event->type() == QEvent::WindowActivate)
        // Back from a dialog (or another program): the toolkit gives the keyboard back to
        // the widget that had it, which may be none (the menu bar held it, or the dialog
        // came while the data were replaced). Queued, so that the toolkit's own step is done.
        QTimer::singleShot(0, this, &frmMain::ReturnFocusToGrid);
    if (event->type() == QEvent::Paint && !m_iconGiven) {
        // The window's icon once the window is on the screen: on X11 it is handed to the
        // window manager drawn at four sizes up to 128 pixels, which the first paint need
        // not wait for.
        m_iconGiven = true;
        QTimer::singleShot(0, this, [this] {
            setWindowIcon(Icons::Application());
            if (m_fitFrame)
                FitFrameOnScreen();
            showMissingLanguageFile();
        });
    }
    return QMainWindow::event(event);
}

void frmMain::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // A picture once drawn is kept by its icon; a new theme needs new ones, in its ink.
        for (QToolBar *bar : {tbToolBar, tbEditBar})
            for (QAction *a : bar->actions())
                if (const QVariant kind = a->property(ToolbarIconProperty); kind.isValid())
                    a->setIcon(Icons::ForToolbar(static_cast<Icons::Toolbar>(kind.toInt())));
    }
    if (event->type() == QEvent::ActivationChange) {
        if (!isActiveWindow())
            MSFlexGrid1->EnableChannelEdit(false);
        else if (MSFlexGrid1->hasFocus())
            MSFlexGrid1->EnableChannelEdit(true);
    }
}

void frmMain::ReturnFocusToGrid() {
    if (!isActiveWindow() || !MSFlexGrid1->isVisible())
        return;
    if (!MSFlexGrid1->currentIndex().isValid())
        MSFlexGrid1->setCurrentCell(1, ChannelGrid::ColRxFreq);
    // An open cell editor keeps the keyboard. Nothing else in the window works by keyboard
    // alone (the menu bar gives the keyboard back when it is done).
    const QWidget *focus = QApplication::focusWidget();
    if (focus &&
        (focus == MSFlexGrid1 || MSFlexGrid1->isAncestorOf(focus) || focus->window() != this))
        return;
    MSFlexGrid1->setFocus(Qt::ActiveWindowFocusReason);
}

void frmMain::EnableChannelEdit(bool enabled) {
    for (QAction *a : std::as_const(m_channelActions))
        if (a)
            a->setEnabled(enabled);
}

void frmMain::MnuViewToolBar_Click() {
    QAction *a = action(QStringLiteral("MnuViewToolBar"));
    a->setChecked(!a->isChecked());
    tbToolBar->setVisible(a->isChecked());
    tbEditBar->setVisible(a->isChecked());
    SizeControls();
}

void frmMain::MnuViewTheme_Click(int choice) {
    const auto c = static_cast<Theme::Choice>(choice);
    Theme::Store(c);
    Theme::Apply(c);
}

void frmMain::MnuViewStatusBar_Click() {
    QAction *a = action(QStringLiteral("MnuViewStatusBar"));
    a->setChecked(!a->isChecked());
    statusBar()->setVisible(a->isChecked());
    SizeControls();
}

void frmMain::RestorePlacement() {
    QSettings settings(QString::fromLatin1(SettingsApplication));
    settings.beginGroup(QString::fromLatin1(SettingsGroup));
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    auto twips = [&](const char *key, int defaultPixels) {
        bool ok = false;
        const int v = settings.value(QString::fromLatin1(key)).toString().trimmed().toInt(&ok);
        return ok ? Twips::ToPixels(v, this) : defaultPixels;
    };
    // Without a stored placement the window fills the available area frame and all; the
    // window manager's frame is known once the window shows (FitFrameOnScreen), until then
    // a title bar and borders as the style draws them are allowed for.
    m_fitFrame = !settings.contains(QStringLiteral("MainWidth")) ||
                 !settings.contains(QStringLiteral("MainHeight"));
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const QRect client =
        m_fitFrame ? area.adjusted(border, titleBar + border, -border, -border) : area;
    QRect placed(twips("MainLeft", client.left()), twips("MainTop", client.top()),
                 qMax(twips("MainWidth", client.width()), minimumWidth()),
                 qMax(twips("MainHeight", client.height()), 200));
    // A placement on a screen that is no longer there would leave the window out of reach:
    // the top strip of the window (where its title bar is) must be on some screen.
    const QRect topStrip(placed.topLeft(), QSize(placed.width(), 40));
    bool onScreen = false;
    for (const QScreen *s : QGuiApplication::screens())
        onScreen = onScreen || s->availableGeometry().intersects(topStrip);
    if (!onScreen)
        placed.moveTopLeft(area.topLeft());
    move(placed.topLeft());
    resize(placed.size());
}

void frmMain::FitFrameOnScreen() {
    m_fitFrame = false;
    if (isMinimized() || isMaximized() || isFullScreen())
        return;
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    if (area.contains(frame))
        return;
    const QMargins margins(geometry().left() - frame.left(), geometry().top() - frame.top(),
                           frame.right() - geometry().right(),
                           frame.bottom() - geometry().bottom());
    const QRect client = area.marginsRemoved(margins);
    const QSize size(qMax(qMin(width(), client.width()), minimumWidth()),
                     qMax(qMin(height(), client.height()), 200));
    const QSize framed = size.grownBy(margins);
    resize(size);
    // move() places the frame of a window.
    move(qBound(area.left(), frame.left(), qMax(area.left(), area.right() + 1 - framed.width())),
         qBound(area.top(), frame.top(), qMax(area.top(), area.bottom() + 1 - framed.height())));
}

void frmMain::StorePlacement() const {
    if (isMinimized())
        return;
    QSettings settings(QString::fromLatin1(SettingsApplication));
    settings.beginGroup(QString::fromLatin1(SettingsGroup));
    const QRect g = geometry();
    const QPoint pos = this->pos();
    settings.setValue(QStringLiteral("MainLeft"),
                      QString::number(Twips::FromPixels(pos.x(), this)));
    settings.setValue(QStringLiteral("MainTop"), QString::number(Twips::FromPixels(pos.y(), this)));
    settings.setValue(QStringLiteral("MainWidth"),
                      QString::number(Twips::FromPixels(g.width(), this)));
    settings.setValue(QStringLiteral("MainHeight"),
                      QString::number(Twips::FromPixels(g.height(), this)));
}

// --- Texts -------------------------------------------------------------------------------

void frmMain::Form_ReLoad() {
    // The reload closes an open cell editor; the keyboard goes back to the grid it was in,
    // and with it the channel commands.
    QWidget *focus = focusWidget();
    const bool inGrid = focus && (focus == MSFlexGrid1 || MSFlexGrid1->isAncestorOf(focus));
    DialogKit::ApplyFormTexts(this, m_data.language);
    nameToolBars();
    setTransferStatus(m_transferStatusKey);
    m_history->Retranslate();
    updateUndoTexts();
    Mnemonics::Apply(menuBar(), m_data.language);
    setWindowTitle(MainWindowTitle(m_data));
    MSFlexGrid1->ReloadTexts();
    updateClock();
    if (inGrid && !MSFlexGrid1->hasFocus())
        MSFlexGrid1->setFocus(Qt::OtherFocusReason);
    EnableChannelEdit(MSFlexGrid1->channelEditEnabled());
    emit reloaded();
}

void frmMain::ShowListByData() {
    setWindowTitle(MainWindowTitle(m_data));
    MSFlexGrid1->ShowListByData();
    updateStatusText();
}

void frmMain::showMissingLanguageFile() {
    const QString missing = std::exchange(m_data.missingLanguageFile, QString());
    if (missing.isEmpty())
        return;
    QString text = m_data.language.LoadText(ShellTextKeys::LanguageFileMissing);
    if (text.isEmpty())
        text = Msg::LanguageFileMissing.text(m_data.language.index());
    text += QLatin1Char('\n') + QDir::toNativeSeparators(missing);
    if (QFileInfo(m_data.language.filePath()).isFile())
        text += QStringLiteral("\n\n") +
                m_data.language.LoadText(ShellTextKeys::LanguageFilesBeside) + QLatin1Char('\n') +
                QDir::toNativeSeparators(m_data.language.languageDir());
    message(text, QMessageBox::Warning, QMessageBox::Ok);
}

int frmMain::message(const QString &text, int icon, int buttons, int defaultButton) {
    return ShowMessageBox(this, m_data.language, static_cast<QMessageBox::Icon>(icon), text,
                          static_cast<QMessageBox::StandardButtons>(buttons),
                          static_cast<QMessageBox::StandardButton>(defaultButton));
}

void frmMain::mnuFilePrint_Click() {
    // The entry is hidden and the print list never had a behaviour of its own.
    MSFlexGrid1->SaveOldGridData();
}

void frmMain::mnuFileExit_Click() {
    close();
}

void frmMain::closeEvent(QCloseEvent *event) {
    if (m_radio->busy()) {
        // A running transfer owns the port; the progress dialog keeps the user here anyway.
        event->ignore();
        return;
    }
    MSFlexGrid1->SaveOldGridData();
    if (!m_files->MayDiscard()) {
        event->ignore();
        return;
    }
    // Every other window of the program goes with the main window.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            w->close();
    StorePlacement();
    m_clock.stop();
    LetIdleWorkersGo();
    event->accept();
}

QString frmMain::MainWindowTitle(const ProgramData &data) {
    // Data read from a radio are in no file yet; naming the file opened before would make
    // Save look like it keeps them there.
    const QString source =
        data.readFromRadio.isValid()
            ? data.language.LoadText(ReportTexts::ReadFromRadio)
                  .arg(data.language.locale().toString(data.readFromRadio, QLocale::ShortFormat))
            : data.fileName;
    return QStringLiteral("Talvora[%1:%2][%3:%4]")
        .arg(ModelDisplayName(data.header.Model.raw()), data.bandText,
             data.language.LoadText(TextFileCaption), source);
}

// --- Dialogs -----------------------------------------------------------------------------

void frmMain::MnuModelInfo_Click() {
    if (!MSFlexGrid1->SaveOldGridData())
        return;
    FrmModel dlg(m_data, this);
    dlg.exec();
    if (dlg.bandChanged())
        ShowListByData();
    updateStatusText();
}

void frmMain::MnuViewSetMode_Click() {
    FrmOption dlg(m_data, this);
    dlg.exec();
    setWindowTitle(MainWindowTitle(m_data));
}

void frmMain::MnuViewScan_Click() {
    FrmScan dlg(m_data, this);
    dlg.exec();
    setWindowTitle(MainWindowTitle(m_data));
}

void frmMain::MnuSetLanguage_Click() {
    FrmLanguage dlg(m_data.language, this);
    connect(&dlg, &FrmLanguage::languageChanged, this, [this] {
        // The choice holds for the next start too; the system locale decides only until
        // the user has chosen.
        Language::StoreChoice(m_data.language.index());
        QtTranslations::Use(m_data.language.index(), QCoreApplication::applicationDirPath());
        Form_ReLoad();
    });
    dlg.exec();
}

void frmMain::MnuHelpContent_Click() {
    const QString name = m_data.language.isChinese() ? QStringLiteral("/TalvoraC.chm")
                                                     : QStringLiteral("/TalvoraE.chm");
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_data.programDir() + name));
}

void frmMain::MnuHelpAbout_Click() {
    frmAbout dlg(m_data.language, this);
    dlg.exec();
}

void frmMain::MnuHelpAutoTest_Click() {
    // Only reachable in factory test mode, where the entry is shown.
    if (!Frm_AutoTest::available(m_data))
        return;
    Frm_AutoTest dlg(m_data, this);
    dlg.exec();
}

// --- Backups and compare ------------------------------------------------------------------

QString frmMain::statusText() const {
    return m_statusText->text();
}

void frmMain::setSafety(const SafetySettings &settings) {
    m_safety = settings;
    m_safety.Save();
    m_data.verifyWrites = settings.verifyWrites;
    const std::pair<const char *, bool> states[] = {{"MnuSetBackupReads", settings.backupReads},
                                                    {"MnuSetBackupWrites", settings.backupWrites},
                                                    {"MnuSetVerifyWrites", settings.verifyWrites}};
    for (const auto &[name, on] : states)
        if (QAction *a = action(QString::fromLatin1(name)))
            a->setChecked(on);
}

// --- File commands (the menus' handler names) ----------------------------------------------

void frmMain::mnuFileNew_Click() {
    m_files->New();
}

void frmMain::MnuSetInit_Click() {
    m_files->Initialise();
}

void frmMain::mnuFileOpen_Click() {
    m_files->Open();
}

bool frmMain::OpenDataFile(const QString &path) {
    return m_files->OpenDataFile(path);
}

bool frmMain::mnuFileSave_Click() {
    return m_files->Save();
}

bool frmMain::mnuFileSaveAs_Click() {
    return m_files->SaveAs();
}

void frmMain::mnuFileImportCsv_Click() {
    m_files->ImportCsv();
}

void frmMain::mnuFileExportCsv_Click() {
    m_files->ExportCsv();
}

bool frmMain::CompareWithFile(const QString &path) {
    return m_files->CompareWithFile(path);
}

int frmMain::AskSaveModified() {
    return m_files->AskSaveModified();
}
