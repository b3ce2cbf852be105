/*
 * Checks the read-only dealer information dialog against dealer blocks built byte by byte in a
 * memory image. Each test writes a block with dealerBlock, or leaves it erased, and decodes it
 * with DecodeDealerBlock into the program data. It then builds an FrmEMG and reads back the text
 * fields, the two combo boxes, the captions per language and the ways to close the dialog. Fields
 * are reached by position, so the expected lists fix which block offset feeds which field.
 */
#include "ChannelCodec.h"
#include "DealerLayout.h"
#include "DialogTestKit.h"
#include "FrmEMG.h"
#include "MemoryImage.h"
#include "SettingsCodec.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace DialogTestKit;

namespace {
void put(MemoryImage &image, int offset, const QByteArray &bytes) {
    // On failure QVERIFY returns only from this helper, so the calling test keeps running, but it
    // is already marked failed and a bad offset still shows.
    QVERIFY(image.setBytes(ImageMap::DealerBlock + offset, bytes));
}

// A dealer block as the dealer tool writes it: texts NUL-padded, the rest erased.
MemoryImage dealerBlock(const QByteArray &model, int band) {
    MemoryImage image;
    // Starts from all 0xFF so that any byte not written below reads as erased, as in erasedBlock.
    image.fill(0xFF);
    put(image, 0x00, model);
    put(image, 0x07, "0100");
    // These two bytes come back as the version field "V1.23": the first byte without padding, the
    // second as two hex digits. erasedBlock shows 0xFF 0xFF as "VFF.FF".
    put(image, 0x0B, QByteArray("\x01\x23", 2));
    // The band code byte. band() also passes codes with no combo entry through here.
    image.set(ImageMap::DealerBlock + 0x0D, static_cast<std::uint8_t>(band));
    put(image, 0x19, QByteArray("86\0", 3));
    put(image, 0x20, QByteArray("2024061800000007", 16));
    put(image, 0x30, QByteArray("2024-06-18\0\0\0\0\0\0", 16));
    put(image, 0x40, QByteArray("06-1-E-1", 8));
    put(image, 0x48, QByteArray("U7\0\0", 4));
    put(image, 0x50, QByteArray(16, '\0'));
    put(image, 0x60, QByteArray("DLR-0042\0\0\0\0\0\0\0\0", 16));
    put(image, 0x70, QByteArray("2024-07-01\0\0\0\0\0\0", 16));
    put(image, 0x80, QByteArray("2024-08-15\0\0\0\0\0\0", 16));
    put(image, 0x90, QByteArray("Li Wei\0\0\0\0\0\0\0\0\0\0", 16));
    // The description area is 96 bytes, and leftJustified pads the text with NULs to that length.
    put(image, 0xA0, QByteArray("Keypad replaced").leftJustified(96, '\0'));
    return image;
}
} // namespace

class TestFrmEMG : public QObject {
    Q_OBJECT
private slots:
    void fieldsFromDecodedBlock();
    void radioType_data();
    void radioType();
    void band_data();
    void band();
    void erasedBlock();
    void captions_data();
    void captions();
    void closeAndEscape();
};

void TestFrmEMG::fieldsFromDecodedBlock() {
    auto data = makeData();
    data->dealer = DecodeDealerBlock(dealerBlock("MZ-402T", 4));
    FrmEMG dlg(*data);
    // Field order as the dialog numbers it: index 0 comes from offset 0x19, 3 from the all-NUL
    // area at 0x50, 4 from the description at 0xA0, 5 is "0100" from 0x07 shown with a dot, and 12
    // is built from the version bytes at 0x0B.
    const QStringList expected{
        "86",         "2024061800000007", "2024-06-18", "",         "Keypad replaced",
        "01.00",      "06-1-E-1",         "U7",         "DLR-0042", "2024-07-01",
        "2024-08-15", "Li Wei",           "V1.23"};
    for (int i = 0; i < 13; ++i) {
        QCOMPARE(dlg.fieldText(i), expected[i]);
        // All 13 fields are disabled, so the dialog only displays the block. The message names the
        // failing index.
        QVERIFY2(!dlg.field(i)->isEnabled(), qPrintable(QString("Text1(%1)").arg(i)));
    }
    QVERIFY(qobject_cast<QPlainTextEdit *>(dlg.field(4)));
    QVERIFY(!dlg.combo(0)->isEnabled());
    QVERIFY(!dlg.combo(1)->isEnabled());
    QVERIFY(dlg.closeButton()->isEnabled());
    // Band code 4 written by dealerBlock selects this entry, with the same range for receive and
    // transmit.
    QCOMPARE(dlg.combo(1)->currentText(), QString("Rx(420 - 449.9950 MHz) Tx(420 - 449.9950 MHz)"));
}

void TestFrmEMG::radioType_data() {
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QString>("shown");
    QTest::newRow("model identifier") << QByteArray("MZ-402T") << "Talvora UHF";
    // A model other than the known identifier is shown as read, up to its first NUL. The
    // identifier itself is shown as a display name.
    QTest::newRow("other model as read") << QByteArray("MZ-401\0", 7) << "MZ-401";
    // An all-NUL model leaves the single combo entry empty.
    QTest::newRow("blank model") << QByteArray("\0\0\0\0\0\0\0", 7) << "";
}

void TestFrmEMG::radioType() {
    QFETCH(QByteArray, model);
    auto data = makeData();
    data->dealer = DecodeDealerBlock(dealerBlock(model, 2));
    FrmEMG dlg(*data);
    // The radio-type combo holds exactly one entry in every row, whatever the model bytes.
    QCOMPARE(dlg.combo(0)->count(), 1);
    QCOMPARE(dlg.combo(0)->currentText(), FETCHED(QString, shown));
}

void TestFrmEMG::band_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("position");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("5") << 5 << 5;
    // Codes with no entry, such as 6 and the erased value 255, select position 0.
    QTest::newRow("6 shows the first entry") << 6 << 0;
    QTest::newRow("255 shows the first entry") << 255 << 0;
}

void TestFrmEMG::band() {
    QFETCH(int, code);
    auto data = makeData();
    data->dealer = DecodeDealerBlock(dealerBlock("MZ-402T", code));
    FrmEMG dlg(*data);
    QCOMPARE(dlg.combo(1)->count(), 6);
    QCOMPARE(dlg.combo(1)->currentIndex(), FETCHED(int, position));
}

void TestFrmEMG::erasedBlock() {
    MemoryImage image;
    image.fill(0xFF);
    DealerInfo d = DecodeDealerBlock(image);
    auto data = makeData();
    // Uses the constructor that takes a decoded DealerInfo and the language directly instead of
    // the whole program data.
    FrmEMG dlg(d, data->language);
    QCOMPARE(dlg.combo(0)->currentText(), QString());
    // Version bytes of 0xFF are formatted like any other value rather than treated as erased.
    QCOMPARE(dlg.fieldText(12), QString("VFF.FF"));
    // Field 0 is empty for the erased block, while field 1 below keeps all sixteen 0xFF bytes.
    QCOMPARE(dlg.fieldText(0), QString());
    QCOMPARE(dlg.fieldText(1), QString(16, QChar(0xFF))); // only a NUL ends these texts
}

void TestFrmEMG::captions_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("maintained");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("close");
    QTest::newRow("english") << 1 << "Embedded Message"
                             << "Maintained"
                             << "Description"
                             << "Dealer Information"
                             << "&Close";
    // The Chinese layout has no description label, so label 7 holds an empty text.
    QTest::newRow("chinese: no description label") << 2 << "嵌入信息"
                                                   << "维修原因"
                                                   << ""
                                                   << "经销商信息"
                                                   << "关闭(&C)";
    // Any index other than 1 gets the Chinese captions, including indexes with no language of
    // their own.
    QTest::newRow("any other index is chinese") << 7 << "嵌入信息"
                                                << "维修原因"
                                                << ""
                                                << "经销商信息"
                                                << "关闭(&C)";
}

void TestFrmEMG::captions() {
    QFETCH(int, language);
    auto data = makeData();
    data->language.setIndex(language);
    FrmEMG dlg(*data);
    QCOMPARE(dlg.windowTitle(), FETCHED(QString, title));
    QCOMPARE(dlg.label(6)->text(), FETCHED(QString, maintained));
    QCOMPARE(dlg.label(7)->text(), FETCHED(QString, description));
    QCOMPARE(dlg.dealerFrame()->title(), FETCHED(QString, frame));
    QCOMPARE(dlg.closeButton()->text(), FETCHED(QString, close));
}

void TestFrmEMG::closeAndEscape() {
    auto data = makeData();
    {
        // The inner scope destroys the first dialog before the second is built, so the Escape
        // check starts from a fresh dialog.
        FrmEMG dlg(*data);
        showActive(&dlg);
        dlg.helpButton()->click(); // no action
        QVERIFY(dlg.isVisible());
        dlg.closeButton()->click();
        QVERIFY(!dlg.isVisible());
    }
    FrmEMG dlg(*data);
    showActive(&dlg);
    // Escape alone hides the dialog, with no button pressed.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
}

QTEST_MAIN(TestFrmEMG)
#include "tst_FrmEMG.moc"
