// Backups, the compare dialog and verified writes as the main window offers them: real
// transfers over a pseudo-terminal against the simulated radio, dialogs answered as a user
// answers them.

#include "Backups.h"
#include "ChannelCodec.h"
#include "DataFile.h"
#include "DocumentFile.h"
#include "FrmCompare.h"
#include "FrmProgress.h"
#include "MainWindowFixture.h"
#include "RadioCommands.h"
#include "SafeTextKeys.h"
#include "SimulatorProcess.h"
#include "TextHelpers.h"
#include "TransferEngine.h"
#include "frmMain.h"

#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>

using namespace ShellTestKit;

// Drives the main window through reads, writes and compares against a SimulatorProcess radio,
// whose path is handed to the window as its port. ModalScript answers each modal dialog in the
// order the window raises it and collects the texts shown. Each test opens its window through the
// MainWindowFixture base and sets up the script before starting the command. It then waits for the
// transfer engine to go idle and for the script to finish. The backup folder is emptied before
// each test and the safety switches are reset after it, so backup counts and switch states belong
// to one test only.
class TestSafeWrites : public QObject, private MainWindowFixture {
    Q_OBJECT

private:
    // Temporary folder used as XDG_DATA_HOME for the whole test case, set in initTestCase before
    // any window opens.
    QTemporaryDir m_dataHome;
    // Holds the data files the compare tests save and then compare against.
    QTemporaryDir m_work;

    frmMain &open(const QString &port) { return openWindow({.port = port}); }
    QString text(int key) const { return m_data->language.LoadText(key); }
    // Polls for up to 30 s until the transfer engine stops, so assertions about backups and data
    // run only after the transfer has ended.
    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!m_window->radio().engine().isActive(), 30000); }
    // Lists only plain files in the backup folder whose names match the glob, for example "read *"
    // for read backups.
    QStringList backups(const QString &pattern) const {
        return QDir(Backups::DefaultFolder()).entryList({pattern}, QDir::Files);
    }
    // Reads the radio from the menu, answering the confirmation and the result.
    QStringList readFromMenu() {
        // Two Ok answers: the first for the read confirmation, the second for the result message,
        // whose text ends up last in texts().
        ModalScript script;
        script.button(QMessageBox::Ok).button(QMessageBox::Ok);
        m_window->radio().Read();
        waitIdle();
        // QTRY_VERIFY leaves its enclosing function with a plain return on failure, which cannot
        // compile in a function returning QStringList. Inside a void lambda the failure is
        // recorded and readFromMenu still returns.
        [&] { QTRY_VERIFY(script.finished()); }();
        return script.texts();
    }

private slots:
    void initTestCase() { qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit()); }
    // Each test starts with no backups, so a count of 1 means exactly one backup made by that
    // test.
    void init() { QDir(Backups::DefaultFolder()).removeRecursively(); }
    void cleanup() {
        // Puts the safety switches back to their defaults before the window closes, so a switch
        // one test turns off is on again in the next.
        if (m_window)
            m_window->setSafety(SafetySettings());
        closeWindow();
    }

    // The first read leaves one read backup. After the menu entry is unchecked, a second read
    // still succeeds, but the count stays at 1.
    void readsKeepBackupsUntilSwitchedOff() {
        SimulatorProcess radio({QStringLiteral("--preset"), QStringLiteral("few")});
        frmMain &w = open(radio.path());
        QVERIFY(w.action(QStringLiteral("MnuSetBackupReads"))->isChecked());
        QCOMPARE(readFromMenu().last(), text(2004));
        QCOMPARE(backups(QStringLiteral("read *")).size(), 1);

        w.action(QStringLiteral("MnuSetBackupReads"))->trigger();
        QVERIFY(!w.safety().backupReads);
        // The unchecked switch is also what SafetySettings::Load returns afterwards.
        QVERIFY(!SafetySettings::Load().backupReads); // kept for the next run
        QCOMPARE(readFromMenu().last(), text(2004));
        QCOMPARE(backups(QStringLiteral("read *")).size(), 1);
    }

    void backupFolderThatCannotBeWrittenLeavesTheReadAlone() {
        const QString folder = Backups::DefaultFolder();
        // The parent folder is created first, so only the last path element is missing and a plain
        // file can take its place.
        QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
        // A file with the backup folder's own path keeps the folder from being created, which
        // makes the backup fail while the read goes ahead.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SimulatorProcess radio({QStringLiteral("--preset"), QStringLiteral("few")});
        frmMain &w = open(radio.path());
        const QStringList seen = readFromMenu();
        blocker.remove();
        // No extra dialog: the read ends as it always does, the status bar tells the rest.
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.last(), text(2004));
        // Only the text before the first '%' is compared, since the status text has the
        // placeholder filled in.
        QVERIFY(w.statusText().contains(text(SafeText::BackupFailed).section('%', 0, 0)));
        // Used channels in the data show that the read itself still delivered the radio's
        // contents.
        QVERIFY(CountUsedChannels(m_data->channels) > 0);
    }

    void verifiedWriteShowsItsOwnBarAndSucceeds() {
        SimulatorProcess radio({QStringLiteral("--preset"), QStringLiteral("empty")});
        frmMain &w = open(radio.path());
        // Channel 1 is copied into slot 5 and its number set to 5, so the write carries an extra
        // used channel.
        m_data->channels[5] = m_data->channels[1];
        m_data->channels[5].ChNo = 5;
        int verifyMax = -1;
        bool verifyShown = false;
        // Hooks each progress dialog as it appears. The verify bar's handler records whether it
        // moved while the dialog was verifying, and the highest value it reached; 100 means the
        // verification ran to the end.
        connect(&w.radio(), &RadioCommands::progressShown, this, [&](FrmProgress *dlg) {
            connect(dlg->VerifyBar, &QProgressBar::valueChanged, this, [&, dlg](int v) {
                verifyShown = verifyShown || dlg->verifying();
                verifyMax = qMax(verifyMax, v);
            });
        });
        ModalScript script;
        script.button(QMessageBox::Ok).button(QMessageBox::Ok);
        w.radio().Write();
        waitIdle();
        QTRY_VERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(script.texts().last(), text(2005));
        QVERIFY(verifyShown);
        QCOMPARE(verifyMax, 100);
        // A write also leaves one backup, named "write *".
        QCOMPARE(backups(QStringLiteral("write *")).size(), 1);
    }

    void writeTheRadioStoresWronglyFails_data() {
        QTest::addColumn<QString>("fault");
        // Each fault string is passed unchanged to the simulator's --fault option.
        QTest::newRow("altered") << "store-corrupt@1";
        QTest::newRow("not stored") << "store-none@1";
    }

    void writeTheRadioStoresWronglyFails() {
        QFETCH(QString, fault);
        SimulatorProcess radio({QStringLiteral("--preset"), QStringLiteral("empty"),
                                QStringLiteral("--fault"), fault});
        frmMain &w = open(radio.path());
        // Changes channel 1 so the write has data to send and the comparison has a channel to name
        // in its mismatch report.
        m_data->channels[1].RxFreq = 440.0125;
        const ChannelTable before = m_data->channels;
        ModalScript script;
        script.button(QMessageBox::Ok).button(QMessageBox::Ok);
        w.radio().Write();
        waitIdle();
        QTRY_VERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        const QString last = script.texts().last();
        QVERIFY2(last.startsWith(text(2007)), qPrintable(last));
        // The failure text must carry the mismatch text followed by CRLF and the channel name, and
        // success text 2005 must never appear.
        QVERIFY2(last.contains(text(SafeText::VerifyMismatch) + QStringLiteral("\r\nchannel 1")),
                 qPrintable(last));
        QVERIFY(!script.texts().contains(text(2005)));
        // A failed verify leaves the document's channels exactly as they were before the write.
        QVERIFY(m_data->channels == before); // the data stay as they are
    }

    // The simulator runs with the store-none@1 fault, yet with verification off the write reports
    // success and the verify bar never moves.
    void verifySwitchedOffWritesOnly() {
        SimulatorProcess radio({QStringLiteral("--preset"), QStringLiteral("empty"),
                                QStringLiteral("--fault"), QStringLiteral("store-none@1")});
        frmMain &w = open(radio.path());
        // Triggering the menu entry clears the document's verifyWrites flag.
        w.action(QStringLiteral("MnuSetVerifyWrites"))->trigger();
        QVERIFY(!m_data->verifyWrites);
        bool verifyShown = false;
        connect(&w.radio(), &RadioCommands::progressShown, this, [&](FrmProgress *dlg) {
            connect(dlg->VerifyBar, &QProgressBar::valueChanged, this, [&] { verifyShown = true; });
        });
        ModalScript script;
        script.button(QMessageBox::Ok).button(QMessageBox::Ok);
        w.radio().Write();
        waitIdle();
        QTRY_VERIFY(script.finished());
        // Unverified, the acknowledgements are all there is to go by.
        QCOMPARE(script.texts().last(), text(2005));
        QVERIFY(!verifyShown);
    }

    // A compare with the radio reads it without a confirmation or a result dialog, so the compare
    // dialog is the only one the script meets.
    void compareWithTheRadioLeavesTheDataAlone() {
        SimulatorProcess radio({QStringLiteral("--preset"), QStringLiteral("few")});
        frmMain &w = open(radio.path());
        const ChannelTable before = m_data->channels;
        const QString title = w.windowTitle();
        QString heading;
        int rows = 0;
        ModalScript script;
        script.then([&](QWidget *dlgWidget) {
            auto *dlg = qobject_cast<FrmCompare *>(dlgWidget);
            QVERIFY(dlg);
            heading = dlg->heading()->text();
            rows = dlg->table()->rowCount();
            dlg->accept();
        });
        w.action(QStringLiteral("MnuProCompare"))->trigger();
        waitIdle();
        QTRY_VERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0); // no read confirmation, no success message
        // The heading is the DiffersFrom text with the RadioSide text put into its placeholder.
        QCOMPARE(heading, text(SafeText::DiffersFrom).arg(text(SafeText::RadioSide)));
        QVERIFY(rows > 0);
        // The comparison leaves the channels and the window title as they were, and its read still
        // leaves one read backup.
        QVERIFY(m_data->channels == before);
        QCOMPARE(w.windowTitle(), title);
        QCOMPARE(backups(QStringLiteral("read *")).size(), 1);
    }

    void compareWithAFileShowsTheChangedCells() {
        // An empty port is enough here, because a file compare never talks to the radio.
        frmMain &w = open(QString());
        const QString path = m_work.filePath(QStringLiteral("other.dat"));
        QVERIFY(DocumentFile::Save(*m_data, path));
        m_data->channels[1].RxFreq = 433.125;
        // Flips squelch between 3 and 4: 3 becomes 4 and any other value becomes 3, so the setting
        // always differs from the saved file.
        m_data->option().SquelchLevel = m_data->option().SquelchLevel == 3 ? 4 : 3;

        int rows = -1;
        QString changed, unchanged, settingsRow, transmit;
        bool highlighted = false, plain = false, transmitHighlighted = false;
        ModalScript script;
        script.file(path).then([&](QWidget *dlgWidget) {
            auto *dlg = qobject_cast<FrmCompare *>(dlgWidget);
            QVERIFY(dlg);
            QTableWidget *t = dlg->table();
            // Expected layout: row 0 is channel 1, with column 1 the receive frequency, column 2
            // the transmit frequency and column 3 an unchanged cell left with no brush. Row 1 is
            // the settings difference, named in column 0.
            rows = t->rowCount();
            changed = t->item(0, 1)->text();
            highlighted = t->item(0, 1)->background().color() == FrmCompare::ChangedColor();
            transmit = t->item(0, 2)->text();
            transmitHighlighted = t->item(0, 2)->background().color() == FrmCompare::ChangedColor();
            unchanged = t->item(0, 3)->text();
            plain = t->item(0, 3)->background().style() == Qt::NoBrush;
            settingsRow = t->item(1, 0)->text();
            dlg->accept();
        });
        w.action(QStringLiteral("MnuFileCompare"))->trigger();
        QTRY_VERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(rows, 2);
        // Each changed cell reads "current → file". Current receive frequency 433.125 is shown
        // with five decimals as "433.12500".
        QCOMPARE(changed, QStringLiteral("433.12500 \u2192 ") +
                              FormatRxFreq(DataFile::ReadFile(path).contents.channels[1].RxFreq));
        QVERIFY(highlighted);
        // The transmit frequency moved with the receive frequency (same shift).
        const FreData other = DataFile::ReadFile(path).contents.channels[1];
        // Each side's transmit frequency is worked out from its own shift direction and offset, so
        // it changes along with the receive frequency.
        QCOMPARE(transmit,
                 TxFromRx(m_data->channels[1].ShiftDir, m_data->channels[1].Offset, 433.125) +
                     QStringLiteral(" \u2192 ") +
                     TxFromRx(other.ShiftDir, other.Offset, other.RxFreq));
        QVERIFY(transmitHighlighted);
        QVERIFY(plain);
        QCOMPARE(settingsRow, QStringLiteral("function settings: squelch level"));
    }

    void compareWithTheSameFileSaysIdentical() {
        frmMain &w = open(QString());
        const QString path = m_work.filePath(QStringLiteral("same.dat"));
        QVERIFY(DocumentFile::Save(*m_data, path));
        QString heading;
        bool tableShown = true;
        ModalScript script;
        script.then([&](QWidget *dlgWidget) {
            auto *dlg = qobject_cast<FrmCompare *>(dlgWidget);
            QVERIFY(dlg);
            heading = dlg->heading()->text();
            tableShown = dlg->table()->isVisibleTo(dlg);
            dlg->accept();
        });
        // CompareWithFile is called directly, with no file dialog, and still returns true when
        // nothing differs.
        QVERIFY(w.CompareWithFile(path));
        QCOMPARE(heading, text(SafeText::Identical));
        // When nothing differs, the dialog shows only the Identical heading and hides its table.
        QVERIFY(!tableShown);
    }
};

QTEST_MAIN(TestSafeWrites)
#include "tst_safewrites.moc"
