// Backups (kept, named, pruned, refused by the disk) and the compare of two programmings.

#include "Backups.h"
#include "BuildFolder.h"
#include "ChannelCodec.h"
#include "Compare.h"
#include "DataFile.h"
#include "DifferenceTexts.h"
#include "DocumentFile.h"
#include "Language.h"
#include "MemoryImage.h"
#include "ProgramData.h"
#include "SettingsCodec.h"
#include "TransferPlan.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Folder that ProgramData and Language are built from in every test.
const QString Home = binDir();

// A document reset to its new state. Tests copy it to get two sides that start out equal.
ProgramData freshData() {
    ProgramData d(Home);
    DocumentFile::ResetToNew(d);
    return d;
}

QStringList filesIn(const QString &folder) {
    // Hidden files count too, so a leftover dot-named temporary file beside a backup would change
    // the count.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Whether this process can write into a folder whatever its permission bits say (root).
bool writableDespiteMode(const QString &folder) {
    // Creates and removes a probe file. True means the permission bits did not stop this process
    // from writing.
    QFile probe(folder + QStringLiteral("/probe"));
    const bool ok = probe.open(QIODevice::WriteOnly);
    probe.remove();
    return ok;
}

bool setImmutable(const QString &folder, bool on) {
    QProcess p;
    // Success needs chattr to exit normally with code 0 within 5 s. When setting the flag, a probe
    // write must also fail afterwards, so a missing chattr or a file system without the flag gives
    // false.
    p.start(QStringLiteral("chattr"), {on ? QStringLiteral("+i") : QStringLiteral("-i"), folder});
    return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
           (!on || !writableDespiteMode(folder));
}
} // namespace

class TestBackupsCompare : public QObject {
    Q_OBJECT
private slots:
    void keptAsADataFileNamedByKindDateAndBand();
    void twoBackupsInOneSecondBothStay();
    void pruneRemovesOnlyOwnBackupsBeyondTheYear();
    void readOnlyFolderFailsWithAReason_data();
    void readOnlyFolderFailsWithAReason();
    void identicalDataHaveNoDifferences();
    void ignoredFieldsAreNotReported();
    void channelInUseOnOneSideShowsWhatItHolds();
    void transmitFollowsTheReceiveFrequency();
    void vfoAndSettingsAreReported();
    void differingUnitsAreNamedInUserTerms_data();
    void differingUnitsAreNamedInUserTerms();
};

void TestBackupsCompare::keptAsADataFileNamedByKindDateAndBand() {
    QTemporaryDir dir;
    ProgramData d = freshData();
    d.channels[5].Used = 1;
    d.channels[5].RxFreq = 446.00625;
    const Backups backups(dir.path() + QStringLiteral("/backups"));
    const QDateTime when(QDate(2026, 12, 12), QTime(23, 45, 7));
    // Kind Read, band 4 and the given moment make up the file name below: kind, date, time with
    // dashes instead of colons, then "band 4".
    const auto r = backups.Keep(Backups::Kind::Read, d.header, d.channels, 4, when);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(QFileInfo(r.path).fileName(), QStringLiteral("read 2026-12-12 23-45-07 band 4.dat"));
    // DateOf parses the name back to the exact moment that was passed in.
    QCOMPARE(Backups::DateOf(QFileInfo(r.path).fileName()), when);
    const auto read = DataFile::ReadFile(r.path);
    QCOMPARE(read.error, DataFile::Error::None);
    QCOMPARE(read.contents.header.Band, 4);
    QCOMPARE(read.contents.channels[5].RxFreq, 446.00625);
    // A single file in the folder shows that no temporary or partial file is left beside the
    // backup.
    QCOMPARE(filesIn(backups.folder()).size(), 1); // nothing half-written beside it
}

void TestBackupsCompare::twoBackupsInOneSecondBothStay() {
    QTemporaryDir dir;
    const ProgramData d = freshData();
    const Backups backups(dir.path());
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    const auto a = backups.Keep(Backups::Kind::Write, d.header, d.channels, 2, when);
    const auto b = backups.Keep(Backups::Kind::Write, d.header, d.channels, 2, when);
    QVERIFY(a.ok && b.ok);
    // Both backups share the same second, so the second one needs a different path to avoid
    // overwriting the first, and DateOf must still read that path's name.
    QVERIFY(a.path != b.path);
    QCOMPARE(filesIn(dir.path()).size(), 2);
    QVERIFY(Backups::DateOf(QFileInfo(b.path).fileName()).isValid());
}

void TestBackupsCompare::pruneRemovesOnlyOwnBackupsBeyondTheYear() {
    QTemporaryDir dir;
    const ProgramData d = freshData();
    const Backups backups(dir.path());
    const QDateTime now(QDate(2026, 12, 12), QTime(12, 0, 0));
    // Relative to now, 366 days back is beyond the year and 364 days back is within it. Only the
    // first backup should be pruned.
    const auto old = backups.Keep(Backups::Kind::Read, d.header, d.channels, 2, now.addDays(-366));
    const auto kept =
        backups.Keep(Backups::Kind::Write, d.header, d.channels, 2, now.addDays(-364));
    QVERIFY(old.ok && kept.ok);
    // A file of the user's own with an old-looking name is none of ours.
    QFile foreign(dir.filePath(QStringLiteral("read 2001-01-01 radio.dat")));
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.close();
    // Prune returns the number of files it removed: 1 here, and 0 on the repeat at 903 because
    // nothing old is left.
    QCOMPARE(backups.Prune(now), 1);
    QVERIFY(!QFile::exists(old.path));
    QVERIFY(QFile::exists(kept.path));
    QVERIFY(foreign.exists());
    QCOMPARE(backups.Prune(now), 0);
}

void TestBackupsCompare::readOnlyFolderFailsWithAReason_data() {
    QTest::addColumn<bool>("folderIsAFile");
    QTest::newRow("read-only folder") << false;
    QTest::newRow("folder path taken by a file") << true;
}

void TestBackupsCompare::readOnlyFolderFailsWithAReason() {
    QFETCH(bool, folderIsAFile);
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("backups"));
    if (folderIsAFile) {
        QFile f(folder);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir().mkpath(folder));
        // Read and execute for the owner only, with no write bit.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Permission bits do not bind the superuser; an immutable folder does.
        if (writableDespiteMode(folder) && !setImmutable(folder, true)) {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
            QSKIP("no way to make a folder read-only for this user");
        }
    }
    const ProgramData d = freshData();
    const auto r = Backups(folder).Keep(Backups::Kind::Read, d.header, d.channels, 2);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    if (!folderIsAFile) {
        // The immutable flag must be cleared before the folder is listed and its permissions
        // restored. Otherwise the temporary folder could not be deleted afterwards.
        setImmutable(folder, false);
        // An empty folder shows that the failed Keep left no partial file behind.
        QVERIFY(filesIn(folder).isEmpty());
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    }
}

void TestBackupsCompare::identicalDataHaveNoDifferences() {
    const ProgramData d = freshData();
    QVERIFY(Compare::Differences(Compare::SideOf(d), Compare::SideOf(d)).isEmpty());
}

// Work fields, the spare setting, reserved bytes and trailing blanks of names: not kept by
// the radio or not an edit.
void TestBackupsCompare::ignoredFieldsAreNotReported() {
    const ProgramData a = freshData();
    ProgramData b = a;
    // Every field changed here is ignored by Differences, so no entry may result from any of them.
    b.channels[1].TxDcsHigh = 1;
    b.channels[1].RxDcsHigh = 1;
    b.channels[1].Reserved[3] = 9;
    b.option().SpareOption = 7;
    b.option().Reserved[0] = 1;
    QVERIFY(Compare::Differences(Compare::SideOf(a), Compare::SideOf(b)).isEmpty());
}

void TestBackupsCompare::channelInUseOnOneSideShowsWhatItHolds() {
    ProgramData a = freshData();
    ProgramData b = a;
    // Empty on both sides: whatever the records hold, the radio keeps nothing of them.
    a.channels[7].RxFreq = 401;
    b.channels[7].RxFreq = 402;
    QVERIFY(Compare::Differences(Compare::SideOf(a), Compare::SideOf(b)).isEmpty());
    // Marking the channel used on one side makes the first entry the Used change from 0 to 1.
    // Every further entry carries only a new value.
    b.channels[7].Used = 1;
    b.channels[7].Power = 1;
    const auto diffs = Compare::Differences(Compare::SideOf(a), Compare::SideOf(b));
    QCOMPARE(diffs[0].channel, 7);
    QCOMPARE(diffs[0].field, Difference::Field::Used);
    QCOMPARE(diffs[0].oldValue.toInt(), 0);
    QCOMPARE(diffs[0].newValue.toInt(), 1);
    // Then what the channel now holds, field by field as the grid shows it, and nothing on
    // the side where it was empty.
    const Language en(Home, Language::English);
    const DifferenceTexts texts(en);
    QStringList held;
    for (const Difference &d : diffs.mid(1)) {
        QCOMPARE(d.channel, 7);
        QVERIFY(!d.oldValue.isValid());
        held << texts.line(d);
    }
    QVERIFY2(held.contains(QStringLiteral("channel 7 RX frequency: (empty) -> 402.00000")),
             qPrintable(held.join('\n')));
    // The transmit line shows 402.00000, the same as receive, on this channel's values.
    QVERIFY2(held.contains(QStringLiteral("channel 7 TX frequency: (empty) -> 402.00000")),
             qPrintable(held.join('\n')));
    // Power 1 is shown as Mid.
    QVERIFY2(held.contains(QStringLiteral("channel 7 power: (empty) -> Mid")),
             qPrintable(held.join('\n')));
    // A channel that becomes empty: what it held, and nothing on the new side.
    const auto emptied = Compare::Differences(Compare::SideOf(b), Compare::SideOf(a));
    // The reversed compare gives the same number of entries. Each one carries only an old value,
    // and the first reads "yes -> no".
    QCOMPARE(emptied.size(), diffs.size());
    QCOMPARE(texts.line(emptied[0]), QStringLiteral("channel 7 in use: yes -> no"));
    for (const Difference &d : emptied.mid(1))
        QVERIFY(d.oldValue.isValid() && !d.newValue.isValid());
}

// The transmit frequency follows a receive change with the same shift: no field of its own
// differs, yet the grid shows a new one.
void TestBackupsCompare::transmitFollowsTheReceiveFrequency() {
    ProgramData a = freshData();
    a.channels[3].Used = 1;
    a.channels[3].RxFreq = 450.25;
    // Shift 1 with a 10.0 offset puts transmit 10 above receive, so 450.25 becomes 460.25 and
    // 451.25 becomes 461.25.
    a.channels[3].ShiftDir = 1;
    a.channels[3].Offset = 10.0;
    ProgramData b = a;
    b.channels[3].RxFreq = 451.25;
    const auto diffs = Compare::Differences(Compare::SideOf(a), Compare::SideOf(b));
    // Only RxFreq changed, yet two entries come out: receive, then the derived transmit.
    QCOMPARE(diffs.size(), 2);
    const Language en(Home, Language::English);
    const DifferenceTexts texts(en);
    QCOMPARE(texts.line(diffs[0]),
             QStringLiteral("channel 3 RX frequency: 450.25000 -> 451.25000"));
    QCOMPARE(texts.line(diffs[1]),
             QStringLiteral("channel 3 TX frequency: 460.25000 -> 461.25000"));
    // The derived entry maps to the grid's TxFreq column, so the change can be shown in that cell.
    QCOMPARE(Compare::ChannelFieldOf(diffs[1].field), ChannelField::TxFreq);
}

void TestBackupsCompare::vfoAndSettingsAreReported() {
    const ProgramData a = freshData();
    ProgramData b = a;
    b.SetBand(4);
    b.channels[0].RxFreq = 430.125;
    b.option().MicGain = a.option().MicGain + 1;
    b.option().ScanInfo[ScanByte::PriorityCh2] = 5;
    const auto diffs = Compare::Differences(Compare::SideOf(a), Compare::SideOf(b));
    // The entries come in the order band, VFO receive, VFO transmit, mic gain, scan byte.
    QCOMPARE(diffs.size(), 5);
    QCOMPARE(diffs[0].area, Difference::Area::Band);
    QCOMPARE(diffs[1].channel, 0);
    QCOMPARE(diffs[1].field, Difference::Field::RxFreq);
    QCOMPARE(diffs[2].field, Difference::Field::TxFreq); // the VFO's simplex transmit
    QCOMPARE(diffs[3].field, Difference::Field::MicGain);
    QCOMPARE(diffs[4].area, Difference::Area::Scan);
    QCOMPARE(diffs[4].scanByte, int(ScanByte::PriorityCh2));
    const Language en(Home, Language::English);
    // Channel 0 is named "VFO", not given a channel number.
    QCOMPARE(Compare::PlaceName(diffs[1], en), QStringLiteral("VFO"));
    QCOMPARE(Compare::FieldName(diffs[1], en), QStringLiteral("RX frequency"));
    QCOMPARE(Compare::FieldName(diffs[2], en), QStringLiteral("TX frequency"));
    QCOMPARE(Compare::FieldName(diffs[4], en), QStringLiteral("priority channel 2"));
}

void TestBackupsCompare::differingUnitsAreNamedInUserTerms_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("byteInUnit");
    QTest::addColumn<QStringList>("named");
    // Channel 12's slot begins at 11 * 32; its first byte is the top of the RX frequency.
    QTest::newRow("rx frequency") << 11 * 32 << 0 << QStringList{"channel 12: RX frequency"};
    QTest::newRow("name") << 11 * 32 + 16 << 1 << QStringList{"channel 12: name"};
    QTest::newRow("unused slot byte") << 11 * 32 + 16 << 9 << QStringList{"channel 12"};
    QTest::newRow("vfo") << 0x1900 << 0 << QStringList{"VFO: RX frequency"};
    // Flipping the low bit of byte 1 at 0x3240 names channel 9's in-use flag.
    QTest::newRow("in-use bit") << 0x3240 << 1 << QStringList{"channel 9: in use"};
    QTest::newRow("settings") << 0x3340 << 2 << QStringList{"function settings"};
    // Both 0x3310 and 0x3340 come out as function settings.
    QTest::newRow("spare setting") << 0x3310 << 0 << QStringList{"function settings"};
    QTest::newRow("scan") << 0x3380 << 0 << QStringList{"scan settings"};
}

void TestBackupsCompare::differingUnitsAreNamedInUserTerms() {
    QFETCH(int, address);
    QFETCH(int, byteInUnit);
    QFETCH(QStringList, named);
    ProgramData d = freshData();
    // Channels 10 and 12 are put in use and given names, so their slots are encoded and included
    // in the plan.
    for (int ch : {10, 12}) {
        d.channels[ch].Used = 1;
        d.channels[ch].RxFreq = 440.125;
        d.channels[ch].ChName.setText(QStringLiteral("AB"));
    }
    MemoryImage sent;
    TransferPlan plan;
    QVERIFY(EncodeChannels(d.channels, sent, plan));
    QVERIFY(EncodeSettings(d.option(), sent, plan));
    MemoryImage held = sent;
    const int a = address + byteInUnit;
    // Flips the lowest bit of exactly one byte, so the two images differ in a single unit.
    held.setBytes(a, QByteArray(1, char(sent.at(a) ^ 0x01)));
    const QList<int> units = Compare::DifferingUnits(sent, held, plan);
    // That unit is address / 16. For example 11 * 32 + 16 = 368 gives unit 23, and 0x3340 gives
    // unit 0x334.
    QCOMPARE(units, QList<int>{address / 16});
    // DescribeUnits turns the unit numbers into the names the user sees, in English here.
    QCOMPARE(Compare::DescribeUnits(sent, held, units, Language(Home, Language::English)), named);
}

QTEST_GUILESS_MAIN(TestBackupsCompare)
#include "tst_backupscompare.moc"
