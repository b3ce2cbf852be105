/*
 * Tests for the channel codec, which turns a ChannelTable into slot bytes of a MemoryImage and
 * back, marking the 16-byte units it wrote in a TransferPlan. Most tests build a table, encode it,
 * compare exact bytes at the slot, VFO or bitmap offsets, then decode into a fresh table and
 * compare fields. Channel n's 32-byte slot starts at (n - 1) * 32, the VFO's at 0x1900. Two
 * 32-byte bitmaps at 0x3240 and 0x3260 hold one bit per channel. Other tests cover erased, garbled
 * and unused slots, and values the encoder must refuse.
 */
#include "ChannelCodec.h"
#include "MemoryImage.h"
#include "TextHelpers.h"
#include "TransferPlan.h"

#include <QTest>

namespace {
QByteArray hex(const char *h) {
    return QByteArray::fromHex(h);
}

// Every record starts zeroed, with its channel number set by ResetChannelNumbers, so records a
// test leaves alone still compare equal after a decode.
ChannelTable emptyTable() {
    ChannelTable t{};
    ResetChannelNumbers(t);
    return t;
}

// The number is set before SetDefaultChannel fills the remaining fields for the given receive
// frequency.
FreData channel(int n, double rx) {
    FreData r;
    r.ChNo = static_cast<std::int16_t>(n);
    SetDefaultChannel(r, rx);
    return r;
}
} // namespace

class TestChannelCodec : public QObject {
    Q_OBJECT
private slots:
    void goldenSlot();
    void frequencies_data();
    void frequencies();
    void dcsHighBit();
    void names_data();
    void names();
    void bitmaps_data();
    void bitmaps();
    void scanFlagOfEmptyChannelDropped();
    void erasedSlotIsEmpty();
    void garbledOffsetIsZero();
    void unusedRecordsKeepTheirFields();
    void clearedImageDecodesToEmptyTable();
    void planMarksWhatIsWritten();
    void valueThatDoesNotFitFails_data();
    void valueThatDoesNotFitFails();
    void fullTableRoundTrip();
};

// A slot written out by hand from the slot layout, not by the encoder.
void TestChannelCodec::goldenSlot() {
    ChannelTable t = emptyTable();
    FreData &c = t[5];
    c = channel(5, 438.5125);
    c.Offset = 5;
    c.ShiftDir = 2;
    c.Power = 2;
    c.Bandwidth = 2;
    c.TxBan = 1;
    c.TxToneType = 1;
    c.RxToneType = 2;
    c.BusyLock = 1;
    c.ChName.setText("REP-1");
    MemoryImage img;
    TransferPlan plan;
    QVERIFY(EncodeChannels(t, img, plan));
    QCOMPARE(img.bytes(4 * 32, 32), hex("43851250"
                                        "00500000"
                                        "00"
                                        "6A"
                                        "00"
                                        "09"
                                        "09"
                                        "09"
                                        "13"
                                        "13"
                                        "01"
                                        "5245502D3120"
                                        "000000000000000000"));
    QCOMPARE(img.at(0x3240), std::uint8_t(0x10));
    QCOMPARE(img.at(0x3260), std::uint8_t(0x10));

    ChannelTable back = emptyTable();
    DecodeChannels(img, back);
    QCOMPARE(back[5].RxFreq, 438.5125);
    QCOMPARE(back[5].Offset, 5.0);
    QCOMPARE(back[5].ShiftDir, std::int16_t(2));
    QCOMPARE(back[5].TxBan, std::int16_t(1));
    QCOMPARE(back[5].RxToneType, std::int16_t(2));
    QCOMPARE(TrimText(back[5].ChName.raw()), QString("REP-1"));
}

// Frequencies are eight BCD digits in 10 Hz units. 440.125 MHz is 44012500 steps, so its bytes are
// 44 01 25 00. The last row uses the smallest step on both fields, so rounding shows up in the
// round trip.
void TestChannelCodec::frequencies_data() {
    QTest::addColumn<double>("rx");
    QTest::addColumn<double>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("440.125") << 440.125 << 0.0 << hex("4401250000000000");
    QTest::newRow("400") << 400.0 << 0.0 << hex("4000000000000000");
    QTest::newRow("offset 5") << 430.0 << 5.0 << hex("4300000000500000");
    QTest::newRow("10 Hz") << 489.99999 << 0.00001 << hex("4899999900000001");
}

void TestChannelCodec::frequencies() {
    QFETCH(double, rx);
    QFETCH(double, offset);
    QFETCH(QByteArray, bytes);
    ChannelTable t = emptyTable();
    t[1] = channel(1, rx);
    t[1].Offset = offset;
    MemoryImage img;
    TransferPlan plan;
    QVERIFY(EncodeChannels(t, img, plan));
    QCOMPARE(img.bytes(0, 8), bytes);
    ChannelTable back = emptyTable();
    DecodeChannels(img, back);
    QCOMPARE(back[1].RxFreq, rx);
    QCOMPARE(back[1].Offset, offset);
}

// 492 is 0x1EC. Its low byte 0xEC goes to bytes 14 and 15. Byte 10 collects the ninth bits of both
// codes together with the receive inversion flag, three bits in all.
void TestChannelCodec::dcsHighBit() {
    ChannelTable t = emptyTable();
    t[1] = channel(1, 440);
    t[1].TxDcs = 0754; // 492
    t[1].RxDcs = 0754;
    t[1].RxDcsInv = 1;
    MemoryImage img;
    TransferPlan plan;
    const ChannelTable before = t;
    QVERIFY(EncodeChannels(t, img, plan));
    QCOMPARE(img.at(14), std::uint8_t(0xEC));
    QCOMPARE(img.at(15), std::uint8_t(0xEC));
    QCOMPARE(img.at(10), std::uint8_t(0x02 | 0x04 | 0x08));
    // The encoder leaves the table as it was; the decode fills the high-bit work fields.
    QCOMPARE(t, before);
    ChannelTable back = emptyTable();
    DecodeChannels(img, back);
    // TxDcsHigh is 492 / 256 = 1.
    QCOMPARE(back[1].TxDcsHigh, std::int16_t(1));
    QCOMPARE(back[1].TxDcs, std::int16_t(492));
    QCOMPARE(back[1].RxDcs, std::int16_t(492));
    QCOMPARE(back[1].RxDcsInv, std::int16_t(1));
    QCOMPARE(DcsText(back[1].RxDcs, back[1].RxDcsInv), QString("D754I"));
}

// The last column is what decoding yields. A blank ends the name, and a name with lower-case
// letters decodes as empty, even though the encoder writes its bytes unchanged.
void TestChannelCodec::names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("empty") << "" << hex("000000000000") << "";
    QTest::newRow("three") << "ABC" << QByteArray("ABC   ") << "ABC";
    QTest::newRow("six") << "CH-199" << QByteArray("CH-199") << "CH-199";
    QTest::newRow("blank inside") << "AB 12" << QByteArray("AB 12 ") << "AB";
    QTest::newRow("lower case") << "ab" << QByteArray("ab    ") << "";
}

void TestChannelCodec::names() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, decoded);
    ChannelTable t = emptyTable();
    t[1] = channel(1, 440);
    t[1].ChName.setText(name);
    MemoryImage img;
    TransferPlan plan;
    QVERIFY(EncodeChannels(t, img, plan));
    QCOMPARE(img.bytes(17, 6), bytes);
    ChannelTable back = emptyTable();
    DecodeChannels(img, back);
    QCOMPARE(TrimText(back[1].ChName.raw()), decoded);
}

// Channel n sits at byte 0x3240 + (n - 1) / 8, bit (n - 1) % 8. For 199 that is 198 / 8 = 24 →
// 0x3258, bit 6. The same bit is set 0x20 higher in the second bitmap.
void TestChannelCodec::bitmaps_data() {
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("bit");
    QTest::newRow("1") << 1 << 0x3240 << 0;
    QTest::newRow("8") << 8 << 0x3240 << 7;
    QTest::newRow("9") << 9 << 0x3241 << 0;
    QTest::newRow("199") << 199 << 0x3258 << 6;
}

void TestChannelCodec::bitmaps() {
    QFETCH(int, channel);
    QFETCH(int, byte);
    QFETCH(int, bit);
    ChannelTable t = emptyTable();
    t[channel] = ::channel(channel, 440);
    MemoryImage img;
    TransferPlan plan;
    QVERIFY(EncodeChannels(t, img, plan));
    QCOMPARE(img.at(byte), std::uint8_t(1 << bit));
    QCOMPARE(img.at(byte + 0x20), std::uint8_t(1 << bit));
    // No other bitmap byte may be touched, so one channel sets exactly two bits.
    for (int off = 0x3240; off < 0x3280; ++off)
        if (off != byte && off != byte + 0x20)
            QCOMPARE(img.at(off), std::uint8_t(0));
    ChannelTable back = emptyTable();
    DecodeChannels(img, back);
    QCOMPARE(back[channel].Used, std::int16_t(1));
    // Checks that a single set bit makes exactly one channel count as used.
    QCOMPARE(CountUsedChannels(back), 1);
}

// A scan flag on a channel not in use sets neither bitmap, and the channel's slot (channel 3 at
// 64) stays zero.
void TestChannelCodec::scanFlagOfEmptyChannelDropped() {
    ChannelTable t = emptyTable();
    t[3].ScanAdd = 1;
    MemoryImage img;
    TransferPlan plan;
    QVERIFY(EncodeChannels(t, img, plan));
    QCOMPARE(img.at(0x3240), std::uint8_t(0));
    QCOMPARE(img.at(0x3260), std::uint8_t(0));
    QCOMPARE(img.bytes(64, 32), QByteArray(32, '\0'));
}

// An erased slot of all 0xFF is not a valid frequency, so the channel decodes as unused even
// though its bitmap bits are set.
void TestChannelCodec::erasedSlotIsEmpty() {
    MemoryImage img;
    img.setBytes(0, QByteArray(32, '\xFF'));
    img.set(0x3240, 0x01);
    img.set(0x3260, 0x01);
    ChannelTable t = emptyTable();
    DecodeChannels(img, t);
    QCOMPARE(t[1].Used, std::int16_t(0));
    QCOMPARE(t[1].ScanAdd, std::int16_t(1)); // scan bit is taken before the frequency check
}

// Only the first bitmap's bit is set, and that alone makes the slot in use. An offset of all 0xFF
// is not BCD and decodes as 0 rather than failing the channel.
void TestChannelCodec::garbledOffsetIsZero() {
    MemoryImage img;
    img.setBytes(0, hex("44012500FFFFFFFF"));
    img.set(0x3240, 0x01);
    ChannelTable t = emptyTable();
    DecodeChannels(img, t);
    QCOMPARE(t[1].Used, std::int16_t(1));
    QCOMPARE(t[1].RxFreq, 440.125);
    QCOMPARE(t[1].Offset, 0.0);
}

// The image is all zero, so channel 7's bit is clear. Decoding then only clears Used and leaves
// the record's other fields as they were.
void TestChannelCodec::unusedRecordsKeepTheirFields() {
    ChannelTable t = emptyTable();
    t[7] = channel(7, 433.3);
    t[7].ChName.setText("KEEP");
    MemoryImage img; // channel 7 not in use
    DecodeChannels(img, t);
    QCOMPARE(t[7].Used, std::int16_t(0));
    QCOMPARE(t[7].RxFreq, 433.3);
    QCOMPARE(TrimText(t[7].ChName.raw()), QString("KEEP"));
}

// The VFO, index 0, always decodes as in use, here with its fields zeroed from the empty image.
// CountUsedChannels leaves it out, so the count stays 0.
void TestChannelCodec::clearedImageDecodesToEmptyTable() {
    ChannelTable t = emptyTable();
    t[0].RxFreq = 445;
    t[0].Power = 2;
    MemoryImage img;
    DecodeChannels(img, t);
    QCOMPARE(t[0].Used, std::int16_t(1));
    QCOMPARE(t[0].RxFreq, 0.0);
    QCOMPARE(t[0].Offset, 0.0);
    QCOMPARE(t[0].Power, std::int16_t(0));
    QCOMPARE(CountUsedChannels(t), 0);
}

// Units are 16 bytes. Channel 1's slot is units 0x000–0x001, and channel 199 at 198 * 32 = 0x18C0
// gives 0x18C–0x18D. The VFO at 0x1900 gives 0x190–0x191, and both bitmaps span 0x324–0x327.
void TestChannelCodec::planMarksWhatIsWritten() {
    ChannelTable t = emptyTable();
    t[0] = channel(0, 445);
    t[1] = channel(1, 445);
    t[199] = channel(199, 445);
    MemoryImage img;
    TransferPlan plan;
    QVERIFY(EncodeChannels(t, img, plan));
    QList<int> units;
    for (int u = 0; u < TransferPlan::UnitCount; ++u)
        if (plan.mark(u) == TransferPlan::Main)
            units << u;
    QCOMPARE(units,
             (QList<int>{0x000, 0x001, 0x18C, 0x18D, 0x190, 0x191, 0x324, 0x325, 0x326, 0x327}));
    QCOMPARE(img.bytes(0x1900, 4), hex("44500000"));
}

// Each row pushes one field beyond what its byte or digits can hold, and the whole encode must
// return false.
void TestChannelCodec::valueThatDoesNotFitFails_data() {
    QTest::addColumn<int>("field");
    QTest::newRow("power") << 0;
    QTest::newRow("ctcss") << 1;
    QTest::newRow("frequency") << 2;
    QTest::newRow("negative offset") << 3;
    QTest::newRow("busy lock") << 4;
}

void TestChannelCodec::valueThatDoesNotFitFails() {
    QFETCH(int, field);
    ChannelTable t = emptyTable();
    t[2] = channel(2, 440);
    switch (field) {
    case 0:
        t[2].Power = 16;
        break; // 16 x 16 no longer fits byte 9
    case 1:
        t[2].TxCtcss = 256;
        break;
    // 1000 MHz would need nine BCD digits (100000000 steps of 10 Hz), one more than the field has.
    case 2:
        t[2].RxFreq = 1000.0;
        break;
    case 3:
        t[2].Offset = -1;
        break;
    case 4:
        t[2].BusyLock = -1;
        break;
    }
    MemoryImage img;
    TransferPlan plan;
    QVERIFY(!EncodeChannels(t, img, plan));
}

// Every field is varied by the channel number so that neighbouring slots differ. The DCS codes run
// up to 511 to exercise the ninth bit, and every fifth name is empty.
void TestChannelCodec::fullTableRoundTrip() {
    ChannelTable t = emptyTable();
    for (int i = 0; i < ChannelCount; ++i) {
        FreData &c = t[i];
        c = channel(i, 400 + i * 0.4375);
        c.Offset = (i % 7) * 0.625;
        c.ShiftDir = i % 3;
        c.Power = i % 3;
        c.Bandwidth = i % 3;
        c.TxBan = i % 2;
        c.Reverse = (i / 2) % 2;
        c.SqlCon = (i / 3) % 2;
        c.Net = (i / 5) % 2;
        c.TxToneType = i % 3;
        c.RxToneType = (i + 1) % 3;
        c.TxCtcss = i % 51;
        c.RxCtcss = (i * 3) % 51;
        c.TxDcs = (i * 37) % 512;
        c.RxDcs = (i * 11) % 512;
        c.TxDcsInv = i % 2;
        c.RxDcsInv = (i + 1) % 2;
        c.BusyLock = i % 3;
        c.ScanAdd = (i % 4) != 0;
        c.ChName.setText(i % 5 ? QString("CH%1").arg(i) : QString());
    }
    MemoryImage img;
    TransferPlan plan;
    QVERIFY(EncodeChannels(t, img, plan));
    ChannelTable back = emptyTable();
    DecodeChannels(img, back);
    for (int i = 0; i < ChannelCount; ++i) {
        FreData expect = t[i];
        if (i == 0)
            expect.ScanAdd = 1; // the VFO always decodes as in use and scanned
        // The decoder fills the high-bit work fields from the code, for example 300 / 256 = 1, so
        // the expected record gets them too.
        expect.TxDcsHigh = static_cast<std::int16_t>(expect.TxDcs / 256);
        expect.RxDcsHigh = static_cast<std::int16_t>(expect.RxDcs / 256);
        QCOMPARE(back[i], expect);
    }
}

QTEST_GUILESS_MAIN(TestChannelCodec)
#include "tst_channelcodec.moc"
