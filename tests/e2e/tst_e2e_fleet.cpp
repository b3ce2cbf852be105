// End to end: one talvora-cli writing several talvora-radiosim processes side by side on
// their pseudo-terminals, and --repeat on a cable whose radio goes away and comes back.
// Outcomes only, never timings.

#include "BuildFolder.h"
#include "ChannelCodec.h"
#include "DataFile.h"
#include "Language.h"
#include "RadioPresets.h"
#include "SettingsCodec.h"
#include "SimulatorProcess.h"
#include "TransferPlan.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

namespace {
// Looked up once, at static initialization; the cli binary, its language files and the --home
// argument all come from this folder.
const QString Bin = binDir();

// Loads the English text for a key on each call, so every expected line uses the same wording the
// cli prints under --lang en.
QString text(int key) {
    return Language(Bin, Language::English).LoadText(key);
}

// Gives an empty array when the file cannot be opened, so a missing dump or log fails the
// comparison that uses it rather than this helper.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The memory a radio that began as `before` holds once the file's data were written.
QByteArray expectedDump(const DataFile::Contents &c, const MemoryImage &before) {
    // The channels and settings are encoded into a fresh image, and the plan is filled as they go;
    // only the units it marks Main are what a write sends.
    ChannelTable channels = c.channels;
    MemoryImage encoded;
    TransferPlan plan;
    EncodeChannels(channels, encoded, plan);
    EncodeSettings(c.header.Option, encoded, plan);
    // Starts from the radio's prior memory, so every unit the plan leaves unmarked keeps its old
    // bytes; e.g. unit 3 covers bytes 48..63 and takes the encoded bytes only if marked Main.
    MemoryImage want = before;
    for (int u = 0; u < TransferPlan::UnitCount; ++u)
        if (plan.mark(u) == TransferPlan::Main)
            want.setBytes(u * 16, encoded.bytes(u * 16, 16));
    return want.toByteArray();
}

// Counts the times the simulator logged this one request line. The count only grows, so a later
// call is compared against an earlier one.
int handshakesIn(const QString &logPath) {
    return int(readAll(logPath).count(" PC 50 52 4F 47 52 41 4D\n"));
}

// Appended after the caller's own options: texts from Bin in English so text() matches the output,
// --yes, and a budget of three retries.
QStringList cliArgs(const QStringList &args) {
    return args + QStringList{"--home", Bin, "--lang", "en", "--yes", "--retries", "3"};
}
} // namespace

class TestE2eFleet : public QObject {
    Q_OBJECT
private slots:
    void init();
    void sideBySideWithEveryFaultKind();
    void repeatOnACableWhoseRadioComesAndGoes();

private:
    // Recreated by init() before each test function, so one test's files never reach the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void writeInput();
};

void TestE2eFleet::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Both tests send this same file: band 2 in the header and the few-channel preset on band 2.
void TestE2eFleet::writeInput() {
    FileHeader header;
    header.Band = 2;
    header.Option = RadioPresets::Settings(RadioPresets::Preset::Few);
    QVERIFY(DataFile::WriteFile(path("in.dat"), header,
                                RadioPresets::Channels(RadioPresets::Preset::Few, 2)));
}

void TestE2eFleet::sideBySideWithEveryFaultKind() {
    writeInput();
    // What the radio's memory holds afterwards.
    enum class Memory {
        Written,   // exactly what was written
        Untouched, // refused before the first unit (the password block is only read)
        Partly,    // the cable went away mid-write
        Wrong      // acknowledged every unit, but holds something else
    };
    struct Radio {
        QStringList args;
        int outcomeKey;
        Memory memory;
        int detailKey = 0; // a line the error stream gives under the port, when checked
    };
    // Faults on every exchange defeat any retry; those on a few exchanges are absorbed.
    const QList<Radio> radios{
        {{}, 6430, Memory::Written},
        {{"--fault", "none-answer"}, 6432, Memory::Untouched, 6625},
        {{"--fault", "bad-checksum"}, 6432, Memory::Untouched},
        {{"--fault", "short"}, 6432, Memory::Untouched},
        {{"--fault", "extra"}, 6432, Memory::Untouched},
        {{"--fault", "no-handshake"}, 6432, Memory::Untouched},
        {{"--fault", "vanish@5"}, 6437, Memory::Partly},
        {{"--fault", "resend@4,5,6"}, 6430, Memory::Written},
        {{"--fault", "silent-end"}, 6430, Memory::Written},
        {{"--fault", "late@4"}, 6430, Memory::Written},
        {{"--fault", "store-corrupt@4"}, 6439, Memory::Wrong, 6312},
        // Not stored where the full radio held something else (units 1-10 it holds already).
        {{"--fault", "store-none@11"}, 6439, Memory::Wrong, 6312},
        {{"--band", "3"}, 6435, Memory::Untouched},
        {{"--password", "9999"}, 6436, Memory::Untouched, 6630},
        {{"--radio-version", "V200"}, 6434, Memory::Untouched},
        {{}, 6430, Memory::Written},
    };
    // Index i here matches radios[i] and the dump file dump<i>. Each simulator stays up until it
    // is stopped in the loop below, which makes it write its dump.
    std::vector<std::unique_ptr<SimulatorProcess>> sims;
    // All radios go into one cli run, each as its own --port in the order of the table.
    QStringList args{"write", "--in", path("in.dat"), "--log", path("log.csv")};
    for (int i = 0; i < radios.size(); ++i) {
        sims.push_back(std::make_unique<SimulatorProcess>(
            QStringList{"--preset", "full", "--dump", path(QStringLiteral("dump%1").arg(i))} +
            radios[i].args));
        // An empty path means no pseudo-terminal came up; it is checked before the port is handed
        // to the cli.
        QVERIFY(!sims.back()->path().isEmpty());
        args << "--port" << sims.back()->path();
    }

    QProcess cli;
    cli.start(Bin + QStringLiteral("/talvora-cli"), cliArgs(args));
    // Two minutes for all sixteen radios together, faulty ones included.
    QVERIFY(cli.waitForFinished(120000));
    const QString out = QString::fromUtf8(cli.readAllStandardOutput());
    const QStringList errLines =
        QString::fromUtf8(cli.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Exit code 1 because some radios fail; the line count checked next shows the run still
    // reported every other port.
    QCOMPARE(cli.exitCode(), 1);

    const DataFile::Contents contents = DataFile::ReadFile(path("in.dat")).contents;
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One tab-separated line per radio, and the summary line last.
    QCOMPARE(lines.size(), radios.size() + 1);
    int written = 0;
    for (int i = 0; i < radios.size(); ++i) {
        const QString port = sims[i]->path();
        // Each result line is found by its port rather than by its position, so the cli may report
        // the radios in any order.
        const QStringList line = lines.filter(QRegularExpression(
            QStringLiteral("^") + QRegularExpression::escape(port) + QStringLiteral("\t")));
        QCOMPARE(line.size(), 1);
        const QStringList fields = line.first().split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 6);
        QVERIFY2(fields[4] == text(radios[i].outcomeKey),
                 qPrintable(radios[i].args.join(' ') + QStringLiteral(": ") + line.first()));
        // Why a radio failed follows on the error stream, under its port; a written one has
        // nothing there.
        const QStringList why = errLines.filter(QRegularExpression(
            QStringLiteral("^") + QRegularExpression::escape(port) + QStringLiteral(": ")));
        // Only the rows with this outcome key, which are the Written rows of the table, must have
        // no line under their port on the error stream.
        if (radios[i].outcomeKey == 6430)
            QVERIFY2(why.isEmpty(), qPrintable(why.join('\n')));
        if (radios[i].detailKey != 0)
            QVERIFY2(why.contains(port + QStringLiteral(": ") + text(radios[i].detailKey)),
                     qPrintable(radios[i].args.join(' ') + QStringLiteral(": ") + why.join('\n')));
        // The memory the simulator started from. QStringList::contains matches whole elements, so
        // only the --band 3 row, whose args hold "3", is built for band 3; e.g. "resend@4,5,6"
        // does not match.
        const MemoryImage before =
            RadioPresets::Build(RadioPresets::Preset::Full, radios[i].args.contains("3") ? 3 : 2);
        sims[i]->stop(); // the memory as the radio holds it now
        const QByteArray dump = readAll(path(QStringLiteral("dump%1").arg(i)));
        switch (radios[i].memory) {
        case Memory::Written:
            ++written;
            QCOMPARE(fields[1], QStringLiteral("MZ-402T"));
            QCOMPARE(fields[3], QStringLiteral("V100"));
            QVERIFY2(dump == expectedDump(contents, before), qPrintable(port));
            break;
        case Memory::Untouched:
            // A refused write must leave every byte below 0x3D00 as the preset built it; bytes
            // from there up are not compared.
            QCOMPARE(dump.mid(0, 0x3D00), before.toByteArray().mid(0, 0x3D00));
            break;
        // Nothing is checked here, because how many units reached the radio before it went away is
        // not fixed.
        case Memory::Partly:
            break;
        case Memory::Wrong:
            // The only requirement is that the stored memory differs from what was sent.
            QVERIFY2(dump != expectedDump(contents, before), qPrintable(port));
            break;
        }
    }
    // The summary takes the total, written and failed counts; with this table that is 16, 5 and
    // 11.
    QCOMPARE(lines.last(), text(6450).arg(radios.size()).arg(written).arg(radios.size() - written));

    const QStringList log = QString::fromUtf8(readAll(path("log.csv")))
                                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One CRLF-terminated row per radio, plus one more.
    QCOMPARE(log.size(), radios.size() + 1);
    QCOMPARE(log.filter(QStringLiteral(",ok,")).size(), written);
    for (int i = 0; i < radios.size(); ++i) {
        // The row is found by the port between commas, so the order of the log does not matter
        // either.
        const QStringList row = log.filter(QLatin1Char(',') + sims[i]->path() + QLatin1Char(','));
        QCOMPARE(row.size(), 1);
        // A failed row must end with the same outcome text the cli printed for that radio.
        const QString result = radios[i].memory == Memory::Written
                                   ? QStringLiteral(",ok,")
                                   : QStringLiteral(",failed,") + text(radios[i].outcomeKey);
        QVERIFY2(row.first().endsWith(result), qPrintable(row.first()));
    }
}

void TestE2eFleet::repeatOnACableWhoseRadioComesAndGoes() {
    writeInput();
    // A fixed port name that the simulator is told to provide with --link, so the cli keeps one
    // port while the radio behind it changes.
    const QString link = path("cable");
    auto first = std::make_unique<SimulatorProcess>(QStringList{"--preset", "full", "--link", link,
                                                                "--dump", path("first.img"),
                                                                "--log", path("first.log")});
    QVERIFY(!first->path().isEmpty());

    QProcess cli;
    QString out, err;
    // The cli keeps running, so its output is gathered as it arrives; the QTRY macros below spin
    // the event loop that calls these lambdas.
    connect(&cli, &QProcess::readyReadStandardOutput, this,
            [&] { out += QString::fromUtf8(cli.readAllStandardOutput()); });
    connect(&cli, &QProcess::readyReadStandardError, this,
            [&] { err += QString::fromUtf8(cli.readAllStandardError()); });
    cli.start(Bin + QStringLiteral("/talvora-cli"),
              cliArgs({"write", "--in", path("in.dat"), "--port", link, "--repeat", "--log",
                       path("log.csv")}));
    QVERIFY(cli.waitForStarted(10000));
    // The first result line marks the end of the first radio's write.
    QTRY_COMPARE_WITH_TIMEOUT(out.count(QLatin1Char('\n')), 1, 60000);
    QVERIFY2(out.contains(QLatin1Char('\t') + text(6430) + QLatin1Char('\t')), qPrintable(out));

    // Still on the cable: probed, and not written again.
    const int probes = handshakesIn(path("first.log"));
    QTRY_VERIFY_WITH_TIMEOUT(handshakesIn(path("first.log")) >= probes + 2, 60000);
    QCOMPARE(out.count(QLatin1Char('\n')), 1);
    // Stopping the simulator takes the radio away from the cable and makes it write its dump.
    first->stop();
    // Seen gone: the next radio on this cable is a new one.
    QTRY_VERIFY_WITH_TIMEOUT(err.contains(link + QStringLiteral(": ") + text(6421)), 60000);
    const DataFile::Contents contents = DataFile::ReadFile(path("in.dat")).contents;
    const MemoryImage before = RadioPresets::Build(RadioPresets::Preset::Full, 2);
    // The first radio holds exactly what the write was meant to leave.
    QVERIFY(readAll(path("first.img")) == expectedDump(contents, before));

    // The next radio on the same cable.
    SimulatorProcess second(
        QStringList{"--preset", "full", "--link", link, "--dump", path("second.img")});
    QVERIFY(!second.path().isEmpty());
    // A second result line shows the new radio on the same cable was written too.
    QTRY_VERIFY2_WITH_TIMEOUT(out.count(QLatin1Char('\n')) == 2, qPrintable(out + err), 60000);

    ::kill(pid_t(cli.processId()), SIGINT);
    // Under --repeat, an interrupt ends the cli with a normal exit and status 0.
    QVERIFY(cli.waitForFinished(60000));
    // Whatever arrived after the last readyRead is collected here, since the event loop is not
    // spun again.
    out += QString::fromUtf8(cli.readAllStandardOutput());
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 0);
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(1).contains(QLatin1Char('\t') + text(6430) + QLatin1Char('\t')));
    // Two transfers, both written and none failed.
    QCOMPARE(lines.at(2), text(6450).arg(2).arg(2).arg(0));
    second.stop();
    QVERIFY(readAll(path("second.img")) == expectedDump(contents, before));
    const QByteArray log = readAll(path("log.csv"));
    // Two transfer rows plus one more, and both transfers are rows with ok.
    QCOMPARE(log.count("\r\n"), 3);
    QCOMPARE(log.count(",ok,"), 2);
}

QTEST_GUILESS_MAIN(TestE2eFleet)
#include "tst_e2e_fleet.moc"
