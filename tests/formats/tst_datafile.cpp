/*
 * Tests the fixed-size channel file. They cover its byte layout (a 162-byte header followed by
 * 96-byte channel records, 19362 bytes in all), which records count as damaged, which edits count
 * as modified, how Open and Save handle bad files and failed writes, the band limits parsed from
 * band text, and the New defaults with optional initial data from an Init folder. DataFile
 * converts between bytes and a header plus channel table. DocumentFile drives a ProgramData
 * through ResetToNew, Open and Save. Tests that check IsModified first call ResetToNew, so later
 * edits are judged against a known state.
 */
#include "BuildFolder.h"
#include "ChannelCodec.h"
#include "DataFile.h"
#include "DocumentFile.h"
#include "MemoryImage.h"
#include "ProgramData.h"
#include "TextHelpers.h"
#include "TransferPlan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cstring>
#include <limits>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {
// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// unequal to any non-empty expected content.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening for writing only truncates an existing file, so afterwards the file holds exactly these
// bytes.
void writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

// Each private slot is one test; a slot named X_data supplies the rows that QTest feeds to X one
// at a time.
class TestDataFile : public QObject {
    Q_OBJECT
private slots:
    void layoutByHand();
    void reservedBytesCarried();
    void saveOpenRoundTripIsUnmodified();
    void modifiedRules_data();
    void modifiedRules();
    void openChecks_data();
    void openChecks();
    void openSwitchesBand();
    void openUnreadableLeavesDataAlone();
    void frequenciesThatAreNotNumbers_data();
    void frequenciesThatAreNotNumbers();
    void damagedRecords_data();
    void damagedRecords();
    void failedSaveKeepsOldFileAndModified();
    void saveReplacesLongerFile();
    void bandLimits_data();
    void bandLimits();
    void newDefaults();
    void initialDataNeverChangesBand();
    void initialDataHeaderOnlyForOtherBand();
    void shippedInitialDataAreNewDefaults();
};

// Offsets of the file layout checked against bytes placed by hand.
void TestDataFile::layoutByHand() {
    // Each field gets a distinct value whose byte order shows in the output: 0x0102 must appear as
    // 02 01, so 16-bit fields are little-endian.
    FileHeader h;
    h.Band = 4;
    h.Option.PowerOnText.setText("HI");
    h.Option.SpareOption = 0x0102;
    h.Option.FunctionLock = 0x0304;
    h.Option.ScanInfo[0] = 0xAA;
    h.Option.ScanInfo[8] = 0xBB;
    h.Option.Reserved[90] = 0xCC;
    ChannelTable t{};
    // ResetChannelNumbers gives record k the channel number k, so record 199 starts with C7 00.
    ResetChannelNumbers(t);
    t[199].Used = 1;
    t[199].RxFreq = 438.5125;
    t[199].Bandwidth = 0x1122;
    t[199].BusyLock = 0x3344;
    t[199].ChName.setText("AB");
    t[199].Reserved[31] = 0xDD;
    const QByteArray b = DataFile::Serialize(h, t);
    // 162 header bytes plus 200 records of 96 bytes: 162 + 19200 = 19362.
    QCOMPARE(b.size(), 19362);
    QCOMPARE(b.left(8), QByteArray("MZ-402T "));
    QCOMPARE(b.mid(8, 2), QByteArray::fromHex("0400"));
    QCOMPARE(b.mid(10, 4), QByteArray("V100"));
    // The power-on text takes six bytes padded with blanks, so "HI" is followed by four spaces.
    QCOMPARE(b.mid(14, 6), QByteArray("HI    "));
    QCOMPARE(b.mid(20, 2), QByteArray::fromHex("0201"));
    QCOMPARE(b.mid(60, 2), QByteArray::fromHex("0403"));
    QCOMPARE(quint8(b[62]), quint8(0xAA));
    QCOMPARE(quint8(b[70]), quint8(0xBB));
    // Reserved[90] lands at 161, so the settings' reserved bytes run from 71 to the header's last
    // byte at 161.
    QCOMPARE(quint8(b[161]), quint8(0xCC));
    // Record k starts at 162 + 96 * k, so record 199 starts at 19266. Its first six bytes are the
    // channel number 199 (C7 00), Used 1 (01 00) and two zero bytes.
    const int r = 162 + 96 * 199;
    QCOMPARE(b.mid(r, 6), QByteArray::fromHex("C7000100"
                                              "0000"));
    double rx;
    // RxFreq is a little-endian IEEE double at record offset 6. It is read back through its bit
    // pattern so the check does not depend on host byte order.
    quint64 bits = qFromLittleEndian<quint64>(b.constData() + r + 6);
    std::memcpy(&rx, &bits, 8);
    QCOMPARE(rx, 438.5125);
    QCOMPARE(b.mid(r + 22, 2), QByteArray::fromHex("2211"));
    QCOMPARE(b.mid(r + 56, 2), QByteArray::fromHex("4433"));
    // The name fills offsets 58..63, blank padded. Reserved[31] is the record's last byte at 95,
    // so the reserved bytes fill 64..95.
    QCOMPARE(b.mid(r + 58, 6), QByteArray("AB    "));
    QCOMPARE(quint8(b[r + 95]), quint8(0xDD));

    ChannelTable parsed{};
    for (int k = 0; k < ChannelCount; ++k)
        parsed[k] = DataFile::ParseRecord(b.mid(162 + 96 * k, 96));
    // ParseHeader and ParseRecord return the fields as stored, including the out-of-range
    // bandwidth; only Parse judges the file as a whole.
    QCOMPARE(DataFile::ParseHeader(b), h);
    QCOMPARE(parsed, t);
    // A bandwidth of 0x1122 fits no radio slot: as a whole, the file counts as damaged.
    QCOMPARE(DataFile::Parse(b).error, DataFile::Error::Damaged);
}

// No field interprets settings bytes 71..161 or record 0's bytes 64..95, yet these bytes must
// still come back unchanged through Parse and Serialize.
void TestDataFile::reservedBytesCarried() {
    ChannelTable numbered{}; // record k holds channel k, as every written file does
    ResetChannelNumbers(numbered);
    QByteArray b = DataFile::Serialize(FileHeader{}, numbered);
    // char(i) gives each reserved settings byte a different value, so a shifted or dropped byte
    // would show.
    for (int i = 71; i < 162; ++i)
        b[i] = char(i);
    for (int i = 162 + 64; i < 162 + 96; ++i)
        b[i] = char(0x5A);
    const auto p = DataFile::Parse(b);
    QCOMPARE(p.error, DataFile::Error::None);
    QCOMPARE(DataFile::Serialize(p.contents.header, p.contents.channels), b);
}

// Save writes the full 19362 bytes and clears both the modified and the untitled state. Opening
// that file into a fresh ProgramData restores the same channels and settings, takes the path as
// the file name and leaves the data unmodified.
void TestDataFile::saveOpenRoundTripIsUnmodified() {
    QTemporaryDir dir;
    ProgramData d(dir.path());
    DocumentFile::ResetToNew(d);
    d.channels[5].Used = 1;
    d.channels[5].RxFreq = 433.125;
    d.option().KeyBeep = 1;
    QVERIFY(d.IsModified());
    const QString path = dir.filePath("a.dat");
    QVERIFY(DocumentFile::Save(d, path));
    QVERIFY(!d.IsModified());
    QVERIFY(!d.untitled);
    QCOMPARE(readAll(path).size(), 19362);

    ProgramData e(dir.path());
    DocumentFile::ResetToNew(e);
    QCOMPARE(DocumentFile::Open(e, path), DataFile::Error::None);
    QVERIFY(!e.IsModified());
    QCOMPARE(e.channels, d.channels);
    QCOMPARE(e.option(), d.option());
    QCOMPARE(e.fileName, path);
}

// Each row names one edit that modifiedRules applies to freshly reset data. The rows marked false
// list what IsModified ignores: reserved bytes, the DCS work fields, the spare option, and a name
// of NULs compared with one of blanks.
void TestDataFile::modifiedRules_data() {
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("modified");
    QTest::newRow("reserved byte of a channel") << 0 << false;
    QTest::newRow("dcs work field") << 1 << false;
    QTest::newRow("spare option") << 2 << false;
    QTest::newRow("reserved settings byte") << 3 << false;
    QTest::newRow("name trailing blank vs NUL") << 4 << false;
    QTest::newRow("frequency") << 5 << true;
    QTest::newRow("busy lock") << 6 << true;
    QTest::newRow("name") << 7 << true;
    QTest::newRow("scan byte") << 8 << true;
    QTest::newRow("power-on text") << 9 << true;
    QTest::newRow("band") << 10 << true;
    QTest::newRow("flag") << 11 << true;
    QTest::newRow("used") << 12 << true;
}

void TestDataFile::modifiedRules() {
    QFETCH(int, change);
    QFETCH(bool, modified);
    ProgramData d(QStringLiteral("/nonexistent"));
    DocumentFile::ResetToNew(d);
    QVERIFY(!d.IsModified());
    FreData &c = d.channels[1];
    // Every case changes exactly one thing, channel 1 or a setting, and nothing else, so the
    // result reflects that edit alone.
    switch (change) {
    case 0:
        c.Reserved[3] = 1;
        break;
    case 1:
        c.RxDcsHigh = 1;
        c.TxDcsHigh = 1;
        break;
    case 2:
        d.option().SpareOption = 9;
        break;
    case 3:
        d.option().Reserved[0] = 9;
        break;
    case 4:
        // Six NULs differ in bytes from a blank-padded name, yet they must not count as a change.
        c.ChName.setRaw("\0\0\0\0\0\0");
        break;
    case 5:
        // Even a shift of 0.00001 in frequency counts as a change.
        c.RxFreq += 0.00001;
        break;
    case 6:
        c.BusyLock = 2;
        break;
    case 7:
        c.ChName.setText("A");
        break;
    case 8:
        d.option().ScanInfo[8] = 1;
        break;
    case 9:
        d.option().PowerOnText.setText("X");
        break;
    case 10:
        // Band 4 differs from the band 2 that ResetToNew leaves here.
        d.SetBand(4);
        break;
    case 11:
        d.option().InitAllowed = 1;
        break;
    case 12:
        d.channels[9].Used = 1;
        break;
    }
    QCOMPARE(d.IsModified(), modified);
}

// Each row gives the 8 model bytes, the 4 version bytes and the file length that openChecks
// writes. A length above 19362 pads the file and a shorter one truncates it. The empty row writes
// a zero-length file, which is TooShort before any header check.
void TestDataFile::openChecks_data() {
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("error");
    QTest::newRow("good") << QByteArray("MZ-402T ") << QByteArray("V100") << 19362
                          << int(DataFile::Error::None);
    QTest::newRow("model with NUL")
        << QByteArray("MZ-402T\0", 8) << QByteArray("V100") << 19362 << int(DataFile::Error::None);
    QTest::newRow("longer file") << QByteArray("MZ-402T ") << QByteArray("V100") << 20000
                                 << int(DataFile::Error::None);
    QTest::newRow("other model") << QByteArray("MZ-401T ") << QByteArray("V100") << 19362
                                 << int(DataFile::Error::ModelError);
    QTest::newRow("other version") << QByteArray("MZ-402T ") << QByteArray("V101") << 19362
                                   << int(DataFile::Error::VersionError);
    QTest::newRow("short") << QByteArray("MZ-402T ") << QByteArray("V100") << 19361
                           << int(DataFile::Error::TooShort);
    QTest::newRow("empty") << QByteArray() << QByteArray() << 0 << int(DataFile::Error::TooShort);
}

// Whatever is wrong with a file, nothing of it replaces the current data.
void TestDataFile::openChecks() {
    QFETCH(QByteArray, model);
    QFETCH(QByteArray, version);
    QFETCH(int, length);
    QFETCH(int, error);
    ChannelTable t{};
    ResetChannelNumbers(t);
    t[3].Used = 1;
    t[3].RxFreq = 410.5;
    FileHeader h;
    h.Band = 3;
    QByteArray b = DataFile::Serialize(h, t);
    // resize pads the extra length with 0x01 bytes or cuts the file short; length 0 leaves
    // nothing.
    b.resize(std::max(length, 0), '\x01');
    // Model and version are overwritten only when the file is long enough to hold both, which
    // needs bytes up to 13.
    if (length >= 14) {
        b.replace(0, 8, model);
        b.replace(10, 4, version);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("x.dat");
    writeAll(path, b);

    ProgramData d(dir.path());
    DocumentFile::ResetToNew(d);
    // Copies are taken after this edit, so a failed Open must leave the data exactly as it was and
    // still modified.
    d.channels[7].Used = 1; // an unsaved edit
    const auto channels = d.channels;
    const auto snapshot = d.snapshotChannels;
    QCOMPARE(int(DocumentFile::Open(d, path)), error);
    if (error == int(DataFile::Error::None)) {
        QCOMPARE(d.bandCode, 3);
        QCOMPARE(d.channels[3].RxFreq, 410.5);
        QVERIFY(!d.IsModified());
    } else {
        QCOMPARE(d.channels, channels);
        QCOMPARE(d.snapshotChannels, snapshot);
        QCOMPARE(d.bandCode, 2);
        QCOMPARE(d.fileName, QString("new.dat"));
        QVERIFY(d.IsModified());
    }
}

// A file saved with band 4 and opened into data reset to band 2 switches the band, and with it
// both the receive and transmit limits, to 420..449.995.
void TestDataFile::openSwitchesBand() {
    QTemporaryDir dir;
    ProgramData a(dir.path());
    a.SetBand(4);
    DocumentFile::ResetToNew(a);
    QVERIFY(DocumentFile::Save(a, dir.filePath("b4.dat")));
    ProgramData d(dir.path());
    DocumentFile::ResetToNew(d);
    QCOMPARE(d.bandCode, 2);
    QCOMPARE(DocumentFile::Open(d, dir.filePath("b4.dat")), DataFile::Error::None);
    QCOMPARE(d.bandCode, 4);
    QCOMPARE(d.limits, (BandLimits{420, 449.995, 420, 449.995}));
}

// A used channel holding a NaN receive frequency or an infinite offset makes the file Damaged. An
// unused channel with NaNs passes and must be written back byte for byte.
void TestDataFile::frequenciesThatAreNotNumbers_data() {
    QTest::addColumn<int>("used");
    QTest::addColumn<double>("rx");
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("error");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("programmed, receive NaN") << 1 << nan << 0.0 << int(DataFile::Error::Damaged);
    QTest::newRow("programmed, offset infinite")
        << 1 << 435.0 << -inf << int(DataFile::Error::Damaged);
    // An empty channel's bytes carry no data; they are kept as read.
    QTest::newRow("empty channel, NaN") << 0 << nan << nan << int(DataFile::Error::None);
}

void TestDataFile::frequenciesThatAreNotNumbers() {
    QFETCH(int, used);
    QFETCH(double, rx);
    QFETCH(double, offset);
    QFETCH(int, error);
    ChannelTable t{};
    ResetChannelNumbers(t);
    // Channel 1 is a normal programmed channel, so only record 7 decides the result.
    t[1].Used = 1;
    t[1].RxFreq = 440.0;
    // Used is a 16-bit field, so the row's int is narrowed.
    t[7].Used = static_cast<std::int16_t>(used);
    t[7].RxFreq = rx;
    t[7].Offset = offset;
    const QByteArray bytes = DataFile::Serialize(FileHeader{}, t);
    const DataFile::ParseResult r = DataFile::Parse(bytes);
    QCOMPARE(int(r.error), error);
    if (r.error == DataFile::Error::None)
        QCOMPARE(DataFile::Serialize(r.contents.header, r.contents.channels), bytes);
}

// Each row sets one field of record 42, or only Used when the field is empty. The accepted limits
// are bandwidth and shift up to 3, tones up to 255, DCS up to 511 and receive 0..999.99999; one
// step past any of these is Damaged, and garbage in an unused record is accepted.
void TestDataFile::damagedRecords_data() {
    QTest::addColumn<int>("used");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("in use 2") << 2 << QString() << 0.0 << true;
    QTest::newRow("in use -1") << -1 << QString() << 0.0 << true;
    QTest::newRow("in use 0x4141") << 0x4141 << QString() << 0.0 << true;
    // What the program itself writes opens again.
    QTest::newRow("20 kHz bandwidth") << 1 << "Bandwidth" << 1.0 << false;
    QTest::newRow("bandwidth 3") << 1 << "Bandwidth" << 3.0 << false;
    QTest::newRow("shift 3") << 1 << "ShiftDir" << 3.0 << false;
    QTest::newRow("tone 255") << 1 << "TxCtcss" << 255.0 << false;
    QTest::newRow("DCS 511") << 1 << "RxDcs" << 511.0 << false;
    QTest::newRow("receive 999.99999") << 1 << "RxFreq" << 999.99999 << false;
    QTest::newRow("receive 0") << 1 << "RxFreq" << 0.0 << false;
    // Beyond what the slot can take.
    QTest::newRow("bandwidth 4") << 1 << "Bandwidth" << 4.0 << true;
    QTest::newRow("shift 4") << 1 << "ShiftDir" << 4.0 << true;
    QTest::newRow("power -1") << 1 << "Power" << -1.0 << true;
    QTest::newRow("transmit ban 2") << 1 << "TxBan" << 2.0 << true;
    QTest::newRow("narrow flag 2") << 1 << "Net" << 2.0 << true;
    QTest::newRow("tone type 4") << 1 << "RxToneType" << 4.0 << true;
    QTest::newRow("tone 256") << 1 << "TxCtcss" << 256.0 << true;
    QTest::newRow("busy lock 300") << 1 << "BusyLock" << 300.0 << true;
    QTest::newRow("DCS 512") << 1 << "TxDcs" << 512.0 << true;
    QTest::newRow("DCS -1") << 1 << "RxDcs" << -1.0 << true;
    QTest::newRow("receive 1000") << 1 << "RxFreq" << 1000.0 << true;
    QTest::newRow("receive negative") << 1 << "RxFreq" << -0.5 << true;
    QTest::newRow("offset 1e300") << 1 << "Offset" << 1e300 << true;
    // An empty channel's bytes carry no data; they are kept as read.
    QTest::newRow("empty, bandwidth garbage") << 0 << "Bandwidth" << 16705.0 << false;
    QTest::newRow("empty, receive garbage") << 0 << "RxFreq" << -7e200 << false;
}

void TestDataFile::damagedRecords() {
    QFETCH(int, used);
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(bool, damaged);
    ChannelTable t{};
    ResetChannelNumbers(t);
    // Both records start from valid defaults at 445.0, so only the one edited field can make
    // record 42 fail.
    SetDefaultChannel(t[0], 445.0);
    SetDefaultChannel(t[42], 445.0);
    FreData &r = t[42];
    r.Used = static_cast<std::int16_t>(used);
    // Member pointers let a row name any 16-bit field. Every non-empty field in the rows, other
    // than RxFreq and Offset, is a key of this table.
    const QHash<QString, std::int16_t FreData::*> ints{{"Bandwidth", &FreData::Bandwidth},
                                                       {"ShiftDir", &FreData::ShiftDir},
                                                       {"Power", &FreData::Power},
                                                       {"TxBan", &FreData::TxBan},
                                                       {"Net", &FreData::Net},
                                                       {"RxToneType", &FreData::RxToneType},
                                                       {"TxCtcss", &FreData::TxCtcss},
                                                       {"BusyLock", &FreData::BusyLock},
                                                       {"TxDcs", &FreData::TxDcs},
                                                       {"RxDcs", &FreData::RxDcs}};
    if (field == QLatin1String("RxFreq"))
        r.RxFreq = value;
    else if (field == QLatin1String("Offset"))
        r.Offset = value;
    else if (!field.isEmpty())
        r.*ints.value(field) = static_cast<std::int16_t>(value);
    const QByteArray bytes = DataFile::Serialize(FileHeader{}, t);
    const DataFile::ParseResult parsed = DataFile::Parse(bytes);
    // Only Damaged counts as rejection. An accepted file must then parse with no error and
    // serialize back to the same bytes.
    QCOMPARE(parsed.error == DataFile::Error::Damaged, damaged);
    if (damaged)
        return;
    QCOMPARE(parsed.error, DataFile::Error::None);
    QCOMPARE(DataFile::Serialize(parsed.contents.header, parsed.contents.channels), bytes);
    // Accepted means writable: the encoder takes every accepted record.
    MemoryImage image;
    TransferPlan plan;
    ChannelTable table = parsed.contents.channels;
    QVERIFY(EncodeChannels(table, image, plan));
}

// A missing path gives Unreadable and a folder gives NotRegularFile; neither changes the channels
// or the file name.
void TestDataFile::openUnreadableLeavesDataAlone() {
    QTemporaryDir dir;
    ProgramData d(dir.path());
    DocumentFile::ResetToNew(d);
    const auto before = d.channels;
    QCOMPARE(DocumentFile::Open(d, dir.filePath("missing.dat")), DataFile::Error::Unreadable);
    QCOMPARE(DocumentFile::Open(d, dir.path()), DataFile::Error::NotRegularFile); // a folder
    QCOMPARE(d.channels, before);
    QCOMPARE(d.fileName, QString("new.dat"));
}

// A save into a folder that does not exist must fail and leave the data modified, untitled and
// named new.dat.
void TestDataFile::failedSaveKeepsOldFileAndModified() {
    QTemporaryDir dir;
    {
        ProgramData d(dir.path());
        DocumentFile::ResetToNew(d);
        d.channels[4].Used = 1;
        QVERIFY(!DocumentFile::Save(d, dir.filePath("no/such/folder/x.dat")));
        QVERIFY(d.IsModified());
        QVERIFY(d.untitled);
        QCOMPARE(d.fileName, QString("new.dat"));
    }
#ifdef Q_OS_WIN
    QSKIP("a Windows folder's permissions are not mode bits: the read-only case runs elsewhere");
#else
    // A process with effective user id 0 can write into a folder without write permission, so the
    // save would not fail.
    if (geteuid() == 0)
        QSKIP("root ignores folder permissions: the read-only case runs only as a user");
#endif
    const QString sub = dir.filePath("ro");
    QDir().mkpath(sub);
    const QString path = sub + "/old.dat";
    writeAll(path, "old contents");
    // Owner read and execute only: old.dat itself stays writable, but no entry in the folder can
    // be created, removed or renamed. The save must fail and leave the old contents intact.
    QFile::setPermissions(sub, QFile::ReadOwner | QFile::ExeOwner);
    ProgramData d(dir.path());
    DocumentFile::ResetToNew(d);
    d.channels[4].Used = 1;
    QVERIFY(!DocumentFile::Save(d, path));
    QVERIFY(d.IsModified());
    QVERIFY(d.untitled);
    QCOMPARE(readAll(path), QByteArray("old contents"));
    // Write permission is given back so that QTemporaryDir can delete the folder's contents on
    // cleanup.
    QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A 30000-byte file must be replaced by exactly 19362 bytes, so no tail of the old file remains.
void TestDataFile::saveReplacesLongerFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("long.dat");
    writeAll(path, QByteArray(30000, 'x'));
    ProgramData d(dir.path());
    DocumentFile::ResetToNew(d);
    QVERIFY(DocumentFile::Save(d, path));
    QCOMPARE(readAll(path).size(), 19362);
}

// Bands 9 and -1 have no limits of their own and get band 2's range of 400..489.995.
void TestDataFile::bandLimits_data() {
    QTest::addColumn<int>("band");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::newRow("0") << 0 << 400.0 << 429.995;
    QTest::newRow("2") << 2 << 400.0 << 489.995;
    QTest::newRow("4") << 4 << 420.0 << 449.995;
    QTest::newRow("5") << 5 << 430.0 << 439.995;
    QTest::newRow("unknown 9") << 9 << 400.0 << 489.995;
    QTest::newRow("negative") << -1 << 400.0 << 489.995;
}

void TestDataFile::bandLimits() {
    QFETCH(int, band);
    QFETCH(double, low);
    QFETCH(double, high);
    // BandText's text must parse back into equal receive and transmit limits. Garbage, and a range
    // missing its upper bound, parse to nothing.
    const auto l = Bands::ParseBandLimits(Bands::BandText(band));
    QVERIFY(l);
    QCOMPARE(*l, (BandLimits{low, high, low, high}));
    QVERIFY(!Bands::ParseBandLimits("garbage"));
    QVERIFY(!Bands::ParseBandLimits("Rx(400 - ) Tx(1 2)"));
}

void TestDataFile::newDefaults() {
    // The base folder /nonexistent has no Init files, so only built-in defaults apply.
    ProgramData d(QStringLiteral("/nonexistent"));
    d.option().SquelchLevel = 4;
    d.channels[9].Used = 1;
    // The edits made before the reset show that it keeps SquelchLevel at 4 but clears channel 9.
    DocumentFile::ResetToNew(d);
    QCOMPARE(d.channels[0].RxFreq, 445.0);
    QCOMPARE(d.channels[1].RxFreq, 445.0);
    QCOMPARE(d.channels[1].Used, std::int16_t(1));
    QCOMPARE(d.channels[1].RxCtcss, std::int16_t(9));
    QCOMPARE(d.channels[1].TxDcs, std::int16_t(19));
    QCOMPARE(d.channels[9].Used, std::int16_t(0));
    QCOMPARE(d.option().SquelchLevel, std::int16_t(4));
    QCOMPARE(d.fileName, QString("new.dat"));
    QVERIFY(d.untitled);
    QVERIFY(!d.IsModified());
    d.SetBand(5);
    DocumentFile::ResetToNew(d);
    // Changing the band changes the default frequency: for band 5 the test expects (440 + 430) / 2
    // = 435.
    QCOMPARE(d.channels[1].RxFreq, (440.0 + 430.0) / 2);
}

void TestDataFile::initialDataNeverChangesBand() {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("Init"));
    ProgramData src(QStringLiteral("/nonexistent"));
    // The Init file for band 4 stores band 1 in its header. Resetting to band 4 takes its channels
    // but keeps band 4, and the loaded data count as unmodified.
    src.SetBand(1); // stored band 1 in the file of band 4
    DocumentFile::ResetToNew(src);
    src.channels[17].Used = 1;
    src.channels[17].RxFreq = 425.0;
    // The Init file name carries the band number, as in MZ-402T_4.dat.
    QVERIFY(DataFile::WriteFile(dir.filePath("Init/MZ-402T_4.dat"), src.header, src.channels));
    ProgramData d(dir.path());
    d.SetBand(4);
    DocumentFile::ResetToNew(d);
    QCOMPARE(d.bandCode, 4);
    QCOMPARE(d.channels[17].RxFreq, 425.0);
    QVERIFY(!d.IsModified());
}

// Only band 2's Init file exists. Resetting to band 3 takes the settings from that file's header
// but the channels from the New defaults, so channel 17 stays unused and channel 1 holds 420.0.
void TestDataFile::initialDataHeaderOnlyForOtherBand() {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("Init"));
    ProgramData src(QStringLiteral("/nonexistent"));
    DocumentFile::ResetToNew(src);
    src.option().KeyBeep = 1;
    src.channels[17].Used = 1;
    QVERIFY(DataFile::WriteFile(dir.filePath("Init/MZ-402T_2.dat"), src.header, src.channels));
    ProgramData d(dir.path());
    d.SetBand(3);
    DocumentFile::ResetToNew(d);
    QCOMPARE(d.bandCode, 3);
    QCOMPARE(d.option().KeyBeep, std::int16_t(1));  // settings from the header
    QCOMPARE(d.channels[17].Used, std::int16_t(0)); // channels are New's
    QCOMPARE(d.channels[1].RxFreq, 420.0);
    QVERIFY(!d.IsModified());
}

void TestDataFile::shippedInitialDataAreNewDefaults() {
    // For every band, the file shipped in data/Init must equal the serialized New defaults byte
    // for byte, so any change to the defaults requires new files.
    for (int band = 0; band < Bands::Count; ++band) {
        ProgramData d(QStringLiteral("/nonexistent"));
        d.SetBand(band);
        d.SetNewDefaults();
        d.TakeSnapshot();
        const QString path =
            QString(TALVORA_SOURCE_DIR) + QString("/data/Init/MZ-402T_%1.dat").arg(band);
        QCOMPARE(readAll(path), DataFile::Serialize(d.header, d.channels));
    }
    // and the build lays them beside the programs
    QVERIFY(QFile::exists(binDir() + "/Init/MZ-402T_2.dat"));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDataFile)
#include "tst_datafile.moc"
