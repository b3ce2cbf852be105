// The main window as a user meets it: menus, toolbar, status bar, layout, placement, the
// language switch, the enabling of the channel commands and the closing questions.

#include "Backups.h"
#include "ChannelGrid.h"
#include "ChannelModel.h"
#include "DialogKit.h"
#include "DocumentFile.h"
#include "FrmLanguage.h"
#include "FrmPassWord.h"
#include "MainWindowFixture.h"
#include "MenuCaptions.h"
#include "MessageBoxes.h"
#include "Messages.h"
#include "Twips.h"
#include "frmAbout.h"
#include "frmMain.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace ShellTestKit;

// Windows open hidden unless a test calls show(). cleanup() also removes the stored placement, so
// no test inherits another's window size.
class TestMainWindow : public QObject, private MainWindowFixture {
    Q_OBJECT

private:
    // Hidden by default, so tests that need geometry, focus or an icon call show() themselves.
    frmMain &open(int language = Language::English, bool testMode = false) {
        return openWindow({.language = language, .testMode = testMode, .shown = false});
    }
    // A separate Language on the fixture folder loads expected texts from the same files the
    // window uses, whatever language the window currently shows.
    QString text(int key, int language) const {
        Language l(m_folder->path(), language);
        return l.LoadText(key);
    }
    // Removes the whole Settings group, where the window keeps its stored placement.
    void clearPlacement() {
        QSettings s(QStringLiteral("Talvora"));
        s.remove(QStringLiteral("Settings"));
    }

private slots:
    // Closing stores the placement, so it is cleared after the close, not before.
    void cleanup() {
        closeWindow();
        clearPlacement();
    }

    void menuTreeInDisplayOrder() {
        frmMain &w = open();
        QStringList top;
        // Top-level entries in menu bar order, identified by object name.
        for (QAction *a : w.menuBar()->actions())
            top << a->objectName();
        QCOMPARE(top, (QStringList{"mnuFile", "MnuModel", "MnuCHEdit", "mnuEdit", "MnuSet",
                                   "mnuPro", "MnuView", "MnuHelp"}));
        // Captions are compared after MenuCaption on both sides, against text keys in the first
        // language.
        QCOMPARE(MenuCaption(w.action("mnuFile")->text()), MenuCaption(text(1000, 1)));
        QCOMPARE(MenuCaption(w.action("mnuFileNew")->text()), MenuCaption(text(1001, 1)));
        QCOMPARE(MenuCaption(w.action("MnuViewScan")->text()), MenuCaption(text(2401, 1)));

        QStringList visible;
        // Only visible entries count, with each separator written as "-" so the grouping is
        // checked too.
        const auto fileMenu = w.action("mnuFile")->menu()->actions();
        for (QAction *a : fileMenu)
            if (a->isVisible())
                visible << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        QCOMPARE(visible,
                 (QStringList{"mnuFileNew", "mnuFileOpen", "mnuFileSave", "mnuFileSaveAs",
                              "MnuFileCompare", "-", "mnuFileImportCsv", "mnuFileExportCsv", "-",
                              "mnuFilePrintPreview", "mnuFilePrintReport", "mnuFileExportPdf",
                              "mnuFileExportHtml", "-", "mnuFileExit"}));
        // These entries exist in the menus but must stay hidden.
        for (const char *hidden : {"mnuFilePrint", "mnuEditCH", "MnuViewRadio", "MnuViewDTMF",
                                   "MnuView2Tone", "MnuView5Tone", "MnuViewAlert", "MnuCommBook",
                                   "mnuTestData", "MnuHelpContent", "MnuHelpAutoTest"})
            QVERIFY2(!w.action(hidden)->isVisible(), hidden);

        QCOMPARE(w.action("mnuFileNew")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
        QCOMPARE(w.action("mnuFileOpen")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        QCOMPARE(w.action("mnuFileSave")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(w.action("MnuCHCut")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
        QCOMPARE(w.action("MnuCHCopy")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
        QCOMPARE(w.action("MnuCHPaste")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
        QCOMPARE(w.action("MnuCHDelete")->shortcut(), QKeySequence(Qt::Key_Delete));
        // Both bars start shown, so their toggles start checked.
        QVERIFY(w.action("MnuViewToolBar")->isChecked());
        QVERIFY(w.action("MnuViewStatusBar")->isChecked());
    }

    void productionExportOnlyInTestMode() {
        // The production export entry exists in both windows but is shown only in test mode.
        QVERIFY(!open(Language::English, false).action("MnuHelpAutoTest")->isVisible());
        QVERIFY(open(Language::English, true).action("MnuHelpAutoTest")->isVisible());
    }

    // Each menu entry or toolbar button is paired with the class name of the dialog it opens. Two
    // buttons share their dialogs with menu entries.
    void menuEntriesOpenTheirDialogs_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("model") << "MnuModelInfo"
                               << "FrmModel";
        QTest::newRow("options") << "MnuViewSetMode"
                                 << "FrmOption";
        QTest::newRow("options button") << "TOpt"
                                        << "FrmOption";
        QTest::newRow("scan") << "MnuViewScan"
                              << "FrmScan";
        QTest::newRow("port") << "MnuSetCom"
                              << "FrmComSet";
        QTest::newRow("port button") << "TCommPort"
                                     << "FrmComSet";
        QTest::newRow("language") << "MnuSetLanguage"
                                  << "FrmLanguage";
        QTest::newRow("password") << "MnuProPassWord"
                                  << "FrmPassWord";
        QTest::newRow("about") << "MnuHelpAbout"
                               << "frmAbout";
        QTest::newRow("production export") << "MnuHelpAutoTest"
                                           << "Frm_AutoTest";
    }
    void menuEntriesOpenTheirDialogs() {
        QFETCH(QString, entry);
        QFETCH(QString, dialog);
        // Test mode, because the production export entry is hidden without it.
        frmMain &w = open(Language::English, true);
        w.show();
        const ChannelTable before = m_data->channels;
        QString seen;
        ModalScript script;
        script.then([&](QWidget *d) {
            // The class name, not the object name, identifies the dialog. The reject then cancels
            // it.
            seen = QString::fromLatin1(d->metaObject()->className());
            static_cast<QDialog *>(d)->reject();
        });
        w.action(entry)->trigger();
        QVERIFY(script.finished());
        QCOMPARE(seen, dialog);
        QCOMPARE(script.unexpected(), 0);
        // Cancelled, the dialogs change nothing.
        QVERIFY(m_data->channels == before);
        QVERIFY(!m_data->IsModified());
    }

    void toolbarButtonsInOrder() {
        frmMain &w = open();
        QStringList keys;
        for (QAction *a : w.toolBar()->actions())
            keys << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
        // The bar starts with a separator, and every group is separated.
        QCOMPARE(keys, (QStringList{"|", "TNewFile", "TOpenFile", "TSaveFile", "|", "TCommRead",
                                    "TCommPort", "TCommWrite", "|", "CHCut", "CHCopy", "CHPaste",
                                    "CHDelete", "|", "TOpt", "|", "TAbout"}));
        QCOMPARE(w.action("TNewFile")->toolTip(), text(1001, 1));
        QCOMPARE(w.action("CHDelete")->toolTip(), text(1074, 1));
        QCOMPARE(w.action("TAbout")->toolTip(), text(1052, 1));
        // The port button's tooltip is empty or blank.
        QVERIFY(w.action("TCommPort")->toolTip().trimmed().isEmpty());
        // Every button, separators aside, must have an icon.
        for (QAction *a : w.toolBar()->actions())
            if (!a->isSeparator())
                QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
    }

    void toolbarButtonRunsItsMenuEntry() {
        frmMain &w = open();
        w.show();
        ModalScript script;
        QString seenTitle;
        script.then([&](QWidget *dlg) {
            seenTitle = dlg->objectName();
            static_cast<QDialog *>(dlg)->reject();
        });
        // Triggering the toolbar button must open the about window, recognised by its object name.
        w.action("TAbout")->trigger();
        QCOMPARE(seenTitle, QStringLiteral("frmAbout"));
        QVERIFY(script.finished());
    }

    void statusBarShowsPortBandDateAndTime() {
        frmMain &w = open();
        const auto labels = w.statusBar()->findChildren<QLabel *>();
        QStringList texts;
        for (QLabel *l : labels)
            texts << l->text();
        const QLocale user = m_data->language.locale();
        // The date is shown in the language's locale and short format.
        QVERIFY(texts.contains(user.toString(QDate::currentDate(), QLocale::ShortFormat)));
        // No port yet: the first panel says nothing rather than a word without content.
        auto *first = w.statusBar()->findChild<QLabel *>(QStringLiteral("StatusText"));
        QVERIFY(first);
        QVERIFY(first->text().isEmpty());
        QVERIFY(!texts.contains(QStringLiteral("Status")));

        // The port transfers use and the band of the data, kept up to date.
        m_data->portName = QStringLiteral("/dev/pts/77");
        QTRY_VERIFY_WITH_TIMEOUT(first->text().contains(QStringLiteral("/dev/pts/77")), 5000);
        // The panel starts with text 6702 and holds the band text of the data.
        QVERIFY(first->text().startsWith(text(6702, 1)));
        QVERIFY(first->text().contains(m_data->bandText));
        // After a band change the refreshed list must show the new band text.
        m_data->SetBand(4);
        w.ShowListByData();
        QVERIFY(first->text().contains(m_data->bandText));
    }

    // In Chinese, Qt's own texts (standard buttons, the file dialog) and the status bar's date
    // are Chinese too; back in English they are English again.
    void qtTextsAndDatesFollowTheLanguage() {
        frmMain &w = open();
        w.show();
        // Picks a combo position in the language dialog and confirms with OK.
        auto choose = [&](int position) {
            ModalScript script;
            script.then([position](QWidget *d) {
                auto *dlg = qobject_cast<FrmLanguage *>(d);
                QVERIFY(dlg);
                dlg->Combo1->setCurrentIndex(position);
                dlg->findChild<QAbstractButton *>("CommandOK")->click();
            });
            w.action("MnuSetLanguage")->trigger();
            QVERIFY(script.finished());
        };
        // A new button box each time, so its caption comes from the translation in use at that
        // moment.
        auto saveButton = [] {
            QDialogButtonBox box(QDialogButtonBox::Save);
            return box.button(QDialogButtonBox::Save)->text();
        };
        // True when any status bar label shows today's short date in the given locale.
        auto dateShown = [&](const QLocale &locale) {
            const QString today = locale.toString(QDate::currentDate(), QLocale::ShortFormat);
            for (const QLabel *l : w.statusBar()->findChildren<QLabel *>())
                if (l->text() == today)
                    return true;
            return false;
        };
        const QString english = saveButton();
        choose(1);
        QCOMPARE(m_data->language.index(), int(Language::Chinese));
        const QString chinese = saveButton();
        // The Chinese caption must differ from the English one and contain Han characters.
        QVERIFY2(chinese != english &&
                     chinese.contains(QRegularExpression(QStringLiteral("\\p{Han}"))),
                 qPrintable(chinese));
        // The non-native file dialog builds its own widgets, so its "look in" label exists and
        // shows Qt's translated text.
        QFileDialog files(&w);
        files.setOption(QFileDialog::DontUseNativeDialog);
        auto *lookIn = files.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        QVERIFY(lookIn);
        QVERIFY2(lookIn->text().contains(QRegularExpression(QStringLiteral("\\p{Han}"))),
                 qPrintable(lookIn->text()));
        // On a Chinese system the locale check would prove nothing new, so the explicit Chinese
        // date is only checked elsewhere.
        if (QLocale::system().language() != QLocale::Chinese)
            QVERIFY(dateShown(QLocale(QLocale::Chinese, QLocale::China)));
        QVERIFY(dateShown(m_data->language.locale()));
        // Position 0 goes back to English, and the Save caption must match the one saved before
        // the switch.
        choose(0);
        QCOMPARE(saveButton(), english);
        QVERIFY(dateShown(m_data->language.locale()));
    }

    void shownWindowHasItsIcon() {
        frmMain &w = open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The icon may be set after the window is shown, so the test polls for it.
        QTRY_VERIFY(!w.windowIcon().pixmap(32, 32).isNull());
    }

    void titleNamesRadioBandAndFile() {
        frmMain &w = open();
        // The title is the program name, the radio and its band range in brackets, then text 2012
        // and the file name.
        QCOMPARE(w.windowTitle(),
                 QStringLiteral("Talvora[Talvora UHF:Rx(400 - 489.9950 MHz) Tx(400 - 489.9950 "
                                "MHz)][%1:new.dat]")
                     .arg(text(2012, 1)));
    }

    void viewTogglesHideBarsAndLengthenTheGrid() {
        frmMain &w = open();
        // A fixed size, so the grid's geometry can be compared before and after the toggles.
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect before = w.grid()->geometry();
        const int rowsBefore = w.VisibleRows();
        const int toolbarHeight = w.toolBar()->height();

        w.action("MnuViewToolBar")->trigger();
        QVERIFY(!w.action("MnuViewToolBar")->isChecked());
        QVERIFY(!w.toolBar()->isVisible());
        // The grid moves up by exactly the toolbar's height and grows by the same amount. The
        // layout settles later, so the test polls.
        QTRY_COMPARE(w.grid()->geometry().top(), before.top() - toolbarHeight);
        QCOMPARE(w.grid()->height(), before.height() + toolbarHeight);

        const int statusHeight = w.statusBar()->height();
        w.action("MnuViewStatusBar")->trigger();
        QVERIFY(!w.statusBar()->isVisible());
        // Hiding the status bar adds its height too, so more rows fit.
        QTRY_COMPARE(w.grid()->height(), before.height() + toolbarHeight + statusHeight);
        QVERIFY(w.VisibleRows() > rowsBefore);
        // Rows are the grid height in twips less 500, divided by 285. For example, 9000 twips
        // gives 8500 / 285 = 29 rows; the tolerance of 1 covers rounding.
        const int expectedRows = (Twips::FromPixels(w.grid()->height(), w.grid()) - 500) / 285;
        QVERIFY(qAbs(w.VisibleRows() - expectedRows) <= 1);

        w.action("MnuViewToolBar")->trigger();
        w.action("MnuViewStatusBar")->trigger();
        QVERIFY(w.toolBar()->isVisible() && w.statusBar()->isVisible());
        // With both bars back, the grid returns to its first geometry.
        QTRY_COMPARE(w.grid()->geometry(), before);
    }

    void windowKeepsItsMinimumWidth() {
        frmMain &w = open();
        w.show();
        w.resize(50, 400);
        // Resizing to 50 pixels stops at the minimum of 3000 twips, 200 pixels at 96 dpi.
        QCOMPARE(w.width(), Twips::ToPixels(3000, &w));
    }

    void placementIsStoredAndRestoredInTwips() {
        // No stored placement, so the window opens with its first-run size.
        clearPlacement();
        {
            frmMain &w = open();
            const QRect area = w.screen()->availableGeometry();
            // The first window fills the available area, its frame inside it.
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // The first window's frame lies inside the available area and covers at least 90 % of
            // its width and 80 % of its height.
            QTRY_VERIFY(area.contains(w.frameGeometry()));
            QVERIFY(w.width() >= area.width() * 9 / 10);
            QVERIFY(w.height() >= area.height() * 8 / 10);
            w.move(30, 45);
            w.resize(900, 600);
            // Closing stores the placement that was just set.
            QVERIFY(w.close());
        }
        QSettings s(QStringLiteral("Talvora"));
        s.beginGroup(QStringLiteral("Settings"));
        // Sizes are stored as twips at the window's logical dpi. For example, 900 pixels at 96 dpi
        // is 13500 twips.
        const double dpi = m_window->logicalDpiX();
        QCOMPARE(s.value("MainWidth").toString(), QString::number(Twips::FromPixels(900, dpi)));
        QCOMPARE(s.value("MainHeight").toString(), QString::number(Twips::FromPixels(600, dpi)));
        // Only the presence of left and top is checked, not their values.
        QVERIFY(s.contains("MainLeft") && s.contains("MainTop"));

        frmMain &again = open();
        // A new window restores the stored size.
        QCOMPARE(again.size(), QSize(900, 600));
    }

    void placementOffEveryScreenComesBack() {
        QSettings s(QStringLiteral("Talvora"));
        s.beginGroup(QStringLiteral("Settings"));
        // Left and top lie far off any screen, the width is valid and the height is not a number.
        s.setValue("MainLeft", "900000");
        s.setValue("MainTop", "-500000");
        s.setValue("MainWidth", "12000");
        s.setValue("MainHeight", "junk");
        s.sync();
        frmMain &w = open();
        const QRect area = w.screen()->availableGeometry();
        // The position falls back to the area's top-left, the valid width is kept, and the
        // unreadable height becomes the area's full height.
        QCOMPARE(w.pos(), area.topLeft());
        QCOMPARE(w.width(), Twips::ToPixels(12000, &w));
        QCOMPARE(w.height(), area.height());
    }

    void minimisedCloseKeepsThePlacementStoredBefore() {
        QSettings s(QStringLiteral("Talvora"));
        s.beginGroup(QStringLiteral("Settings"));
        s.setValue("MainLeft", "150");
        s.setValue("MainTop", "300");
        s.setValue("MainWidth", "12000");
        s.setValue("MainHeight", "9000");
        s.sync();
        frmMain &w = open();
        w.show();
        // Closed while minimised, the window must not overwrite the stored size with its minimised
        // geometry.
        w.showMinimized();
        QVERIFY(w.close());
        s.sync();
        QCOMPARE(s.value("MainWidth").toString(), QStringLiteral("12000"));
        QCOMPARE(s.value("MainHeight").toString(), QStringLiteral("9000"));
    }

    void languageSwitchRedressesMenusAndGridHeaders() {
        frmMain &w = open();
        // The model's column is one less than the grid's constant.
        const int rxColumn = ChannelGrid::ColRxFreq - 1;
        QCOMPARE(w.grid()->model()->headerData(rxColumn, Qt::Horizontal).toString(), text(1101, 1));

        ModalScript script;
        script.then([](QWidget *d) {
            auto *dlg = qobject_cast<FrmLanguage *>(d);
            QVERIFY(dlg);
            // The dialog opens at the current language, index 0, and position 1 switches to the
            // second language.
            QCOMPARE(dlg->Combo1->currentIndex(), 0);
            dlg->Combo1->setCurrentIndex(1);
            dlg->findChild<QAbstractButton *>("CommandOK")->click();
        });
        w.MnuSetLanguage_Click();
        QVERIFY(script.finished());
        QCOMPARE(m_data->language.index(), int(Language::Chinese));
        // Menus, grid headers, the title's file label and the window font all change to the second
        // language's texts. The font family is text 20.
        QCOMPARE(MenuCaption(w.action("mnuFile")->text()), MenuCaption(text(1000, 2)));
        QCOMPARE(MenuCaption(w.action("mnuProRead")->text()), MenuCaption(text(1041, 2)));
        QCOMPARE(w.grid()->model()->headerData(rxColumn, Qt::Horizontal).toString(), text(1101, 2));
        QVERIFY(w.windowTitle().contains(text(2012, 2) + QLatin1Char(':')));
        QCOMPARE(w.font().family(), text(20, 2));

        // Cancel changes nothing.
        ModalScript cancel;
        // Index 0 is chosen but Cancel is clicked, so the second language stays.
        cancel.then([](QWidget *d) {
            auto *dlg = qobject_cast<FrmLanguage *>(d);
            dlg->Combo1->setCurrentIndex(0);
            dlg->findChild<QAbstractButton *>("CommandCancel")->click();
        });
        w.MnuSetLanguage_Click();
        QCOMPARE(m_data->language.index(), int(Language::Chinese));
        QCOMPARE(MenuCaption(w.action("mnuFile")->text()), MenuCaption(text(1000, 2)));
    }

    void languageDialogShowsItsTexts() {
        open();
        FrmLanguage dlg(m_data->language);
        QCOMPARE(dlg.windowTitle(), text(1503, 1));
        // The dialog offers exactly two languages and uses texts 101 and 102 on its buttons.
        QCOMPARE(dlg.Combo1->count(), 2);
        QCOMPARE(dlg.Combo1->itemText(0), text(1501, 1));
        QCOMPARE(dlg.Combo1->itemText(1), text(1502, 1));
        QCOMPARE(dlg.findChild<QAbstractButton *>("CommandOK")->text(), text(101, 1));
        QCOMPARE(dlg.findChild<QAbstractButton *>("CommandCancel")->text(), text(102, 1));
    }

    void channelCommandsFollowTheGridFocus() {
        frmMain &w = open();
        w.show();
        // Focus changes only take effect in the active window, so the window is activated first.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.grid()->setFocus();
        // The commands are updated after the focus change, so the test polls.
        QTRY_VERIFY(w.action("MnuCHCopy")->isEnabled());
        for (const char *name : {"MnuCHCut", "MnuCHCopy", "MnuCHPaste", "MnuCHDelete", "CHCut",
                                 "CHCopy", "CHPaste", "CHDelete"})
            QVERIFY2(w.action(name)->isEnabled(), name);

        // An open cell editor takes the focus: the commands are off meanwhile.
        w.grid()->setCurrentCell(2, ChannelGrid::ColName);
        // The cell editor takes the focus away from the grid, so every channel command turns off
        // until the grid has it again.
        w.grid()->OpenCellEditor();
        QTRY_VERIFY(!w.action("MnuCHCopy")->isEnabled());
        for (const char *name :
             {"MnuCHCut", "MnuCHPaste", "MnuCHDelete", "CHCut", "CHCopy", "CHPaste", "CHDelete"})
            QVERIFY2(!w.action(name)->isEnabled(), name);
        w.grid()->setFocus();
        QTRY_VERIFY(w.action("CHDelete")->isEnabled());
    }

    void channelCommandsAfterALanguageSwitch_data() {
        QTest::addColumn<bool>("cellEditorOpen");
        QTest::newRow("grid focused") << false;
        QTest::newRow("cell editor open") << true;
    }
    void channelCommandsAfterALanguageSwitch() {
        QFETCH(bool, cellEditorOpen);
        frmMain &w = open();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.grid()->setFocus();
        // Both rows start from the grid having focus and the commands on. The second row then
        // opens an editor, which turns them off before the switch.
        QTRY_VERIFY(w.action("MnuCHCopy")->isEnabled());
        if (cellEditorOpen) {
            w.grid()->setCurrentCell(2, ChannelGrid::ColName);
            w.grid()->OpenCellEditor();
            QTRY_VERIFY(!w.action("MnuCHCopy")->isEnabled());
        }
        ModalScript script;
        script.then([](QWidget *d) {
            auto *dlg = qobject_cast<FrmLanguage *>(d);
            QVERIFY(dlg);
            dlg->Combo1->setCurrentIndex(1);
            dlg->findChild<QAbstractButton *>("CommandOK")->click();
        });
        w.action("MnuSetLanguage")->trigger();
        QVERIFY(script.finished());
        QCOMPARE(m_data->language.index(), int(Language::Chinese));
        // Back in the window, the commands are there without a click in the grid.
        QApplication::setActiveWindow(&w);
        // After the language dialog the grid gets the keyboard back on its own, and every command
        // follows.
        QTRY_VERIFY(w.grid()->hasFocus());
        for (const char *name : {"MnuCHCut", "MnuCHCopy", "MnuCHPaste", "MnuCHDelete", "CHCut",
                                 "CHCopy", "CHPaste", "CHDelete"})
            QTRY_VERIFY2(w.action(name)->isEnabled(), name);
    }

    // Back from any dialog the keyboard is in the grid again, also when the menu bar had it
    // when the dialog came.
    void keyboardComesBackToTheGridAfterADialog_data() {
        // One entry per kind of modal window that can take the keyboard away.
        QTest::addColumn<QString>("entry");
        QTest::newRow("file dialog") << "mnuFileOpen";
        QTest::newRow("message box") << "mnuFileNew";
        QTest::newRow("settings dialog") << "MnuViewSetMode";
        QTest::newRow("port dialog") << "MnuSetCom";
        QTest::newRow("about window") << "MnuHelpAbout";
    }
    void keyboardComesBackToTheGridAfterADialog() {
        QFETCH(QString, entry);
        frmMain &w = open();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Grid row 5 is current, so a Down key afterwards must land on row 6.
        w.grid()->setCurrentCell(5, ChannelGrid::ColRxFreq);
        // The menu bar holds the keyboard while its menus are worked by keys, and the entry
        // runs before it hands the keyboard back.
        w.menuBar()->setFocus(Qt::MenuBarFocusReason);
        // While the menu bar holds the keyboard the channel commands are off.
        QTRY_VERIFY(!w.action("MnuCHCopy")->isEnabled());
        ModalScript script;
        // Every modal here is a QDialog, including message boxes and the file dialog, and each is
        // cancelled.
        script.then([](QWidget *d) {
            auto *dlg = qobject_cast<QDialog *>(d);
            QVERIFY(dlg);
            dlg->reject();
        });
        w.action(entry)->trigger();
        // The dialog may appear only after the trigger returns, so the test polls for the script
        // to finish.
        QTRY_VERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        // What the window manager does when the dialog has gone.
        QApplication::setActiveWindow(&w);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.grid()));
        // The key goes to the grid and moves the current row from 5 to 6, and the commands are on
        // again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(w.grid()->currentGridRow(), 6);
        QVERIFY(w.action("MnuCHCopy")->isEnabled());
    }

    // Rows chosen by their labels are what the channel commands act on: the commands are
    // there at once, also when the keyboard was elsewhere.
    void rowsChosenByTheirLabelsEnableTheCommands() {
        frmMain &w = open();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // No widget keeps the keyboard, so the commands start off.
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        QTRY_VERIFY(!w.action("MnuCHCopy")->isEnabled());
        QHeaderView *labels = w.grid()->verticalHeader();
        // The middle of a row label, in the header viewport's coordinates.
        auto label = [labels](int section) {
            return QPoint(labels->width() / 2, labels->sectionViewportPosition(section) +
                                                   labels->sectionSize(section) / 2);
        };
        QTest::mouseClick(labels->viewport(), Qt::LeftButton, {}, label(2));
        // A click on label 2, then a shift-click on label 4, selects the three rows in between.
        QTest::mouseClick(labels->viewport(), Qt::LeftButton, Qt::ShiftModifier, label(4));
        QCOMPARE(w.grid()->selectedChannels(), (QList<int>{2, 3, 4}));
        for (const char *name : {"MnuCHCut", "MnuCHCopy", "MnuCHPaste", "MnuCHDelete", "CHCut",
                                 "CHCopy", "CHPaste", "CHDelete"})
            QVERIFY2(w.action(name)->isEnabled(), name);
    }

    // Where nothing can show a folder (no file manager), the backups folder's path is shown
    // in a message whose text can be selected and copied.
    void backupsFolderWithoutAFileManager() {
        frmMain &w = open();
        w.show();
        QTemporaryDir noPrograms;
        // With PATH pointing at an empty folder no program can be found to show a folder. The old
        // PATH is put back right after the trigger, before any check can end the test.
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", noPrograms.path().toLocal8Bit());
        QString shown;
        Qt::TextInteractionFlags flags;
        ModalScript script;
        script.then([&](QWidget *d) {
            auto *box = qobject_cast<QMessageBox *>(d);
            QVERIFY(box);
            shown = box->text();
            flags = box->textInteractionFlags();
            box->accept();
        });
        w.action("MnuHelpBackups")->trigger();
        qputenv("PATH", path);
        QVERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        const QString folder = Backups::DefaultFolder();
        // The box shows text 6902, a newline, then the folder in native separators.
        QCOMPARE(shown, m_data->language.LoadText(6902) + QLatin1Char('\n') +
                            QDir::toNativeSeparators(folder));
        // The text is selectable, and the folder exists by the time it is shown.
        QVERIFY(flags.testFlag(Qt::TextSelectableByMouse));
        QVERIFY(QFileInfo(folder).isDir());
    }

    void messageBoxesAreWideEnoughForTheirTitle() {
        frmMain &w = open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        int boxWidth = 0;
        int needed = 0;
        ModalScript script;
        script.then([&](QWidget *d) {
            boxWidth = d->width();
            // The width that TitleRoomWidth says the title needs is measured while the box is
            // shown.
            needed = DialogKit::TitleRoomWidth(d, d->windowTitle());
            qobject_cast<QMessageBox *>(d)->accept();
        });
        ShowMessageBox(&w, m_data->language, QMessageBox::Information, QStringLiteral("Ok."));
        QVERIFY(script.finished());
        QVERIFY2(boxWidth >= needed,
                 qPrintable(QStringLiteral("%1 < %2").arg(boxWidth).arg(needed)));

        // A dialog whose title is longer than its contents.
        FrmPassWord password(*m_data, &w);
        password.show();
        QVERIFY(QTest::qWaitForWindowExposed(&password));
        QTRY_VERIFY(password.width() >=
                    DialogKit::TitleRoomWidth(&password, password.windowTitle()));
        password.reject();
    }

    void copyAndPasteFromTheMenu() {
        frmMain &w = open();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.grid()->setFocus();
        QTRY_VERIFY(w.action("MnuCHCopy")->isEnabled());
        // Grid row 2 is channel 1 and row 10 is channel 9.
        w.grid()->setCurrentCell(2, ChannelGrid::ColRxFreq); // channel 1
        w.action("MnuCHCopy")->trigger();
        w.grid()->setCurrentCell(10, ChannelGrid::ColRxFreq); // channel 9
        w.action("CHPaste")->trigger();
        // The paste puts channel 1's contents into channel 9, in use and renumbered as 9, and
        // marks the data modified.
        QCOMPARE(m_data->channels[9].Used, std::int16_t(1));
        QCOMPARE(m_data->channels[9].RxFreq, m_data->channels[1].RxFreq);
        QCOMPARE(m_data->channels[9].ChNo, std::int16_t(9));
        QVERIFY(m_data->IsModified());
    }

    void closingWithModifiedData_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        QTest::newRow("Yes saves, then closes") << int(QMessageBox::Yes) << true << true;
        QTest::newRow("No closes without saving") << int(QMessageBox::No) << true << false;
        QTest::newRow("Cancel keeps the window") << int(QMessageBox::Cancel) << false << false;
    }
    void closingWithModifiedData() {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        frmMain &w = open();
        w.show();
        // Changing channel 1 makes the data modified, so closing asks.
        m_data->channels[1].RxFreq = 433.0;
        QVERIFY(m_data->IsModified());
        const QString target = m_folder->file(QStringLiteral("closing.dat"));
        QFile::remove(target);

        ModalScript script;
        script.button(QMessageBox::StandardButton(answer));
        // The document is untitled, so Yes also needs a file name.
        if (answer == QMessageBox::Yes)
            script.file(target);
        const bool closed = w.close();
        QVERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        // The first box is the question loaded as message 9001.
        QCOMPARE(script.seen().first().text, m_data->language.LoadMsgText(9001));
        QCOMPARE(closed, closes);
        // The file exists only when Yes saved it, and a saved document is no longer modified.
        QCOMPARE(QFile::exists(target), written);
        if (written)
            QVERIFY(!m_data->IsModified());
    }

    void closingKeepsTheWindowWhenTheSaveDoesNotHappen() {
        frmMain &w = open();
        w.show();
        m_data->channels[1].RxFreq = 433.0;
        ModalScript script;
        // Yes, then a cancelled file dialog: no save happened, so the close is refused.
        script.button(QMessageBox::Yes).cancelFile();
        QVERIFY(!w.close());
        QVERIFY(script.finished());
        QVERIFY(w.isVisible());
        QVERIFY(m_data->IsModified());
    }

    void closingUnmodifiedDataAsksNothing() {
        frmMain &w = open();
        w.show();
        ModalScript script;
        QVERIFY(w.close());
        // Unmodified data closes without any box.
        QVERIFY(script.seen().isEmpty());
    }

    void messageBoxButtonsSpeakTheLanguage() {
        frmMain &w = open(Language::Chinese);
        w.show();
        m_data->channels[1].RxFreq = 433.0;
        QStringList captions;
        ModalScript script;
        // Checks each box's title, records every button caption, then presses the given button.
        auto record = [&](QWidget *d, QMessageBox::StandardButton press) {
            auto *box = qobject_cast<QMessageBox *>(d);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("Talvora"));
            for (QAbstractButton *b : box->buttons())
                captions << b->text();
            box->button(press)->click();
        };
        // The first box, the save question, gets No. The second, the clearing confirmation, gets
        // Cancel.
        script.then([&](QWidget *d) { record(d, QMessageBox::No); }).then([&](QWidget *d) {
            record(d, QMessageBox::Cancel);
        });
        w.mnuFileNew_Click();
        QVERIFY(script.finished());
        // The captions must include the Chinese Yes and No with their mnemonics, and texts 101 and
        // 102 in the second language.
        for (const QString &c :
             {QStringLiteral("是(&Y)"), QStringLiteral("否(&N)"), text(101, 2), text(102, 2)})
            QVERIFY2(captions.contains(c), qPrintable(c));
    }

    void aboutWindowTexts() {
        open();
        // A fixed version, so the version label can be compared exactly.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        frmAbout about(m_data->language);
        QCOMPARE(about.lblVersion->text(), text(2200, 1) + QStringLiteral(" 1.0.0"));
        QCOMPARE(about.lblDisclaimer->text(), text(2100, 1));
        QCOMPARE(about.lblDescription->text(), text(2101, 1));
        QCOMPARE(about.cmdOK->text(), text(101, 1));
        QVERIFY(!about.lblTitle->text().isEmpty());
        // The button stands only where the system has its information tool.
        QCOMPARE(about.cmdSysInfo->isHidden(), frmAbout::SystemInfoPath().isEmpty());
#ifndef Q_OS_WIN
        // Outside Windows, clicking the button must show a box with NotAvailableText.
        ModalScript script;
        QString message;
        script.then([&](QWidget *w) {
            message = qobject_cast<QMessageBox *>(w)->text();
            qobject_cast<QMessageBox *>(w)->accept();
        });
        about.cmdSysInfo->click();
        QCOMPARE(message, QString::fromUtf8(frmAbout::NotAvailableText));
#endif
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
