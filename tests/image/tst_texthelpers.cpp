/*
 * Checks the text and number helpers the editor uses: frequency, tone and hex formatting, trimming
 * of fixed-width text, lookups in string lists with their fallbacks, scaled comparison of doubles,
 * and the bounds rules of MemoryImage and TransferPlan. Data-driven cases compute their results in
 * the _data functions and the test functions only compare them.
 */
#include "MemoryImage.h"
#include "TextHelpers.h"
#include "TransferPlan.h"

#include <QTest>

class TestTextHelpers : public QObject {
    Q_OBJECT
private slots:
    void formats_data();
    void formats();
    void toneText();
    void trimText_data();
    void trimText();
    void lists();
    void compareScaled_data();
    void compareScaled();
    void imageBounds();
    void markUnits();
};

void TestTextHelpers::formats_data() {
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // Receive frequencies always get five decimals and at least three integer digits, so 5.25
    // becomes "005.25000".
    QTest::newRow("rx 438.5") << FormatRxFreq(438.5) << "438.50000";
    QTest::newRow("rx small") << FormatRxFreq(5.25) << "005.25000";
    QTest::newRow("rx rounding") << FormatRxFreq(438.512499999) << "438.51250";
    // Shift 0 is simplex, 1 adds the offset and 2 subtracts it; any other shift gives an empty
    // string. The transmit text is not zero-padded: 5.5 minus 5 is "0.50000".
    QTest::newRow("tx simplex") << TxFromRx(0, 5, 438.5) << "438.50000";
    QTest::newRow("tx plus") << TxFromRx(1, 5, 438.5) << "443.50000";
    QTest::newRow("tx minus") << TxFromRx(2, 5, 438.5) << "433.50000";
    QTest::newRow("tx minus small") << TxFromRx(2, 5, 5.5) << "0.50000";
    QTest::newRow("tx shift 3") << TxFromRx(3, 5, 438.5) << "";
    QTest::newRow("hex 10") << ByteHex(10) << "0A";
    QTest::newRow("hex 255") << ByteHex(255) << "FF";
    QTest::newRow("hex 0") << ByteHex(0) << "00";
    QTest::newRow("dcs 19 N") << DcsText(19, 0) << "D023N";
    QTest::newRow("dcs 492 I") << DcsText(492, 1) << "D754I";
    QTest::newRow("file name win") << FileNameOf("C:\\radio\\new.dat") << "new.dat";
    QTest::newRow("file name unix") << FileNameOf("/home/a/b.dat") << "b.dat";
    QTest::newRow("file name bare") << FileNameOf("b.dat") << "b.dat";
}

void TestTextHelpers::formats() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

// ToneText takes the mode first: 1 shows the CTCSS entry at the given position, 2 shows the DCS
// text, and 0 or 3 show the given off text. A position past the 51-entry table falls back to its
// first entry, while 50 gives the last.
void TestTextHelpers::toneText() {
    QCOMPARE(CtcssTable().size(), 51);
    QCOMPARE(CtcssTable().at(DefaultCtcssPosition), QString("88.5"));
    QCOMPARE(ToneText(1, 0, 0, 0, "OFF"), QString("62.5"));
    QCOMPARE(ToneText(1, 50, 0, 0, "OFF"), QString("254.1"));
    QCOMPARE(ToneText(1, 200, 0, 0, "OFF"), QString("62.5")); // out of the table: first entry
    QCOMPARE(ToneText(2, 0, 19, 0, "OFF"), QString("D023N"));
    QCOMPARE(ToneText(0, 5, 19, 0, "OFF"), QString("OFF"));
    QCOMPARE(ToneText(3, 5, 19, 0, "OFF"), QString("OFF"));
}

// Text is cut at its first NUL; only when there is no NUL are trailing blanks removed, so a blank
// before the NUL stays. Leading and inner blanks are never removed.
void TestTextHelpers::trimText_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("letters, NUL, blanks") << QString("AB") + QChar(0) + "   "
                                          << "AB";
    QTest::newRow("blank before NUL stays") << QString("AB ") + QChar(0) + "  "
                                            << "AB ";
    QTest::newRow("blanks only") << "      "
                                 << "";
    QTest::newRow("inner blank") << "A B   "
                                 << "A B";
    QTest::newRow("leading blank kept") << " AB"
                                        << " AB";
}

void TestTextHelpers::trimText() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(TrimText(in), out);
    // TrimmedBytes must follow the same rules on Latin-1 bytes.
    QCOMPARE(QString::fromLatin1(TrimmedBytes(in.toLatin1())), out);
}

// Out-of-range positions and missing texts fall back to the first entry, or to an empty string for
// an empty list. ListPositionOf returns 0 for a missing text but the given fallback for an empty
// text or empty list. NumberOr needs the whole string to be a number.
void TestTextHelpers::lists() {
    const QStringList l{"a", "b", "c"};
    QCOMPARE(ListEntryAt(l, 1), QString("b"));
    QCOMPARE(ListEntryAt(l, 3), QString("a"));
    QCOMPARE(ListEntryAt(l, -1), QString("a"));
    QCOMPARE(ListEntryAt({}, 0), QString());
    QCOMPARE(FindListText(l, "c"), QString("c"));
    QCOMPARE(FindListText(l, "x"), QString("a"));
    QCOMPARE(FindListText({}, "x"), QString());
    QCOMPARE(ListPositionOf(l, "c", 9), 2);
    QCOMPARE(ListPositionOf(l, "x", 9), 0);
    QCOMPARE(ListPositionOf(l, "", 9), 9);
    QCOMPARE(ListPositionOf({}, "a", 9), 9);
    QStringList m{"a"};
    AddListTextOnce(m, "a");
    AddListTextOnce(m, "b");
    QCOMPARE(m, (QStringList{"a", "b"}));
    QCOMPARE(NumberOr("12", 5), 12);
    QCOMPARE(NumberOr("", 5), 5);
    QCOMPARE(NumberOr("1x", 5), 5);
}

// Values are compared after scaling to d decimals, so 1.004 and 1.0 are equal at two decimals; the
// result is -1, 0 or 1.
void TestTextHelpers::compareScaled_data() {
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("result");
    QTest::newRow("equal at 5") << 438.51250 << 438.512500001 << 5 << 0;
    QTest::newRow("greater") << 438.51251 << 438.5125 << 5 << 1;
    QTest::newRow("smaller") << 400.0 << 489.995 << 5 << -1;
    QTest::newRow("equal at 2") << 1.004 << 1.0 << 2 << 0;
}

void TestTextHelpers::compareScaled() {
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(int, d);
    QFETCH(int, result);
    QCOMPARE(CompareScaled(a, b, d), result);
}

// The image holds 0x4000 bytes. Out-of-range writes return false and out-of-range reads return 0;
// a block write that would run past the end fails as a whole, and a short byte array is not
// accepted as the image.
void TestTextHelpers::imageBounds() {
    MemoryImage img;
    QVERIFY(img.set(0x3FFF, 1));
    QVERIFY(!img.set(0x4000, 1));
    QVERIFY(!img.set(-1, 1));
    QCOMPARE(img.at(0x4000), std::uint8_t(0));
    QCOMPARE(img.at(-5), std::uint8_t(0));
    QVERIFY(!img.setBytes(0x3FF8, QByteArray(16, 'x')));
    QCOMPARE(img.bytes(0x3FF8, 16), QByteArray());
    QVERIFY(!img.fromByteArray(QByteArray(100, 'x')));
    img.fill(0xFF);
    img.clear();
    QCOMPARE(img.toByteArray(), QByteArray(MemoryImage::Size, '\0'));
}

// Each 16-byte unit gets one mark, so 64 bytes mark four units and even six bytes take a whole
// unit. An area starting at 0x3FF0 marks only the last unit, 1023, giving two Main units in all.
void TestTextHelpers::markUnits() {
    TransferPlan p;
    p.MarkUnits(0x3240, 64, TransferPlan::Preliminary);
    QCOMPARE(p.count(TransferPlan::Preliminary), 4);
    p.MarkUnits(0x3300, 6, TransferPlan::Main); // a short area still takes its unit
    QCOMPARE(p.mark(0x330), std::uint8_t(TransferPlan::Main));
    p.MarkUnits(0x3FF0, 64, TransferPlan::Main); // beyond the image: ignored, no overflow
    QCOMPARE(p.mark(1023), std::uint8_t(TransferPlan::Main));
    QCOMPARE(p.count(TransferPlan::Main), 2);
}

QTEST_GUILESS_MAIN(TestTextHelpers)
#include "tst_texthelpers.moc"
