// A data file whose records carry damaged channel numbers. Record k is channel k by its
// place in the file; were the stored number believed, the next write would put a channel's
// data into another channel's slot, or over the VFO, and report success.
#include "ChannelCodec.h"
#include "DataFile.h"
#include "DocumentFile.h"
#include "MemoryImage.h"
#include "ProgramData.h"
#include "SettingsCodec.h"
#include "TransferPlan.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

class tst_CorruptDataFile : public QObject {
    Q_OBJECT

private slots:
    void damagedChannelNumbers_data();
    void damagedChannelNumbers();
};

void tst_CorruptDataFile::damagedChannelNumbers_data() {
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("storedNumber");
    QTest::newRow("number of another used channel") << 5 << 7;
    QTest::newRow("number of the VFO") << 5 << 0;
    QTest::newRow("VFO record numbered as a channel") << 0 << 7;
    QTest::newRow("beyond the last channel") << 5 << 250;
    QTest::newRow("negative") << 5 << -3;
}

void tst_CorruptDataFile::damagedChannelNumbers() {
    QFETCH(int, record);
    QFETCH(int, storedNumber);

    // A programming with the VFO and channels 5 and 7 on distinct frequencies.
    ProgramData source;
    DocumentFile::ResetToNew(source);
    source.channels[0].RxFreq = 401.0;
    for (int ch : {5, 7}) {
        SetDefaultChannel(source.channels[ch], 430.0 + ch);
        source.channels[ch].ChName.setText(QStringLiteral("CH%1").arg(ch));
    }
    QByteArray bytes = DataFile::Serialize(source.header, source.channels);
    qToLittleEndian(static_cast<std::int16_t>(storedNumber),
                    bytes.data() + DataFile::HeaderSize + record * DataFile::RecordSize);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("damaged.dat"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    f.close();

    ProgramData d;
    QCOMPARE(DocumentFile::Open(d, path), DataFile::Error::None);
    for (int i = 0; i < ChannelCount; ++i)
        QCOMPARE(d.channels[i].ChNo, std::int16_t(i));
    QVERIFY(!d.IsModified());

    // What a write sends: every record in its own slot.
    MemoryImage image;
    TransferPlan plan;
    ChannelTable table = d.channels;
    QVERIFY(EncodeChannels(table, image, plan));
    QVERIFY(EncodeSettings(d.option(), image, plan));
    ChannelTable decoded{};
    ResetChannelNumbers(decoded);
    DecodeChannels(image, decoded);
    QCOMPARE(decoded[0].RxFreq, 401.0);
    QCOMPARE(decoded[5].RxFreq, 435.0);
    QCOMPARE(decoded[7].RxFreq, 437.0);
    QCOMPARE(decoded[5].Used, std::int16_t(1));
    QCOMPARE(decoded[7].Used, std::int16_t(1));
    QCOMPARE(CountUsedChannels(decoded), CountUsedChannels(source.channels));

    // A save writes the numbers back as they belong.
    const QString saved = dir.filePath(QStringLiteral("saved.dat"));
    QVERIFY(DocumentFile::Save(d, saved));
    const auto reread = DataFile::ReadFile(saved);
    QCOMPARE(reread.error, DataFile::Error::None);
    QFile s(saved);
    QVERIFY(s.open(QIODevice::ReadOnly));
    const QByteArray out = s.readAll();
    QCOMPARE(qFromLittleEndian<std::int16_t>(out.constData() + DataFile::HeaderSize +
                                             record * DataFile::RecordSize),
             std::int16_t(record));
}

QTEST_GUILESS_MAIN(tst_CorruptDataFile)
#include "tst_corruptdatafile.moc"
