// Verified writes and the verify command end to end: talvora-cli (engine + QSerialPort
// binding) against talvora-radiosim on a pseudo-terminal, the radio told to acknowledge a
// unit but store it altered or not at all. Outcomes only, never timings.

#include "BuildFolder.h"
#include "ChannelCodec.h"
#include "CliProcess.h"
#include "DataFile.h"
#include "Language.h"
#include "RadioPresets.h"
#include "SafeTextKeys.h"
#include "SettingsCodec.h"
#include "SimulatorProcess.h"
#include "TransferPlan.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString Bin = binDir();

QString text(int key) {
    return Language(Bin, Language::English).LoadText(key);
}

using Result = CliResult;

// Without questions, and with the retries a run under load may need.
Result runCli(QStringList args) {
    return RunTalvoraCli(args << QStringLiteral("--yes") << QStringLiteral("--retries")
                              << QStringLiteral("3"));
}

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Requests of the simulator's log in wire order, as their first byte and address.
QList<QPair<char, int>> loggedRequests(const QString &logPath) {
    QList<QPair<char, int>> out;
    for (const QByteArray &line : readAll(logPath).split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 3 || parts.at(1) != "PC")
            continue;
        const QByteArray r = QByteArray::fromHex(line.mid(line.indexOf("PC") + 3));
        if (r.startsWith("END"))
            out.append({'E', -1});
        else if (r.size() >= 4 && (r.at(0) == 'R' || (r.at(0) == 'W' && r.size() == 22)))
            out.append({r.at(0), (std::uint8_t(r.at(1)) << 8) | std::uint8_t(r.at(2))});
    }
    return out;
}

// Channels 1 to 3, a named VFO and distinctive scan settings: sixteen units, so that the
// first written unit is channel 1's frequency, the eighth the VFO's second half and the
// last the scan settings, each different from what the radio holds before.
DataFile::Contents testFile() {
    DataFile::Contents c;
    c.header.Band = 2;
    c.header.Option = RadioPresets::Settings(RadioPresets::Preset::Few);
    c.header.Option.ScanInfo[4] = 7;
    c.header.Option.ScanInfo[5] = 3;
    ResetChannelNumbers(c.channels);
    for (int i = 0; i <= 3; ++i) {
        SetDefaultChannel(c.channels[i], 440.0125 + i * 0.5);
        c.channels[i].ChName.setText(QStringLiteral("T%1").arg(i));
    }
    c.channels[0].ChName.setText(QStringLiteral("VFO"));
    c.channels[0].BusyLock = 2;
    return c;
}
} // namespace

class TestVerifiedWrite : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanWriteReadsBackExactlyTheUnitsSent();
    void noVerifySendsNoReadBack();
    void storeFaultsFailTheWriteNamingTheUnit_data();
    void storeFaultsFailTheWriteNamingTheUnit();
    void readBackRetriesAsAReadDoes();
    void verifyCommandComparesWithTheRadio();

private:
    QString writeTestFile() {
        const DataFile::Contents c = testFile();
        const QString p = path(QStringLiteral("in.dat"));
        return DataFile::WriteFile(p, c.header, c.channels) ? p : QString();
    }
    QList<int> sentUnits() const {
        DataFile::Contents c = testFile();
        MemoryImage image;
        TransferPlan plan;
        EncodeChannels(c.channels, image, plan);
        EncodeSettings(c.header.Option, image, plan);
        QList<int> units;
        for (int u = 0; u < TransferPlan::UnitCount; ++u)
            if (plan.mark(u) == TransferPlan::Main)
                units.append(u * 16);
        return units;
    }
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestVerifiedWrite::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("XDG_DATA_HOME", path(QStringLiteral("data-home")).toLocal8Bit());
}

void TestVerifiedWrite::cleanWriteReadsBackExactlyTheUnitsSent() {
    SimulatorProcess sim({"--preset", "empty", "--log", path("sim.log")});
    QVERIFY(!sim.path().isEmpty());
    const Result r = runCli({"write", "--port", sim.path(), "--in", writeTestFile()});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QCOMPARE(r.out.trimmed(), text(2005));
    const QList<int> units = sentUnits();
    QCOMPARE(units.size(), 16);
    // The write, its "END", then a second session reading the same units, then "END".
    QList<int> written, readBack;
    int ends = 0;
    for (const auto &[kind, address] : loggedRequests(path("sim.log"))) {
        if (kind == 'E')
            ++ends;
        else if (kind == 'W' && ends == 0 && !written.contains(address))
            written.append(address);
        else if (kind == 'R' && ends == 1 && address != 0x3D40 && !readBack.contains(address))
            readBack.append(address);
    }
    QCOMPARE(ends, 2);
    QCOMPARE(written, units);
    QCOMPARE(readBack, units);
}

void TestVerifiedWrite::noVerifySendsNoReadBack() {
    SimulatorProcess sim({"--preset", "empty", "--log", path("sim.log")});
    const Result r =
        runCli({"write", "--port", sim.path(), "--in", writeTestFile(), "--no-verify"});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QCOMPARE(r.out.trimmed(), text(2005));
    int ends = 0, reads = 0;
    for (const auto &[kind, address] : loggedRequests(path("sim.log"))) {
        ends += kind == 'E';
        reads += kind == 'R' && address != 0x3D40;
    }
    QCOMPARE(ends, 1);
    QCOMPARE(reads, 0);
}

void TestVerifiedWrite::storeFaultsFailTheWriteNamingTheUnit_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("named");
    for (const char *kind : {"store-corrupt", "store-none"}) {
        QTest::addRow("%s, first unit", kind) << QStringLiteral("%1@1").arg(kind) << "channel 1";
        QTest::addRow("%s, middle unit", kind) << QStringLiteral("%1@8").arg(kind) << "VFO";
        QTest::addRow("%s, last unit", kind)
            << QStringLiteral("%1@16").arg(kind) << text(SafeText::ScanSettings);
    }
}

void TestVerifiedWrite::storeFaultsFailTheWriteNamingTheUnit() {
    QFETCH(QString, fault);
    QFETCH(QString, named);
    SimulatorProcess sim({"--preset", "empty", "--fault", fault});
    QVERIFY(!sim.path().isEmpty());
    const Result r = runCli({"write", "--port", sim.path(), "--in", writeTestFile()});
    QCOMPARE(r.status, 1);
    QVERIFY2(!r.out.contains(text(2005)) && !r.err.contains(text(2005)), qPrintable(r.out));
    QVERIFY2(r.err.contains(text(2007)), qPrintable(r.err));
    QVERIFY2(r.err.contains(text(SafeText::VerifyMismatch)), qPrintable(r.err));
    const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const qsizetype lead = lines.indexOf(text(SafeText::VerifyMismatch));
    QVERIFY(lead >= 0 && lead + 1 < lines.size());
    // Exactly the one unit, named as a user knows it.
    QCOMPARE(lines.size(), lead + 2);
    QVERIFY2(lines.last().startsWith(named), qPrintable(lines.last()));
}

// The read-back is a read: an unanswered unit is repeated, and Retry goes on from there.
void TestVerifiedWrite::readBackRetriesAsAReadDoes() {
    // Exchanges 1-3 handshake, ident, password; 4-19 the sixteen units; 20 "END"; then the
    // read-back's handshake, ident and password (21-23) and its units from 24 on.
    SimulatorProcess sim({"--preset", "empty", "--fault", "none-answer@25,26,27"});
    const Result r = runCli({"write", "--port", sim.path(), "--in", writeTestFile()});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY(r.err.contains(text(2003))); // asked, and answered Retry
    QCOMPARE(r.out.trimmed(), text(2005));
}

void TestVerifiedWrite::verifyCommandComparesWithTheRadio() {
    SimulatorProcess sim({"--preset", "empty", "--fault", "store-corrupt@1"});
    const QString file = writeTestFile();
    Result r = runCli({"verify", "--port", sim.path(), "--in", file});
    QCOMPARE(r.status, 1); // nothing written yet
    r = runCli({"write", "--port", sim.path(), "--in", file});
    QCOMPARE(r.status, 1);
    r = runCli({"verify", "--port", sim.path(), "--in", file});
    QCOMPARE(r.status, 1);
    // The radio holds channel 1's first byte altered: 0x44 became 0x45 (and the simplex
    // transmit frequency with it).
    QCOMPARE(r.out, QStringLiteral("channel 1 RX frequency: 440.51250 -> 450.51250\n"
                                   "channel 1 TX frequency: 440.51250 -> 450.51250\n"));
    r = runCli({"write", "--port", sim.path(), "--in", file});
    QVERIFY2(r.status == 0, qPrintable(r.err)); // the fault hit the first frame only
    r = runCli({"verify", "--port", sim.path(), "--in", file});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out.trimmed(), text(SafeText::Identical));
    r = runCli({"verify", "--port", sim.path(), "--in", path("missing.dat")});
    QCOMPARE(r.status, 2);
}

QTEST_GUILESS_MAIN(TestVerifiedWrite)
#include "tst_verifiedwrite.moc"
