/*
 * Checks the byte-level frames of the radio link against hand-written bytes: the requests Frame
 * builds, the 8-bit checksum, the recognisers that classify a received buffer, and the parsers for
 * the identification reply, the password bytes and a data frame's payload. Each recogniser takes
 * the whole received buffer and the length of the echo of what was sent, which it skips before
 * reading the reply. Every recogniser runs on every recogniser row, so a reply claimed by two of
 * them, or a near miss claimed by any, fails the row. Identity rows also rebuild the reply with
 * IdentReply, so parsing and building must agree on the layout.
 */
#include "Frame.h"

#include <QTest>

namespace {
// Turns hex text into bytes, which keeps the frames below readable.
QByteArray hex(const char *h) {
    return QByteArray::fromHex(h);
}

// Hand-written replies, echo first. Data frames for 0x3D40 and 0x0020 with sixteen zero
// bytes: checksums 0x3D + 0x40 + 0x10 = 0x8D and 0x00 + 0x20 + 0x10 = 0x30.
const char *const ReadEcho3D40 = "523d4010";
// Layout: lead byte, address high byte then low, length 0x10, sixteen data bytes, checksum, then
// 0x06, which makes twenty-two bytes, the echo length the ack rows use.
const char *const Frame3D40 = "573d4010"
                              "00000000000000000000000000000000"
                              "8d06";
// A read request is the same four-byte head with no data: lead byte, address high then low, length
// 0x10.
const char *const ReadEcho0020 = "52002010";
const char *const Frame0020 = "57002010"
                              "00000000000000000000000000000000"
                              "3006";
} // namespace

class TestFrame : public QObject {
    Q_OBJECT
private slots:
    void requests_data();
    void requests();
    void checksum_data();
    void checksum();
    void recognisers_data();
    void recognisers();
    void identity_data();
    void identity();
    void password_data();
    void password();
    void dataOf();
};

void TestFrame::requests_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("bytes");
    // Fixed command frames are compared whole; the read and data rows show the address goes high
    // byte first, e.g. 0x3FF0 as 3f f0.
    QTest::newRow("handshake") << Frame::Handshake() << hex("50524f4752414d");
    QTest::newRow("factory handshake") << Frame::FactoryHandshake() << hex("574f524b534554");
    QTest::newRow("identification") << Frame::IdentRequest() << hex("02");
    QTest::newRow("end") << Frame::End() << hex("454e44");
    QTest::newRow("read 0x3D40") << Frame::ReadRequest(0x3D40) << hex("523d4010");
    QTest::newRow("read 0x0000") << Frame::ReadRequest(0x0000) << hex("52000010");
    QTest::newRow("read 0x3FF0") << Frame::ReadRequest(0x3FF0) << hex("523ff010");
    QTest::newRow("data 0x3D40 zeros")
        << Frame::DataFrame(0x3D40, QByteArray(16, '\0')) << hex(Frame3D40);
    // 0x19 + 0x00 + 0x10 + 0x43 = 0x6C, the byte just before the closing 0x06.
    QTest::newRow("data 0x1900") << Frame::DataFrame(0x1900,
                                                     hex("43000000000000000000000000000000"))
                                 << hex("57190010"
                                        "43000000000000000000000000000000"
                                        "6c06");
    QTest::newRow("data 0x3FF0 all 0xFF") << Frame::DataFrame(0x3FF0, QByteArray(16, '\xFF'))
                                          << hex("573ff010"
                                                 "ffffffffffffffffffffffffffffffff"
                                                 "2f06");
}

void TestFrame::requests() {
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, bytes);
    QCOMPARE(frame.toHex(), bytes.toHex());
}

void TestFrame::checksum_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("sum");
    QTest::newRow("0x3D40 zeros") << 0x3D40 << QByteArray(16, '\0') << 0x8D;
    // With zero data the sum is only address bytes and length: 0x00 + 0x00 + 0x10 = 0x10.
    QTest::newRow("0x0000 zeros") << 0x0000 << QByteArray(16, '\0') << 0x10;
    // 0x3F + 0xF0 + 0x10 + 16 * 0xFF = 0x112F
    QTest::newRow("wraps to 8 bits") << 0x3FF0 << QByteArray(16, '\xFF') << 0x2F;
    // Data bytes 1 to 16 add up to 136, so the sum is 0x01 + 0x00 + 0x10 + 136 = 153 (0x99), below
    // the 8-bit wrap.
    QTest::newRow("counting bytes")
        << 0x0100 << hex("0102030405060708090a0b0c0d0e0f10") << (0x01 + 0x00 + 0x10 + 136) % 256;
}

void TestFrame::checksum() {
    QFETCH(int, address);
    QFETCH(QByteArray, data);
    QFETCH(int, sum);
    QCOMPARE(int(Frame::Checksum(address, data)), sum);
}

// Every recogniser against every reply: exactly one (or none) may claim it.
void TestFrame::recognisers_data() {
    QTest::addColumn<QByteArray>("rx");
    // How many leading bytes of rx echo what was sent: 22 after a data frame, 4 after a read
    // request, 7 after the handshake, 3 after the end command, 1 after the identification request.
    QTest::addColumn<int>("echo");
    QTest::addColumn<int>("address");  // the unit the data-frame test expects
    QTest::addColumn<QString>("kind"); // ack, resend, kv, ident, password, data, or none

    const QByteArray frameEcho = hex(Frame0020);
    // An identification reply behind its one-byte echo: 17 bytes, the last being the 0x06 that the
    // no-0x06 row replaces.
    const QByteArray ident = hex("02") + QByteArray("I") + QByteArray("MZ-402T") + hex("02") +
                             QByteArray("V100") + hex("000006");

    // An ack is exactly one 0x06 after the echo; an empty remainder, a second 0x06 or another byte
    // such as 0x15 is no ack.
    QTest::newRow("ack") << frameEcho + hex("06") << 22 << 0x20 << "ack";
    QTest::newRow("ack, short (echo only)") << frameEcho << 22 << 0x20 << "none";
    QTest::newRow("ack, long") << frameEcho + hex("0606") << 22 << 0x20 << "none";
    QTest::newRow("resend") << frameEcho + hex("0a") << 22 << 0x20 << "resend";
    QTest::newRow("other single byte") << frameEcho + hex("15") << 22 << 0x20 << "none";
    QTest::newRow("END ack") << hex("454e4406") << 3 << 0 << "ack";
    // The handshake is acknowledged by two fixed bytes and 0x06; a changed second byte, a missing
    // 0x06 or an extra byte is refused.
    QTest::newRow("handshake ack") << hex("50524f4752414d4b5606") << 7 << 0 << "kv";
    QTest::newRow("handshake ack, short") << hex("50524f4752414d4b56") << 7 << 0 << "none";
    QTest::newRow("handshake ack, long") << hex("50524f4752414d4b560600") << 7 << 0 << "none";
    QTest::newRow("handshake ack, wrong letters")
        << hex("50524f4752414d4b5706") << 7 << 0 << "none";
    QTest::newRow("identification") << ident << 1 << 0 << "ident";
    QTest::newRow("identification, short") << ident.chopped(1) << 1 << 0 << "none";
    QTest::newRow("identification, long") << ident + hex("00") << 1 << 0 << "none";
    // Index 1 is the reply's lead byte, just after the one-byte echo.
    QTest::newRow("identification, wrong lead")
        << QByteArray(ident).replace(1, 1, "J") << 1 << 0 << "none";
    // Index 16 is the last byte, where the 0x06 must be.
    QTest::newRow("identification, no 0x06")
        << QByteArray(ident).replace(16, 1, hex("00")) << 1 << 0 << "none";
    // A data frame for 0x3D40 is taken as the password block whatever address the data test
    // expects; when that address is 0x3D40 too, the data recogniser claims it as well.
    QTest::newRow("password block")
        << hex(ReadEcho3D40) + hex(Frame3D40) << 4 << 0x20 << "password";
    QTest::newRow("password block, also data for 0x3D40")
        << hex(ReadEcho3D40) + hex(Frame3D40) << 4 << 0x3D40 << "password+data";
    // Length byte 0x11, seventeen bytes and checksum 0x3D + 0x40 + 0x11 = 0x8E: the password
    // recogniser still accepts it, the data recogniser does not.
    QTest::newRow("password block, 17 data bytes")
        << hex(ReadEcho3D40) + hex("573d4011") + QByteArray(17, '\0') + hex("8e06") << 4 << 0x3D40
        << "password";
    QTest::newRow("data") << hex(ReadEcho0020) + hex(Frame0020) << 4 << 0x20 << "data";
    QTest::newRow("data, short") << hex(ReadEcho0020) + hex(Frame0020).chopped(1) << 4 << 0x20
                                 << "none";
    QTest::newRow("data, long") << hex(ReadEcho0020) + hex(Frame0020) + hex("00") << 4 << 0x20
                                << "none";
    QTest::newRow("data, wrong checksum")
        << hex(ReadEcho0020) + hex("57002010"
                                   "00000000000000000000000000000000"
                                   "3106")
        << 4 << 0x20 << "none";
    // A correct frame for 0x0020 is refused when 0x0030 was expected.
    QTest::newRow("data, wrong address")
        << hex(ReadEcho0020) + hex(Frame0020) << 4 << 0x30 << "none";
    QTest::newRow("data, no trailing 0x06")
        << hex(ReadEcho0020) + hex("57002010"
                                   "00000000000000000000000000000000"
                                   "3007")
        << 4 << 0x20 << "none";
    QTest::newRow("data, wrong lead") << hex(ReadEcho0020) + hex("58002010"
                                                                 "00000000000000000000000000000000"
                                                                 "3006")
                                      << 4 << 0x20 << "none";
    // Length 15 with fifteen bytes and a matching checksum, 0x00 + 0x20 + 0x0F = 0x2F, is still
    // refused: a data frame must carry sixteen bytes.
    QTest::newRow("data, length byte 15")
        << hex(ReadEcho0020) + hex("5700200f"
                                   "000000000000000000000000000000"
                                   "2f06")
        << 4 << 0x20 << "none";
    QTest::newRow("empty") << QByteArray() << 4 << 0x20 << "none";
    // A buffer shorter than the echo it claims is taken by no recogniser.
    QTest::newRow("echo shorter than claimed") << hex("52") << 4 << 0x20 << "none";
}

void TestFrame::recognisers() {
    QFETCH(QByteArray, rx);
    QFETCH(int, echo);
    QFETCH(int, address);
    QFETCH(QString, kind);
    // kind names the one recogniser that must answer true, or two for password+data; all the
    // others must answer false.
    QCOMPARE(Frame::IsAck(rx, echo), kind == "ack");
    QCOMPARE(Frame::IsResendRequest(rx, echo), kind == "resend");
    QCOMPARE(Frame::IsHandshakeAck(rx, echo), kind == "kv");
    QCOMPARE(Frame::ParseIdentReply(rx, echo).has_value(), kind == "ident");
    QCOMPARE(Frame::IsPasswordBlockReply(rx, echo), kind.startsWith("password"));
    QCOMPARE(Frame::IsDataFrame(rx, echo, address), kind == "data" || kind.endsWith("+data"));
}

void TestFrame::identity_data() {
    // Layout: lead byte, seven model bytes, band byte at index 8, four version bytes at 9 to 12,
    // two bytes, then 0x06.
    QTest::addColumn<QByteArray>("reply"); // without echo, 16 bytes
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("band");
    QTest::addColumn<QString>("version");
    QTest::newRow("plain") << hex("49"
                                  "4d5a2d34303254"
                                  "02"
                                  "56313030"
                                  "0000"
                                  "06")
                           << "MZ-402T" << 2 << "V100";
    // The model stops at the first 0x00 or 0xFF and drops what follows; the version instead skips
    // such bytes and reads on, so 00 ff 56 00 gives V.
    QTest::newRow("0x00 at position 4 ends the model") << hex("49"
                                                              "4d5a2d00303254"
                                                              "05"
                                                              "56313030"
                                                              "ffff"
                                                              "06")
                                                       << "MZ-" << 5 << "V100";
    QTest::newRow("0xFF ends the model") << hex("49"
                                                "4d5aff34303254"
                                                "00"
                                                "56313030"
                                                "0000"
                                                "06")
                                         << "MZ" << 0 << "V100";
    QTest::newRow("0xFF at position 10 is skipped") << hex("49"
                                                           "4d5a2d34303254"
                                                           "02"
                                                           "56ff3030"
                                                           "0000"
                                                           "06")
                                                    << "MZ-402T" << 2 << "V00";
    QTest::newRow("0x00 and 0xFF in the version") << hex("49"
                                                         "4d5a2d34303254"
                                                         "01"
                                                         "00ff5600"
                                                         "0000"
                                                         "06")
                                                  << "MZ-402T" << 1 << "V";
    // No range check on the band: 0xFE comes back as 254.
    QTest::newRow("band byte taken as is") << hex("49"
                                                  "4d5a2d34303254"
                                                  "fe"
                                                  "56313030"
                                                  "0000"
                                                  "06")
                                           << "MZ-402T" << 0xFE << "V100";
}

void TestFrame::identity() {
    QFETCH(QByteArray, reply);
    QFETCH(QString, model);
    QFETCH(int, band);
    QFETCH(QString, version);
    // The request is put in front as the one-byte echo, as a received buffer would hold it.
    const auto id = Frame::ParseIdentReply(Frame::IdentRequest() + reply, 1);
    QVERIFY(id.has_value());
    QCOMPARE(id->model, model);
    QCOMPARE(id->band, band);
    QCOMPARE(id->version, version);
    // Only the first 13 bytes are compared, as the two bytes after the version differ between rows
    // and are not passed to IdentReply.
    QCOMPARE(Frame::IdentReply(reply.mid(1, 7), std::uint8_t(reply[8]), reply.mid(9, 4)).mid(0, 13),
             reply.mid(0, 13));
}

void TestFrame::password_data() {
    // The password sits in bytes 12 to 15 of a block.
    QTest::addColumn<QByteArray>("bytes12to15");
    QTest::addColumn<QString>("password");
    QTest::newRow("four characters") << QByteArray("1234") << "1234";
    QTest::newRow("ends at 0x00") << hex("41420000") << "AB";
    // Text ends at the first 0x00 or 0xFF, even when characters follow it.
    QTest::newRow("ends at 0xFF") << hex("4142ff43") << "AB";
    QTest::newRow("first byte 0xFF") << hex("ffffffff") << "";
    QTest::newRow("first byte 0x00") << hex("00414243") << "";
    // Only trailing blanks go; inner blanks and letter case stay as stored.
    QTest::newRow("trailing blanks removed") << QByteArray("AB  ") << "AB";
    QTest::newRow("inner blank kept") << QByteArray("A B ") << "A B";
    QTest::newRow("case kept") << QByteArray("aBcD") << "aBcD";
}

void TestFrame::password() {
    QFETCH(QByteArray, bytes12to15);
    QFETCH(QString, password);
    // Twelve filler bytes put the row's four bytes at positions 12 to 15.
    const QByteArray block = QByteArray(12, 'x') + bytes12to15;
    QCOMPARE(Frame::PasswordOf(block), password);
}

void TestFrame::dataOf() {
    const QByteArray data = hex("00112233445566778899aabbccddeeff");
    const QByteArray rx = Frame::ReadRequest(0x0100) + Frame::DataFrame(0x0100, data);
    // The payload starts after the 4-byte echo and the data frame's 4-byte head.
    QVERIFY(Frame::IsDataFrame(rx, 4, 0x0100));
    QCOMPARE(Frame::DataOf(rx, 4), data);
    // A buffer shorter than the echo gives an empty payload, not a partial one.
    QCOMPARE(Frame::DataOf(QByteArray("R"), 4), QByteArray());
}

QTEST_APPLESS_MAIN(TestFrame)
#include "tst_frame.moc"
