/*
 * Checks the dealer block codec: reading versions and text at fixed offsets, the bounds of the
 * text writer, the two flag bits of byte 0x0E, that encoding changes only its own bytes, the
 * encode/decode round trip, defaults built from a date, the model display name and the band list.
 * Most cases build their input with blockWith, which sets a fill byte everywhere and places the
 * given bytes at an offset. Each slot ending in _data feeds the slot of the same name through
 * QTest columns and QFETCH.
 */
#include "DealerBlock.h"

#include <QRandomGenerator>
#include <QTest>

using namespace SetO;

namespace {
// The caller keeps offset plus bytes.size() within the block, since no bound is checked here.
DealerBlock blockWith(int offset, const QByteArray &bytes, std::uint8_t fill = 0xFF) {
    DealerBlock b;
    b.fill(fill);
    for (int k = 0; k < bytes.size(); ++k)
        b[offset + k] = std::uint8_t(bytes[k]);
    return b;
}
} // namespace

class TestDealerBlock : public QObject {
    Q_OBJECT
private slots:
    void fwVersion_data();
    void fwVersion();
    void mcuVersion_data();
    void mcuVersion();
    void text_data();
    void text();
    void putText_data();
    void putText();
    void flags_data();
    void flags();
    void encodeTouchesOnlyWrittenFields();
    void encodeDecodeRoundTrip();
    void defaults();
    void modelDisplayName_data();
    void modelDisplayName();
    void bandTexts();
};

void TestDealerBlock::fwVersion_data() {
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("text");
    // The expected text is V, then the first byte in hex without padding, a dot, and the second
    // byte as two upper-case hex digits: 0x12 and 0x0B give V12.0B.
    QTest::newRow("V1.05") << 0x01 << 0x05 << "V1.05";
    QTest::newRow("VA.FF") << 0x0A << 0xFF << "VA.FF";
    QTest::newRow("zeros") << 0x00 << 0x00 << "V0.00";
    QTest::newRow("two-digit first part") << 0x12 << 0x0B << "V12.0B";
}

void TestDealerBlock::fwVersion() {
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, text);
    // The two version bytes sit at 0x0B and 0x0C; every other byte stays 0xFF.
    const DealerBlock b = blockWith(0x0B, QByteArray().append(char(major)).append(char(minor)));
    QCOMPARE(FwVersionText(b), text);
    QCOMPARE(DecodeDealerBlock(b).FwVersion, text);
}

void TestDealerBlock::mcuVersion_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Four bytes at 0x07: reading stops at the first NUL or 0xFF and trailing blanks go. Only a
    // full four digits gets a dot after two, so 0105 reads as 01.05 while 123 stays 123.
    QTest::newRow("four digits") << QByteArray("0105") << "01.05";
    QTest::newRow("three digits then 0xFF") << QByteArray("123\xFF") << "123";
    QTest::newRow("three digits then NUL") << QByteArray("123\0", 4) << "123";
    QTest::newRow("NUL inside") << QByteArray("12\0"
                                              "4",
                                              4)
                                << "12";
    QTest::newRow("trailing blank") << QByteArray("101 ") << "101";
    QTest::newRow("erased") << QByteArray("\xFF\xFF\xFF\xFF") << "";
}

void TestDealerBlock::mcuVersion() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(McuVersionText(blockWith(0x07, bytes)), text);
}

void TestDealerBlock::text_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The 16-byte field at 0x90 ends at the first NUL or 0xFF. Trailing blanks are trimmed and
    // inner ones kept, and bytes above 127 read as Latin-1.
    QTest::newRow("ends at NUL") << QByteArray("ABC\0DEF", 7) << "ABC";
    QTest::newRow("ends at 0xFF") << QByteArray("ABC\xFF"
                                                "DEF")
                                  << "ABC";
    QTest::newRow("trailing blanks trimmed") << QByteArray("AB  \0", 5) << "AB";
    QTest::newRow("blanks inside kept") << QByteArray(" A B\0", 5) << " A B";
    QTest::newRow("whole field") << QByteArray("0123456789ABCDEF") << "0123456789ABCDEF";
    QTest::newRow("byte above 127") << QByteArray("A\xE9\0", 3) << QString::fromLatin1("A\xE9");
    QTest::newRow("erased") << QByteArray(16, '\xFF') << "";
}

void TestDealerBlock::text() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    DealerBlock b = blockWith(0x90, bytes);
    b[0xA0] = 'X'; // the next field never leaks in
    QCOMPARE(DealerText(b, 0x90, 16), text);
    // Seller is decoded from this same field at 0x90.
    QCOMPARE(DecodeDealerBlock(b).Seller, text);
}

void TestDealerBlock::putText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Short text is padded with NUL and long text is cut to the four bytes. Latin-1 characters
    // stay single bytes, and characters outside Latin-1 become a question mark.
    QTest::newRow("short, NUL filled") << "AB" << QByteArray("AB\0\0", 4);
    QTest::newRow("empty") << "" << QByteArray(4, '\0');
    QTest::newRow("cut to the field") << "ABCDEF" << QByteArray("ABCD");
    QTest::newRow("one-byte characters kept")
        << QString::fromLatin1("\xE9") << QByteArray("\xE9\0\0\0", 4);
    QTest::newRow("wider characters") << QString::fromUtf8("张3") << QByteArray("?3\0\0", 4);
}

void TestDealerBlock::putText() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    DealerBlock b;
    // The 0x77 fill marks the neighbouring bytes, so the checks on 0x4B and 0x50 catch any write
    // outside the field.
    b.fill(0x77);
    PutDealerText(b, 0x4C, 4, text);
    for (int k = 0; k < 4; ++k)
        QCOMPARE(b[0x4C + k], std::uint8_t(bytes[k]));
    QCOMPARE(b[0x4B], std::uint8_t(0x77));
    QCOMPARE(b[0x50], std::uint8_t(0x77));
}

void TestDealerBlock::flags_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("factory");
    QTest::addColumn<int>("bandSet");
    // Bit 0 gives FactoryMode and bit 1 gives BandSet. An erased 0xFF therefore reads as both set,
    // while 0xFC, with neither low bit set, reads as neither.
    QTest::newRow("none") << 0x00 << 0 << 0;
    QTest::newRow("factory") << 0x01 << 1 << 0;
    QTest::newRow("band set") << 0x02 << 0 << 1;
    QTest::newRow("both") << 0x03 << 1 << 1;
    QTest::newRow("other bits only") << 0xFC << 0 << 0;
    QTest::newRow("erased") << 0xFF << 1 << 1;
}

void TestDealerBlock::flags() {
    QFETCH(int, byte);
    QFETCH(int, factory);
    QFETCH(int, bandSet);
    const DealerInfo d = DecodeDealerBlock(blockWith(0x0E, QByteArray(1, char(byte))));
    QCOMPARE(int(d.FactoryMode), factory);
    QCOMPARE(int(d.BandSet), bandSet);
    // Writing keeps every bit but bit 1.
    for (int set = 0; set <= 1; ++set) {
        DealerBlock b = blockWith(0x0E, QByteArray(1, char(byte)));
        DealerInfo w = d;
        w.BandSet = std::int16_t(set);
        w.FactoryMode = std::int16_t(1 - factory); // never written
        EncodeDealerBlock(w, b);
        // For example, byte 0xFF with set 0 expects (0xFF & ~0x02) | 0 = 0xFD, even though
        // FactoryMode was flipped.
        QCOMPARE(int(b[0x0E]), (byte & ~0x02) | (set << 1));
    }
}

void TestDealerBlock::encodeTouchesOnlyWrittenFields() {
    DealerBlock b;
    // Random contents make it likely that any stray write changes a byte and fails the comparison
    // below.
    for (auto &x : b)
        x = std::uint8_t(QRandomGenerator::global()->bounded(256));
    const DealerBlock before = b;
    DealerInfo d;
    d.BandCode = 5;
    d.BandSet = 1;
    d.ProgramPassword = "P1";
    d.DealerCode = "D";
    d.StockDate = "S";
    d.SellDate = "L";
    d.Seller = "R";
    d.RadioModelText = "OTHER";
    d.SerialNumber = "123";
    d.UserCode = "U";
    d.ManufactureCode = "M";
    d.Description = "desc";
    d.AreaCode = "9999";
    d.ProductDate = "p";
    d.MaintainDate = "m";
    EncodeDealerBlock(d, b);
    auto written = [](int k) {
        // The written bytes are the band code at 0x0D, the flags at 0x0E, 0x4C to 0x4F and 0x60 to
        // 0x9F. The other fields set in d must leave every remaining byte as it was.
        return k == 0x0D || k == 0x0E || (k >= 0x4C && k < 0x50) || (k >= 0x60 && k < 0xA0);
    };
    for (int k = 0; k < DealerSize; ++k) {
        if (!written(k))
            QVERIFY2(b[k] == before[k], qPrintable(QString::number(k, 16)));
    }
    QCOMPARE(b[0x0D], std::uint8_t(5));
    // The mask 0xFD drops bit 1, so every other flag bit must survive the encode.
    QCOMPARE(b[0x0E] & 0xFD, before[0x0E] & 0xFD);
    QCOMPARE(b[0x0E] & 0x02, 0x02);
    const DealerInfo back = DecodeDealerBlock(b);
    QCOMPARE(back.ProgramPassword, QStringLiteral("P1"));
    QCOMPARE(back.DealerCode, QStringLiteral("D"));
    QCOMPARE(back.StockDate, QStringLiteral("S"));
    QCOMPARE(back.SellDate, QStringLiteral("L"));
    QCOMPARE(back.Seller, QStringLiteral("R"));
}

void TestDealerBlock::encodeDecodeRoundTrip() {
    DealerBlock b;
    b.fill(0);
    DealerInfo d;
    d.BandCode = 3;
    d.BandSet = 1;
    d.ProgramPassword = "1234";
    // Sixteen characters test a text that fills its field with no terminator left over.
    d.DealerCode = "0123456789ABCDEF";
    d.StockDate = "2024/1/2";
    d.SellDate = "2024/3/4";
    d.Seller = "Li Lei";
    EncodeDealerBlock(d, b);
    const DealerInfo back = DecodeDealerBlock(b);
    QCOMPARE(back.BandCode, d.BandCode);
    QCOMPARE(back.BandSet, d.BandSet);
    QCOMPARE(back.ProgramPassword, d.ProgramPassword);
    QCOMPARE(back.DealerCode, d.DealerCode);
    QCOMPARE(back.StockDate, d.StockDate);
    QCOMPARE(back.SellDate, d.SellDate);
    QCOMPARE(back.Seller, d.Seller);
}

void TestDealerBlock::defaults() {
    // From 2024-03-05 the serial is the date as yyyyMMdd plus 00000001, 16 characters in all. The
    // manufacture code starts with the two-digit month.
    const DealerInfo d = DealerDefaults(QDate(2024, 3, 5));
    QCOMPARE(d.RadioModelText, QStringLiteral("MZ-402T"));
    QCOMPARE(d.BandCode, 2);
    QCOMPARE(d.FactoryMode, 0);
    QCOMPARE(d.BandSet, 0);
    QCOMPARE(d.AreaCode, QStringLiteral("0595"));
    QCOMPARE(d.FwVersion, QStringLiteral("V1.00"));
    QCOMPARE(d.McuVersion, QStringLiteral("V1.00"));
    QCOMPARE(d.SerialNumber, QStringLiteral("2024030500000001"));
    QCOMPARE(d.SerialNumber.size(), 16);
    // As the radio holds its dates, whatever the system's date format.
    QCOMPARE(d.ProductDate, QStringLiteral("2024-03-05"));
    QCOMPARE(d.ManufactureCode, QStringLiteral("03-1-E-1"));
    for (const QString &empty : {d.UserCode, d.ProgramPassword, d.MaintainDate, d.DealerCode,
                                 d.StockDate, d.SellDate, d.Seller, d.Description})
        QVERIFY(empty.isEmpty());
    // December checks a two-digit month, 12, in both the manufacture code and the product date.
    const DealerInfo december = DealerDefaults(QDate(2024, 12, 25));
    QCOMPARE(december.ManufactureCode, QStringLiteral("12-1-E-1"));
    QCOMPARE(december.ProductDate, QStringLiteral("2024-12-25"));
}

void TestDealerBlock::modelDisplayName_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("shown");
    // Trailing blanks are ignored when matching the known model, and any other text is shown
    // unchanged.
    QTest::newRow("expected model") << "MZ-402T"
                                    << "Talvora UHF";
    QTest::newRow("with trailing blanks") << "MZ-402T  "
                                          << "Talvora UHF";
    QTest::newRow("other model") << "MZ-999X"
                                 << "MZ-999X";
    QTest::newRow("empty") << ""
                           << "";
}

void TestDealerBlock::modelDisplayName() {
    QFETCH(QString, model);
    QFETCH(QString, shown);
    QCOMPARE(ModelDisplayName(model), shown);
}

void TestDealerBlock::bandTexts() {
    // Six band texts are expected, and the first, third and last are checked word for word.
    QCOMPARE(BandTexts().size(), 6);
    QCOMPARE(BandTexts().at(0), QStringLiteral("Rx(400 - 429.9950 MHz) Tx(400 - 429.9950 MHz)"));
    QCOMPARE(BandTexts().at(2), QStringLiteral("Rx(400 - 489.9950 MHz) Tx(400 - 489.9950 MHz)"));
    QCOMPARE(BandTexts().at(5), QStringLiteral("Rx(430 - 439.9950 MHz) Tx(430 - 439.9950 MHz)"));
}

// Runs without a GUI. The moc include is needed because the Q_OBJECT class is declared in this
// source file.
QTEST_GUILESS_MAIN(TestDealerBlock)
#include "tst_dealerblock.moc"
