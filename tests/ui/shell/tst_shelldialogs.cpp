// The small windows of the shell: the port choice with its refresh, the progress dialog,
// and the caption loader that dresses forms from their widgets' text keys.

#include "DialogKit.h"
#include "FrmComSet.h"
#include "FrmProgress.h"
#include "IniFile.h"
#include "Messages.h"
#include "ShellTestKit.h"
#include "Twips.h"

#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

using namespace ShellTestKit;

// Qt Test class whose private slots QtTest runs in declaration order: initTestCase once, then init
// before each test function and before each data row. Each test builds its own ProgramData and
// dialog, so only the program folder is shared between tests.
class TestShellDialogs : public QObject {
    Q_OBJECT

private:
    // Created once in initTestCase and shared by every test; init deletes the setup file inside it
    // before each test, so a port stored by one test cannot leak into the next.
    std::unique_ptr<ProgramFolder> m_folder;

    // Reads comPort from the language section of mysetup.ini. Because init removes that file, an
    // empty result means the test under way wrote nothing, which the cancel and failure tests rely
    // on.
    QString setupPort() const {
        return IniFile::Read(m_folder->file(QStringLiteral("language/mysetup.ini")),
                             QStringLiteral("language"), QStringLiteral("comPort"));
    }
    // Fresh program data on the shared folder, with English selected and the given port as the
    // configured one. Callers keep the returned owner alive as long as any dialog holding *d.
    std::unique_ptr<ProgramData> data(const QString &port) {
        auto d = std::make_unique<ProgramData>(m_folder->path());
        d->language.setIndex(Language::English);
        d->portName = port;
        return d;
    }
    // Collects item texts in index order, so a comparison checks the order as well as the content.
    static QStringList items(const QComboBox *c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }

private slots:
    void initTestCase() { m_folder = std::make_unique<ProgramFolder>(); }
    void init() { QFile::remove(m_folder->file(QStringLiteral("language/mysetup.ini"))); }

    // When the configured port is listed it is shown. When it is missing (COM7) or empty, the
    // first entry the lister returned is shown, here COM4.
    void portDialogOpensOnTheConfiguredPort_data() {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("shown");
        QTest::newRow("configured port listed") << "COM1"
                                                << "COM1";
        QTest::newRow("configured port gone") << "COM7"
                                              << "COM4";
        QTest::newRow("none configured") << ""
                                         << "COM4";
    }
    void portDialogOpensOnTheConfiguredPort() {
        QFETCH(QString, configured);
        QFETCH(QString, shown);
        auto d = data(configured);
        // The third argument is the port lister the dialog calls. Returning a fixed list keeps the
        // test independent of the machine's real ports.
        FrmComSet dlg(*d, nullptr, [] { return QStringList{"COM4", "COM1"}; });
        QCOMPARE(dlg.windowTitle(), d->language.LoadText(1401));
        QCOMPARE(dlg.Label1->text(), d->language.LoadText(1402));
        QCOMPARE(dlg.CommandOK->text(), d->language.LoadText(101));
        QCOMPARE(dlg.CommandCancel->text(), d->language.LoadText(102));
        // Items keep the lister's order, COM4 before COM1, so nothing is sorted.
        QCOMPARE(items(dlg.Combo1), (QStringList{"COM4", "COM1"}));
        QCOMPARE(dlg.Combo1->currentText(), shown);
        QCOMPARE(dlg.PortID(), shown);
        // The refresh timer already runs right after construction, with a one-second period.
        QVERIFY(dlg.ReShowComPortTimer.isActive());
        QCOMPARE(dlg.ReShowComPortTimer.interval(), 1000);
    }

    void listFollowsPortsThatComeAndGo() {
        auto d = data(QStringLiteral("COM4"));
        QStringList present{"COM4", "COM1"};
        FrmComSet dlg(*d, nullptr, [&present] { return present; });
        // The user picks COM1, then it is pulled out.
        dlg.Combo1->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
        // test emits it by hand for the dialog to take COM1 as its port.
        emit dlg.Combo1->activated(1);
        QCOMPARE(dlg.PortID(), QStringLiteral("COM1"));
        // The lister captures present by reference, so this assignment changes what the next
        // refresh sees.
        present = {"COM4"};
        // The dialog's own one-second refresh notices it.
        QTRY_COMPARE_WITH_TIMEOUT(items(dlg.Combo1), QStringList{"COM4"}, 10000);
        QCOMPARE(dlg.Combo1->currentText(), QStringLiteral("COM4"));
        QCOMPARE(dlg.PortID(), QStringLiteral("COM4"));
        // A new port appears; the shown one stays.
        present = {"COM2", "COM4"};
        // Calling the slot directly refreshes without waiting. COM2 arrives ahead of COM4, moving
        // it from index 0 to 1, yet the selection follows the name and stays on COM4.
        dlg.ReShowComPortTimer_Timer();
        QCOMPARE(items(dlg.Combo1), (QStringList{"COM2", "COM4"}));
        QCOMPARE(dlg.PortID(), QStringLiteral("COM4"));
        // Everything gone: nothing shown.
        present.clear();
        // With no ports the combo is empty and PortID returns a null string.
        dlg.ReShowComPortTimer_Timer();
        QCOMPARE(dlg.Combo1->count(), 0);
        QCOMPARE(dlg.PortID(), QString());
    }

    void okStoresTheChosenPort() {
        auto d = data(QStringLiteral("COM4"));
        FrmComSet dlg(*d, nullptr, [] { return QStringList{"COM4", "COM12"}; });
        dlg.Combo1->setCurrentIndex(1);
        dlg.CommandOK->click();
        // OK copies the chosen name into portName. The setup file gets only the number after the
        // COM prefix, "12" for COM12, and the refresh timer stops.
        QCOMPARE(d->portName, QStringLiteral("COM12"));
        QCOMPARE(setupPort(), QStringLiteral("12"));
        QVERIFY(!dlg.ReShowComPortTimer.isActive());
    }

    void cancelChangesNothing() {
        auto d = data(QStringLiteral("COM4"));
        FrmComSet dlg(*d, nullptr, [] { return QStringList{"COM4", "COM12"}; });
        dlg.Combo1->setCurrentIndex(1);
        dlg.CommandCancel->click();
        QCOMPARE(d->portName, QStringLiteral("COM4"));
        // Cancel leaves both portName and the setup file untouched.
        QCOMPARE(setupPort(), QString());
    }

    void noPortsAtAll() {
        auto d = data(QStringLiteral("COM3"));
        FrmComSet dlg(*d, nullptr, [] { return QStringList{}; });
        QCOMPARE(dlg.Combo1->count(), 0);
        QCOMPARE(dlg.PortID(), QString());
        // OK with nothing listed clears portName but does not write the setup file.
        dlg.CommandOK->click();
        QCOMPARE(d->portName, QString());
        // The setup file is not touched.
        QCOMPARE(setupPort(), QString());
    }

    void devicePathsTheListingCannotSee() {
        QTemporaryDir dir;
        const QString configured = dir.filePath(QStringLiteral("radio-a"));
        const QString typed = dir.filePath(QStringLiteral("radio-b"));
        // Each temporary QFile creates an empty file and closes it at the end of the statement.
        // The files must exist so that both paths count as usable ports.
        QFile(configured).open(QIODevice::WriteOnly);
        QFile(typed).open(QIODevice::WriteOnly);
        auto d = data(configured);
        FrmComSet dlg(*d, nullptr, [] { return QStringList{"ttyS0"}; });
        // The configured path is not in the listing, so it is appended after the listed ttyS0 and
        // selected.
        QCOMPARE(items(dlg.Combo1), (QStringList{"ttyS0", configured}));
        QCOMPARE(dlg.Combo1->currentText(), configured);

        // A typed path that exists is taken and stored as given.
        dlg.Combo1->setEditText(typed);
        dlg.CommandOK->click();
        QCOMPARE(d->portName, typed);
        // Unlike a COM name, a device path is stored whole in the setup file.
        QCOMPARE(setupPort(), typed);
    }

    // A typed name that is no port changes nothing, and the dialog says why and stays for a
    // correction.
    void typedNameThatIsNoPortChangesNothing_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("device path") << "/dev/does-not-exist";
        QTest::newRow("port name") << "COM9";
    }
    void typedNameThatIsNoPortChangesNothing() {
        QFETCH(QString, typed);
        auto d = data(QStringLiteral("COM4"));
        FrmComSet dlg(*d, nullptr, [] { return QStringList{"COM4"}; });
        dlg.show();
        dlg.Combo1->setEditText(typed);
        // The script is armed before the click because the message box opens inside click(); it
        // answers with Ok.
        ModalScript script;
        script.button(QMessageBox::Ok);
        dlg.CommandOK->click();
        QVERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        // The message's first text splits on newlines. Line one is key 6602 filled with the typed
        // name, line two is key 6603 filled with the still current COM4.
        const QStringList lines = script.texts().value(0).split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), d->language.LoadText(6602).arg(typed));
        QCOMPARE(lines.value(1), d->language.LoadText(6603).arg(QStringLiteral("COM4")));
        // The dialog stays open with the typed text kept, and neither portName nor the setup file
        // changes.
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.Combo1->currentText(), typed);
        QCOMPARE(d->portName, QStringLiteral("COM4"));
        QCOMPARE(setupPort(), QString());
        // Cancelling after a refused OK still leaves COM4 in place.
        dlg.CommandCancel->click();
        QCOMPARE(d->portName, QStringLiteral("COM4"));
    }

    // Shown again later, the dialog lists the ports of that moment and refreshes again.
    void listIsCurrentEachTimeTheDialogShows() {
        auto d = data(QStringLiteral("COM4"));
        QStringList present{"COM4"};
        FrmComSet dlg(*d, nullptr, [&present] { return present; });
        dlg.show();
        dlg.CommandCancel->click();
        QVERIFY(!dlg.ReShowComPortTimer.isActive());
        present = {"COM2", "COM4"};
        // Showing again after a cancel relists the ports and restarts the timer. COM4 stays
        // selected although it moved to index 1.
        dlg.show();
        QCOMPARE(items(dlg.Combo1), (QStringList{"COM2", "COM4"}));
        QCOMPARE(dlg.Combo1->currentText(), QStringLiteral("COM4"));
        QVERIFY(dlg.ReShowComPortTimer.isActive());
        dlg.CommandCancel->click();
    }

    // Mode 1 selects Read and 2 selects Write. The language number goes unchanged to FrmProgress
    // and Msg::text, and the row names pair 1 with English and 2 with Chinese.
    void progressDialog_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("language");
        QTest::newRow("read, English") << 1 << 1;
        QTest::newRow("write, English") << 2 << 1;
        QTest::newRow("read, Chinese") << 1 << 2;
        QTest::newRow("write, Chinese") << 2 << 2;
    }
    void progressDialog() {
        QFETCH(int, mode);
        QFETCH(int, language);
        int started = 0;
        // The callback counts transfer starts. Showing the dialog starts exactly one, and
        // QTRY_COMPARE waits in case that start is deferred.
        FrmProgress dlg(mode == 2 ? FrmProgress::Kind::Write : FrmProgress::Kind::Read, language,
                        [&] { ++started; });
        QCOMPARE(dlg.windowTitle(), (mode == 1 ? Msg::ReadTitle : Msg::WriteTitle).text(language));
        QCOMPARE(dlg.Label1->text(), Msg::ProgressLabel.text(language));
        QCOMPARE(dlg.Label2->text(), QStringLiteral("0%"));
        QCOMPARE(dlg.ProgressBar1->value(), 0);
        dlg.show();
        QTRY_COMPARE(started, 1);
        // Label1 ends 10 twips left of Label2.
        const int gap = dlg.Label2->geometry().left() - dlg.Label1->geometry().right() - 1;
        // One pixel of tolerance absorbs rounding in the twip-to-pixel conversion.
        QVERIFY(qAbs(gap - Twips::ToPixels(10, &dlg)) <= 1);
        dlg.SetProgressValue(37);
        QCOMPARE(dlg.ProgressBar1->value(), 37);
        QCOMPARE(dlg.Label2->text(), QStringLiteral("37%"));
        // Only the end of the transfer closes it.
        dlg.reject();
        QVERIFY(dlg.isVisible());
        dlg.Finish();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(started, 1);
    }

    // A control is keyed either by its tag or by a caption that is itself a number. Untagged
    // controls with non-numeric text are left alone. The form font takes its family from key 20
    // and its point size from key 21.
    void formTextsDressEveryKindOfControl() {
        Language en(m_folder->path(), Language::English);
        Language zh(m_folder->path(), Language::Chinese);
        QWidget form;
        DialogKit::SetTag(&form, 1052);
        auto *label = new QLabel(QStringLiteral("design"), &form);
        DialogKit::SetTag(label, 1402);
        auto *button = new QPushButton(QStringLiteral("design"), &form);
        DialogKit::SetTag(button, 1041);
        button->setToolTip(QStringLiteral("1042"));
        auto *group = new QGroupBox(&form);
        DialogKit::SetTag(group, 1401);
        auto *untagged = new QLabel(QStringLiteral("stays"), &form);
        auto *bar = new QMenuBar(&form);
        // The menu title "1000" is itself the key.
        QMenu *menu = bar->addMenu(QStringLiteral("1000"));
        QAction *byCaption = menu->addAction(QStringLiteral("1001"));
        QAction *byTag = menu->addAction(QStringLiteral("design"));
        DialogKit::SetTag(byTag, 1002);
        QAction *plain = menu->addAction(QStringLiteral("not a key"));
        auto *tools = new QToolBar(&form);
        QAction *tool = tools->addAction(QString());
        tool->setToolTip(QStringLiteral("1003"));
        auto *tabs = new QTabWidget(&form);
        tabs->addTab(new QWidget, QStringLiteral("design"));
        // A tab keeps its key in the tab bar's data, not in a tag.
        tabs->tabBar()->setTabData(0, 1031);
        tabs->setTabToolTip(0, QStringLiteral("1032"));

        DialogKit::ApplyFormTexts(&form, en);
        QCOMPARE(form.windowTitle(), en.LoadText(1052));
        QCOMPARE(form.font().family(), en.LoadText(20));
        QCOMPARE(form.font().pointSize(), en.LoadText(21).toInt());
        QCOMPARE(label->text(), en.LoadText(1402));
        QCOMPARE(button->text(), en.LoadText(1041));
        QCOMPARE(button->toolTip(), en.LoadText(1042));
        QCOMPARE(group->title(), en.LoadText(1401));
        QCOMPARE(untagged->text(), QStringLiteral("stays"));
        QCOMPARE(menu->title(), en.LoadText(1000));
        QCOMPARE(byCaption->text(), en.LoadText(1001));
        // A numeric caption is remembered as a tag, which lets the second pass find the key again
        // after the caption holds real text.
        QCOMPARE(byCaption->property(DialogKit::TagProperty).toInt(), 1001);
        QCOMPARE(byTag->text(), en.LoadText(1002));
        QCOMPARE(plain->text(), QStringLiteral("not a key"));
        QCOMPARE(tool->toolTip(), en.LoadText(1003));
        QCOMPARE(tabs->tabText(0), en.LoadText(1031));
        QCOMPARE(tabs->tabToolTip(0), en.LoadText(1032));
        QCOMPARE(menu->font().family(), en.LoadText(20));

        // A second pass in the other language: every tagged caption follows, a tooltip that
        // already holds its text keeps it.
        DialogKit::ApplyFormTexts(&form, zh);
        QCOMPARE(form.windowTitle(), zh.LoadText(1052));
        QCOMPARE(label->text(), zh.LoadText(1402));
        QCOMPARE(button->text(), zh.LoadText(1041));
        QCOMPARE(menu->title(), zh.LoadText(1000));
        QCOMPARE(byCaption->text(), zh.LoadText(1001));
        QCOMPARE(byTag->text(), zh.LoadText(1002));
        QCOMPARE(tabs->tabText(0), zh.LoadText(1031));
        // Tooltips get no tag, so after the first pass they hold English text rather than a key
        // and the second pass leaves them as they are.
        QCOMPARE(tool->toolTip(), en.LoadText(1003));
        QCOMPARE(tabs->tabToolTip(0), en.LoadText(1032));
        QCOMPARE(button->toolTip(), en.LoadText(1042));
        QCOMPARE(form.font().family(), zh.LoadText(20));
    }

    void formTextsWithoutALanguageFile() {
        QTemporaryDir empty;
        Language none(empty.path(), Language::English);
        QWidget form;
        const QFont before = form.font();
        auto *label = new QLabel(QStringLiteral("design"), &form);
        DialogKit::SetTag(label, 1402);
        DialogKit::ApplyFormTexts(&form, none);
        // Without a language file, the tagged label gets empty text, while the font's point size
        // stays as it was.
        QCOMPARE(label->text(), QString());
        QCOMPARE(form.font().pointSize(), before.pointSize());
    }

    void okCancelCloseHelpCaptions() {
        Language zh(m_folder->path(), Language::Chinese);
        QWidget form;
        auto *ok = new QPushButton(&form);
        ok->setObjectName(QStringLiteral("CommandOK"));
        auto *cancel = new QPushButton(&form);
        cancel->setObjectName(QStringLiteral("CommandCancel"));
        auto *close = new QPushButton(&form);
        close->setObjectName(QStringLiteral("CommandClose"));
        auto *help = new QPushButton(&form);
        help->setObjectName(QStringLiteral("CommandHelp"));
        // Buttons are found by object name. OK and Cancel take keys 101 and 102 from the language,
        // while Close and Help take fixed built-in captions chosen by language alone.
        DialogKit::SetOkCancelTexts(&form, zh);
        DialogKit::SetCloseHelpTexts(&form, Language::Chinese);
        QCOMPARE(ok->text(), zh.LoadText(101));
        QCOMPARE(cancel->text(), zh.LoadText(102));
        QCOMPARE(close->text(), QStringLiteral("关闭(&C)"));
        QCOMPARE(help->text(), QStringLiteral("帮助(&H)"));
        // A second call overwrites the earlier captions, so switching language back works.
        DialogKit::SetCloseHelpTexts(&form, Language::English);
        QCOMPARE(close->text(), QStringLiteral("&Close"));
        QCOMPARE(help->text(), QStringLiteral("&Help"));
    }
};

QTEST_MAIN(TestShellDialogs)
#include "tst_shelldialogs.moc"
