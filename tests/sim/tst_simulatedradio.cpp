/*
 * Tests SimulatedRadio by calling feed(), which returns the echo of every byte it was given,
 * followed by any answer. Frame builds the requests and RadioPresets builds the memory images.
 * Most tests start from programmingRadio, which sends the handshake and clears the exchange log.
 * Before the handshake the radio only echoes; after it, the radio answers reads, identification
 * requests, writes and End. FaultPlan faults pick exchanges by 1-based number, or every exchange
 * when no number is given; store faults count written frames instead. takeExchanges returns the
 * log of exchanges and empties it.
 */
#include "Bands.h"
#include "ChannelCodec.h"
#include "DealerLayout.h"
#include "FaultPlan.h"
#include "Frame.h"
#include "RadioPresets.h"
#include "SettingsCodec.h"
#include "SimulatedRadio.h"
#include "TextHelpers.h"

#include <QTest>

using Kind = FaultPlan::Kind;

namespace {
// QByteArray::fromHex skips characters that are not hex digits, so the spaced byte strings below
// parse as written.
QByteArray hex(const char *h) {
    return QByteArray::fromHex(h);
}

// Feeds the bytes in pieces of the given size (0: all at once) and collects what comes back.
QByteArray feedInPieces(SimulatedRadio &radio, const QByteArray &bytes, int piece) {
    // A piece size of 0 or less feeds everything in one call.
    if (piece <= 0)
        return radio.feed(bytes);
    QByteArray out;
    // The last piece may be shorter; mid() clamps it at the end of the input.
    for (int i = 0; i < bytes.size(); i += piece)
        out += radio.feed(bytes.mid(i, piece));
    return out;
}

// The handshake puts the radio into programming mode, and clearing the log makes exchange counts
// in a test start after it.
SimulatedRadio programmingRadio(const MemoryImage &memory = MemoryImage()) {
    SimulatedRadio radio(memory);
    radio.feed(Frame::Handshake());
    radio.takeExchanges();
    return radio;
}

// 16 bytes is one unit, the amount one read answer or one write frame carries.
QByteArray unitOf(const MemoryImage &m, int address) {
    return m.bytes(address, 16);
}
} // namespace

class TestSimulatedRadio : public QObject {
    Q_OBJECT
private slots:
    void requestsAnswerBehindTheirEcho_data();
    void requestsAnswerBehindTheirEcho();
    void nothingButEchoOutsideProgrammingMode();
    void identificationComesFromTheDealerBlock();
    void writtenFramesAreStoredOnlyWhenSound_data();
    void writtenFramesAreStoredOnlyWhenSound();
    void endLeavesProgrammingMode();
    void factoryHandshakeAndDataFrameShareTheirFirstByte();
    void garbageIsEchoedAndSkipped();
    void aCutOffRequestCanBeDropped();
    void readsBeyondTheMemoryStaySilent();
    void faults_data();
    void faults();
    void faultsHitOnlyTheirExchanges();
    void resendNeverStores();
    void vanishedRadioTakesNothingMore();
    void lateAnswersAreHeldBack();
    void storeFaultsAcknowledgeButKeepOtherBytes_data();
    void storeFaultsAcknowledgeButKeepOtherBytes();
    void faultSpecs_data();
    void faultSpecs();
    void presetsDecodeToTheirTables_data();
    void presetsDecodeToTheirTables();
    void presetMemoryOutsideTheEncodedUnitsIsErased();
    void passwordAndModelLandInTheDealerBlock();
    void exchangesAreRecordedInOrder();
};

void TestSimulatedRadio::requestsAnswerBehindTheirEcho_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("piece");

    MemoryImage m = RadioPresets::Build(RadioPresets::Preset::Few, 2);
    // Golden: the dealer block's password unit of a radio without password, hand-computed.
    const QByteArray passwordUnit =
        hex("57 3D 40 10 30 36 2D 31 2D 45 2D 31 55 30 30 37 00 00 00 00");
    // The checksum is the low byte of the sum of every byte after the leading 0x57: 0x3D+0x40+0x10
    // = 141, the sixteen data bytes add 640, and 781 & 0xFF = 0x0D.
    const int sum = (0x3D + 0x40 + 0x10 + 0x30 + 0x36 + 0x2D + 0x31 + 0x2D + 0x45 + 0x2D + 0x31 +
                     0x55 + 0x30 + 0x30 + 0x37) &
                    0xFF;
    // A read answer is laid out like a write frame: 20 bytes, then the checksum and 0x06, 22 in
    // all.
    const QByteArray passwordReply = passwordUnit + char(sum) + char(0x06);
    const QByteArray written(16, char(0x5A));
    // Each row runs whole, byte by byte and in 3-byte pieces, so a request split across calls must
    // parse the same way.
    for (int piece : {0, 1, 3}) {
        const QByteArray p = QByteArray::number(piece);
        // Both handshakes are 7 bytes and get the same 3-byte answer.
        QTest::addRow("handshake/%d", piece) << Frame::Handshake() << hex("4B5606") << piece;
        QTest::addRow("factory handshake/%d", piece)
            << Frame::FactoryHandshake() << hex("4B5606") << piece;
        // The identification request is 1 byte and its answer 16.
        QTest::addRow("ident/%d", piece)
            << Frame::IdentRequest() << hex("49 4D 5A 2D 34 30 32 54 02 56 31 30 30 00 00 06")
            << piece;
        QTest::addRow("read password block/%d", piece)
            << Frame::ReadRequest(0x3D40) << passwordReply << piece;
        QTest::addRow("read VFO/%d", piece)
            << Frame::ReadRequest(0x1900) << Frame::DataFrame(0x1900, unitOf(m, 0x1900)) << piece;
        QTest::addRow("write/%d", piece) << Frame::DataFrame(0x3300, written) << hex("06") << piece;
        QTest::addRow("end/%d", piece) << Frame::End() << hex("06") << piece;
    }
}

void TestSimulatedRadio::requestsAnswerBehindTheirEcho() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    QFETCH(int, piece);
    SimulatedRadio radio = programmingRadio(RadioPresets::Build(RadioPresets::Preset::Few, 2));
    QCOMPARE(feedInPieces(radio, request, piece), request + answer);
    // A fully answered request leaves no bytes waiting.
    QVERIFY(!radio.hasPartialRequest());
}

void TestSimulatedRadio::nothingButEchoOutsideProgrammingMode() {
    SimulatedRadio radio(RadioPresets::Build(RadioPresets::Preset::Few, 2));
    // Without a handshake every request, including the write and End, is only echoed.
    for (const QByteArray &r : {Frame::IdentRequest(), Frame::ReadRequest(0x3240),
                                Frame::DataFrame(0x3300, QByteArray(16, 'A')), Frame::End()})
        QCOMPARE(radio.feed(r), r);
    QCOMPARE(radio.memory().at(0x3300), std::uint8_t('T')); // the write did not land
    QCOMPARE(radio.endCount(), 0);
}

void TestSimulatedRadio::identificationComesFromTheDealerBlock() {
    // The band given to Build is stored in the dealer block at 0x3D0D, and the identification
    // reports it.
    MemoryImage m = RadioPresets::Build(RadioPresets::Preset::Empty, 4);
    RadioPresets::SetModel(m, "MZ-40");
    SimulatedRadio radio(m, "V2");
    radio.feed(Frame::Handshake());
    const QByteArray rx = radio.feed(Frame::IdentRequest());
    const auto id = Frame::ParseIdentReply(rx, 1);
    QVERIFY(id);
    QCOMPARE(id->model, QStringLiteral("MZ-40"));
    QCOMPARE(id->band, 4);
    QCOMPARE(id->version, QStringLiteral("V2"));

    // A dealer tool changing the band changes what the radio reports.
    radio.feed(
        Frame::DataFrame(0x3D00, m.bytes(0x3D00, 13) + QByteArray(1, 1) + m.bytes(0x3D0E, 2)));
    QCOMPARE(Frame::ParseIdentReply(radio.feed(Frame::IdentRequest()), 1)->band, 1);
}

void TestSimulatedRadio::writtenFramesAreStoredOnlyWhenSound_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("stored");

    // In the 22-byte frame, byte 20 is the checksum and byte 21 the trailing 0x06. A rejected
    // frame is answered with 0x0A. A frame at 0x3FF8 runs past the end of memory and gets no
    // answer at all.
    const QByteArray data(16, char(0x42));
    const QByteArray good = Frame::DataFrame(0x0020, data);
    QByteArray badSum = good;
    badSum[20] = char(badSum[20] ^ 1);
    QByteArray noTrailer = good;
    noTrailer[21] = 0x07;
    QTest::newRow("sound") << good << hex("06") << true;
    QTest::newRow("wrong checksum") << badSum << hex("0A") << false;
    QTest::newRow("no trailing 0x06") << noTrailer << hex("0A") << false;
    QTest::newRow("beyond the memory") << Frame::DataFrame(0x3FF8, data) << QByteArray() << false;
}

void TestSimulatedRadio::writtenFramesAreStoredOnlyWhenSound() {
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, answer);
    QFETCH(bool, stored);
    MemoryImage before;
    // Memory filled with 0xFF makes any stored byte show, and comparing the whole image proves
    // that nothing else was stored either.
    before.fill(0xFF);
    SimulatedRadio radio = programmingRadio(before);
    QCOMPARE(radio.feed(frame), frame + answer);
    QCOMPARE(radio.memory().bytes(0x0020, 16) == QByteArray(16, char(0x42)), stored);
    if (!stored)
        QVERIFY(radio.memory() == before);
}

void TestSimulatedRadio::endLeavesProgrammingMode() {
    SimulatedRadio radio = programmingRadio();
    QVERIFY(radio.inProgrammingMode());
    QCOMPARE(radio.feed(Frame::End()), Frame::End() + hex("06"));
    QVERIFY(!radio.inProgrammingMode());
    QCOMPARE(radio.endCount(), 1);
    // A second transfer in the same run.
    QCOMPARE(radio.feed(Frame::Handshake()), Frame::Handshake() + hex("4B5606"));
    QCOMPARE(radio.feed(Frame::End()), Frame::End() + hex("06"));
    QCOMPARE(radio.endCount(), 2);
}

// The factory handshake and a data frame both start with W, so the radio must hold the first bytes
// until later ones decide which request it is.
void TestSimulatedRadio::factoryHandshakeAndDataFrameShareTheirFirstByte() {
    SimulatedRadio radio;
    QCOMPARE(radio.feed("W"), QByteArray("W"));
    QCOMPARE(radio.feed("ORK"), QByteArray("ORK"));
    QVERIFY(radio.hasPartialRequest());
    QCOMPARE(radio.feed("SET"), QByteArray("SET") + hex("4B5606"));
    // Now a data frame whose first bytes look like nothing special.
    const QByteArray frame = Frame::DataFrame(0x3D60, QByteArray(16, 'D'));
    // Fed byte by byte after the factory handshake, the frame must be acknowledged and stored,
    // which shows that the factory handshake also opened programming mode.
    QCOMPARE(feedInPieces(radio, frame, 1), frame + hex("06"));
    QCOMPARE(radio.memory().bytes(0x3D60, 16), QByteArray(16, 'D'));
}

void TestSimulatedRadio::garbageIsEchoedAndSkipped() {
    SimulatedRadio radio;
    // No R or W in the noise: those start requests of a fixed length.
    const QByteArray noise = hex("00 FF 13") + "PX" + "EN" + "Q" + "PP";
    const QByteArray in = noise + Frame::Handshake();
    QCOMPARE(radio.feed(in), in + hex("4B5606"));
    QVERIFY(radio.inProgrammingMode());
    // Skipped noise is not logged; only the handshake is.
    const auto ex = radio.takeExchanges();
    QCOMPARE(ex.size(), 1);
    QCOMPARE(ex.first().kind, SimulatedRadio::Request::Handshake);
}

void TestSimulatedRadio::aCutOffRequestCanBeDropped() {
    SimulatedRadio radio = programmingRadio(RadioPresets::Build(RadioPresets::Preset::Few, 2));
    // The first 2 of the 4 bytes of a read request for 0x3240 are held back as a partial request.
    QCOMPARE(radio.feed("R\x32"), QByteArray("R\x32"));
    QVERIFY(radio.hasPartialRequest());
    // Without dropping them, the held bytes would be joined with the next request's bytes.
    radio.dropPartialRequest();
    const QByteArray req = Frame::ReadRequest(0x3240);
    const QByteArray rx = radio.feed(req);
    QVERIFY(Frame::IsDataFrame(rx, 4, 0x3240));
    QCOMPARE(rx.left(4), req);
}

void TestSimulatedRadio::readsBeyondTheMemoryStaySilent() {
    SimulatedRadio radio = programmingRadio();
    // The second argument asks for 16 bytes from 0x3FF8, past the end of memory, so only the echo
    // comes back.
    const QByteArray req = Frame::ReadRequest(0x3FF8, 16);
    QCOMPARE(radio.feed(req), req);
    // The last unit is still there.
    QVERIFY(Frame::IsDataFrame(radio.feed(Frame::ReadRequest(0x3FF0)), 4, 0x3FF0));
}

void TestSimulatedRadio::faults_data() {
    QTest::addColumn<QString>("faultText");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("echoLength");
    QTest::addColumn<QByteArray>("expectedAnswer"); // after the echo; "?" when checked below

    // echoLength is the request's own size: read 4, identification 1, write 22, End 3, handshake
    // 7.
    const QByteArray read = Frame::ReadRequest(0x3340);
    const QByteArray unit = Frame::DataFrame(0x3340, QByteArray(16, char(0x11)));
    QByteArray badSum = unit;
    // XOR with 0x5A changes the checksum byte but no other byte.
    badSum[20] = char(badSum[20] ^ 0x5A);
    const QByteArray write = Frame::DataFrame(0x0000, QByteArray(16, char(0x22)));
    // The rows show each fault's effect. none-answer gives silence. bad-checksum spoils data
    // answers but not acknowledgements. short drops the last byte, so a 1-byte acknowledgement
    // vanishes. extra adds a zero byte. resend answers a write with 0x0A. silent-end and
    // no-handshake give silence. "none" changes nothing.
    QTest::newRow("none-answer read") << "none-answer" << read << 4 << QByteArray();
    QTest::newRow("none-answer ident")
        << "none-answer" << Frame::IdentRequest() << 1 << QByteArray();
    QTest::newRow("bad-checksum read") << "bad-checksum" << read << 4 << badSum;
    QTest::newRow("bad-checksum leaves acks alone") << "bad-checksum" << write << 22 << hex("06");
    QTest::newRow("short read") << "short" << read << 4 << unit.left(21);
    QTest::newRow("short ack") << "short" << write << 22 << QByteArray();
    QTest::newRow("extra read") << "extra" << read << 4 << unit + QByteArray(1, '\0');
    QTest::newRow("extra ack") << "extra" << write << 22 << hex("06 00");
    QTest::newRow("resend") << "resend" << write << 22 << hex("0A");
    QTest::newRow("silent-end") << "silent-end" << Frame::End() << 3 << QByteArray();
    QTest::newRow("no-handshake") << "no-handshake" << Frame::Handshake() << 7 << QByteArray();
    QTest::newRow("none") << "none" << read << 4 << unit;
}

void TestSimulatedRadio::faults() {
    QFETCH(QString, faultText);
    QFETCH(QByteArray, request);
    QFETCH(int, echoLength);
    QFETCH(QByteArray, expectedAnswer);
    MemoryImage m;
    // A known unit at 0x3340, so the expected read answer can be built directly.
    m.setBytes(0x3340, QByteArray(16, char(0x11)));
    SimulatedRadio radio(m);
    radio.feed(Frame::Handshake()); // exchange 1 is the handshake; faults below hit every one
    FaultPlan plan;
    // Every row's text must parse, since the result is dereferenced without a check.
    plan.add(*FaultPlan::Parse(faultText));
    radio.setFaults(plan);
    const QByteArray rx = radio.feed(request);
    QCOMPARE(rx.left(echoLength), request);
    QCOMPARE(rx.mid(echoLength), expectedAnswer);
}

void TestSimulatedRadio::faultsHitOnlyTheirExchanges() {
    SimulatedRadio radio(RadioPresets::Build(RadioPresets::Preset::Few, 2));
    FaultPlan plan;
    plan.add(*FaultPlan::Parse("none-answer@2,4"));
    radio.setFaults(plan);
    // 10 = 7 echoed + 3 answer; 17 = 1 + 16; 4 is a read echo only; 26 = 4 + 22. A retry is a new
    // exchange, which is why exchange 5 is answered.
    QCOMPARE(radio.feed(Frame::Handshake()).size(), 10);         // 1
    QCOMPARE(radio.feed(Frame::IdentRequest()).size(), 1);       // 2: silent
    QCOMPARE(radio.feed(Frame::IdentRequest()).size(), 17);      // 3: the retry is answered
    QCOMPARE(radio.feed(Frame::ReadRequest(0x3D40)).size(), 4);  // 4: silent
    QCOMPARE(radio.feed(Frame::ReadRequest(0x3D40)).size(), 26); // 5
    QCOMPARE(radio.exchangeCount(), 5);
}

void TestSimulatedRadio::resendNeverStores() {
    SimulatedRadio radio;
    FaultPlan plan;
    // Exchange 2 is the first write: it is refused with 0x0A and not stored. The repeat is
    // exchange 3, so it is acknowledged and stored.
    plan.add(*FaultPlan::Parse("resend@2"));
    radio.setFaults(plan);
    radio.feed(Frame::Handshake());
    const QByteArray frame = Frame::DataFrame(0x0100, QByteArray(16, char(0x33)));
    // mid(22) skips the echo of the 22-byte frame.
    QCOMPARE(radio.feed(frame).mid(22), hex("0A"));
    QCOMPARE(radio.memory().at(0x0100), std::uint8_t(0));
    QCOMPARE(radio.feed(frame).mid(22), hex("06"));
    QCOMPARE(radio.memory().at(0x0100), std::uint8_t(0x33));
}

void TestSimulatedRadio::vanishedRadioTakesNothingMore() {
    SimulatedRadio radio;
    FaultPlan plan;
    // Once exchange 2 has passed, the radio is gone: not even the echo comes back.
    plan.add(*FaultPlan::Parse("vanish@2"));
    radio.setFaults(plan);
    radio.feed(Frame::Handshake());
    radio.feed(Frame::IdentRequest());
    QVERIFY(radio.vanished());
    QCOMPARE(radio.feed(Frame::Handshake()), QByteArray());
}

void TestSimulatedRadio::lateAnswersAreHeldBack() {
    SimulatedRadio radio;
    FaultPlan plan;
    // The answer to exchange 2 is kept out of feed() and handed out once by takeLateBytes. The
    // memory starts at zero, so the unit read back is all zeros.
    plan.add(*FaultPlan::Parse("late@2"));
    radio.setFaults(plan);
    radio.feed(Frame::Handshake());
    const QByteArray req = Frame::ReadRequest(0x0010);
    QCOMPARE(radio.feed(req), req);
    QCOMPARE(radio.takeLateBytes(), Frame::DataFrame(0x0010, QByteArray(16, '\0')));
    QVERIFY(radio.takeLateBytes().isEmpty());
    QCOMPARE(radio.feed(req).size(), 26); // the repeated request is answered in time
}

void TestSimulatedRadio::storeFaultsAcknowledgeButKeepOtherBytes_data() {
    QTest::addColumn<QString>("faultText");
    QTest::addColumn<QByteArray>("secondUnitHolds");

    // store-corrupt stores the unit with its first byte changed from 0x42 to 0x43; store-none
    // stores nothing, leaving 0xFF. Either way the frame is acknowledged normally.
    QByteArray altered(16, char(0x42));
    altered[0] = char(0x43);
    QTest::newRow("corrupt") << "store-corrupt@2" << altered;
    QTest::newRow("none") << "store-none@2" << QByteArray(16, char(0xFF));
}

// The fault counts written frames, not exchanges: a read in between does not move it.
void TestSimulatedRadio::storeFaultsAcknowledgeButKeepOtherBytes() {
    QFETCH(QString, faultText);
    QFETCH(QByteArray, secondUnitHolds);
    MemoryImage before;
    before.fill(0xFF);
    SimulatedRadio radio = programmingRadio(before);
    FaultPlan plan;
    plan.add(*FaultPlan::Parse(faultText));
    radio.setFaults(plan);
    const QByteArray data(16, char(0x42));
    const QByteArray ack = hex("06");
    for (int address : {0x0000, 0x0010, 0x0020}) {
        radio.feed(Frame::ReadRequest(address));
        const QByteArray frame = Frame::DataFrame(address, data);
        QCOMPARE(radio.feed(frame), frame + ack);
    }
    // writeCount counts the three written frames, not the reads between them.
    QCOMPARE(radio.writeCount(), 3);
    QCOMPARE(unitOf(radio.memory(), 0x0000), data);
    QCOMPARE(unitOf(radio.memory(), 0x0010), secondUnitHolds);
    QCOMPARE(unitOf(radio.memory(), 0x0020), data);
}

void TestSimulatedRadio::faultSpecs_data() {
    QTest::addColumn<QString>("faultText");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("exchanges");

    // A fault text is a kind name in any case, optionally followed by @ and comma-separated
    // exchange numbers from 1 up; without a number list it holds an empty list, meaning every
    // exchange.
    QTest::newRow("every time") << "short" << true << int(Kind::Short) << QList<int>{};
    QTest::newRow("one") << "vanish@12" << true << int(Kind::Vanish) << QList<int>{12};
    QTest::newRow("two") << "bad-checksum@1,7" << true << int(Kind::BadChecksum)
                         << QList<int>{1, 7};
    QTest::newRow("upper case") << "SILENT-END" << true << int(Kind::SilentEnd) << QList<int>{};
    QTest::newRow("store corrupt")
        << "store-corrupt@3" << true << int(Kind::StoreCorrupt) << QList<int>{3};
    QTest::newRow("store none") << "store-none" << true << int(Kind::StoreNone) << QList<int>{};
    // An unknown name, a zero, an empty number or a non-number gives no plan and a non-empty error
    // text.
    QTest::newRow("unknown") << "explode" << false << 0 << QList<int>{};
    QTest::newRow("zero") << "short@0" << false << 0 << QList<int>{};
    QTest::newRow("empty number") << "short@" << false << 0 << QList<int>{};
    QTest::newRow("text number") << "extra@x" << false << 0 << QList<int>{};
}

void TestSimulatedRadio::faultSpecs() {
    QFETCH(QString, faultText);
    QFETCH(bool, valid);
    QFETCH(int, kind);
    QFETCH(QList<int>, exchanges);
    QString error;
    const auto parsed = FaultPlan::Parse(faultText, &error);
    QCOMPARE(bool(parsed), valid);
    if (!valid) {
        QVERIFY(!error.isEmpty());
        return;
    }
    QCOMPARE(parsed->size(), 1);
    QCOMPARE(int(parsed->first().kind), kind);
    QCOMPARE(parsed->first().exchanges, exchanges);
    // "none" is a valid text that yields an empty plan.
    QVERIFY(FaultPlan::Parse("none")->isEmpty());
}

void TestSimulatedRadio::presetsDecodeToTheirTables_data() {
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("used");
    QTest::newRow("empty") << int(RadioPresets::Preset::Empty) << 2 << 0;
    QTest::newRow("few") << int(RadioPresets::Preset::Few) << 2 << 5;
    QTest::newRow("full band 2") << int(RadioPresets::Preset::Full) << 2 << 199;
    QTest::newRow("full band 5") << int(RadioPresets::Preset::Full) << 5 << 199;
}

void TestSimulatedRadio::presetsDecodeToTheirTables() {
    QFETCH(int, preset);
    QFETCH(int, band);
    QFETCH(int, used);
    const auto p = RadioPresets::Preset(preset);
    const MemoryImage m = RadioPresets::Build(p, band);
    // Value-initialized, so slots that the decoder does not fill hold zeros.
    ChannelTable decoded{};
    DecodeChannels(m, decoded);
    QCOMPARE(CountUsedChannels(decoded), used);
    const ChannelTable expected = RadioPresets::Channels(p, band);
    const auto limits = Bands::ParseBandLimits(Bands::BandText(band));
    for (int i = 0; i < ChannelCount; ++i) {
        if (expected[i].Used != 1)
            continue;
        const FreData &e = expected[i], &d = decoded[i];
        QVERIFY2(d.Used == 1, qPrintable(QString::number(i)));
        // Frequencies are compared as formatted text, and the transmit frequency through TxFromRx,
        // so a different shift and offset that give the same transmit frequency still pass.
        QCOMPARE(FormatRxFreq(d.RxFreq), FormatRxFreq(e.RxFreq));
        QCOMPARE(TxFromRx(d.ShiftDir, d.Offset, d.RxFreq),
                 TxFromRx(e.ShiftDir, e.Offset, e.RxFreq));
        // Decoded receive frequencies must lie within the band's limits; the band text must parse,
        // since the result is dereferenced.
        QVERIFY(d.RxFreq >= limits->rxLow && d.RxFreq <= limits->rxHigh);
        // The first channel decodes with ScanAdd 1 whatever the preset says.
        QCOMPARE(d.ScanAdd, i == 0 ? std::int16_t(1) : e.ScanAdd);
        QCOMPARE(d.Bandwidth, e.Bandwidth);
        QCOMPARE(d.Power, e.Power);
        QCOMPARE(d.TxDcs, e.TxDcs);
        QCOMPARE(d.RxDcs, e.RxDcs);
        QCOMPARE(d.RxCtcss, e.RxCtcss);
        QCOMPARE(d.BusyLock, e.BusyLock);
        // Names stop at the first blank on decode, as the radio shows them.
        QCOMPARE(TrimText(d.ChName.raw()), TrimText(e.ChName.raw()));
    }
    OptionData o;
    DecodeSettings(m, o);
    const OptionData s = RadioPresets::Settings(p);
    QCOMPARE(TrimText(o.PowerOnText.raw()), TrimText(s.PowerOnText.raw()));
    QCOMPARE(o.SpeakerVolume, s.SpeakerVolume);
    QCOMPARE(o.FunctionLock, s.FunctionLock);
    QCOMPARE(o.ScanInfo, s.ScanInfo);
}

void TestSimulatedRadio::presetMemoryOutsideTheEncodedUnitsIsErased() {
    const MemoryImage m = RadioPresets::Build(RadioPresets::Preset::Few, 2);
    // Channel slots are 32 bytes each, so channel 4 starts at 3 * 32 = 96; Few leaves it unused
    // and erased to 0xFF.
    QCOMPARE(m.at(3 * 32), std::uint8_t(0xFF)); // channel 4's slot: not in use
    QCOMPARE(m.at(0x18E0), std::uint8_t(0xFF)); // never written by any encoder
    // One bit per channel from 0x3240: 0x07 sets bits 0 to 2. Channel 199 is bit 198 = 24 * 8 + 6,
    // that is 0x40 at 0x3240 + 24 = 0x3258.
    QCOMPARE(m.at(0x3240), std::uint8_t(0x07)); // channels 1..3
    QCOMPARE(m.at(0x3258), std::uint8_t(0x40)); // channel 199
    QCOMPARE(m.at(0x3D00), std::uint8_t('M'));
    // The band byte of the dealer block, 2 as passed to Build.
    QCOMPARE(m.at(0x3D0D), std::uint8_t(2));
}

void TestSimulatedRadio::passwordAndModelLandInTheDealerBlock() {
    MemoryImage m = RadioPresets::Build(RadioPresets::Preset::Empty, 2);
    RadioPresets::SetPassword(m, "7Q");
    // The password sits at offset 12 of the dealer unit at 0x3D40, padded with zeros to 4 bytes.
    QCOMPARE(m.bytes(0x3D4C, 4), QByteArray("7Q\0\0", 4));
    QCOMPARE(Frame::PasswordOf(m.bytes(0x3D40, 16)), QStringLiteral("7Q"));
    // A model text longer than 7 characters is cut to its first 7.
    RadioPresets::SetModel(m, "ABCDEFGHIJ");
    QCOMPARE(m.bytes(0x3D00, 7), QByteArray("ABCDEFG"));
    QCOMPARE(TrimText(DecodeDealerBlock(m).RadioModelText), QStringLiteral("ABCDEFG"));
}

void TestSimulatedRadio::exchangesAreRecordedInOrder() {
    SimulatedRadio radio;
    FaultPlan plan;
    plan.add(*FaultPlan::Parse("silent-end"));
    radio.setFaults(plan);
    // Three requests in one call are each logged as their own exchange, numbered from 1 in the
    // order they arrived.
    radio.feed(Frame::Handshake() + Frame::ReadRequest(0x0000) + Frame::End());
    const auto ex = radio.takeExchanges();
    QCOMPARE(ex.size(), 3);
    QCOMPARE(ex[0].index, 1);
    QCOMPARE(ex[1].kind, SimulatedRadio::Request::Read);
    QCOMPARE(ex[1].answer.size(), 22);
    QCOMPARE(ex[2].kind, SimulatedRadio::Request::End);
    // The silent-end fault leaves End without an answer and marks that exchange as faulted.
    QVERIFY(ex[2].answer.isEmpty());
    QVERIFY(ex[2].faulted);
    // Taking the exchanges empties the log.
    QVERIFY(radio.takeExchanges().isEmpty());
}

QTEST_APPLESS_MAIN(TestSimulatedRadio)
#include "tst_simulatedradio.moc"
