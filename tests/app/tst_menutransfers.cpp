// Reads and writes started from the main window's menu, over a real serial port on a
// pseudo-terminal, against the simulated radio; every confirmation, the progress dialog,
// the Retry dialog and the password prompt answered as a user would.

#include "ChannelCodec.h"
#include "ChannelGrid.h"
#include "DocumentFile.h"
#include "FrmPassWord.h"
#include "FrmProgress.h"
#include "MainWindowFixture.h"
#include "MessageLines.h"
#include "Messages.h"
#include "RadioCommands.h"
#include "RadioPresets.h"
#include "SettingsCodec.h"
#include "TextHelpers.h"
#include "TransferEngine.h"
#include "frmMain.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSerialPort>
#include <QThreadPool>
#include <QtTest>

using namespace ShellTestKit;

namespace {

// A simulated radio on a pseudo-terminal for the life of the object.
class Radio {
public:
    // Starts the simulator from the build's binary directory with stderr passed through. It waits
    // up to 5 s for the process to start and up to 10 s for its first line, the device path. If
    // either wait fails, device() stays empty.
    explicit Radio(const QStringList &arguments) {
        m_process.setProgram(binDir() + QStringLiteral("/talvora-radiosim"));
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return;
        QElapsedTimer t;
        t.start();
        while (!m_process.canReadLine() && t.elapsed() < 10000)
            m_process.waitForReadyRead(200);
        // trimmed drops the newline the simulator prints after the path.
        m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    // terminate sends SIGTERM, which lets the simulator dump, close and remove its link; kill
    // follows only if it has not finished after 3 s.
    ~Radio() {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
    }
    // Empty when the simulator did not start or printed no path in time.
    const QString &device() const { return m_device; }

private:
    QProcess m_process;
    QString m_device;
};

// The requests the simulator logged, in order, as hexadecimal text.
QStringList LoggedRequests(const QString &logPath) {
    // Only "PC" lines count, with the index and mark dropped: "12 PC AB 01 FF" becomes "ab01ff". A
    // log that cannot be opened gives an empty list.
    QStringList out;
    QFile f(logPath);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    while (!f.atEnd()) {
        const QStringList parts = QString::fromLatin1(f.readLine()).trimmed().split(' ');
        if (parts.size() >= 3 && parts[1] == QLatin1String("PC"))
            out << parts.mid(2).join(QString()).toLower();
    }
    return out;
}

// Runs `action` once, from the event loop, as soon as `condition` holds.
class WhenReady : public QObject {
public:
    // Polls every 10 ms from the event loop, so it acts only while the test lets events run, as
    // the QTRY waits and waitIdle do. std::exchange clears the action before calling it, which
    // makes it run only once.
    WhenReady(std::function<bool()> condition, std::function<void()> action)
        : m_condition(std::move(condition)), m_action(std::move(action)) {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_action && m_condition())
                std::exchange(m_action, nullptr)();
        });
        m_timer.start(10);
    }
    // True once the action has run.
    bool done() const { return !m_action; }

private:
    QTimer m_timer;
    std::function<bool()> m_condition;
    std::function<void()> m_action;
};

// The threads of this process by name, as the system lists them.
QStringList ThreadNames() {
    // The Linux per-thread entries under /proc, sorted, so two listings compare equal whatever
    // their order.
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task) + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromLatin1(comm.readAll()).trimmed();
    }
    names.sort();
    return names;
}

// The table a read should produce from a radio built with this preset and band: decoded from the
// same image the simulator builds.
ChannelTable Expected(RadioPresets::Preset preset, int band) {
    ChannelTable t{};
    ResetChannelNumbers(t);
    DecodeChannels(RadioPresets::Build(preset, band), t);
    return t;
}
} // namespace

class TestMenuTransfers : public QObject, private MainWindowFixture {
    Q_OBJECT

private:
    // Holds the data files and simulator logs; it is removed with the test object.
    QTemporaryDir m_work;
    int m_maxProgress = -1;
    QString m_progressTitle;
    QString m_progressLabel;

    // Resets the progress record for each new window, so one test's values never carry into the
    // next.
    frmMain &open(const QString &port, int language = Language::English) {
        openWindow({.language = language, .port = port});
        m_maxProgress = -1;
        m_progressTitle.clear();
        m_progressLabel.clear();
        watchProgress(*m_window);
        return *m_window;
    }
    QString text(int key) const { return m_data->language.LoadText(key); }
    QString msg(const TextPair &pair) const { return pair.text(m_data->language.index()); }

    // Watches the progress dialog of every read and write from its start.
    void watchProgress(frmMain &w) {
        // Records the title, label and starting value when the dialog appears, then keeps the
        // highest value the bar reaches; 100 therefore means the bar was filled at some point.
        connect(&w.radio(), &RadioCommands::progressShown, this, [this](FrmProgress *dlg) {
            m_progressTitle = dlg->windowTitle();
            m_progressLabel = dlg->Label1->text();
            m_maxProgress = dlg->value();
            connect(dlg->ProgressBar1, &QProgressBar::valueChanged, this,
                    [this](int v) { m_maxProgress = qMax(m_maxProgress, v); });
        });
    }
    // A script step for the password dialog: it types the text, then confirms or cancels. It fails
    // the step if the widget it is given is not that dialog.
    ModalScript::Step typePassword(const QString &password, bool confirm = true) {
        return [password, confirm](QWidget *w) {
            auto *dlg = qobject_cast<FrmPassWord *>(w);
            QVERIFY2(dlg, "expected the password dialog");
            dlg->passwordBox()->setText(password);
            (confirm ? dlg->okButton() : dlg->cancelButton())->click();
        };
    }
    // Up to 30 s, enough for a paced transfer to end.
    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!m_window->radio().engine().isActive(), 30000); }

    // The port is free again after a transfer: the next command reads the dealer information.
    void portIsFreeAgain(frmMain &w) {
        // The dealer-information command needs the port, so the viewer only appears if the
        // previous transfer let the port go. The viewer is rejected as soon as it opens.
        ModalScript again;
        QString viewer;
        again.then([&](QWidget *d) {
            viewer = QString::fromLatin1(d->metaObject()->className());
            static_cast<QDialog *>(d)->reject();
        });
        w.action(QStringLiteral("MnuEMg"))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(viewer, QStringLiteral("FrmEMG"), 15000);
        waitIdle();
        QCOMPARE(again.unexpected(), 0);
    }

private slots:
    // Runs after every test function, so each test opens its own window.
    void cleanup() { closeWindow(); }

    void readFromTheMenu() {
        // Two Oks answer the read confirmation and the closing message.
        Radio radio({QStringLiteral("--preset"), QStringLiteral("full")});
        QVERIFY(!radio.device().isEmpty());
        frmMain &w = open(radio.device());
        // Snapshot first, so the table counts as unmodified and the read asks no save question.
        m_data->TakeSnapshot();

        ModalScript script;
        script.button(QMessageBox::Ok).button(QMessageBox::Ok);
        w.action(QStringLiteral("mnuProRead"))->trigger();
        waitIdle();
        QTRY_VERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(script.texts().first(), msg(Msg::ReadConfirm));
        QCOMPARE(m_progressTitle, msg(Msg::ReadTitle));
        QCOMPARE(m_progressLabel, msg(Msg::ProgressLabel));
        // The bar reached 100 during the read.
        QCOMPARE(m_maxProgress, 100);
        QCOMPARE(script.texts().last(), text(2004));

        // The table holds the full preset at the default band 2, under the name "new.dat", still
        // untitled and unmodified; the progress dialog is gone.
        QVERIFY(m_data->channels == Expected(RadioPresets::Preset::Full, 2));
        QCOMPARE(m_data->fileName, QStringLiteral("new.dat"));
        QVERIFY(m_data->untitled);
        QVERIFY(!m_data->IsModified());
        QVERIFY(w.radio().progressDialog() == nullptr);
        // The grid shows what was read.
        QCOMPARE(w.grid()->model()->index(199, ChannelGrid::ColRxFreq - 1).data().toString(),
                 QString::asprintf("%09.5f", m_data->channels[199].RxFreq));
    }

    // What was read is in no file yet: the title says where the data came from, Save asks
    // for a name (never the file opened before), and neither closing nor opening another
    // file nor New lets the data go unasked.
    void readDataAreKeptUntilSaved_data() {
        // Each row gives the command to try and the questions it must raise, in order; every
        // question gets Cancel.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("questions"); // each answered Cancel
        QTest::newRow("close") << "close" << QStringList{QStringLiteral("9001")};
        QTest::newRow("open") << "open" << QStringList{QStringLiteral("modified")};
        QTest::newRow("new") << "new"
                             << QStringList{QStringLiteral("9001"), QStringLiteral("cleared")};
    }
    void readDataAreKeptUntilSaved() {
        QFETCH(QString, command);
        QFETCH(QStringList, questions);
        Radio radio({QStringLiteral("--preset"), QStringLiteral("few")});
        frmMain &w = open(radio.device());
        // Saved and opened first, so the window has a real file that the read must not overwrite
        // or claim.
        const QString before = m_work.filePath(QStringLiteral("before-%1.dat").arg(command));
        QVERIFY(DocumentFile::Save(*m_data, before));
        QVERIFY(w.OpenDataFile(before));
        QFile beforeFile(before);
        QVERIFY(beforeFile.open(QIODevice::ReadOnly));
        const QByteArray beforeBytes = beforeFile.readAll();
        beforeFile.close();
        {
            ModalScript script;
            script.button(QMessageBox::Ok).button(QMessageBox::Ok);
            w.radio().Read();
            waitIdle();
            QTRY_VERIFY(script.finished());
            QCOMPARE(script.texts().last(), text(2004));
        }
        const ChannelTable read = m_data->channels;
        // The title drops the earlier file name and shows message 6504 filled in with the read
        // time in the locale's short format.
        QVERIFY(!w.windowTitle().contains(QFileInfo(before).fileName()));
        QVERIFY2(w.windowTitle().contains(text(6504).arg(m_data->language.locale().toString(
                     m_data->readFromRadio, QLocale::ShortFormat))),
                 qPrintable(w.windowTitle()));

        {
            QStringList expected;
            ModalScript ask;
            // For each question the test adds one Cancel answer and builds the expected text from
            // the row's key.
            for (const QString &q : questions) {
                ask.button(QMessageBox::Cancel);
                expected << (q == QLatin1String("9001")       ? m_data->language.LoadMsgText(9001)
                             : q == QLatin1String("modified") ? msg(Msg::ModifiedData)
                                                              : msg(Msg::NewConfirm));
            }
            // close returns false because the question was cancelled; open and new are driven
            // through their slots.
            if (command == QLatin1String("close"))
                QVERIFY(!w.close());
            else if (command == QLatin1String("open"))
                w.mnuFileOpen_Click();
            else
                w.mnuFileNew_Click();
            QTRY_VERIFY(ask.finished());
            QCOMPARE(ask.unexpected(), 0);
            QCOMPARE(ask.texts(), expected);
        }
        QVERIFY(w.isVisible());
        // Every Cancel kept the read data and the window as they were.
        QVERIFY(m_data->channels == read);

        const QString kept = m_work.filePath(QStringLiteral("radio-%1.dat").arg(command));
        {
            ModalScript save;
            save.file(kept);
            w.action(QStringLiteral("mnuFileSave"))->trigger();
            QTRY_VERIFY(save.finished());
            QCOMPARE(save.unexpected(), 0);
            // Save raised exactly one dialog, a file dialog, instead of writing to the file opened
            // before.
            QCOMPARE(save.seen().size(), 1);
            QCOMPARE(save.seen().first().type, QStringLiteral("QFileDialog"));
        }
        // The earlier file still holds its old bytes.
        QVERIFY(beforeFile.open(QIODevice::ReadOnly));
        QCOMPARE(beforeFile.readAll(), beforeBytes);
        QVERIFY(QFile::exists(kept));
        QVERIFY(w.windowTitle().contains(kept));
        // Saved: closing asks nothing now.
        QVERIFY(w.close());
    }

    void readAdoptsTheRadiosBand() {
        // The radio carries band code 4; the read must take that band over, as the code, the title
        // text and the decoded channels show.
        Radio radio({QStringLiteral("--preset"), QStringLiteral("few"), QStringLiteral("--band"),
                     QStringLiteral("4")});
        frmMain &w = open(radio.device());
        m_data->TakeSnapshot();
        ModalScript script;
        script.button(QMessageBox::Ok).button(QMessageBox::Ok);
        w.radio().Read();
        waitIdle();
        QCOMPARE(script.texts().last(), text(2004));
        QCOMPARE(m_data->bandCode, 4);
        QVERIFY(w.windowTitle().contains(QStringLiteral("Rx(420 - 449.9950 MHz)")));
        QVERIFY(m_data->channels == Expected(RadioPresets::Preset::Few, 4));
    }

    void readOffersToSaveModifiedDataFirst() {
        Radio radio({QStringLiteral("--preset"), QStringLiteral("few")});
        frmMain &w = open(radio.device());
        // A change, so the read first asks whether to save. Yes leads to a file dialog, which is
        // answered with target, before the read's confirmation and closing message.
        m_data->channels[1].RxFreq = 433.125;
        const QString target = m_work.filePath(QStringLiteral("kept.dat"));
        ModalScript script;
        script.button(QMessageBox::Yes)
            .file(target)
            .button(QMessageBox::Ok)

            .button(QMessageBox::Ok);
        w.radio().Read();
        waitIdle();
        QTRY_VERIFY(script.finished());
        QCOMPARE(script.texts().first(), m_data->language.LoadMsgText(9001));
        QVERIFY(QFile::exists(target));
        QCOMPARE(script.texts().last(), text(2004));
    }

    void cancelledReadChangesNothing() {
        // Cancel at the confirmation must start nothing: only one dialog appears, the engine stays
        // idle in mode None and the table is unchanged.
        Radio radio({QStringLiteral("--preset"), QStringLiteral("full")});
        frmMain &w = open(radio.device());
        m_data->TakeSnapshot();
        const ChannelTable before = m_data->channels;
        {
            ModalScript script;
            script.button(QMessageBox::Cancel);
            w.radio().Read();
            QCOMPARE(script.seen().size(), 1);
        }
        QVERIFY(!w.radio().engine().isActive());
        QCOMPARE(w.radio().engine().mode(), TransferEngine::Mode::None);
        QVERIFY(m_data->channels == before);
        // The port was closed again: a second command can open it.
        ModalScript again;
        again.button(QMessageBox::Ok).button(QMessageBox::Ok);
        w.radio().Read();
        waitIdle();
        QCOMPARE(again.texts().last(), text(2004));
    }

    // Cancel while the channels come in: the radio is told "END", the port closes, the data
    // stay as they were, and the only message says so; the port serves the next command.
    void cancelARead_data() {
        // Three ways to dismiss the progress dialog, each expected to act as Cancel.
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << "button";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close button") << "close";
    }
    void cancelARead() {
        // At 9600 baud each byte takes about 1 ms, which keeps the block transfer running long
        // enough for the cancel to land in it.
        QFETCH(QString, how);
        const QString log = m_work.filePath(QStringLiteral("cancel-read.log"));
        // Paced as a real radio, so that the read is still running when Cancel comes.
        Radio radio({QStringLiteral("--preset"), QStringLiteral("full"), QStringLiteral("--baud"),
                     QStringLiteral("9600"), QStringLiteral("--log"), log});
        frmMain &w = open(radio.device());
        m_data->TakeSnapshot();
        const ChannelTable before = m_data->channels;
        const OptionData optionBefore = m_data->option();
        QPointer<FrmProgress> progress;
        connect(&w.radio(), &RadioCommands::progressShown, this,
                [&](FrmProgress *dlg) { progress = dlg; });
        // Fires only when the dialog exists, block transfer is under way and the bar has moved at
        // least once, so the cancel always interrupts transferred data.
        WhenReady cancel(
            [&] {
                return progress &&
                       w.radio().engine().state() == TransferEngine::State::BlockTransfer &&
                       progress->value() >= 1;
            },
            [&] {
                if (how == QLatin1String("button"))
                    progress->CommandCancel->click();
                else if (how == QLatin1String("escape"))
                    QTest::keyClick(progress, Qt::Key_Escape);
                else
                    progress->close();
            });
        {
            ModalScript script;
            script.button(QMessageBox::Ok).button(QMessageBox::Ok);
            w.action(QStringLiteral("mnuProRead"))->trigger();
            waitIdle();
            QTRY_VERIFY(script.finished());
            QCOMPARE(script.unexpected(), 0);
            // Exactly two messages: the confirmation and message 6703; no failure message follows.
            QCOMPARE(script.texts(), (QStringList{msg(Msg::ReadConfirm), text(6703)}));
        }
        QVERIFY(cancel.done());
        QCOMPARE(w.radio().engine().lastOutcome(), TransferEngine::Outcome::Cancelled);
        // The bar stopped short of 100, and neither the channels nor the options changed.
        QVERIFY(m_maxProgress < 100);
        QVERIFY(m_data->channels == before);
        QVERIFY(m_data->option() == optionBefore);
        QVERIFY(!m_data->IsModified());
        // The log is polled because the simulator writes its lines asynchronously; "END" must be
        // the last request, so nothing followed the cancel.
        QTRY_VERIFY(LoggedRequests(log).contains(QStringLiteral("454e44"))); // "END"
        QCOMPARE(LoggedRequests(log).last(), QStringLiteral("454e44"));

        portIsFreeAgain(w);
    }

    // Cancel during a write asks first: No lets the write go on, Yes stops it, and the
    // message says the radio holds only part of the new data.
    void cancelAWrite() {
        // Paced like the read test, so the write is still running when the Cancel clicks arrive.
        const QString log = m_work.filePath(QStringLiteral("cancel-write.log"));
        Radio radio({QStringLiteral("--preset"), QStringLiteral("few"), QStringLiteral("--baud"),
                     QStringLiteral("9600"), QStringLiteral("--log"), log});
        frmMain &w = open(radio.device());
        m_data->channels = Expected(RadioPresets::Preset::Full, 2);
        m_data->TakeSnapshot();
        const ChannelTable before = m_data->channels;
        QPointer<FrmProgress> progress;
        connect(&w.radio(), &RadioCommands::progressShown, this,
                [&](FrmProgress *dlg) { progress = dlg; });
        bool answeredNo = false;
        int progressAtNo = -1;
        // The first click asks the question that the script's second step answers with No.
        WhenReady first(
            [&] {
                return progress &&
                       w.radio().engine().state() == TransferEngine::State::BlockTransfer &&
                       progress->value() >= 1;
            },
            [&] { progress->CommandCancel->click(); });
        // The second click waits for the bar to pass the value it had at No, which proves the
        // write went on before Yes stops it.
        WhenReady second([&] { return answeredNo && progress && progress->value() > progressAtNo; },
                         [&] { progress->CommandCancel->click(); });
        {
            ModalScript script;
            // Steps in order: Ok to the write confirmation, No to the first cancel question
            // (recording the bar value), Yes to the second, then Ok to the closing message 6705.
            script.button(QMessageBox::Ok)
                .then([&](QWidget *d) {
                    auto *box = qobject_cast<QMessageBox *>(d);
                    QVERIFY(box);
                    progressAtNo = progress->value();
                    box->button(QMessageBox::No)->click();
                    answeredNo = true;
                })
                .button(QMessageBox::Yes)
                .button(QMessageBox::Ok);
            w.action(QStringLiteral("MnuProWrite"))->trigger();
            waitIdle();
            QTRY_VERIFY(script.finished());
            QCOMPARE(script.unexpected(), 0);
            QCOMPARE(script.texts(),
                     (QStringList{msg(Msg::WriteConfirm), text(6704), text(6704), text(6705)}));
        }
        QCOMPARE(w.radio().engine().lastOutcome(), TransferEngine::Outcome::Cancelled);
        QVERIFY(m_maxProgress < 100);
        // A cancelled write leaves the window's data as they were.
        QVERIFY(m_data->channels == before);
        // Data went out, then "END", and nothing after it.
        QTRY_COMPARE(LoggedRequests(log).last(), QStringLiteral("454e44"));
        // Requests are logged in hexadecimal, so "^57" matches requests whose first byte is 0x57;
        // at least two of them were sent before "END".
        QVERIFY(LoggedRequests(log).filter(QRegularExpression(QStringLiteral("^57"))).size() >= 2);

        portIsFreeAgain(w);
    }

    // After a read and a write the window closes as the last one with nothing of the
    // transfers left behind: no thread, no open port, no running timer of the link.
    void nothingOutlivesTheTransfers() {
        Radio radio({QStringLiteral("--preset"), QStringLiteral("few")});
        // The list is taken before the window opens, so any thread a transfer starts and leaves
        // behind shows up as a difference.
        const QStringList threadsBefore = ThreadNames();
        frmMain &w = open(radio.device());
        m_data->TakeSnapshot();
        {
            ModalScript script;
            script.button(QMessageBox::Ok).button(QMessageBox::Ok);
            w.action(QStringLiteral("mnuProRead"))->trigger();
            waitIdle();
            QTRY_VERIFY(script.finished());
            QCOMPARE(script.texts().last(), text(2004));
        }
        {
            ModalScript script;
            script.button(QMessageBox::Ok).button(QMessageBox::Ok);
            w.action(QStringLiteral("MnuProWrite"))->trigger();
            waitIdle();
            QTRY_VERIFY(script.finished());
            QCOMPARE(script.texts().last(), text(2005));
        }
        QVERIFY(!w.radio().engine().isActive());
        // No pool thread is still running once the engine is idle.
        QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
        // The port was let go: another program can open it at once.
        {
            // Opening the same device here succeeds only if the window's port was closed.
            QSerialPort other(radio.device());
            QVERIFY2(other.open(QIODevice::ReadWrite), qPrintable(other.errorString()));
        }
        // Closing the window leaves no window of the program up: the event loop would end.
        // (What was read is in no file: the window asks first.)
        ModalScript keepNothing;
        // The read data were never saved, so the window asks once; No lets it close without
        // saving.
        keepNothing.button(QMessageBox::No);
        QVERIFY(w.close());
        QCOMPARE(keepNothing.unexpected(), 0);
        for (const QWidget *top : QApplication::topLevelWidgets())
            QVERIFY2(!top->isVisible(), top->metaObject()->className());
        // Any timer still active in the closed window would fail here, named by its object name.
        const QList<QTimer *> timers = w.findChildren<QTimer *>();
        for (const QTimer *t : timers)
            QVERIFY2(!t->isActive(), qPrintable(t->objectName()));
        // Destroying the window ends whatever it owned before the thread list is compared.
        m_window.reset();
        // A worker that is just ending may still be listed for a moment on a loaded machine;
        // one that stays is the fault.
        QTRY_VERIFY2_WITH_TIMEOUT(ThreadNames() == threadsBefore,
                                  qPrintable(ThreadNames().join(QStringLiteral(", "))), 5000);
    }

    void writeFromTheMenu() {
        // The simulator writes this dump on "END", before it acknowledges, so the file is complete
        // once the write is reported done.
        const QString dump = m_work.filePath(QStringLiteral("written.bin"));
        Radio radio(
            {QStringLiteral("--preset"), QStringLiteral("empty"), QStringLiteral("--dump"), dump});
        frmMain &w = open(radio.device());
        // Three channels are copied from channel 1 and given their own number, frequency and name;
        // channel 77, for example, gets 430.0 + 77 * 0.0125 = 430.9625 and the name "CH77".
        for (int i : {3, 77, 199}) {
            m_data->channels[i] = m_data->channels[1];
            m_data->channels[i].ChNo = std::int16_t(i);
            m_data->channels[i].RxFreq = 430.0 + i * 0.0125;
            m_data->channels[i].ChName.setText(QStringLiteral("CH%1").arg(i));
        }
        ModalScript script;
        script.button(QMessageBox::Ok).button(QMessageBox::Ok);
        w.action(QStringLiteral("MnuProWrite"))->trigger();
        waitIdle();
        QTRY_VERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(script.texts().first(), msg(Msg::WriteConfirm));
        QCOMPARE(m_progressTitle, msg(Msg::WriteTitle));
        QCOMPARE(m_maxProgress, 100);
        QCOMPARE(script.texts().last(), text(2005));

        QFile f(dump);
        QVERIFY(f.open(QIODevice::ReadOnly));
        MemoryImage radioMemory;
        QVERIFY(radioMemory.fromByteArray(f.readAll()));
        ChannelTable onRadio{};
        ResetChannelNumbers(onRadio);
        DecodeChannels(radioMemory, onRadio);
        // Every channel whose Used is not 1 must arrive as unused. Used channels must keep their
        // frequency and their name, compared with padding trimmed.
        for (int i = 0; i < ChannelCount; ++i) {
            QCOMPARE(onRadio[i].Used,
                     m_data->channels[i].Used == 1 ? std::int16_t(1) : std::int16_t(0));
            if (m_data->channels[i].Used == 1) {
                QCOMPARE(onRadio[i].RxFreq, m_data->channels[i].RxFreq);
                QCOMPARE(onRadio[i].ChName.raw().trimmed(),
                         m_data->channels[i].ChName.raw().trimmed());
            }
        }
    }

    void writeToARadioOfAnotherBandIsRefused() {
        // Only the band is given, so the preset is the default "full" at band code 4.
        Radio radio({QStringLiteral("--band"), QStringLiteral("4")});
        frmMain &w = open(radio.device());
        ModalScript script;
        script
            .button(QMessageBox::Ok)

            .button(QMessageBox::Ok)
            .button(QMessageBox::Ok);
        w.radio().Write();
        waitIdle();
        QTRY_VERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        const QStringList texts = script.texts();
        // Only the last two messages are checked: the band mismatch and message 7 of the 2000
        // range, 2007.
        QCOMPARE(texts.mid(texts.size() - 2), (QStringList{msg(Msg::BandMismatch), text(2007)}));
    }

    void noPortShowsThePortMessageOnly() {
        // With no port configured, the command stops at once: one Ok, a message whose first line
        // is message 2002, and the engine never leaves mode None.
        frmMain &w = open(QString());
        ModalScript script;
        script.button(QMessageBox::Ok);
        w.radio().Read();
        QCOMPARE(firstLines(script.texts()), QStringList{text(2002)});
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(w.radio().engine().mode(), TransferEngine::Mode::None);
    }

    void unansweredHandshakeOffersRetry_data() {
        // The handshake fails three times; after that, Retry is expected to succeed and Cancel to
        // fail the read.
        QTest::addColumn<bool>("retry");
        QTest::newRow("Retry then succeeds") << true;
        QTest::newRow("Cancel fails the read") << false;
    }
    void unansweredHandshakeOffersRetry() {
        QFETCH(bool, retry);
        // no-handshake@1,2,3 faults the first three exchanges.
        Radio radio({QStringLiteral("--preset"), QStringLiteral("few"), QStringLiteral("--fault"),
                     QStringLiteral("no-handshake@1,2,3")});
        frmMain &w = open(radio.device());
        m_data->TakeSnapshot();
        const ChannelTable before = m_data->channels;
        ModalScript script;
        script
            .button(QMessageBox::Ok)

            .button(retry ? QMessageBox::Retry : QMessageBox::Cancel)
            .button(QMessageBox::Ok);
        w.radio().Read();
        waitIdle();
        QTRY_VERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        // The second dialog must be the one named "RetryDialog", with message 2003 as its first
        // line.
        QCOMPARE(script.seen().at(1).name, QStringLiteral("RetryDialog"));
        QCOMPARE(firstLine(script.seen().at(1).text), text(2003));
        QCOMPARE(script.texts().last(), text(retry ? 2004 : 2006));
        if (retry)
            QVERIFY(m_data->channels == Expected(RadioPresets::Preset::Few, 2));
        else
            QVERIFY(m_data->channels == before);
    }

    void passwordFlow() {
        // The simulator's password is "Ab12". The four blocks share one window and one radio, so
        // the password entered in the third block is still known in the fourth.
        Radio radio({QStringLiteral("--preset"), QStringLiteral("few"),
                     QStringLiteral("--password"), QStringLiteral("Ab12")});
        frmMain &w = open(radio.device());
        m_data->TakeSnapshot();

        // Cancelled: the read fails.
        {
            ModalScript script;
            script
                .button(QMessageBox::Ok)

                .then(typePassword(QString(), false))
                .button(QMessageBox::Ok);
            w.radio().Read();
            waitIdle();
            QTRY_VERIFY(script.finished());
            QCOMPARE(script.unexpected(), 0);
            // Under the failure: the radio's password differs, and what to do.
            QCOMPARE(script.texts().last(),
                     text(2006) + QLatin1Char('\n') + text(6630) + QLatin1Char('\n') + text(6631));
        }
        // Wrong (letter case counts): the read fails without a second prompt.
        {
            // Same texts as the cancelled prompt, and no second prompt is scripted.
            ModalScript script;
            script
                .button(QMessageBox::Ok)

                .then(typePassword(QStringLiteral("AB12")))
                .button(QMessageBox::Ok);
            w.radio().Read();
            waitIdle();
            QTRY_VERIFY(script.finished());
            QCOMPARE(script.unexpected(), 0);
            QCOMPARE(script.texts().last(),
                     text(2006) + QLatin1Char('\n') + text(6630) + QLatin1Char('\n') + text(6631));
        }
        // Right: the read goes on and succeeds.
        {
            ModalScript script;
            script
                .button(QMessageBox::Ok)

                .then(typePassword(QStringLiteral("Ab12")))
                .button(QMessageBox::Ok);
            w.radio().Read();
            waitIdle();
            QTRY_VERIFY(script.finished());
            QCOMPARE(script.unexpected(), 0);
            QCOMPARE(script.texts().last(), text(2004));
            // The accepted password is kept in the window's data.
            QCOMPARE(m_data->enteredPassword, QStringLiteral("Ab12"));
        }
        // Remembered for the run: the next read asks nothing.
        {
            ModalScript script;
            script.button(QMessageBox::Ok).button(QMessageBox::Ok);
            w.radio().Read();
            waitIdle();
            QTRY_VERIFY(script.finished());
            QCOMPARE(script.unexpected(), 0);
            // Only two dialogs, the confirmation and the closing message: no password prompt.
            QCOMPARE(script.seen().size(), 2);
            QCOMPARE(script.texts().last(), text(2004));
        }
    }

    void passwordEnteredFromTheMenuLetsTheWriteThrough() {
        Radio radio({QStringLiteral("--password"), QStringLiteral("7777")});
        frmMain &w = open(radio.device());
        ModalScript script;
        // The password is entered from the menu before Write, so the write's two Oks come with no
        // prompt in between.
        script.then(typePassword(QStringLiteral("7777")))
            .button(QMessageBox::Ok)

            .button(QMessageBox::Ok);
        w.action(QStringLiteral("MnuProPassWord"))->trigger();
        w.radio().Write();
        waitIdle();
        QTRY_VERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(script.texts().last(), text(2005));
    }

    void dealerInformationOpensItsViewer() {
        Radio radio({QStringLiteral("--preset"), QStringLiteral("few")});
        frmMain &w = open(radio.device());
        QString viewer;
        ModalScript script;
        // Records which dialog opened and rejects it; the dealer data it read remain in the
        // window's data.
        script.then([&](QWidget *d) {
            viewer = QString::fromLatin1(d->metaObject()->className());
            static_cast<QDialog *>(d)->reject();
        });
        w.action(QStringLiteral("MnuEMg"))->trigger();
        waitIdle();
        QTRY_VERIFY(script.finished());
        QCOMPARE(viewer, QStringLiteral("FrmEMG"));
        QCOMPARE(script.unexpected(), 0);
        // The model text the simulator reports by default, with padding trimmed.
        QCOMPARE(TrimText(m_data->dealer.RadioModelText), QStringLiteral("MZ-402T"));
    }

    void languageOfTheTransferTexts() {
        Radio radio({QStringLiteral("--preset"), QStringLiteral("few")});
        // Opened with Chinese as the language: the confirmation and title are compared against the
        // Chinese texts, and the closing message against the window's own lookup.
        frmMain &w = open(radio.device(), Language::Chinese);
        m_data->TakeSnapshot();
        ModalScript script;
        script.button(QMessageBox::Ok).button(QMessageBox::Ok);
        w.radio().Read();
        waitIdle();
        QTRY_VERIFY(script.finished());
        QCOMPARE(script.texts().first(), Msg::ReadConfirm.text(Language::Chinese));
        QCOMPARE(m_progressTitle, Msg::ReadTitle.text(Language::Chinese));
        QCOMPARE(script.texts().last(), text(2004));
    }
};

// Creates the application the widget tests need and runs every private slot in turn, with cleanup
// after each one.
QTEST_MAIN(TestMenuTransfers)
#include "tst_menutransfers.moc"
