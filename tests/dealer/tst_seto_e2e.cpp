/*
 * Runs the main window FrmMain end to end against a simulated radio process, RadioSimProcess, on
 * the device path it provides. Each test clicks the read or write command and checks the window's
 * fields, the requests the simulator logged and its memory dump. init gives each test a fresh
 * temporary directory, simulator and ModalAnswerer, which answers the window's message boxes.
 * window() puts the port into mysetup.ini and wraps each port the environment makes in a
 * RelayPort. run() clicks a command and waits up to 20 s for an Ok-only message box, which ends a
 * transfer. Faults come from the simulator's --fault and --link options.
 */
#include "FrmMain.h"
#include "IniFile.h"
#include "LimitedTextEdit.h"
#include "ModalAnswerer.h"
#include "RadioSimProcess.h"
#include "SetOSystem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace SetO;

namespace {

// A dealer block with every field filled.
QByteArray dealerBlock(const QByteArray &mcu, std::uint8_t fwMajor, std::uint8_t fwMinor,
                       std::uint8_t band, std::uint8_t flags) {
    // Unused bytes stay 0xFF. Text fields are zero-padded to their length, except the MCU field,
    // which is padded with 0xFF.
    QByteArray b(256, '\xFF');
    auto put = [&b](int offset, int length, const QByteArray &text) {
        for (int k = 0; k < length; ++k)
            b[offset + k] = k < text.size() ? text[k] : '\0';
    };
    put(0x00, 7, "MZ-402T");
    for (int k = 0; k < 4; ++k)
        b[0x07 + k] = k < mcu.size() ? mcu[k] : '\xFF';
    b[0x0B] = char(fwMajor);
    b[0x0C] = char(fwMinor);
    b[0x0D] = char(band);
    b[0x0E] = char(flags);
    b[0x0F] = char(0x5A);
    put(0x19, 4, "0086");
    put(0x20, 16, "2023010200000042");
    put(0x30, 16, "2023-01-02");
    put(0x40, 8, "01-1-E-1");
    put(0x48, 4, "U123");
    put(0x4C, 4, "9876");
    put(0x50, 16, "2024-03-04");
    put(0x60, 16, "DEALER-OLD");
    put(0x70, 16, "2023-05-06");
    put(0x80, 16, "2023-07-08");
    put(0x90, 16, "Old Seller");
    put(0xA0, 96, "Replaced the antenna");
    return b;
}

// The same write sequence as in the engine tests: two merge reads, six frames, END.
const QStringList WriteWire = {"WORKSET", "R3D00", "R3D40", "W3D00", "W3D40",
                               "W3D60",   "W3D70", "W3D80", "W3D90", "END"};

} // namespace

// The real port, with the reply timer's ticks counted on their way to the engine. Given a
// reply time, the reply timer runs that long whatever the engine asks for: the simulated
// radio answers at once, so that a time-out in a test that expects answers could only be a
// stall of this machine, never the radio's silence.
class RelayPort : public PortInterface, public PortListener {
public:
    explicit RelayPort(std::unique_ptr<PortInterface> port, int replyMs = 0)
        : m_port(std::move(port)), m_replyMs(replyMs) {}
    // Detaches the wrapped port from this relay before the relay is destroyed, so the port makes
    // no further calls into it.
    ~RelayPort() override { m_port->setListener(nullptr); }
    int ticks = 0;

    void setPortName(const QString &n) override { m_port->setPortName(n); }
    bool open() override { return m_port->open(); }
    void close() override { m_port->close(); }
    bool isOpen() const override { return m_port->isOpen(); }
    bool clearBuffers() override { return m_port->clearBuffers(); }
    bool write(const QByteArray &bytes) override { return m_port->write(bytes); }
    void setThreshold(int count) override { m_port->setThreshold(count); }
    // A positive reply time replaces whatever the engine asked for; with 0 the engine's own
    // time-out is used.
    void startTimer(int ms) override { m_port->startTimer(m_replyMs > 0 ? m_replyMs : ms); }
    void stopTimer() override { m_port->stopTimer(); }
    // The engine is kept as the real listener and the relay registers itself with the wrapped
    // port, so every tick passes through timerTick below and is counted.
    void setListener(PortListener *listener) override {
        m_engine = listener;
        m_port->setListener(listener ? this : nullptr);
    }

    void bytesReceived(const QByteArray &bytes) override { m_engine->bytesReceived(bytes); }
    void timerTick() override {
        ++ticks;
        m_engine->timerTick();
    }
    void portFailed(const QString &reason) override { m_engine->portFailed(reason); }

private:
    std::unique_ptr<PortInterface> m_port;
    int m_replyMs;
    PortListener *m_engine = nullptr;
};

// Far below the wait for a transfer's end in run().
constexpr int PatientReplyMs = 8000;

class TestSetOEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readShowsEveryField_data();
    void readShowsEveryField();
    void writeChangesOnlyTheWrittenFields();
    void bandQuestion_data();
    void bandQuestion();
    void otherModel_data();
    void otherModel();
    void silentRadio();
    void refusedFrameIsSentAgain();
    void radioVanishes();
    void portGone();

private:
    // The window, set up for the radio's device, or for `port` when given.
    std::unique_ptr<FrmMain> window(int language = 1, const QString &port = QString());
    // A name for the radio that goes when the radio goes: a device freed by a radio that
    // vanished can be handed to another test's radio at once, and must not be opened again.
    QString cable() const { return m_dir->filePath(QStringLiteral("cable")); }
    // Clicks the command and waits for the message that ends the transfer.
    QString run(QPushButton *command);
    // The requests of the last transfer.
    QStringList lastTransfer() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RadioSimProcess> m_radio;
    std::unique_ptr<ModalAnswerer> m_answer;
};

void TestSetOEndToEnd::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_radio = std::make_unique<RadioSimProcess>(m_dir->path());
    m_answer = std::make_unique<ModalAnswerer>();
}

void TestSetOEndToEnd::cleanup() {
    m_answer.reset();
    m_radio.reset();
    m_dir.reset();
}

std::unique_ptr<FrmMain> TestSetOEndToEnd::window(int language, const QString &port) {
    IniFile::Write(m_dir->filePath(QStringLiteral("mysetup.ini")), QStringLiteral("language"),
                   QStringLiteral("comPort"), port.isEmpty() ? m_radio->devicePath() : port);
    SetOEnvironment env = SystemEnvironment(m_dir->path(), language);
    // The original maker is captured by value, so the new makePort calls it rather than itself.
    env.makePort = [make = env.makePort] {
        return std::make_unique<RelayPort>(make(), PatientReplyMs);
    };
    auto w = std::make_unique<FrmMain>(std::move(env));
    w->show();
    return w;
}

// Only messages shown after the click count, so earlier ones cannot end the wait. An empty string
// means no ending message came within 20 s.
QString TestSetOEndToEnd::run(QPushButton *command) {
    const qsizetype before = m_answer->seen.size();
    command->click();
    QElapsedTimer t;
    t.start();
    // Messages that end a transfer; the band question does not.
    auto ended = [&] {
        for (qsizetype i = before; i < m_answer->seen.size(); ++i) {
            // The band question is shown with more than an Ok button, so only an Ok-only box
            // counts as the transfer's end.
            if (m_answer->seen[i].buttons == QMessageBox::Ok)
                return m_answer->seen[i].text;
        }
        return QString();
    };
    while (ended().isEmpty() && t.elapsed() < 20000)
        QTest::qWait(10);
    return ended();
}

QStringList TestSetOEndToEnd::lastTransfer() const {
    const QStringList all = m_radio->requests();
    // Everything from the last handshake on; the whole log if no handshake was recorded.
    const qsizetype start = all.lastIndexOf(QStringLiteral("WORKSET"));
    return start < 0 ? all : all.mid(start);
}

void TestSetOEndToEnd::readShowsEveryField_data() {
    QTest::addColumn<QByteArray>("mcu");
    QTest::addColumn<int>("fwMajor");
    QTest::addColumn<int>("fwMinor");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("mcuShown");
    QTest::addColumn<QString>("fwShown");
    QTest::addColumn<bool>("factory");
    QTest::addColumn<bool>("bandSet");
    QTest::addColumn<int>("baud");
    // 0xA5 sets factory mode only, 0x02 band set only, 0x03 both. The firmware bytes 0x0A, 0xFF
    // show as "VA.FF". A three-character MCU is shown without a dot.
    QTest::newRow("four-character MCU, V1.05, factory mode")
        << QByteArray("0105") << 0x01 << 0x05 << 0xA5 << "01.05"
        << "V1.05" << true << false << 0;
    QTest::newRow("three-character MCU, VA.FF, band set")
        << QByteArray("123") << 0x0A << 0xFF << 0x02 << "123"
        << "VA.FF" << false << true << 0;
    // Paced like a real line: echo and answer come in pieces.
    QTest::newRow("at 9600 baud") << QByteArray("0105") << 0x01 << 0x05 << 0x03 << "01.05"
                                  << "V1.05" << true << true << 9600;
}

void TestSetOEndToEnd::readShowsEveryField() {
    QFETCH(QByteArray, mcu);
    QFETCH(int, fwMajor);
    QFETCH(int, fwMinor);
    QFETCH(int, flags);
    QFETCH(QString, mcuShown);
    QFETCH(QString, fwShown);
    QFETCH(bool, factory);
    QFETCH(bool, bandSet);
    QFETCH(int, baud);
    QVERIFY(m_radio->start(
        RadioSimProcess::Image(dealerBlock(mcu, fwMajor, fwMinor, 4, std::uint8_t(flags))),
        {QStringLiteral("--baud"), QString::number(baud)}));
    auto w = window();
    QCOMPARE(w->Combo2->currentText(), m_radio->devicePath());

    QCOMPARE(run(w->Command1), QStringLiteral("Read Complete!"));
    QStringList wire{"WORKSET"};
    // Sixteen read requests, with four-digit upper-case hex addresses from R3D00 to R3DF0.
    for (int a = 0x3D00; a <= 0x3DF0; a += 16)
        wire << QStringLiteral("R%1").arg(a, 4, 16).toUpper();
    wire << "END";
    QCOMPARE(lastTransfer(), wire);

    QCOMPARE(w->Combo1[0]->currentText(), QStringLiteral("Talvora UHF"));
    // The band combo's index equals the band byte, 4 here.
    QCOMPARE(w->Combo1[1]->currentIndex(), 4);
    QCOMPARE(w->Check7->isChecked(), factory);
    QCOMPARE(w->Check8->isChecked(), bandSet);
    QCOMPARE(w->Text1[0]->text(), QStringLiteral("0086"));
    QCOMPARE(w->Text1[1]->text(), QStringLiteral("2023010200000042"));
    QCOMPARE(w->Text1[2]->text(), QStringLiteral("2023-01-02"));
    QCOMPARE(w->Text1[3]->text(), QStringLiteral("2024-03-04"));
    QCOMPARE(w->Text1_4->text(), QStringLiteral("Replaced the antenna"));
    QCOMPARE(w->Text1[5]->text(), mcuShown);
    QCOMPARE(w->Text1[13]->text(), fwShown);
    QCOMPARE(w->Text1[6]->text(), QStringLiteral("01-1-E-1"));
    QCOMPARE(w->Text1[7]->text(), QStringLiteral("U123"));
    QCOMPARE(w->Text1[8]->text(), QStringLiteral("DEALER-OLD"));
    QCOMPARE(w->Text1[9]->text(), QStringLiteral("2023-05-06"));
    QCOMPARE(w->Text1[10]->text(), QStringLiteral("2023-07-08"));
    QCOMPARE(w->Text1[11]->text(), QStringLiteral("Old Seller"));
    QCOMPARE(w->Text1[12]->text(), QStringLiteral("9876"));
    QCOMPARE(w->comm().transferMode(), ModComm::None);
}

void TestSetOEndToEnd::writeChangesOnlyTheWrittenFields() {
    // The radio's band is 3, so choosing index 3 below leaves the band unchanged and no band
    // question is asked.
    const QByteArray block = dealerBlock("0105", 1, 5, 3, 0xA5);
    const QByteArray image = RadioSimProcess::Image(block);
    QVERIFY(m_radio->start(image));
    auto w = window();

    // What the user types: the written fields, and read-only ones a write must not send.
    w->Combo1[1]->setCurrentIndex(3); // the radio's own band: no question
    w->Check8->setChecked(true);
    w->Check7->setChecked(false);
    w->Text1[12]->setText(QStringLiteral("12"));
    w->Text1[8]->setText(QStringLiteral("NEW-DEALER"));
    w->Text1[9]->setText(QStringLiteral("2025-01-01"));
    w->Text1[10]->setText(QStringLiteral("2025-02-02"));
    w->Text1[11]->setText(QStringLiteral("Sixteen chars!!!"));
    w->Text1[0]->setText(QStringLiteral("9999"));
    w->Text1[1]->setText(QStringLiteral("CHANGEDSERIAL"));
    w->Text1[6]->setText(QStringLiteral("XX"));
    w->Text1[7]->setText(QStringLiteral("UUUU"));
    w->Text1_4->setText(QStringLiteral("other description"));

    QCOMPARE(run(w->Command2), QStringLiteral("Write Complete!"));
    QCOMPARE(m_answer->texts().filter(QStringLiteral("Frequencys")).size(), 0);
    QCOMPARE(lastTransfer(), WriteWire);

    // The dealer block sits at 0x3D00 in the 16384-byte image, so field offsets here are 0x3D00
    // plus the block offsets.
    QByteArray expected = image;
    // The flags byte was 0xA5; turning band set on gives 0xA5 | 0x02 = 0xA7.
    expected[0x3D0E] = char(0xA7); // band set on; factory mode and the other bits as they were
    expected.replace(0x3D4C, 4, QByteArray("12\0\0", 4));
    auto put = [&expected](int address, const QByteArray &text) {
        expected.replace(address, 16, text.leftJustified(16, '\0'));
    };
    put(0x3D60, "NEW-DEALER");
    put(0x3D70, "2025-01-01");
    put(0x3D80, "2025-02-02");
    put(0x3D90, "Sixteen chars!!!");
    const QByteArray dump = m_radio->dump();
    QCOMPARE(dump.size(), 16384);
    for (int a = 0; a < 16384; ++a)
        QVERIFY2(dump[a] == expected[a], qPrintable(QString::number(a, 16)));
}

void TestSetOEndToEnd::bandQuestion_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("bandInRadio");
    QTest::newRow("Cancel writes the radio's own band back") << int(QMessageBox::Cancel) << 4;
    QTest::newRow("OK writes the chosen band") << int(QMessageBox::Ok) << 1;
}

// The radio holds band 4 and the window asks for band 1, so the write must ask before overwriting.
void TestSetOEndToEnd::bandQuestion() {
    QFETCH(int, button);
    QFETCH(int, bandInRadio);
    QVERIFY(m_radio->start(RadioSimProcess::Image(dealerBlock("0105", 1, 5, 4, 0x00))));
    auto w = window();
    w->Combo1[1]->setCurrentIndex(1);
    m_answer->policy = [button](const QString &text) {
        return text.startsWith(QLatin1String("Frequencys")) ? QMessageBox::StandardButton(button)
                                                            : QMessageBox::Ok;
    };
    QCOMPARE(run(w->Command2), QStringLiteral("Write Complete!"));
    QVERIFY(m_answer->texts().contains(QStringLiteral("Frequencys is different. Overwrite?")));
    // Cancel writes the radio's band 4 back and shows it in the combo; Ok writes 1.
    QCOMPARE(int(std::uint8_t(m_radio->dump()[0x3D0D])), bandInRadio);
    QCOMPARE(w->Combo1[1]->currentIndex(), bandInRadio);
}

void TestSetOEndToEnd::otherModel_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("message");
    QTest::newRow("read, English") << 1 << false << "Model Type Error!";
    QTest::newRow("read, Chinese") << 2 << false << "机型错误!";
    QTest::newRow("write") << 1 << true << "Model Type Error!";
}

void TestSetOEndToEnd::otherModel() {
    QFETCH(int, language);
    QFETCH(bool, write);
    QFETCH(QString, message);
    QByteArray block = dealerBlock("0105", 1, 5, 2, 0x00);
    block.replace(0, 7, QByteArray("MZ-999X"));
    const QByteArray image = RadioSimProcess::Image(block);
    QVERIFY(m_radio->start(image));
    auto w = window(language);
    const QString serialBefore = w->Text1[1]->text();
    QCOMPARE(run(write ? w->Command2 : w->Command1), message);
    // A write stops after its two merge reads and a read after the first one; both close with END
    // and leave the radio image unchanged.
    QCOMPARE(lastTransfer(), write ? (QStringList{"WORKSET", "R3D00", "R3D40", "END"})
                                   : (QStringList{"WORKSET", "R3D00", "END"}));
    QCOMPARE(w->Text1[1]->text(), serialBefore); // nothing shown from the other radio
    QCOMPARE(w->comm().transferMode(), ModComm::None);
    QCOMPARE(m_radio->dump(), image);
    // The next command runs normally.
    QCOMPARE(run(w->Command1), message);
}

void TestSetOEndToEnd::silentRadio() {
    QVERIFY(m_radio->start(RadioSimProcess::Image(dealerBlock("0105", 1, 5, 2, 0x00)),
                           {QStringLiteral("--fault"), QStringLiteral("no-handshake")}));
    IniFile::Write(m_dir->filePath(QStringLiteral("mysetup.ini")), QStringLiteral("language"),
                   QStringLiteral("comPort"), m_radio->devicePath());
    // The relay is built without a reply time, so the engine's own time-out applies and its ticks
    // can be counted.
    SetOEnvironment env = SystemEnvironment(m_dir->path(), 1);
    RelayPort *counted = nullptr;
    env.makePort = [&counted, make = env.makePort] {
        auto port = std::make_unique<RelayPort>(make());
        counted = port.get();
        return port;
    };
    auto w = std::make_unique<FrmMain>(std::move(env));
    w->show();
    QCOMPARE(run(w->Command1), QStringLiteral("Communication Error!"));
    // The radio never answers the handshake, so one reply time-out ends the read after WORKSET
    // alone.
    QCOMPARE(counted->ticks, 1); // only the reply time-out ends it
    QCOMPARE(w->comm().transferMode(), ModComm::None);
    QCOMPARE(lastTransfer(), QStringList{"WORKSET"});
}

void TestSetOEndToEnd::refusedFrameIsSentAgain() {
    // The radio refuses the frame for 0x3D60 once; the same frame goes again, and the write
    // completes with every block where it belongs.
    const QByteArray image = RadioSimProcess::Image(dealerBlock("0105", 1, 5, 2, 0x00));
    QVERIFY(m_radio->start(image, {QStringLiteral("--fault"), QStringLiteral("resend@6")}));
    auto w = window();
    w->Text1[8]->setText(QStringLiteral("D-60"));
    w->Text1[9]->setText(QStringLiteral("D-70"));
    QCOMPARE(run(w->Command2), QStringLiteral("Write Complete!"));
    QStringList expected = WriteWire;
    // The refused frame is sent a second time right after itself.
    expected.insert(6, QStringLiteral("W3D60"));
    const QStringList all = m_radio->requests();
    QCOMPARE(all.mid(all.lastIndexOf(QStringLiteral("WORKSET"))), expected);
    const QByteArray dump = m_radio->dump();
    QCOMPARE(dump.mid(0x3D60, 16), QByteArray("D-60").leftJustified(16, '\0'));
    QCOMPARE(dump.mid(0x3D70, 16), QByteArray("D-70").leftJustified(16, '\0'));
    // The first 0x40 bytes at 0x3D00 must match the radio's head block with band byte 0x0D equal
    // to 2.
    QCOMPARE(dump.mid(0x3D00, 0x60).left(0x40), image.mid(0x3D00, 0x40).replace(0x0D, 1, "\x02"));
}

void TestSetOEndToEnd::radioVanishes() {
    QVERIFY(m_radio->start(RadioSimProcess::Image(dealerBlock("0105", 1, 5, 2, 0x00)),
                           {QStringLiteral("--fault"), QStringLiteral("vanish@5"),
                            QStringLiteral("--link"), cable()}));
    // The window uses the link name, which disappears with the radio, so the device cannot be
    // opened again later.
    auto w = window(1, cable());
    QCOMPARE(run(w->Command1), QStringLiteral("Communication Error!"));
    QTest::qWait(700);
    // After the wait, the error is still the only message, so the failure was not reported a
    // second time.
    QCOMPARE(m_answer->seen.size(), 1); // reported once
    QCOMPARE(w->comm().transferMode(), ModComm::None);
    // The window stays usable: a second read cannot open the vanished device.
    QCOMPARE(run(w->Command1), QStringLiteral("Cannot Open Communication Port."));
}

void TestSetOEndToEnd::portGone() {
    QVERIFY(m_radio->start(RadioSimProcess::Image(dealerBlock("0105", 1, 5, 2, 0x00)),
                           {QStringLiteral("--link"), cable()}));
    auto w = window(1, cable());
    // The radio is stopped before the click, so its link name is gone and the write cannot open
    // the port.
    m_radio->stop();
    QCOMPARE(run(w->Command2), QStringLiteral("Cannot Open Communication Port."));
    QCOMPARE(w->comm().transferMode(), ModComm::None);
}

QTEST_MAIN(TestSetOEndToEnd)
#include "tst_seto_e2e.moc"
