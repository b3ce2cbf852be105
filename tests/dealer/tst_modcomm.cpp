/*
 * Tests the dealer-block transfer engine ModComm through an EngineHarness that plays the port, the
 * radio and the user, one request at a time. Each test fills the simulated radio's 256-byte block
 * with fillRadio, starts a read or write, and pumps the radio's replies. It then checks the
 * requests on the wire against ReadWire or WriteWire, the receive thresholds and reply timer, the
 * messages the user got, and the engine's buffer and parsed DealerInfo. Faults are injected
 * through radio.override, which replaces the reply to the nth request (1-based): one 0x0A byte
 * refuses it, an empty reply leaves it unanswered, or a crafted frame is sent. Direct calls to
 * bytesReceived, timerTick and portFailed drive the engine outside the harness loop.
 */
#include "DealerBlock.h"
#include "EngineHarness.h"

#include <QTest>

using SetO::DealerMessage;
using SetO::ModComm;

Q_DECLARE_METATYPE(SetO::DealerMessage)

namespace {

// A full read: the handshake, 16 reads of 16 bytes from 0x3D00 to 0x3DF0, which cover the 256-byte
// block, then END. That is 18 requests, so exchange 18 in the tests is END.
const QStringList ReadWire = {"WORKSET", "R3D00", "R3D10", "R3D20", "R3D30", "R3D40",
                              "R3D50",   "R3D60", "R3D70", "R3D80", "R3D90", "R3DA0",
                              "R3DB0",   "R3DC0", "R3DD0", "R3DE0", "R3DF0", "END"};
// A write first reads the two blocks it merges into, 0x3D00 and 0x3D40. It then sends six frames,
// 0x3D00, 0x3D40 and 0x3D60 to 0x3D90. Exchange 4 is W3D00 and exchange 10 is END.
const QStringList WriteWire = {"WORKSET", "R3D00", "R3D40", "W3D00", "W3D40",
                               "W3D60",   "W3D70", "W3D80", "W3D90", "END"};

// A radio whose dealer block has every field filled, in both blocks the write merges into.
void fillRadio(DealerRadio &r) {
    r.setText(0x00, 7, "MZ-402T");
    r.setText(0x07, 4, "0105");
    // Firmware major and minor bytes; readTransfer expects them shown as "V1.05".
    r.block[0x0B] = 0x01;
    r.block[0x0C] = 0x05;
    r.block[0x0D] = 4;
    // 0xA5 has bit 0 (factory mode) set and bit 1 (band set) clear; writeTransfer expects 0xA5 |
    // 0x02 = 0xA7 once band set is turned on.
    r.block[0x0E] = 0xA5; // factory mode on, band set off, other bits set
    r.block[0x0F] = 0x3C;
    r.setText(0x19, 4, "0086");
    r.setText(0x20, 16, "2023010200000042");
    r.setText(0x30, 16, "2023-01-02");
    r.setText(0x40, 8, "01-1-E-1");
    r.setText(0x48, 4, "U123");
    r.setText(0x4C, 4, "9876");
    r.setText(0x50, 16, "2024-03-04");
    r.setText(0x60, 16, "DEALER-OLD");
    r.setText(0x70, 16, "2023-05-06");
    r.setText(0x80, 16, "2023-07-08");
    r.setText(0x90, 16, "Old Seller");
    // 96 bytes from 0xA0 run to the block's last byte, 0xFF.
    r.setText(0xA0, 96, "Replaced the antenna");
}

} // namespace

// QTest runs each slot as a test, and a slot named X_data supplies the rows that slot X runs once
// per row.
class TestModComm : public QObject {
    Q_OBJECT
private slots:
    void readTransfer_data();
    void readTransfer();
    void readOtherModel_data();
    void readOtherModel();
    void writeTransfer();
    void writeFirstReplyGoesToHead();
    void resendRepeatsTheRefusedRequest_data();
    void resendRepeatsTheRefusedRequest();
    void resendAnyNumberOfTimes();
    void timeout_data();
    void timeout();
    void idleTickShowsNothing();
    void malformedReply_data();
    void malformedReply();
    void handshakeBytesInsideADataFrame();
    void accumulatorNeverOverflows();
    void oversizedFrameStaysInsideTheBlock();
    void frameForAnotherAddress();
    void portCannotOpen_data();
    void portCannotOpen();
    void writeToPortFails();
    void portVanishesMidTransfer();
    void secondCommandStartsOver();
    void transferEndsDuringTheBandQuestion();
    void lateBytesAfterTheEnd();
};

// The chunk sizes are 0 for whole replies, or 1, 3 and 7 bytes per delivery, so the engine must
// assemble a frame from several bytesReceived calls.
void TestModComm::readTransfer_data() {
    QTest::addColumn<int>("chunk");
    QTest::newRow("whole replies") << 0;
    QTest::newRow("one byte at a time") << 1;
    QTest::newRow("pieces of three") << 3;
    QTest::newRow("echo of the handshake apart") << 7;
}

void TestModComm::readTransfer() {
    QFETCH(int, chunk);
    EngineHarness h;
    h.chunk = chunk;
    fillRadio(h.radio);
    h.engine.StartRead(QStringLiteral("ttyS7"));
    QCOMPARE(h.port.portName, QStringLiteral("ttyS7"));
    QCOMPARE(h.engine.transferMode(), ModComm::Read);
    // Straight after StartRead the engine is waiting for the handshake reply (state 1) and has not
    // yet touched the radio.
    QCOMPARE(h.engine.readState(), 1);
    h.pump();

    QCOMPARE(h.wire(), ReadWire);
    // Expected thresholds: 1 while the handshake is answered, 26 for each of the 16 read replies,
    // 4 for the END reply.
    QList<int> thresholds{1};
    for (int k = 0; k < 16; ++k)
        thresholds << 26;
    thresholds << 4;
    QCOMPARE(h.port.thresholds, thresholds);
    QCOMPARE(h.port.timerMs, 500);
    QCOMPARE(h.user.messages, QList<DealerMessage>{DealerMessage::ReadComplete});
    QCOMPARE(h.user.shown.size(), 1);
    QCOMPARE(h.engine.transferMode(), ModComm::None);
    // Once a transfer ends, the address returns to 0x3CF0, one 16-byte block below 0x3D00, the
    // same value idleTickShowsNothing sees before any transfer.
    QCOMPARE(h.engine.currentAddress(), 0x3CF0);
    QVERIFY(!h.port.opened);
    QVERIFY(!h.port.timerRunning);

    const DealerInfo &d = h.user.shown.first();
    QCOMPARE(d, h.engine.info());
    QCOMPARE(d.RadioModelText, QStringLiteral("MZ-402T"));
    // The four MCU characters "0105" are shown with a dot after the second one, and the bytes
    // 0x01, 0x05 become "V1.05".
    QCOMPARE(d.McuVersion, QStringLiteral("01.05"));
    QCOMPARE(d.FwVersion, QStringLiteral("V1.05"));
    QCOMPARE(d.BandCode, 4);
    // From flags byte 0xA5: bit 0 gives FactoryMode 1, clear bit 1 gives BandSet 0.
    QCOMPARE(d.FactoryMode, 1);
    QCOMPARE(d.BandSet, 0);
    QCOMPARE(d.AreaCode, QStringLiteral("0086"));
    QCOMPARE(d.SerialNumber, QStringLiteral("2023010200000042"));
    QCOMPARE(d.ProductDate, QStringLiteral("2023-01-02"));
    QCOMPARE(d.ManufactureCode, QStringLiteral("01-1-E-1"));
    QCOMPARE(d.UserCode, QStringLiteral("U123"));
    QCOMPARE(d.ProgramPassword, QStringLiteral("9876"));
    QCOMPARE(d.MaintainDate, QStringLiteral("2024-03-04"));
    QCOMPARE(d.DealerCode, QStringLiteral("DEALER-OLD"));
    QCOMPARE(d.StockDate, QStringLiteral("2023-05-06"));
    QCOMPARE(d.SellDate, QStringLiteral("2023-07-08"));
    QCOMPARE(d.Seller, QStringLiteral("Old Seller"));
    QCOMPARE(d.Description, QStringLiteral("Replaced the antenna"));
    for (int k = 0; k < 256; ++k)
        QCOMPARE(h.engine.block()[k], h.radio.block[k]);
}

// The model text sits in the first 7 bytes. "MZ-402" differs from "MZ-402T" because of its zero
// seventh byte, and the erased row fills the whole block with 0xFF.
void TestModComm::readOtherModel_data() {
    QTest::addColumn<QByteArray>("model");
    QTest::newRow("other model") << QByteArray("MZ-999X");
    QTest::newRow("shorter text") << QByteArray("MZ-402");
    QTest::newRow("erased") << QByteArray();
}

void TestModComm::readOtherModel() {
    QFETCH(QByteArray, model);
    EngineHarness h;
    fillRadio(h.radio);
    if (model.isEmpty())
        h.radio.block.fill(0xFF);
    else
        h.radio.setText(0, 7, model);
    h.engine.StartRead(QStringLiteral("ttyS0"));
    h.pump();
    // The model is checked on the first block's reply, so the read stops there and closes with
    // END.
    QCOMPARE(h.wire(), (QStringList{"WORKSET", "R3D00", "END"}));
    QCOMPARE(h.user.messages, QList<DealerMessage>{DealerMessage::ModelTypeError});
    QVERIFY(h.user.shown.isEmpty());
    QVERIFY(!h.port.opened);
    // The transfer is over: a tick afterwards says nothing, and the next read runs normally.
    QCOMPARE(h.engine.transferMode(), ModComm::None);
    // A tick after the failed read must not raise a second message, and a following read on the
    // same engine must complete.
    h.engine.timerTick();
    QCOMPARE(h.user.messages.size(), 1);
    fillRadio(h.radio);
    h.engine.StartRead(QStringLiteral("ttyS0"));
    h.pump();
    QCOMPARE(h.user.messages.last(), DealerMessage::ReadComplete);
}

// Every screen field differs from the radio's, so the check of the final block shows which fields
// a write sends and which it takes from the radio.
void TestModComm::writeTransfer() {
    EngineHarness h;
    fillRadio(h.radio);
    const auto before = h.radio.block;

    // What the screen holds: every field different from the radio, the read-only ones too.
    DealerInfo &screen = h.engine.info();
    screen.RadioModelText = "XX-1";
    screen.McuVersion = "99.99";
    screen.FwVersion = "V9.99";
    screen.BandCode = 1;
    screen.FactoryMode = 0;
    screen.BandSet = 1;
    screen.AreaCode = "1111";
    screen.SerialNumber = "SERIALCHANGED";
    screen.ProductDate = "PD";
    screen.ManufactureCode = "MC";
    screen.UserCode = "UC";
    // The trailing spaces of "12  " reach the radio as zero bytes, as the expected password bytes
    // below show.
    screen.ProgramPassword = "12  ";
    screen.MaintainDate = "MD";
    screen.DealerCode = "NEWDEALER";
    screen.StockDate = "2024-01-01";
    screen.SellDate = "2024-02-02";
    screen.Seller = "Sixteen chars!!!";
    screen.Description = "changed";
    // onCollect runs when the engine asks the user for the screen values; it changes the band to 3
    // at that point.
    h.user.onCollect = [](DealerInfo &info) { info.BandCode = 3; };

    h.engine.StartWrite(QStringLiteral("ttyS1"));
    h.pump();

    QCOMPARE(h.wire(), WriteWire);
    // Thresholds are 1 for the handshake, 26 for each of the two merge reads, 23 for each of the
    // six written frames and 4 for END.
    QCOMPARE(h.port.thresholds, (QList<int>{1, 26, 26, 23, 23, 23, 23, 23, 23, 4}));
    QCOMPARE(h.user.messages, QList<DealerMessage>{DealerMessage::WriteComplete});
    QCOMPARE(h.user.collects, 1);
    // DealerInfo already holds the radio's band 4, read from block 0x3D00, when the user is asked;
    // the 1 typed on the screen has been replaced.
    QCOMPARE(h.user.bandAtCollect, 4); // the radio's band, read just before
    QVERIFY(h.user.shown.isEmpty());
    QCOMPARE(h.engine.transferMode(), ModComm::None);
    QCOMPARE(h.engine.currentAddress(), 0x3CF0);
    QVERIFY(!h.port.opened);

    // Expected result: the radio's own block except for the band byte, the flags byte, the
    // password and the four 16-byte dealer fields, each zero-padded.
    auto expected = before;
    expected[0x0D] = 3;
    expected[0x0E] = 0xA7; // band set on; factory mode and the other bits as the radio had them
    const QByteArray pw("12\0\0", 4);
    for (int k = 0; k < 4; ++k)
        expected[0x4C + k] = std::uint8_t(pw[k]);
    auto put = [&expected](int offset, const QByteArray &text) {
        for (int k = 0; k < 16; ++k)
            expected[offset + k] = k < text.size() ? std::uint8_t(text[k]) : 0;
    };
    put(0x60, "NEWDEALER");
    put(0x70, "2024-01-01");
    put(0x80, "2024-02-02");
    put(0x90, "Sixteen chars!!!");
    for (int k = 0; k < 256; ++k)
        QVERIFY2(h.radio.block[k] == expected[k], qPrintable(QString::number(k, 16)));
}

// Exchange 2 is the R3D00 request; its reply carries the head bytes but the address 0x3D20.
void TestModComm::writeFirstReplyGoesToHead() {
    // The reply to the write's first read request is the head block, whatever address the
    // frame carries; the band code comes from it.
    EngineHarness h;
    fillRadio(h.radio);
    h.radio.override = [&h](int n, const QByteArray &) -> std::optional<QByteArray> {
        if (n == 2)
            return Frame::DataFrame(0x3D20, h.radio.bytes(0, 16));
        return std::nullopt;
    };
    h.engine.StartWrite(QStringLiteral("p"));
    h.pump();
    QCOMPARE(h.wire(), WriteWire);
    QCOMPARE(h.user.bandAtCollect, 4);
    // Had the frame's address been used, the head bytes would have landed at offset 0x20; the
    // engine's block keeps 0 there.
    QCOMPARE(h.engine.block()[0x20], std::uint8_t(0)); // never read, never written
}

// The exchange column gives the 1-based request that receives a single 0x0A byte in place of its
// normal reply.
void TestModComm::resendRepeatsTheRefusedRequest_data() {
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("exchange");
    // A resend request in answer to a read request stays below the receive threshold of a
    // data frame and ends as a time-out; every other request can be refused.
    QTest::newRow("read: handshake") << false << 1;
    QTest::newRow("read: END") << false << 18;
    QTest::newRow("write: handshake") << true << 1;
    QTest::newRow("write: frame 0x3D00") << true << 4;
    QTest::newRow("write: frame 0x3D40") << true << 5;
    QTest::newRow("write: frame 0x3D90") << true << 9;
    QTest::newRow("write: END") << true << 10;
}

// The refused request must be sent once more, byte for byte, right after itself, and the transfer
// must still finish.
void TestModComm::resendRepeatsTheRefusedRequest() {
    QFETCH(bool, write);
    QFETCH(int, exchange);
    EngineHarness h;
    fillRadio(h.radio);
    h.radio.override = [exchange](int n, const QByteArray &) -> std::optional<QByteArray> {
        if (n == exchange)
            return QByteArray(1, '\x0A');
        return std::nullopt;
    };
    h.user.onCollect = [](DealerInfo &info) { info.DealerCode = "D2"; };
    write ? h.engine.StartWrite("p") : h.engine.StartRead("p");
    h.pump();

    QStringList expected = write ? WriteWire : ReadWire;
    // With the refused request at wire index exchange - 1, a copy of it is expected at index
    // exchange.
    expected.insert(exchange, expected.at(exchange - 1));
    QCOMPARE(h.wire(), expected);
    QCOMPARE(h.port.written.at(exchange), h.port.written.at(exchange - 1));
    QCOMPARE(h.user.messages, QList<DealerMessage>{write ? DealerMessage::WriteComplete
                                                         : DealerMessage::ReadComplete});
    // The radio holds the onCollect value "D2", zero-padded, at 0x60, so a repeated frame still
    // writes its block.
    if (write)
        QCOMPARE(h.radio.bytes(0x60, 3), QByteArray("D2\0", 3));
}

// Write requests start with 'W' followed by the two address bytes; only the frame for 0x3D60 is
// refused, five times.
void TestModComm::resendAnyNumberOfTimes() {
    EngineHarness h;
    fillRadio(h.radio);
    int refusals = 0;
    h.radio.override = [&refusals](int, const QByteArray &req) -> std::optional<QByteArray> {
        if (req.startsWith("W\x3D\x60") && refusals < 5) {
            ++refusals;
            return QByteArray(1, '\x0A');
        }
        return std::nullopt;
    };
    h.engine.StartWrite("p");
    h.pump();
    QCOMPARE(refusals, 5);
    // Five refusals plus the accepted send put W3D60 on the wire six times.
    QCOMPARE(h.wire().count(QStringLiteral("W3D60")), 6);
    QCOMPARE(h.user.messages, QList<DealerMessage>{DealerMessage::WriteComplete});
}

// The silentExchange column gives the 1-based request that receives an empty reply.
void TestModComm::timeout_data() {
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("silentExchange");
    // Which request the message names: its step, block, place and count of blocks.
    QTest::addColumn<int>("step");
    QTest::addColumn<QList<int>>("block");
    using Step = ModComm::Unanswered::Step;
    QTest::newRow("read: handshake") << false << 1 << int(Step::Handshake) << QList<int>{0, 0, 0};
    QTest::newRow("read: block 0x3D00")
        << false << 2 << int(Step::Identification) << QList<int>{0, 0, 0};
    QTest::newRow("read: block 0x3D80")
        << false << 10 << int(Step::Block) << QList<int>{0x3D80, 9, 16};
    QTest::newRow("read: END") << false << 18 << int(Step::None) << QList<int>{0, 0, 0};
    QTest::newRow("write: reading 0x3D00")
        << true << 2 << int(Step::Identification) << QList<int>{0, 0, 0};
    QTest::newRow("write: reading 0x3D40")
        << true << 3 << int(Step::PasswordBlock) << QList<int>{0, 0, 0};
    QTest::newRow("write: frame 0x3D00")
        << true << 4 << int(Step::BlockAck) << QList<int>{0x3D00, 1, 6};
    QTest::newRow("write: frame 0x3D60")
        << true << 6 << int(Step::BlockAck) << QList<int>{0x3D60, 3, 6};
    QTest::newRow("write: frame 0x3D90")
        << true << 9 << int(Step::BlockAck) << QList<int>{0x3D90, 6, 6};
    QTest::newRow("write: END") << true << 10 << int(Step::None) << QList<int>{0, 0, 0};
}

// An unanswered request leaves the engine waiting with the timer running; a single tick ends the
// transfer with a communication error and records the step it was on in unanswered().
void TestModComm::timeout() {
    QFETCH(bool, write);
    QFETCH(int, silentExchange);
    EngineHarness h;
    fillRadio(h.radio);
    h.radio.override = [silentExchange](int n, const QByteArray &) -> std::optional<QByteArray> {
        if (n == silentExchange)
            return QByteArray();
        return std::nullopt;
    };
    write ? h.engine.StartWrite("p") : h.engine.StartRead("p");
    h.pump();
    // Nothing goes out after the silent request, so the number of requests written equals its
    // exchange number.
    QCOMPARE(h.port.written.size(), silentExchange);
    QVERIFY(h.user.messages.isEmpty());
    QVERIFY(h.port.timerRunning);

    h.engine.timerTick();
    QCOMPARE(h.user.messages, QList<DealerMessage>{DealerMessage::CommunicationError});
    QCOMPARE(h.engine.transferMode(), ModComm::None);
    QVERIFY(!h.port.opened);
    QVERIFY(!h.port.timerRunning);
    QVERIFY(h.user.shown.isEmpty());
    QFETCH(int, step);
    QFETCH(QList<int>, block);
    const ModComm::Unanswered &u = h.engine.unanswered();
    QCOMPARE(int(u.step), step);
    QCOMPARE((QList<int>{u.address, u.place, u.count}), block);
    // At exchange 10 the eight blocks 0x3D00 to 0x3D70 had arrived, 8 × 16 = 0x80 bytes, and the
    // time-out leaves them in the buffer.
    if (!write && silentExchange == 10) {
        // The buffer keeps what was received.
        for (int k = 0; k < 0x80; ++k)
            QCOMPARE(h.engine.block()[k], h.radio.block[k]);
    }
}

// With no transfer running, a tick or a port failure must stay silent and leave the address at its
// starting value.
void TestModComm::idleTickShowsNothing() {
    EngineHarness h;
    h.engine.timerTick();
    h.engine.portFailed(QStringLiteral("gone"));
    QVERIFY(h.user.messages.isEmpty());
    QCOMPARE(h.engine.currentAddress(), 0x3CF0);
}

// The rows assume a 22-byte frame: 'W', two address bytes, a length byte, 16 data bytes, the
// checksum at index 20 and 0x06 at index 21. Each row breaks one of these.
void TestModComm::malformedReply_data() {
    QTest::addColumn<QByteArray>("reply");
    QByteArray good = Frame::DataFrame(0x3D00, QByteArray("MZ-402T\0\0\0\0\0\0\0\0\0", 16));
    QByteArray badSum = good;
    badSum[20] = char(badSum[20] + 1);
    QByteArray noAck = good;
    noAck[21] = 0x07;
    QByteArray notW = good;
    notW[0] = 'X';
    QTest::newRow("wrong checksum") << badSum;
    QTest::newRow("one byte extra") << QByteArray(good + '\x06');
    QTest::newRow("one byte short") << good.left(21);
    QTest::newRow("no trailing 0x06") << noAck;
    QTest::newRow("wrong first byte") << notW;
    // Two 0x0A bytes are not taken as a resend request.
    QTest::newRow("resend with a byte too many") << QByteArray("\x0A\x0A");
}

void TestModComm::malformedReply() {
    QFETCH(QByteArray, reply);
    EngineHarness h;
    fillRadio(h.radio);
    h.radio.override = [&reply](int n, const QByteArray &) -> std::optional<QByteArray> {
        if (n == 2)
            return reply;
        return std::nullopt;
    };
    h.engine.StartRead("p");
    h.pump();
    // A malformed reply is neither accepted nor rejected at once. The read stays in state 3 with
    // no further request until the timer tick reports a communication error.
    QCOMPARE(h.wire(), (QStringList{"WORKSET", "R3D00"}));
    QCOMPARE(h.engine.readState(), 3);
    QVERIFY(h.user.messages.isEmpty());
    h.engine.timerTick();
    QCOMPARE(h.user.messages, QList<DealerMessage>{DealerMessage::CommunicationError});
}

// The checksum is the low byte of the sum of the address bytes, the length 0x10 and the 16 data
// bytes. Adding 0x56 - (sum & 0xFF) to byte 0x4B, the last byte of the "U123" field, makes that
// low byte 0x56 ('V').
void TestModComm::handshakeBytesInsideADataFrame() {
    // A block whose last data byte is 'K' and whose checksum happens to be 'V' ends in the
    // same three bytes as the handshake acknowledgement; it must still be taken as data.
    EngineHarness h;
    fillRadio(h.radio);
    h.radio.setText(0x4C, 4, "ABCK");
    int sum = 0x3D + 0x40 + 0x10;
    for (int k = 0; k < 16; ++k)
        sum += h.radio.block[0x40 + k];
    h.radio.block[0x4B] = std::uint8_t(h.radio.block[0x4B] + (0x56 - (sum & 0xFF)));
    QCOMPARE(Frame::DataFrame(0x3D40, h.radio.bytes(0x40, 16)).right(3), QByteArray("KV\x06"));

    h.engine.StartRead("p");
    h.pump();
    QCOMPARE(h.wire(), ReadWire);
    QCOMPARE(h.engine.info().ProgramPassword, QStringLiteral("ABCK"));
    for (int k = 0; k < 256; ++k)
        QCOMPARE(h.engine.block()[k], h.radio.block[k]);

    // The same block in a write's merge read goes back to the radio as it was.
    const auto before = h.radio.block;
    h.engine.StartWrite("p");
    h.pump();
    QCOMPARE(h.user.messages.last(), DealerMessage::WriteComplete);
    for (int k = 0x40; k < 0x4C; ++k)
        QCOMPARE(h.radio.block[k], before[k]);
}

// The first StartRead sends only the handshake; the 60 + 41 = 101 bytes of noise are at least
// AccumulatorSize, so they fill it.
void TestModComm::accumulatorNeverOverflows() {
    EngineHarness h;
    h.engine.StartRead("p");
    // During the handshake every byte counts; noise fills the accumulator to its end.
    h.engine.bytesReceived(QByteArray(60, 'x'));
    h.engine.bytesReceived(QByteArray(41, 'y'));
    QCOMPARE(h.engine.accumulatedCount(), ModComm::AccumulatorSize);
    // Bytes beyond its end are dropped and the reply is not taken as an acknowledgement.
    h.engine.bytesReceived(QByteArrayLiteral("KV\x06"));
    QCOMPARE(h.engine.accumulatedCount(), ModComm::AccumulatorSize);
    // The acknowledgement was dropped, so the engine stays on the handshake and writes no read
    // request.
    QCOMPARE(h.engine.readState(), 1);
    QCOMPARE(h.port.written.size(), 1);

    // A single reply longer than the accumulator, ending like the acknowledgement.
    h.engine.StartRead("p");
    h.engine.bytesReceived(QByteArray(150, 'z') + "KV\x06");
    QCOMPARE(h.engine.accumulatedCount(), ModComm::AccumulatorSize);
    QCOMPARE(h.engine.readState(), 1);
    h.engine.timerTick();
    QCOMPARE(h.user.messages, QList<DealerMessage>{DealerMessage::CommunicationError});
}

// Exchange 17 is R3DF0, the sixteenth block read (0x3D00 + 15 × 16). Its reply carries 64 data
// bytes, but only the 16 bytes 0xF0 to 0xFF may be written.
void TestModComm::oversizedFrameStaysInsideTheBlock() {
    // A well-formed frame for the last block whose length byte promises 64 data bytes.
    EngineHarness h;
    fillRadio(h.radio);
    h.radio.override = [](int n, const QByteArray &) -> std::optional<QByteArray> {
        if (n == 17)
            return Frame::DataFrame(0x3DF0, QByteArray(64, 'Q'));
        return std::nullopt;
    };
    h.engine.StartRead("p");
    h.pump();
    QCOMPARE(h.wire(), ReadWire);
    QCOMPARE(h.user.messages, QList<DealerMessage>{DealerMessage::ReadComplete});
    for (int k = 0xF0; k < 0x100; ++k)
        QCOMPARE(h.engine.block()[k], std::uint8_t('Q'));
    for (int k = 0; k < 0xF0; ++k)
        QCOMPARE(h.engine.block()[k], h.radio.block[k]);
}

// Exchange 3 (R3D10) is answered with data for 0x3DA0 and exchange 4 (R3D20) with data for 0x1230.
void TestModComm::frameForAnotherAddress() {
    // The address is not compared with the request: a frame for another block of the dealer
    // block is stored there, one outside it is not stored; the read goes on either way.
    EngineHarness h;
    fillRadio(h.radio);
    h.radio.override = [](int n, const QByteArray &) -> std::optional<QByteArray> {
        if (n == 3) // request for 0x3D10
            return Frame::DataFrame(0x3DA0, QByteArray(16, 'A'));
        if (n == 4) // request for 0x3D20
            return Frame::DataFrame(0x1230, QByteArray(16, 'B'));
        return std::nullopt;
    };
    // The buffer is filled with 0x55 before the read; blocks that never arrive keep that marker.
    h.engine.block().fill(0x55);
    h.engine.StartRead("p");
    h.pump();
    QCOMPARE(h.wire(), ReadWire);
    QCOMPARE(h.engine.block()[0x10], std::uint8_t(0x55)); // never arrived
    QCOMPARE(h.engine.block()[0x20], std::uint8_t(0x55));
    // Offset 0xA0 first got the 'A' bytes from exchange 3, then the radio's own bytes from
    // exchange 12, R3DA0.
    QCOMPARE(h.engine.block()[0xA0], h.radio.block[0xA0]); // overwritten by its own request
    QCOMPARE(h.user.messages, QList<DealerMessage>{DealerMessage::ReadComplete});
}

// An empty port name fails even when opening would succeed; a named port fails when open() is
// refused.
void TestModComm::portCannotOpen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opens");
    QTest::newRow("no port configured") << QString() << true;
    QTest::newRow("port refuses") << QStringLiteral("ttyS9") << false;
}

void TestModComm::portCannotOpen() {
    QFETCH(QString, name);
    QFETCH(bool, opens);
    EngineHarness h;
    h.port.openSucceeds = opens;
    h.engine.StartWrite(name);
    QCOMPARE(h.user.messages, QList<DealerMessage>{DealerMessage::CannotOpenPort});
    QCOMPARE(h.engine.transferMode(), ModComm::None);
    QVERIFY(h.port.written.isEmpty());
    QVERIFY(!h.port.timerRunning);
}

// StartRead has already sent the handshake, so making writes fail afterwards makes the first read
// request the failed write.
void TestModComm::writeToPortFails() {
    EngineHarness h;
    fillRadio(h.radio);
    h.engine.StartRead("p");
    h.port.writeSucceeds = false;
    h.pump(); // the handshake went out; the first read request cannot
    QCOMPARE(h.user.messages, QList<DealerMessage>{DealerMessage::CommunicationError});
    QCOMPARE(h.engine.transferMode(), ModComm::None);
    QVERIFY(!h.port.opened);
    QVERIFY(!h.port.timerRunning);
}

// After a port failure mid-read, one error is reported and the port closed; a second failure and a
// tick add nothing.
void TestModComm::portVanishesMidTransfer() {
    EngineHarness h;
    fillRadio(h.radio);
    h.engine.StartRead("p");
    h.pump(3);
    h.engine.portFailed(QStringLiteral("device gone"));
    QCOMPARE(h.user.messages, QList<DealerMessage>{DealerMessage::CommunicationError});
    QVERIFY(!h.port.opened);
    h.engine.portFailed(QStringLiteral("device gone"));
    h.engine.timerTick();
    QCOMPARE(h.user.messages.size(), 1);
}

// The read has answered five exchanges, the handshake and four reads, and is waiting in state 4
// when the write is started on another port.
void TestModComm::secondCommandStartsOver() {
    EngineHarness h;
    fillRadio(h.radio);
    h.engine.StartRead("p");
    h.pump(5);
    QCOMPARE(h.engine.readState(), 4);
    h.engine.StartWrite("q");
    QCOMPARE(h.engine.transferMode(), ModComm::Write);
    QCOMPARE(h.engine.writeState(), 1);
    // The new command resets the address and reopens the port under the new name: two opens in
    // all.
    QCOMPARE(h.engine.currentAddress(), 0x3CF0);
    QCOMPARE(h.port.portName, QStringLiteral("q"));
    QCOMPARE(h.port.openCount, 2);
    // Six requests went out for the abandoned read (WORKSET and R3D00 to R3D40), the last
    // unanswered. Pumping resumes at the write's handshake, so the write's wire starts at index 6.
    h.answered = int(h.port.written.size()) - 1;
    h.pump();
    QCOMPARE(h.wire().mid(6), WriteWire);
    QCOMPARE(h.user.messages, QList<DealerMessage>{DealerMessage::WriteComplete});
}

// onCollect runs after the second merge read, so a port failure there must stop the write before
// any frame is sent.
void TestModComm::transferEndsDuringTheBandQuestion() {
    EngineHarness h;
    fillRadio(h.radio);
    const auto before = h.radio.block;
    h.user.onCollect = [&h](DealerInfo &) { h.engine.portFailed(QStringLiteral("gone")); };
    h.engine.StartWrite("p");
    h.pump();
    QCOMPARE(h.wire(), (QStringList{"WORKSET", "R3D00", "R3D40"}));
    QCOMPARE(h.user.messages, QList<DealerMessage>{DealerMessage::CommunicationError});
    QVERIFY(h.radio.block == before);
}

// After the read is complete, a stray acknowledgement, an END reply and a data frame must change
// neither the info nor the buffer, nor add a message.
void TestModComm::lateBytesAfterTheEnd() {
    EngineHarness h;
    fillRadio(h.radio);
    h.engine.StartRead("p");
    h.pump();
    const DealerInfo info = h.engine.info();
    h.engine.bytesReceived(QByteArray(1, '\x06'));
    h.engine.bytesReceived(QByteArray("END\x06"));
    h.engine.bytesReceived(Frame::DataFrame(0x3D00, QByteArray(16, 'Z')));
    QCOMPARE(h.engine.info(), info);
    QCOMPARE(h.engine.block()[0], std::uint8_t('M'));
    QCOMPARE(h.user.messages.size(), 1);
}

QTEST_GUILESS_MAIN(TestModComm)
#include "tst_modcomm.moc"
