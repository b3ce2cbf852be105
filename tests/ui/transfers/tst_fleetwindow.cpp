// The "Write to several radios" window against simulated radios on pseudo-terminals, with
// the real serial binding.

#include "BuildFolder.h"
#include "ChannelCodec.h"
#include "DocumentFile.h"
#include "FleetLog.h"
#include "FrmFleet.h"
#include "FrmPassWord.h"
#include "ProgramData.h"
#include "SettingsCodec.h"
#include "ShellTestKit.h"
#include "SimulatorProcess.h"
#include "TransferPlan.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {
// Folder of the built programs, read once when the test binary starts; newData and the language
// check in textsInChinese both load their texts from it.
const QString Bin = binDir();

// Fresh data rooted at the program folder, with the language index set before ResetToNew runs on
// them; textsInChinese passes Language::Chinese, every other test takes English.
ProgramData newData(int language = Language::English) {
    ProgramData data(Bin);
    data.language.setIndex(language);
    DocumentFile::ResetToNew(data);
    return data;
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing dump or log
// compares as empty instead of stopping the test here.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether the radio's memory holds every unit the data encode to.
bool holdsTheData(const QByteArray &memory, const ProgramData &data) {
    // Works on a copy of the channel table, so encoding leaves the caller's data as they were
    // passed.
    ChannelTable channels = data.channels;
    MemoryImage encoded;
    // The plan records which 16-byte units the encoders produced; only units marked Main are
    // compared against the radio.
    TransferPlan plan;
    EncodeChannels(channels, encoded, plan);
    EncodeSettings(data.option(), encoded, plan);
    // A dump of the wrong size, or a plan with no Main unit, counts as not holding the data, so an
    // empty image from a dump that never happened cannot pass.
    if (memory.size() != MemoryImage::Size || plan.count(TransferPlan::Main) == 0)
        return false;
    // Unit u covers bytes u*16 to u*16+15, so unit 3 is compared at offset 48; units not marked
    // Main are ignored whatever the radio holds there.
    for (int u = 0; u < TransferPlan::UnitCount; ++u)
        if (plan.mark(u) == TransferPlan::Main &&
            memory.mid(u * 16, 16) != encoded.bytes(u * 16, 16))
            return false;
    return true;
}

// Answers each password prompt the window opens with `answer`, counting them.
class PasswordAnswerer : public QObject {
public:
    // Polls the top-level widgets every 10 ms; m_seen makes each dialog answered once only, so
    // prompts() counts distinct dialogs rather than timer ticks.
    explicit PasswordAnswerer(QString answer) : m_answer(std::move(answer)) {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dlg = qobject_cast<FrmPassWord *>(w);
                // Hidden dialogs and ones already answered are passed over.
                if (!dlg || !dlg->isVisible() || m_seen.contains(dlg))
                    continue;
                m_seen << dlg;
                // Types the answer and presses OK as a user would.
                dlg->passwordBox()->setText(m_answer);
                dlg->okButton()->click();
            }
        });
        // The timer is a member, so polling lasts exactly as long as the answerer object.
        m_timer.start(10);
    }
    int prompts() const { return int(m_seen.size()); }

private:
    QString m_answer;
    QTimer m_timer;
    // Held only to compare dialog pointers against, never to reach the dialogs again.
    QList<QObject *> m_seen;
};

// Answers the question asked before a write is stopped, keeping its texts.
class StopQuestionAnswerer : public QObject {
public:
    // Same polling as the password answerer, but only a box with the stop question's object name
    // is answered; every other message box is left alone.
    explicit StopQuestionAnswerer(QMessageBox::StandardButton answer) : m_answer(answer) {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(w);
                if (!box || !box->isVisible() ||
                    box->objectName() != QLatin1String(FrmFleet::StopQuestionName))
                    continue;
                // Each answer adds the box's text, so a test checks both what was asked and how
                // many times.
                m_texts << box->text();
                box->button(m_answer)->click();
            }
        });
        m_timer.start(10);
    }
    const QStringList &texts() const { return m_texts; }

private:
    QMessageBox::StandardButton m_answer;
    QTimer m_timer;
    QStringList m_texts;
};

// The requests a simulator logged, in order, as hexadecimal text.
QStringList loggedRequests(const QString &logPath) {
    // Keeps the lines whose second word is "PC" and joins the words after it into one lowercase
    // string: "t PC 0A 1B" gives "0a1b"; lines of fewer than three words are dropped.
    QStringList out;
    for (const QByteArray &line : readAll(logPath).split('\n')) {
        const QStringList parts = QString::fromLatin1(line).trimmed().split(' ');
        if (parts.size() >= 3 && parts[1] == QLatin1String("PC"))
            out << parts.mid(2).join(QString()).toLower();
    }
    return out;
}

// Data that fill every channel: a write long enough to be stopped part-way.
void fillEveryChannel(ProgramData &data) {
    // Starts at 1, so channel 0 keeps what ResetToNew gave it; each further channel is 0.0125
    // above the one before, e.g. channel 2 at 440.025.
    for (int i = 1; i < ChannelCount; ++i) {
        SetDefaultChannel(data.channels[i], 440.0 + i * 0.0125);
        data.channels[i].Used = 1;
    }
}

// Closes the next message box, keeping its text.
std::shared_ptr<QString> closeNextMessage() {
    // The text sits in a shared pointer so the queued lambda can still fill it after this function
    // has returned; the caller reads it once the box has been closed.
    auto text = std::make_shared<QString>();
    // A zero-delay timer fires on the next pass of an event loop, which here is the loop of the
    // message box that Start opens, so the box is already visible when it is looked for.
    QTimer::singleShot(0, [text] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                *text = box->text();
                box->accept();
            }
    });
    return text;
}
} // namespace

// m_config holds the isolated settings for the whole run; each private slot is one test.
class TestFleetWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;

private slots:
    // Settings are redirected into the temporary folder once, before the first test.
    void initTestCase() { ShellTestKit::isolateSettings(m_config); }
    // The ports remembered by one test are not another's.
    void init() { QSettings(QStringLiteral("Talvora")).remove(QStringLiteral("Settings")); }
    void writesTheCheckedPortsSideBySide();
    void stopOrCloseDuringTheWrite_data();
    void stopOrCloseDuringTheWrite();
    void resultsAndPortsAreKept();
    void passwordAskedOncePerBatch();
    void repeatUntilStopped();
    void portListFollowsThePorts();
    void textsInChinese();
};

void TestFleetWindow::writesTheCheckedPortsSideBySide() {
    QTemporaryDir dir;
    // Four simulated radios: one dumping its memory to a file, one of another band, one logging
    // requests but never checked, and one started with the store-corrupt fault.
    SimulatorProcess good({"--preset", "full", "--dump", dir.filePath("good.img")});
    SimulatorProcess otherBand({"--preset", "full", "--band", "4"});
    SimulatorProcess unchecked({"--preset", "full", "--log", dir.filePath("unchecked.log")});
    SimulatorProcess corrupt({"--preset", "full", "--fault", "store-corrupt@4"});
    QVERIFY(!good.path().isEmpty() && !otherBand.path().isEmpty() && !corrupt.path().isEmpty());
    ProgramData data = newData();
    // With read-back on, the corrupt radio fails and the good radio passes through the verifying
    // status.
    data.verifyWrites = true;
    const QStringList ports{good.path(), otherBand.path(), unchecked.path(), corrupt.path()};
    // The lister returns exactly these four paths, which is why the port table has four rows.
    FrmFleet w(data, nullptr, [ports] { return ports; });
    w.show();
    // The good radio's line as the window showed it (after the window's own update).
    QStringList goodStatus;
    // Records the good radio's status on every station change, to check the order in which the
    // statuses appeared.
    connect(&w.runner(), &FleetRunner::stationChanged, this,
            [&] { goodStatus << w.statusText(good.path()); });
    QCOMPARE(w.PortTable->rowCount(), 4);
    w.setPortChecked(good.path(), true);
    w.setPortChecked(otherBand.path(), true);
    w.setPortChecked(corrupt.path(), true);
    // Nothing can be saved before a batch has run.
    QVERIFY(!w.SaveLogButton->isEnabled());

    QTest::mouseClick(w.StartButton, Qt::LeftButton);
    QVERIFY(w.StopButton->isEnabled());
    QVERIFY(!w.StartButton->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!w.runner().isRunning(), 60000);

    // One result row per checked port; the unchecked radio adds none.
    QCOMPARE(w.ResultTable->rowCount(), 3);
    QCOMPARE(w.SummaryLabel->text(), QStringLiteral("3 radios: 1 written, 2 failed, 0 stopped"));
    QCOMPARE(w.statusText(good.path()), data.language.LoadText(6430));
    // indexOf gives the first appearance of each status, so writing must have been shown before
    // verifying.
    const int writing = int(goodStatus.indexOf(data.language.LoadText(FleetText::StatusWriting)));
    const int readingBack =
        int(goodStatus.indexOf(data.language.LoadText(FleetText::StatusVerifying)));
    QVERIFY2(writing >= 0 && readingBack > writing, qPrintable(goodStatus.join('|')));
    QCOMPARE(w.progressValue(good.path()), 100);
    QCOMPARE(w.statusText(otherBand.path()), data.language.LoadText(6435));
    QCOMPARE(w.statusText(unchecked.path()), QString());
    // Why the read-back failed, on the result's tooltip: the places that differ follow.
    QCOMPARE(w.statusText(corrupt.path()), data.language.LoadText(6439));
    // Column 1 holds the port path, used to pick the row; column 5 carries the tooltip.
    for (int row = 0; row < w.ResultTable->rowCount(); ++row) {
        const QString tip = w.ResultTable->item(row, 5)->toolTip();
        const QString reason = w.ResultTable->item(row, FrmFleet::ResultColumnReason)->text();
        if (w.ResultTable->item(row, 1)->text() == corrupt.path()) {
            const QStringList lines = tip.split(QLatin1Char('\n'));
            QVERIFY2(lines.size() >= 2, qPrintable(tip));
            QCOMPARE(lines.first(), data.language.LoadText(6312));
            // The same, in a column of its own.
            QCOMPARE(reason, lines.join(QStringLiteral("; ")));
        } else if (w.ResultTable->item(row, 1)->text() == good.path()) {
            QVERIFY(tip.isEmpty());
            QVERIFY(reason.isEmpty());
        }
    }
    // Every column but the reason shows its entries whole.
    for (int c = 0; c < FrmFleet::ResultColumnReason; ++c)
        for (int row = 0; row < w.ResultTable->rowCount(); ++row)
            QVERIFY2(w.ResultTable->columnWidth(c) >=
                         w.ResultTable->fontMetrics().horizontalAdvance(
                             w.ResultTable->item(row, c)->text()),
                     qPrintable(w.ResultTable->item(row, c)->text()));
    // An empty log shows that no request was ever sent to the unchecked radio.
    QVERIFY(readAll(dir.filePath("unchecked.log")).isEmpty());
    // The dump file is read only after the good simulator has been stopped.
    good.stop();
    QVERIFY(holdsTheData(readAll(dir.filePath("good.img")), data));

    QVERIFY(w.SaveLogButton->isEnabled());
    const QString log = dir.filePath("batch.csv");
    // The replaced chooser opens no dialog and returns the fixed path whatever it is offered.
    w.setFileChooser([&log](const QString &) { return log; });
    QTest::mouseClick(w.SaveLogButton, Qt::LeftButton);
    // Rows are split on CRLF: a header plus one row per result, exactly one of them containing
    // ",ok,".
    const QStringList rows =
        QString::fromUtf8(readAll(log)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0), FleetLog::HeaderRow());
    QCOMPARE(rows.filter(QStringLiteral(",ok,")).size(), 1);
}

// Four cases: the Stop button or closing the window, each answered Yes at once, or No first and
// then Yes.
void TestFleetWindow::stopOrCloseDuringTheWrite_data() {
    QTest::addColumn<bool>("close");
    QTest::addColumn<bool>("stop"); // the first answer to the question
    QTest::newRow("Stop: Yes") << false << true;
    QTest::newRow("Stop: No, then Yes") << false << false;
    QTest::newRow("close: Yes") << true << true;
    QTest::newRow("close: No, then Yes") << true << false;
}

// Stop and closing the window while radios are written ask as a single write does; No lets
// the batch go on, Yes stops each radio at once (it is sent "END", its result is "stopped").
void TestFleetWindow::stopOrCloseDuringTheWrite() {
    QFETCH(bool, close);
    QFETCH(bool, stop);
    QTemporaryDir dir;
    // Paced answers: a write of every channel lasts a few seconds.
    SimulatorProcess a({"--preset", "full", "--baud", "1200", "--log", dir.filePath("a.log")});
    SimulatorProcess b({"--preset", "full", "--baud", "1200", "--log", dir.filePath("b.log")});
    QVERIFY(!a.path().isEmpty() && !b.path().isEmpty());
    ProgramData data = newData();
    // Without read-back, the question always comes while the radios are still being written.
    data.verifyWrites = false;
    fillEveryChannel(data);
    const QStringList ports{a.path(), b.path()};
    FrmFleet w(data, nullptr, [ports] { return ports; });
    w.show();
    for (const QString &p : ports)
        w.setPortChecked(p, true);
    w.StartButton->click();
    const QString writing = data.language.LoadText(FleetText::StatusWriting);
    // Waits until both radios show progress and the writing status, so the question is asked
    // mid-write.
    QTRY_VERIFY_WITH_TIMEOUT(w.progressValue(a.path()) > 0 && w.progressValue(b.path()) > 0 &&
                                 w.statusText(a.path()) == writing &&
                                 w.statusText(b.path()) == writing,
                             60000);

    // Both ways of ending the batch go through this one lambda, so each case differs only in the
    // action taken.
    auto stopOrClose = [&] {
        if (close)
            w.close();
        else
            w.StopButton->click();
    };
    // When the first answer is No, that round runs here, and the Yes round below follows in every
    // case.
    if (!stop) {
        // No: nothing stops, the window stays.
        StopQuestionAnswerer no(QMessageBox::No);
        stopOrClose();
        // Exactly one question was asked, with the expected text.
        QCOMPARE(no.texts(), QStringList{data.language.LoadText(6704)});
        QVERIFY(w.runner().isRunning());
        QVERIFY(w.isVisible());
        QCOMPARE(w.statusText(a.path()), writing);
        QCOMPARE(w.statusText(b.path()), writing);
        // No result rows yet: results come only when radios finish.
        QCOMPARE(w.ResultTable->rowCount(), 0);
    }
    StopQuestionAnswerer yes(QMessageBox::Yes);
    stopOrClose();
    // A new answerer, so its texts hold only the question asked in this round.
    QCOMPARE(yes.texts(), QStringList{data.language.LoadText(6704)});
    QTRY_VERIFY_WITH_TIMEOUT(!w.runner().isRunning(), 60000);
    QCOMPARE(w.ResultTable->rowCount(), 2);
    const QString stopped = data.language.LoadText(FleetText::StatusStopped);
    for (int row = 0; row < 2; ++row)
        QCOMPARE(w.ResultTable->item(row, FrmFleet::ResultColumnOutcome)->text(), stopped);
    for (const QString &p : ports)
        QCOMPARE(w.statusText(p), stopped);
    QCOMPARE(w.SummaryLabel->text(), QStringLiteral("2 radios: 0 written, 0 failed, 2 stopped"));
    // Each radio was told "END" part-way: not every channel went out.
    for (const QString &log : {dir.filePath("a.log"), dir.filePath("b.log")}) {
        // QTRY keeps reading the log until its last request matches, as the log file may still be
        // catching up with the radio.
        QTRY_COMPARE(loggedRequests(log).last(), QStringLiteral("454e44"));
        QVERIFY(loggedRequests(log).size() < 199);
    }
    // A close waits for the radios to be stopped, then the window goes.
    QCOMPARE(w.isVisible(), !close);
}

// Closing and opening the window again keeps the last batch's results (until the next
// Start), and the ports it was given are there again, also for the next run of the program.
void TestFleetWindow::resultsAndPortsAreKept() {
    SimulatorProcess sim({"--preset", "few"});
    QVERIFY(!sim.path().isEmpty());
    // The first ProgramData below is rooted at this folder instead of the build folder.
    ShellTestKit::ProgramFolder folder;
    {
        ProgramData data(folder.path());
        data.language.setIndex(Language::English);
        DocumentFile::ResetToNew(data);
        // The main window opens the fleet window from its menu action; the window is modal, so a
        // timer has to drive it.
        frmMain main(data);
        // Drives each showing of the window once; every step ends by closing it.
        FrmFleet *first = nullptr;
        int shown = 0, rows = 0;
        QString summary, secondSummary;
        bool same = false, checked = false, busy = false;
        QTimer driver;
        // Each tick looks for a modal fleet window; busy stops later ticks from starting a second
        // round on the same showing while one is still running.
        connect(&driver, &QTimer::timeout, this, [&] {
            auto *w = qobject_cast<FrmFleet *>(QApplication::activeModalWidget());
            if (!w || busy)
                return;
            busy = true;
            // Deferred with w as context, so the work runs outside the tick and is skipped if w is
            // destroyed first.
            QTimer::singleShot(0, w, [&, w] {
                if (++shown == 1) {
                    first = w;
                    w->PortEdit->setText(sim.path());
                    w->AddPortButton->click();
                    w->StartButton->click();
                    // If the batch has not finished within a minute it is cancelled, so the window
                    // can still be closed.
                    if (!QTest::qWaitFor([w] { return !w->runner().isRunning(); }, 60000))
                        w->runner().cancel();
                    summary = w->SummaryLabel->text();
                } else {
                    // The second showing has to be the very same window object, which is how its
                    // results outlive the close.
                    same = w == first;
                    rows = w->ResultTable->rowCount();
                    secondSummary = w->SummaryLabel->text();
                    checked = w->checkedPorts() == QStringList{sim.path()};
                }
                // Closing ends this showing, which lets the trigger that opened it return.
                w->CloseButton->click();
                busy = false;
            });
        });
        driver.start(10);
        // Each trigger returns only once the window is closed, so the two calls give two showings
        // in turn.
        main.action(QStringLiteral("MnuProWriteFleet"))->trigger();
        main.action(QStringLiteral("MnuProWriteFleet"))->trigger();
        driver.stop();
        QCOMPARE(shown, 2);
        QVERIFY(same);
        QCOMPARE(rows, 1);
        QCOMPARE(summary, QStringLiteral("1 radios: 1 written, 0 failed, 0 stopped"));
        QCOMPARE(secondSummary, summary);
        QVERIFY(checked);
    }
    // The next run of the program: the port added by hand is listed and checked again.
    ProgramData data = newData();
    // The system now lists only ttyS0; the results table of a new window starts empty.
    FrmFleet w(data, nullptr, [] { return QStringList{"ttyS0"}; });
    QCOMPARE(w.checkedPorts(), QStringList{sim.path()});
    QVERIFY(w.portRow(QStringLiteral("ttyS0")) >= 0);
    QCOMPARE(w.ResultTable->rowCount(), 0);
}

void TestFleetWindow::passwordAskedOncePerBatch() {
    // All three radios share one password, so a single answer serves the whole batch.
    SimulatorProcess a({"--preset", "few", "--password", "12"});
    SimulatorProcess b({"--preset", "few", "--password", "12"});
    SimulatorProcess c({"--preset", "few", "--password", "12"});
    ProgramData data = newData();
    const QStringList ports{a.path(), b.path(), c.path()};
    FrmFleet w(data, nullptr, [ports] { return ports; });
    w.show();
    for (const QString &p : ports)
        w.setPortChecked(p, true);
    // Created before Start, so it is already polling when the first prompt opens.
    PasswordAnswerer answerer(QStringLiteral("12"));
    w.StartButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.runner().isRunning(), 60000);
    // Three radios, but only one prompt.
    QCOMPARE(answerer.prompts(), 1);
    for (const QString &p : ports)
        QCOMPARE(w.statusText(p), data.language.LoadText(6430));
    // As after any prompt of this run, the password stays entered.
    QCOMPARE(data.enteredPassword, QStringLiteral("12"));
}

void TestFleetWindow::repeatUntilStopped() {
    SimulatorProcess sim({"--preset", "few"});
    ProgramData data = newData();
    const QStringList ports{sim.path()};
    FrmFleet w(data, nullptr, [ports] { return ports; });
    w.show();
    w.setPortChecked(sim.path(), true);
    // With Repeat checked, the batch keeps going after a radio has been written, until Stop is
    // pressed.
    w.RepeatCheck->setChecked(true);
    w.StartButton->click();
    // The first pass is done once one result row is there.
    QTRY_COMPARE_WITH_TIMEOUT(w.ResultTable->rowCount(), 1, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(w.statusText(sim.path()), data.language.LoadText(6423), 60000);
    QVERIFY(w.runner().isRunning());
    // Repeat cannot be changed while the batch runs.
    QVERIFY(!w.RepeatCheck->isEnabled());
    w.StopButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.runner().isRunning(), 60000);
    QCOMPARE(w.statusText(sim.path()), data.language.LoadText(6424));
    // Stopping leaves the single row from the first pass.
    QCOMPARE(w.ResultTable->rowCount(), 1);
    QVERIFY(w.StartButton->isEnabled());
}

void TestFleetWindow::portListFollowsThePorts() {
    ProgramData data = newData();
    QStringList present{"ttyS1", "ttyUSB0"};
    // The lister captures present by reference, so changing the list changes what the window sees
    // the next time it asks.
    FrmFleet w(data, nullptr, [&present] { return present; });
    w.show();
    w.setPortChecked("ttyUSB0", true);
    // ttyS1 leaves and ttyUSB1 arrives; the window notices on its own within 5 s, with no explicit
    // refresh.
    present = QStringList{"ttyUSB0", "ttyUSB1"};
    QTRY_VERIFY_WITH_TIMEOUT(w.portRow("ttyS1") < 0, 5000);
    QCOMPARE(w.PortTable->rowCount(), 2);
    // The check on ttyUSB0 survives the change, and the new port starts unchecked.
    QCOMPARE(w.checkedPorts(), QStringList{"ttyUSB0"});

    // A device path the system does not list can be added by hand while it exists.
    QTemporaryDir dir;
    // Any existing path can be added; an empty file is created at it.
    const QString device = dir.filePath("cable");
    QFile f(device);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    w.PortEdit->setText(device);
    w.AddPortButton->click();
    // The hand-added port is checked at once and listed after ttyUSB0.
    QCOMPARE(w.checkedPorts(), (QStringList{"ttyUSB0", device}));
    QFile::remove(device);
    // Once the file is gone, an explicit refresh drops the hand-added port.
    w.RefreshPorts();
    QCOMPARE(w.portRow(device), -1);

    // Nothing checked: Start says so and starts nothing.
    w.setPortChecked("ttyUSB0", false);
    // Set up before the click, so the queued closer finds the box that Start opens.
    const auto said = closeNextMessage();
    w.StartButton->click();
    QCOMPARE(*said, data.language.LoadText(6453));
    QVERIFY(!w.runner().isRunning());
}

void TestFleetWindow::textsInChinese() {
    ProgramData data = newData(Language::Chinese);
    FrmFleet w(data, nullptr, [] { return QStringList(); });
    QCOMPARE(w.windowTitle(), data.language.LoadText(6401));
    // The title must differ from the English one, so the Chinese texts are really in use.
    QVERIFY(w.windowTitle() != Language(Bin, Language::English).LoadText(6401));
    QCOMPARE(w.RepeatCheck->text(), data.language.LoadText(6403));
    QCOMPARE(w.ResultTable->horizontalHeaderItem(5)->text(), data.language.LoadText(6413));
    // Every button shows some caption in Chinese.
    for (QPushButton *b : {w.StartButton, w.StopButton, w.SaveLogButton, w.CloseButton})
        QVERIFY(!b->text().isEmpty());
}

// QTEST_MAIN creates the application object the widgets need and runs each private slot in turn.
QTEST_MAIN(TestFleetWindow)
#include "tst_fleetwindow.moc"
