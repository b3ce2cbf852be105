/*
 * Checks the settings codec against a MemoryImage: EncodeSettings writes OptionData fields to
 * fixed addresses and marks the 16-byte units it touched in a TransferPlan, and DecodeSettings
 * reads them back. Each test builds its data, encodes or plants bytes by hand, then decodes and
 * compares. Further tests cover SetOptionDefaults, CheckChannelRefs repairing channel references
 * against a ChannelTable, and decoding the dealer block at 0x3D00, including an erased all-0xFF
 * block, plus DealerDefaults built from a date.
 */
#include "ChannelCodec.h"
#include "DealerLayout.h"
#include "MemoryImage.h"
#include "SettingsCodec.h"
#include "TextHelpers.h"
#include "TransferPlan.h"

#include <QTest>

class TestSettingsCodec : public QObject {
    Q_OBJECT
private slots:
    void powerOnText_data();
    void powerOnText();
    void flagsByte();
    void fieldPlacesAndRoundTrip();
    void unwrittenBytesStayZero();
    void valueBeyondOneByteFails();
    void defaults();
    void checkChannelRefs();
    void dealerBlock_data();
    void dealerBlock();
    void erasedDealerBlock();
    void dealerDefaults();
};

// Text is stored as six bytes padded with zeros; "blank inside" shows the inner blank is kept in
// memory, but the decoded text stops before it, so "A B" comes back as "A".
void TestSettingsCodec::powerOnText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("two letters") << "AB" << QByteArray::fromHex("414200000000") << "AB";
    QTest::newRow("blank inside") << "A B" << QByteArray::fromHex("412042000000") << "A";
    QTest::newRow("six") << "HELLO1" << QByteArray("HELLO1") << "HELLO1";
    QTest::newRow("blank") << "" << QByteArray(6, '\0') << "";
}

void TestSettingsCodec::powerOnText() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, decoded);
    OptionData o;
    o.PowerOnText.setText(text);
    MemoryImage img;
    TransferPlan plan;
    QVERIFY(EncodeSettings(o, img, plan));
    QCOMPARE(img.bytes(0x3300, 6), bytes);
    OptionData back;
    DecodeSettings(img, back);
    QCOMPARE(TrimText(back.PowerOnText.raw()), decoded);
}

// Setting two flags gives 0x41 in the shared flags byte at 0x334E. Writing 0xFF and decoding must
// then yield all six flags set, their sum being 6, whatever the unused bits hold.
void TestSettingsCodec::flagsByte() {
    OptionData o;
    o.VfoMemB = 1;
    o.FunctionLock = 1;
    MemoryImage img;
    TransferPlan plan;
    QVERIFY(EncodeSettings(o, img, plan));
    QCOMPARE(img.at(0x334E), std::uint8_t(0x41));
    img.set(0x334E, 0xFF); // bits 5 and 7 mean nothing
    OptionData back;
    DecodeSettings(img, back);
    QCOMPARE(back.VfoMemB + back.SqlKeyFunction + back.ChannelMenuLock + back.RealTimeSave +
                 back.InitAllowed + back.FunctionLock,
             6);
}

// Gives each field a distinct value 1 to 15 in list order, so the expected bytes show where each
// lands. For example 07, the seventh in the list, MicGain, sits at 0x334A; the last byte, 0x0A, is
// the flags byte holding the two flags set below.
void TestSettingsCodec::fieldPlacesAndRoundTrip() {
    OptionData o;
    o.PowerOnText.setText("TALV");
    std::int16_t v = 1;
    for (auto f : {&OptionData::SpareOption, &OptionData::WorkChannel, &OptionData::VfoMemA,
                   &OptionData::StepIndex, &OptionData::KeyBeep, &OptionData::TotIndex,
                   &OptionData::MicGain, &OptionData::AutoPowerOff, &OptionData::SquelchLevel,
                   &OptionData::SpeakerVolume, &OptionData::ScanMode, &OptionData::DisplayMode,
                   &OptionData::PowerOnMode, &OptionData::TailElimMode, &OptionData::TailElimFreq})
        o.*f = v++;
    o.SqlKeyFunction = 1;
    o.RealTimeSave = 1;
    for (int k = 0; k < 9; ++k)
        o.ScanInfo[k] = static_cast<std::uint8_t>(0xA0 + k);
    MemoryImage img;
    TransferPlan plan;
    QVERIFY(EncodeSettings(o, img, plan));
    // Each field at the byte the radio keeps it in, written out by hand.
    QCOMPARE(img.bytes(0x3310, 3), QByteArray::fromHex("010203"));
    QCOMPARE(img.bytes(0x3340, 15), QByteArray::fromHex("04050608090A0B000C0D07000E0F0A"));
    QCOMPARE(img.bytes(0x3380, 9), QByteArray::fromHex("A0A1A2A3A4A5A6A7A8"));
    OptionData back;
    // Reserved is copied across before decoding so the whole-struct comparison does not depend on
    // it.
    back.Reserved = o.Reserved;
    DecodeSettings(img, back);
    QCOMPARE(back, o);
    // Units are addresses divided by 16: the three written areas touch units 0x330, 0x331, 0x334
    // and 0x338, four in all.
    QCOMPARE(plan.count(TransferPlan::Main), 4);
    QCOMPARE(plan.mark(0x330), std::uint8_t(TransferPlan::Main));
    QCOMPARE(plan.mark(0x331), std::uint8_t(TransferPlan::Main));
    QCOMPARE(plan.mark(0x334), std::uint8_t(TransferPlan::Main));
    QCOMPARE(plan.mark(0x338), std::uint8_t(TransferPlan::Main));
}

// Fills the text and scan bytes completely so any overrun would show up in the gaps listed below,
// such as 0x3306 just after the six text bytes and 0x3389 just after the nine scan bytes.
void TestSettingsCodec::unwrittenBytesStayZero() {
    OptionData o;
    o.PowerOnText.setText("ABCDEF");
    for (auto &b : o.ScanInfo)
        b = 0xFF;
    MemoryImage img;
    TransferPlan plan;
    QVERIFY(EncodeSettings(o, img, plan));
    for (int off : {0x3306, 0x330F, 0x3313, 0x331F, 0x3347, 0x334B, 0x334F, 0x3389, 0x338F})
        QCOMPARE(img.at(off), std::uint8_t(0));
}

// A field value must fit in one byte; 256 makes the whole encode report failure.
void TestSettingsCodec::valueBeyondOneByteFails() {
    OptionData o;
    o.MicGain = 256;
    MemoryImage img;
    TransferPlan plan;
    QVERIFY(!EncodeSettings(o, img, plan));
}

// Only some fields are reset: SquelchLevel and Reserved keep the values set here, while KeyBeep
// and ScanInfo are cleared and the power-on text becomes six blanks.
void TestSettingsCodec::defaults() {
    OptionData o;
    o.SquelchLevel = 5;
    o.KeyBeep = 1;
    o.Reserved[3] = 7;
    o.ScanInfo[0] = 3;
    SetOptionDefaults(o);
    QCOMPARE(o.PowerOnText.raw(), QString(6, ' '));
    QCOMPARE(o.StepIndex, std::int16_t(1));
    QCOMPARE(o.SpeakerVolume, std::int16_t(1));
    QCOMPARE(o.SquelchLevel, std::int16_t(5));
    QCOMPARE(o.KeyBeep, std::int16_t(0));
    QCOMPARE(o.ScanInfo[0], std::uint8_t(0));
    QCOMPARE(o.Reserved[3], std::uint8_t(7));
}

// A stored reference v names table entry v + 1, so WorkChannel 5 is entry 6. A reference to an
// unused entry is replaced by the first entry in use, here 2 for entry 3, or by 0 when none is in
// use.
void TestSettingsCodec::checkChannelRefs() {
    ChannelTable t{};
    ResetChannelNumbers(t);
    for (int n : {3, 6, 9}) {
        t[n].Used = 1;
    }
    MemoryImage img;
    img.set(0x3311, 0x05);
    OptionData o;
    DecodeSettings(img, o);
    QCOMPARE(o.WorkChannel, std::int16_t(5)); // channel 6
    o.ScanInfo[ScanByte::PriorityCh1] = 8;    // channel 9
    o.ScanInfo[ScanByte::PriorityCh2] = 0;    // channel 1, not in use
    CheckChannelRefs(t, o);
    QCOMPARE(o.WorkChannel, std::int16_t(5));
    QCOMPARE(o.ScanInfo[ScanByte::PriorityCh1], std::uint8_t(8));
    QCOMPARE(o.ScanInfo[ScanByte::PriorityCh2], std::uint8_t(2)); // first in use: channel 3
    t[6].Used = 0;                                                // channel 6 deleted
    CheckChannelRefs(t, o);
    QCOMPARE(o.WorkChannel, std::int16_t(2));
    for (auto &r : t)
        r.Used = 0;
    CheckChannelRefs(t, o);
    QCOMPARE(o.WorkChannel, std::int16_t(0)); // nothing in use: channel 1
}

// MCU digits come out as text, with a dot after two digits when four are present, and stop at 0xFF
// or NUL. Firmware is two bytes shown in hex as "V" plus the first byte unpadded, a dot, and the
// second byte as two digits: 0x0A, 0xFF gives "VA.FF".
void TestSettingsCodec::dealerBlock_data() {
    QTest::addColumn<QByteArray>("mcu");
    QTest::addColumn<QString>("mcuText");
    QTest::addColumn<QByteArray>("fw");
    QTest::addColumn<QString>("fwText");
    QTest::newRow("four digits") << QByteArray("0100") << "01.00" << QByteArray::fromHex("0105")
                                 << "V1.05";
    QTest::newRow("three digits") << QByteArray("010\xFF") << "010" << QByteArray::fromHex("0AFF")
                                  << "VA.FF";
    QTest::newRow("two digits, NUL")
        << QByteArray("12\0\0", 4) << "12" << QByteArray::fromHex("1000") << "V10.00";
}

// Lays out each field at its fixed offset; the dealer code is 16 characters and the description
// 96, which ends exactly at 0x3DFF.
void TestSettingsCodec::dealerBlock() {
    QFETCH(QByteArray, mcu);
    QFETCH(QString, mcuText);
    QFETCH(QByteArray, fw);
    QFETCH(QString, fwText);
    MemoryImage img;
    img.setBytes(0x3D00, QByteArray("MZ-402T"));
    img.setBytes(0x3D07, mcu);
    img.setBytes(0x3D0B, fw);
    img.set(0x3D0D, 4);
    img.setBytes(0x3D19, QByteArray("EU\xFF", 3));
    img.setBytes(0x3D20, QByteArray("2026121200000001"));
    img.setBytes(0x3D40, QByteArray("12-1-E-1"));
    img.setBytes(0x3D60, QByteArray("DEALER 7"));
    img.setBytes(0x3DA0, QByteArray("notes"));
    img.set(0x3DFF, 'Z'); // after the NUL: counts as NUL
    const DealerInfo d = DecodeDealerBlock(img);
    QCOMPARE(d.RadioModelText, QString("MZ-402T"));
    QCOMPARE(d.McuVersion, mcuText);
    QCOMPARE(d.FwVersion, fwText);
    QCOMPARE(d.BandCode, std::int16_t(4));
    QCOMPARE(d.AreaCode, QString("EU") + QChar(0));
    QCOMPARE(d.SerialNumber, QString("2026121200000001"));
    QCOMPARE(d.ManufactureCode, QString("12-1-E-1"));
    QCOMPARE(d.DealerCode, QString("DEALER 7") + QString(8, QChar(0)));
    QCOMPARE(TrimText(d.DealerCode), QString("DEALER 7"));
    QCOMPARE(d.Description.size(), 96);
    QCOMPARE(TrimText(d.Description), QString("notes"));
    QCOMPARE(TrimText(d.UserCode), QString());
}

// Fields decode differently when erased: model and MCU text come out empty and the area code as a
// single NUL, while serial number and description keep every 0xFF as a character.
void TestSettingsCodec::erasedDealerBlock() {
    MemoryImage img;
    img.setBytes(0x3D00, QByteArray(256, '\xFF'));
    const DealerInfo d = DecodeDealerBlock(img);
    QCOMPARE(d.RadioModelText, QString());
    QCOMPARE(d.McuVersion, QString());
    QCOMPARE(d.AreaCode, QString(QChar(0)));
    QCOMPARE(d.FwVersion, QString("VFF.FF"));
    QCOMPARE(d.BandCode, std::int16_t(255));
    QCOMPARE(d.SerialNumber, QString(16, QChar(0xFF)));
    QCOMPARE(d.Description, QString(96, QChar(0xFF)));
}

// With 2026-03-07 the serial number starts with the date as eight digits followed by 00000001, and
// the manufacture code starts with the two-digit month.
void TestSettingsCodec::dealerDefaults() {
    const DealerInfo d = DealerDefaults(QDate(2026, 3, 7));
    QCOMPARE(d.SerialNumber, QString("2026030700000001"));
    QCOMPARE(d.ManufactureCode, QString("03-1-E-1"));
    QVERIFY(d.ProductDate.endsWith(QChar(0)));
    QCOMPARE(d.DealerCode, QString(QChar(0)));
    QCOMPARE(d.RadioModelText, QString("MZ-402T"));
    QCOMPARE(d.McuVersion, QString("V1.00"));
}

QTEST_GUILESS_MAIN(TestSettingsCodec)
#include "tst_settingscodec.moc"
