/*
 * Tests the production export file. ProductionExport::run encodes the channel table and the
 * settings into the image it is given and reports which encoder failed. fileBytes turns that run's
 * rows, one flag per 16-byte unit and the image into GBK text with CR LF line ends, and writeFile
 * stores those same bytes. parse reads such a file back the way the factory's equipment would, and
 * onesIn and range let a test compare the set of flagged units with an exact list. Every test that
 * reads a file calls run first, with one Items selection, and then checks row cells, flagged units
 * and image bytes.
 */
#include "ChannelCodec.h"
#include "Gbk.h"
#include "MemoryImage.h"
#include "ProductionExport.h"
#include "ProgramDataFixture.h"
#include "SettingsCodec.h"
#include "TransferPlan.h"

#include <QTemporaryDir>

using namespace ProgramDataFixture;
using Items = ProductionExport::Items;

namespace {
// Each Items value holds twelve flags. Only positions 0 (channels) and 4 (settings) are set
// anywhere here, so the other ten items never take part in these exports.
const Items ChannelsOnly{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const Items SettingsOnly{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
const Items Both{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};

// The file parsed back. rows stays -1 if the text or its header fails a check, so a test that
// compares rows also catches a file that cannot be read.
struct ExportFile {
    QStringList lines; // without their CR LF
    int rows = -1;
    // The text inside each quoted line, in file order, nine per row.
    QStringList cells;
    // One number per 16-byte unit of the image: 16384 / 16 gives 1024, and 1 means the unit is
    // exported.
    QList<int> blocks;
    // One value per image byte, written as a decimal line.
    QList<int> image;
};

// Reads the file back as the factory's equipment would: GBK text, CR LF lines.
ExportFile parse(const QByteArray &bytes) {
    ExportFile f;
    // A failed decode leaves the text empty, and the CR LF check below then rejects it.
    const QString text = Gbk::Decode(bytes).value_or(QString());
    // The whole file must end in CR LF, and every LF must be part of a CR LF, so a single bare LF
    // rejects the file.
    if (!text.endsWith("\r\n") || text.count('\n') != text.count("\r\n"))
        return f;
    f.lines = text.split("\r\n");
    // Splitting on the final CR LF leaves an empty last element, which is dropped here.
    f.lines.removeLast();
    const QStringList head = f.lines.value(0).split(',');
    // The header is "rows,9", with nine cells per row, for example "0,9" for an empty table.
    if (head.size() != 2 || head[1] != "9")
        return f;
    f.rows = head[0].toInt();
    int at = 1;
    // A row count of 199 means 1791 quoted lines. Any line that is not wrapped in quotes resets
    // the whole result, rows included.
    for (int k = 0; k < f.rows * 9; ++k, ++at) {
        const QString line = f.lines.value(at);
        if (line.size() < 2 || !line.startsWith('"') || !line.endsWith('"'))
            return {};
        f.cells << line.mid(1, line.size() - 2);
    }
    // value() gives an empty string past the end and toInt() turns it into 0, so a short file
    // still fills both lists. A truncated file is caught only by the tests that check
    // lines.size().
    for (int k = 0; k < 1024; ++k)
        f.blocks << f.lines.value(at++).toInt();
    for (int k = 0; k < 16384; ++k)
        f.image << f.lines.value(at++).toInt();
    return f;
}

// Values other than 0 or 1 add -1, so a stray flag value makes the comparison with a plain list of
// indices fail instead of being skipped.
QList<int> onesIn(const QList<int> &blocks) {
    QList<int> units;
    for (int i = 0; i < blocks.size(); ++i)
        if (blocks[i] == 1)
            units << i;
        else if (blocks[i] != 0)
            units << -1;
    return units;
}

// Both ends are included, so range(0x324, 0x327) gives four indices.
QList<int> range(int from, int to) {
    QList<int> l;
    for (int i = from; i <= to; ++i)
        l << i;
    return l;
}

// Every record in use, the VFO included, with values that vary by channel.
void fillAllChannels(ProgramData &data) {
    // Index 0, the VFO, is filled as well. The modulo patterns make neighbouring channels differ
    // in scan, shift, power, bandwidth and tone types.
    for (int i = 0; i < ChannelCount; ++i) {
        FreData &c = data.channels[i];
        c.Used = 1;
        c.ScanAdd = i % 2;
        c.RxFreq = 400.0 + i * 0.0125;
        c.Offset = 5.0;
        c.ShiftDir = static_cast<std::int16_t>(i % 3);
        c.Power = static_cast<std::int16_t>(i % 3);
        c.Bandwidth = static_cast<std::int16_t>(i % 2 ? 2 : 0);
        c.RxToneType = static_cast<std::int16_t>(i % 3);
        c.TxToneType = static_cast<std::int16_t>((i + 1) % 3);
        c.RxCtcss = static_cast<std::int16_t>(i % 51);
        c.TxCtcss = 9;
        c.RxDcs = 19;
        c.TxDcs = 492;
        c.TxDcsInv = 1;
    }
}
} // namespace

class TestProductionExport : public QObject {
    Q_OBJECT
private slots:
    void emptyTable();
    void twoHundredChannelsWithChannelsAndSettings();
    void settingsOnly();
    void handWrittenSingleChannel();
    void channelRow_data();
    void channelRow();
    void encoderFailureIsReported();
    void writeFileAndItsFailures();
};

void TestProductionExport::emptyTable() {
    auto data = makeData();
    useChannels(*data, {});
    // Clearing record 0 after useChannels with no channels leaves no record in use at all.
    data->channels[0].Used = 0;
    ProductionExport ex(ChannelsOnly, "OFF");
    QCOMPARE(ex.run(data->channels, data->option(), data->image), ProductionExport::Result::Ok);
    QCOMPARE(ex.rowCount(), 0);
    const QByteArray bytes = ex.fileBytes(data->image);
    // After the "0,9" header comes the flag of unit 0, which is 0 because no channel slot is
    // exported.
    QVERIFY(bytes.startsWith("0,9\r\n0\r\n"));
    const ExportFile f = parse(bytes);
    QCOMPARE(f.rows, 0);
    // One header line, no cell lines, 1024 unit flags and 16384 image bytes: 17409 lines.
    QCOMPARE(f.lines.size(), 1 + 1024 + 16384);
    // Only the two channel bitmaps are part of a channel export without channels.
    QCOMPARE(onesIn(f.blocks), range(0x324, 0x327));
    // The image in the file matches data->image byte for byte after run.
    for (int k = 0; k < 16384; ++k)
        QCOMPARE(f.image[k], int(data->image.at(k)));
    QCOMPARE(f.image[0x3340], 1); // the settings are encoded even when not exported
}

void TestProductionExport::twoHundredChannelsWithChannelsAndSettings() {
    auto data = makeData();
    fillAllChannels(*data);
    data->option().PowerOnText.setText("AB");
    data->option().ScanInfo = {1, 3, 4, 5, 6, 7, 8, 9, 10};
    ProductionExport ex(Both, "OFF");
    QCOMPARE(ex.run(data->channels, data->option(), data->image), ProductionExport::Result::Ok);

    const ExportFile f = parse(ex.fileBytes(data->image));
    // The VFO is not a memory channel: 200 records in use give 199 rows.
    QCOMPARE(f.rows, 199);
    QCOMPARE(f.cells.size(), 199 * 9);
    QCOMPARE(f.lines.size(), 1 + 199 * 9 + 1024 + 16384);
    QCOMPARE(f.cells.first(), QString("显示信道ID|0"));
    QCOMPARE(f.cells[9 * 198], QString("显示信道ID|198"));
    QCOMPARE(f.cells[9 * 198 + 8], QString("可选信令|Off"));

    // Channel slots 0..397, bitmaps, power-on text, settings and scan blocks; not the VFO
    // slot at 0x1900.
    QList<int> expected = range(0, 397);
    // 199 channels with 32-byte slots give 199 * 32 / 16 = 398 units, numbered 0 to 397.
    expected << range(0x324, 0x327) << 0x330 << 0x331 << 0x334 << 0x338;
    QCOMPARE(onesIn(f.blocks), expected);

    // The image is what a write would send.
    MemoryImage reference;
    TransferPlan plan;
    // EncodeChannels takes a non-const table, so it gets a copy and data->channels stays as run
    // saw it.
    auto channels = data->channels;
    QVERIFY(EncodeChannels(channels, reference, plan));
    QVERIFY(EncodeSettings(data->option(), reference, plan));
    for (int k = 0; k < 16384; ++k)
        QCOMPARE(f.image[k], int(reference.at(k)));
    // 24 bytes of 255 give 192 set bits, and 0x7F at the next byte, 0x3240 + 24 = 0x3258, gives 7
    // more. That makes 199, matching the channels in use.
    for (int k = 0; k < 24; ++k)
        QCOMPARE(f.image[0x3240 + k], 255);
    QCOMPARE(f.image[0x3258], 0x7F);
    QCOMPARE(f.image[0x3300], int('A'));
    QCOMPARE(f.image[0x3384], 6);
}

void TestProductionExport::settingsOnly() {
    auto data = makeData();
    fillAllChannels(*data);
    ProductionExport ex(SettingsOnly, "OFF");
    QCOMPARE(ex.run(data->channels, data->option(), data->image), ProductionExport::Result::Ok);
    const ExportFile f = parse(ex.fileBytes(data->image));
    QCOMPARE(f.rows, 0);
    // With settings only, no channel slot or channel bitmap unit is flagged. Only the settings and
    // scan units are.
    QCOMPARE(onesIn(f.blocks), (QList<int>{0x330, 0x331, 0x334, 0x338}));
    QCOMPARE(f.image[0x3240], 255); // the channels are still encoded, only not exported
}

void TestProductionExport::handWrittenSingleChannel() {
    auto data = makeData();
    useChannels(*data, {5});
    // Clearing the VFO record leaves channel 5 as the only record in use, so the file has exactly
    // one row.
    data->channels[0].Used = 0;
    FreData &c = data->channels[5];
    c.RxFreq = 438.5;
    c.ShiftDir = 2;
    c.Offset = 5.0;
    c.RxToneType = 2;
    c.RxDcs = 19;
    c.RxDcsInv = 0;
    c.TxToneType = 1;
    c.TxCtcss = 0;
    c.Power = 1;
    c.Bandwidth = 0;
    ProductionExport ex(ChannelsOnly, "OFF");
    QCOMPARE(ex.run(data->channels, data->option(), data->image), ProductionExport::Result::Ok);
    const QByteArray bytes = ex.fileBytes(data->image);
    QByteArray expected = "1,9\r\n";
    // ShiftDir 2 with a 5.0 offset moves transmit below receive: 438.5 - 5.0 gives 433.50000.
    const char *cells[] = {
        "显示信道ID|4", "通信信道ID|4", "接收频率|438.50000", "发射频率|433.50000", "解码|D023N",
        "编码|62.5",    "功率|中",      "宽窄带|窄带",        "可选信令|Off"};
    for (const char *cell : cells)
        expected += "\"" + Gbk::Encode(QString::fromUtf8(cell)).value_or("?") + "\"\r\n";
    QVERIFY(bytes.startsWith(expected));
    // "功率" in GBK, as the factory's equipment reads it.
    QVERIFY(bytes.contains(QByteArray("\"\xB9\xA6\xC2\xCA|")));
    const ExportFile f = parse(bytes);
    // Channel 5's slot starts at (5 - 1) * 32 = 128, which covers units 8 and 9, next to the four
    // channel bitmap units.
    QCOMPARE(onesIn(f.blocks), (QList<int>{8, 9, 0x324, 0x325, 0x326, 0x327}));
}

void TestProductionExport::channelRow_data() {
    QTest::addColumn<int>("power");
    QTest::addColumn<int>("bandwidth");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("toneType");
    QTest::addColumn<QStringList>("tail"); // columns 3 to 8
    QTest::newRow("low, narrow, simplex, off")
        << 0 << 0 << 0 << 0
        << QStringList{"发射频率|438.50000", "解码|关",     "编码|关", "功率|低",
                       "宽窄带|窄带",        "可选信令|Off"};
    QTest::newRow("middle, middle, plus, ctcss")
        << 1 << 1 << 1 << 1
        << QStringList{"发射频率|443.50000", "解码|88.5",   "编码|88.5", "功率|中",
                       "宽窄带|中带",        "可选信令|Off"};
    // Power 7 and bandwidth 9 are outside the named values and still give the high and wide texts.
    // Shift 3 leaves the transmit cell empty after its label.
    QTest::newRow("other values: high, wide; shift 3 has no tx")
        << 7 << 9 << 3 << 2 << QStringList{"发射频率|", "解码|D754I",  "编码|D754I",
                                           "功率|高",   "宽窄带|宽带", "可选信令|Off"};
}

void TestProductionExport::channelRow() {
    FreData c;
    c.ChNo = 12;
    c.RxFreq = 438.5;
    c.Offset = 5.0;
    c.Power = static_cast<std::int16_t>(FETCHED(int, power));
    c.Bandwidth = static_cast<std::int16_t>(FETCHED(int, bandwidth));
    c.ShiftDir = static_cast<std::int16_t>(FETCHED(int, shift));
    c.RxToneType = c.TxToneType = static_cast<std::int16_t>(FETCHED(int, toneType));
    // Both CTCSS and DCS fields are set, so each row's tone type alone picks which value the
    // decode and encode cells show.
    c.RxCtcss = c.TxCtcss = 9;
    c.RxDcs = c.TxDcs = 492;
    c.RxDcsInv = c.TxDcsInv = 1;
    const QStringList row = ProductionExport::ChannelRow(c, -1, -1, "关");
    QCOMPARE(row.size(), 9);
    // The first three cells do not depend on the row's data: the ID is ChNo 12 minus one in both
    // ID cells, followed by receive 438.5.
    QCOMPARE(row.mid(0, 3), (QStringList{"显示信道ID|11", "通信信道ID|11", "接收频率|438.50000"}));
    QCOMPARE(row.mid(3), FETCHED(QStringList, tail));
}

void TestProductionExport::encoderFailureIsReported() {
    auto data = makeData();
    useChannels(*data, {3});
    // Both items are selected here, so this checks that a channel encoder failure is reported as
    // ChannelsFailed before settings are considered.
    data->channels[3].Power = 300; // does not fit its bits
    ProductionExport ex(Both, "OFF");
    QCOMPARE(ex.run(data->channels, data->option(), data->image),
             ProductionExport::Result::ChannelsFailed);

    auto settings = makeData();
    // A fresh table with a settings value the encoder rejects isolates SettingsFailed.
    settings->option().TotIndex = 256;
    ProductionExport ex2(Both, "OFF");
    QCOMPARE(ex2.run(settings->channels, settings->option(), settings->image),
             ProductionExport::Result::SettingsFailed);
}

void TestProductionExport::writeFileAndItsFailures() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto data = makeData();
    ProductionExport ex(ChannelsOnly, "OFF");
    QCOMPARE(ex.run(data->channels, data->option(), data->image), ProductionExport::Result::Ok);
    // writeFile returns false both for a folder that does not exist and for an empty path.
    QVERIFY(!ex.writeFile(dir.filePath("missing/folder/out.EPM"), data->image));
    QVERIFY(!ex.writeFile(QString(), data->image));

    const QString path = dir.filePath("out.EPM");
    QVERIFY(ex.writeFile(path, data->image));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The bytes on disk are exactly what fileBytes returns for the same image.
    QCOMPARE(f.readAll(), ex.fileBytes(data->image));
}

QTEST_GUILESS_MAIN(TestProductionExport)
#include "tst_ProductionExport.moc"
