/*
 * Checks QtSerialBinding against a real pseudo-terminal: opening, writing, the receive threshold,
 * clearing buffers, the single-shot timer and how failures are reported. Recorder stands in for
 * the listener and keeps every callback it gets. PtyRadio sits on the master side of the
 * pseudo-terminal and answers whole request frames through FakeRadio, so the last two tests can
 * run a complete TransferEngine read over the binding. Each test builds its own terminal, binding
 * and listener and waits on the event loop with QTRY_* or settle, because bytes and failures only
 * arrive through that loop.
 */
#include "BuildFolder.h"
#include "FakeLink.h"
#include "ProgramData.h"
#include "PseudoTerminal.h"
#include "QtSerialBinding.h"
#include "TransferEngine.h"

#include <QSocketNotifier>
#include <QTest>

namespace {
// Keeps every listener callback so that a test can count deliveries, ticks and failure reports
// after the event loop has run.
struct Recorder : PortListener {
    QList<QByteArray> received;
    int ticks = 0;
    QStringList failures;
    void bytesReceived(const QByteArray &bytes) override { received << bytes; }
    void timerTick() override { ++ticks; }
    void portFailed(const QString &reason) override { failures << reason; }
};

// Bytes on a pseudo-terminal arrive within microseconds; a loaded machine may take far longer.
constexpr int ArrivalMs = 10000;

// Lets the event loop run for a while, so that anything that would arrive does.
void settle(int ms = 100) {
    QTest::qWait(ms);
}

// The radio on the far side of a pseudo-terminal: cuts the PC's bytes into requests and
// answers each with FakeRadio (echo first, as the cable does).
class PtyRadio : public QObject {
public:
    // The notifier watches the master descriptor and calls serve whenever the binding's bytes are
    // readable; it is parented to this object, so it goes away with it.
    PtyRadio(PseudoTerminal &pty, FakeRadio &radio) : m_pty(pty), m_radio(radio) {
        m_notifier = new QSocketNotifier(pty.masterFd(), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { serve(); });
    }
    std::function<bool(const QString &)> unplugAt; // true: the far side goes away instead

private:
    // Gathers bytes in m_pending and cuts off one complete frame at a time; a partial frame stays
    // until the rest arrives, so "PROG" waits for "RAM" before the 7-byte handshake is served.
    void serve() {
        m_pending += m_pty.take();
        for (;;) {
            const int n = lengthOfNext();
            if (n == 0 || m_pending.size() < n)
                return;
            const QByteArray frame = m_pending.left(n);
            m_pending.remove(0, n);
            // An unplugged frame never reaches the radio; the notifier is disabled before the
            // master closes so that it no longer fires on a closed descriptor.
            if (unplugAt && unplugAt(FakeRadio::nameOf(frame))) {
                m_notifier->setEnabled(false);
                m_pty.closeMaster();
                return;
            }
            m_radio.receive(frame);
            // onLine holds the echo followed by the answer; clearing it after sending keeps it
            // from going out again with the next frame.
            m_pty.send(m_radio.onLine);
            m_radio.onLine.clear();
        }
    }
    // Returns the fixed request length for the frame's first byte, or 0 when nothing is pending;
    // 'P' gives 7, the length of "PROGRAM", and 'E' gives 3, the length of "END".
    int lengthOfNext() const {
        if (m_pending.isEmpty())
            return 0;
        switch (m_pending.at(0)) {
        case 'P':
            return 7;
        case 0x02:
            return 1;
        case 'R':
            return 4;
        case 'W':
            return 22;
        case 'E':
            return 3;
        default:
            // An unknown byte is treated as a one-byte frame, so serve always moves forward and
            // never waits on a length it cannot know.
            return 1;
        }
    }
    PseudoTerminal &m_pty;
    FakeRadio &m_radio;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_pending;
};
} // namespace

class TestQtSerialBinding : public QObject {
    Q_OBJECT
private slots:
    void opensAPseudoTerminalAt9600();
    void handsOverTheWholeBufferAtTheThreshold();
    void clearBuffersDiscardsWaitingBytes();
    void timerTicksOnce();
    void openFailures_data();
    void openFailures();
    void secondOpenOfTheSameDeviceFails();
    void farSideClosingIsReportedOnce();
    void readThroughTheEngine();
    void unplugDuringATransfer();
};

// After an orderly close, write and clearBuffers both fail, and a close must not come back as a
// portFailed report.
void TestQtSerialBinding::opensAPseudoTerminalAt9600() {
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    Recorder rec;
    QtSerialBinding port(&rec);
    port.setPortName(pty.path());
    QVERIFY2(port.open(), qPrintable(port.errorText()));
    QVERIFY(port.isOpen());
    QVERIFY(port.clearBuffers());
    QVERIFY(port.write(QByteArrayLiteral("PROGRAM")));
    QByteArray got;
    // QTRY_COMPARE evaluates its argument again on each poll, so got builds up across polls until
    // it holds the whole word.
    QTRY_COMPARE(got += pty.take(), QByteArrayLiteral("PROGRAM"));
    port.close();
    QVERIFY(!port.isOpen());
    QVERIFY(!port.write(QByteArrayLiteral("X")));
    QVERIFY(!port.clearBuffers());
    settle(50);
    QVERIFY(rec.failures.isEmpty());
}

// Below the threshold, bytes stay waiting in the binding: 4 and then 7 bytes are held, and the
// tenth byte sends all ten in one bytesReceived.
void TestQtSerialBinding::handsOverTheWholeBufferAtTheThreshold() {
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    Recorder rec;
    QtSerialBinding port(&rec);
    port.setPortName(pty.path());
    QVERIFY(port.open());
    port.setThreshold(10);
    pty.send("PROG");
    QTRY_COMPARE_WITH_TIMEOUT(port.bytesWaiting(), 4, ArrivalMs);
    QVERIFY(rec.received.isEmpty());
    pty.send("RAM");
    QTRY_COMPARE_WITH_TIMEOUT(port.bytesWaiting(), 7, ArrivalMs);
    QVERIFY(rec.received.isEmpty());
    pty.send("KV\x06");
    QTRY_COMPARE(rec.received.size(), 1);
    QCOMPARE(rec.received.first(), QByteArrayLiteral("PROGRAMKV\x06"));

    // More than the threshold in one go: all of it, once.
    rec.received.clear();
    // With threshold 2, eight bytes may come in several pieces, but every piece must meet the
    // threshold and the pieces must join to the full text.
    port.setThreshold(2);
    pty.send("ABCDEFGH");
    QTRY_COMPARE_WITH_TIMEOUT(rec.received.join(), QByteArrayLiteral("ABCDEFGH"), ArrivalMs);
    for (const QByteArray &b : rec.received)
        QVERIFY(b.size() >= 2);
}

// clearBuffers throws away the three waiting bytes, so the following five reach threshold 5 on
// their own and arrive without "xyz" in front.
void TestQtSerialBinding::clearBuffersDiscardsWaitingBytes() {
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    Recorder rec;
    QtSerialBinding port(&rec);
    port.setPortName(pty.path());
    QVERIFY(port.open());
    port.setThreshold(5);
    pty.send("xyz");
    QTRY_COMPARE_WITH_TIMEOUT(port.bytesWaiting(), 3, ArrivalMs);
    QVERIFY(port.clearBuffers());
    QCOMPARE(port.bytesWaiting(), 0);
    pty.send("12345");
    QTRY_COMPARE(rec.received.size(), 1);
    QCOMPARE(rec.received.first(), QByteArrayLiteral("12345"));
}

// The timer fires only once: no second tick comes during the next 80 ms, and stopTimer before it
// expires leaves the count at one.
void TestQtSerialBinding::timerTicksOnce() {
    Recorder rec;
    QtSerialBinding port(&rec);
    port.startTimer(20);
    QVERIFY(port.timerActive());
    QTRY_COMPARE(rec.ticks, 1);
    settle(80);
    QCOMPARE(rec.ticks, 1);
    port.startTimer(20);
    port.stopTimer();
    settle(80);
    QCOMPARE(rec.ticks, 1);
}

// Three kinds of name that cannot open: an empty one, a device path that does not exist and a port
// name the system does not know.
void TestQtSerialBinding::openFailures_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("no name") << "";
    QTest::newRow("missing device path") << "/dev/pts/does-not-exist";
    QTest::newRow("unknown port name") << "ttyNOSUCHPORT9";
}

void TestQtSerialBinding::openFailures() {
    QFETCH(QString, name);
    Recorder rec;
    QtSerialBinding port(&rec);
    port.setPortName(name);
    QVERIFY(!port.open());
    QVERIFY(!port.isOpen());
    QVERIFY(!port.errorText().isEmpty());
    settle(50);
    // A failed open is reported only through the return value and errorText; the listener's
    // portFailed stays silent.
    QVERIFY(rec.failures.isEmpty());
}

// While one binding has the device open, a second open of the same path fails, leaves the first
// open and reports nothing to either listener.
void TestQtSerialBinding::secondOpenOfTheSameDeviceFails() {
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    Recorder first, second;
    QtSerialBinding a(&first), b(&second);
    a.setPortName(pty.path());
    b.setPortName(pty.path());
    QVERIFY(a.open());
    QVERIFY(!b.open());
    settle(50);
    QVERIFY(a.isOpen());
    QVERIFY(first.failures.isEmpty());
    QVERIFY(second.failures.isEmpty());
}

void TestQtSerialBinding::farSideClosingIsReportedOnce() {
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    Recorder rec;
    QtSerialBinding port(&rec);
    port.setPortName(pty.path());
    QVERIFY(port.open());
    port.setThreshold(4);
    // A long timer is started so the test can check that losing the far side also stops it.
    port.startTimer(5000);
    pty.closeMaster();
    // Closing the master gives exactly one portFailed; the binding is then closed with its timer
    // stopped, and 300 ms more bring neither a second report nor a tick.
    QTRY_COMPARE(rec.failures.size(), 1);
    QVERIFY(!port.isOpen());
    QVERIFY(!port.timerActive());
    settle(300);
    QCOMPARE(rec.failures.size(), 1);
    QCOMPARE(rec.ticks, 0);
}

void TestQtSerialBinding::readThroughTheEngine() {
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    FakeRadio radio;
    // In the in-use bitmap at 0x3240, bit n-1 marks channel n, so 0x05 marks channels 1 and 3,
    // whose first units sit at (n-1)*32: 0x0000 and 0x0040.
    radio.memory.replace(0x3240, 1, "\x05"); // channels 1 and 3
    radio.memory.replace(0x0000, 4, QByteArray::fromHex("43012500"));
    radio.memory.replace(0x0040, 4, QByteArray::fromHex("44500000"));
    PtyRadio far(pty, radio);
    ProgramData data(binDir());
    data.portName = pty.path();
    FakeUser user;
    QtSerialBinding port;
    TransferEngine engine(data, port, user);
    user.engine = &engine;
    port.setListener(&engine);

    QVERIFY(engine.PrepareRead());
    QVERIFY(engine.StartRead());
    QTRY_VERIFY_WITH_TIMEOUT(!user.ended.isEmpty(), 20000);
    // The engine itself closes the port at the end and sends END exactly once, as the last checks
    // show.
    QCOMPARE(user.ended, (QList<QPair<int, bool>>{{1, true}}));
    QCOMPARE(data.image.bytes(0, 16), radio.unit(0));
    QCOMPARE(data.image.bytes(0x40, 16), radio.unit(0x40));
    QCOMPARE(data.channels[1].RxFreq, 430.125);
    QCOMPARE(data.channels[3].RxFreq, 445.0);
    QVERIFY(!port.isOpen());
    QCOMPARE(radio.requests.count("END"), 1);
}

void TestQtSerialBinding::unplugDuringATransfer() {
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    FakeRadio radio;
    PtyRadio far(pty, radio);
    // R3260 is a bitmap unit and is among the first units a read asks for, so the far side goes
    // away early in the main pass.
    far.unplugAt = [](const QString &request) { return request == "R3260"; };
    ProgramData data(binDir());
    data.portName = pty.path();
    FakeUser user;
    QtSerialBinding port;
    TransferEngine engine(data, port, user);
    user.engine = &engine;
    port.setListener(&engine);

    QVERIFY(engine.PrepareRead());
    QVERIFY(engine.StartRead());
    QTRY_VERIFY_WITH_TIMEOUT(!user.ended.isEmpty(), 20000);
    settle(300);
    QCOMPARE(user.ended, (QList<QPair<int, bool>>{{1, false}}));
    // With the port gone, the read ends at once with the failed-read text 2006 and asks no Retry
    // question.
    QCOMPARE(user.texts(), QStringList{data.language.LoadText(2006)});
    QCOMPARE(user.retryQuestions, 0);
    QVERIFY(!port.isOpen());
    QCOMPARE(engine.mode(), TransferEngine::Mode::None);
}

QTEST_GUILESS_MAIN(TestQtSerialBinding)
#include "tst_qtserialbinding.moc"
