// End to end: talvora-cli (engine + QSerialPort binding) against talvora-radiosim on a
// pseudo-terminal. Outcomes only, never timings; every transfer may retry (these machines
// stall now and then, so one exchange may time out on a healthy link).

#include "BuildFolder.h"
#include "ChannelCodec.h"
#include "CliProcess.h"
#include "DataFile.h"
#include "Language.h"
#include "Messages.h"
#include "RadioPresets.h"
#include "SettingsCodec.h"
#include "SimulatorProcess.h"
#include "TextHelpers.h"
#include "TransferPlan.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {
// Looked up once, at static initialization; texts and the cli come from this folder.
const QString Bin = binDir();

// Loads the English text for a key on each call, for comparison with what the cli prints.
QString text(int key) {
    return Language(Bin, Language::English).LoadText(key);
}

using Result = CliResult;

Result runCli(const QStringList &args) {
    return RunTalvoraCli(args);
}

// The result is a QStringList, so callers append --out, --in or --password with <<. No --home or
// --lang is passed here.
QStringList transferArgs(const QString &command, const QString &port) {
    return {command,
            QStringLiteral("--port"),
            port,
            QStringLiteral("--yes"),
            QStringLiteral("--retries"),
            QStringLiteral("3")};
}

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The requests of the simulator's log, in wire order: each is the byte list after "N PC".
QList<QByteArray> loggedRequests(const QString &logPath) {
    // For a line such as "7 PC 52 ...", the text after "PC " is turned into bytes;
    // QByteArray::fromHex skips the spaces between byte pairs. Lines with fewer than three words
    // or without PC as the second word are ignored.
    QList<QByteArray> requests;
    for (const QByteArray &line : readAll(logPath).split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() >= 3 && parts.at(1) == "PC")
            requests.append(QByteArray::fromHex(line.mid(line.indexOf("PC") + 3)));
    }
    return requests;
}

// The addresses of the read requests ('R') or data frames ('W') in the log, in order, with
// repeats of a retried request removed.
QList<int> loggedAddresses(const QString &logPath, char kind) {
    QList<int> addresses;
    for (const QByteArray &r : loggedRequests(logPath)) {
        // Frames shorter than four bytes are dropped, and for writes only frames of exactly 22
        // bytes count as data frames.
        if (r.size() < 4 || r.at(0) != kind || (kind == 'W' && r.size() != 22))
            continue;
        // Bytes 1 and 2 form the address high byte first; e.g. 0x32 then 0x40 give 0x3240.
        const int a = (std::uint8_t(r.at(1)) << 8) | std::uint8_t(r.at(2));
        if (a == 0x3D40 && kind == 'R')
            continue; // the password block of every (re)start
        // A request repeated straight away is a retry of the same unit and is counted once.
        if (!addresses.isEmpty() && addresses.last() == a)
            continue;
        if (addresses.contains(a))
            continue; // resumed after Retry
        // Since each address is kept only once, the lists stay comparable whatever faults were
        // injected, and a sorted check means true ascending order.
        addresses.append(a);
    }
    return addresses;
}

// Decodes the simulator's memory on its own and compares it with the file field by field; fields
// of unused channels are not compared, only their Used value.
void compareDecoded(const DataFile::Contents &got, const MemoryImage &memory) {
    ChannelTable expected{};
    DecodeChannels(memory, expected);
    for (int i = 0; i < ChannelCount; ++i) {
        const FreData &g = got.channels[i], &e = expected[i];
        QCOMPARE(g.Used, e.Used);
        if (e.Used != 1)
            continue;
        QCOMPARE(g.ScanAdd, e.ScanAdd);
        QCOMPARE(g.RxFreq, e.RxFreq);
        QCOMPARE(g.Offset, e.Offset);
        QCOMPARE(g.Bandwidth, e.Bandwidth);
        QCOMPARE(g.ShiftDir, e.ShiftDir);
        QCOMPARE(g.Power, e.Power);
        QCOMPARE(g.TxBan, e.TxBan);
        QCOMPARE(g.Reverse, e.Reverse);
        QCOMPARE(g.SqlCon, e.SqlCon);
        QCOMPARE(g.Net, e.Net);
        QCOMPARE(g.TxToneType, e.TxToneType);
        QCOMPARE(g.RxToneType, e.RxToneType);
        QCOMPARE(g.TxCtcss, e.TxCtcss);
        QCOMPARE(g.RxCtcss, e.RxCtcss);
        QCOMPARE(g.TxDcs, e.TxDcs);
        QCOMPARE(g.RxDcs, e.RxDcs);
        QCOMPARE(g.TxDcsInv, e.TxDcsInv);
        QCOMPARE(g.RxDcsInv, e.RxDcsInv);
        QCOMPARE(g.BusyLock, e.BusyLock);
        QCOMPARE(g.ChName, e.ChName);
    }
    // The settings are decoded onto a copy of the file's options, so any field DecodeSettings
    // leaves alone keeps the file's value, and equality means the memory agrees with the file.
    OptionData o = got.header.Option;
    DecodeSettings(memory, o);
    QVERIFY(o == got.header.Option);
}
} // namespace

class TestE2eTransfers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void interruptStopsTheTransfer_data();
    void interruptStopsTheTransfer();
    void readOfAFullRadio_data();
    void readOfAFullRadio();
    void writeLeavesExactlyTheEncodedUnits_data();
    void writeLeavesExactlyTheEncodedUnits();
    void emptyRadioTransfersFourPlusSixUnits();
    void dealerInformationRead();
    void severalTransfersOnOneSimulator();
    void noAnswerEndsInFailure_data();
    void noAnswerEndsInFailure();
    void radioVanishingMidTransfer();
    void portThatDoesNotExist();
    void simulatorOnceAndLink();

private:
    // Recreated by init() before each test function, including for each data row.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestE2eTransfers::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Misbehaviour the retry budget absorbs: the outcome must be the same as on a clean line.
void TestE2eTransfers::readOfAFullRadio_data() {
    QTest::addColumn<QStringList>("faults");
    QTest::newRow("clean") << QStringList{};
    QTest::newRow("one unit unanswered") << QStringList{"--fault", "none-answer@50"};
    QTest::newRow("short, long and garbled units")
        << QStringList{"--fault", "short@60", "--fault", "extra@61", "--fault", "bad-checksum@90"};
    QTest::newRow("late answers") << QStringList{"--fault", "late@2,30,31"};
    QTest::newRow("handshake unanswered, Retry") << QStringList{"--fault", "no-handshake@1,2,3"};
}

void TestE2eTransfers::readOfAFullRadio() {
    QFETCH(QStringList, faults);
    // A band-3 radio, so the check of the file's band is not simply the default.
    SimulatorProcess sim(QStringList{"--preset", "full", "--band", "3", "--log", path("sim.log")} +
                         faults);
    QVERIFY(!sim.path().isEmpty());
    const Result r = runCli(transferArgs("read", sim.path()) << "--out" << path("read.dat"));
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QCOMPARE(r.out.trimmed(), text(2004));
    const auto file = DataFile::ReadFile(path("read.dat"));
    QCOMPARE(file.error, DataFile::Error::None);
    QCOMPARE(file.contents.header.Band, std::int16_t(3));
    const MemoryImage memory = RadioPresets::Build(RadioPresets::Preset::Full, 3);
    compareDecoded(file.contents, memory);
    // The full preset holds 199 used channels, and the file must keep them all.
    QCOMPARE(CountUsedChannels(file.contents.channels), 199);

    // The bitmaps first, then the main pass in ascending order.
    const QList<int> order = loggedAddresses(path("sim.log"), 'R');
    // The four bitmap units are read first, before any channel data.
    QCOMPARE(order.mid(0, 4), (QList<int>{0x3240, 0x3250, 0x3260, 0x3270}));
    const QList<int> main = order.mid(4);
    // 199 * 2 + 2 + 4 gives 404 distinct addresses. Because loggedAddresses removed retries and
    // resumes, this holds on the faulty rows as well.
    QCOMPARE(main.size(), 199 * 2 + 2 + 4);
    QVERIFY(std::is_sorted(main.begin(), main.end()));
}

void TestE2eTransfers::writeLeavesExactlyTheEncodedUnits_data() {
    QTest::addColumn<QStringList>("faults");
    QTest::newRow("clean") << QStringList{};
    QTest::newRow("resend requests and a lost ack")
        << QStringList{"--fault", "resend@5,6,7", "--fault", "none-answer@12"};
    QTest::newRow("late ack") << QStringList{"--fault", "late@9"};
}

void TestE2eTransfers::writeLeavesExactlyTheEncodedUnits() {
    QFETCH(QStringList, faults);
    // The file: a few channels; the radio: all of them, so every unit a write leaves
    // alone still holds something else.
    FileHeader header;
    header.Band = 2;
    header.Option = RadioPresets::Settings(RadioPresets::Preset::Few);
    ChannelTable channels = RadioPresets::Channels(RadioPresets::Preset::Few, 2);
    // Slot 77 takes the full preset's channel, so the table written is not just the few preset.
    channels[77] = RadioPresets::Channels(RadioPresets::Preset::Full, 2)[77];
    QVERIFY(DataFile::WriteFile(path("in.dat"), header, channels));

    SimulatorProcess sim(
        QStringList{"--preset", "full", "--dump", path("dump.img"), "--log", path("sim.log")} +
        faults);
    QVERIFY(!sim.path().isEmpty());
    const Result r = runCli(transferArgs("write", sim.path()) << "--in" << path("in.dat"));
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QCOMPARE(r.out.trimmed(), text(2005));

    MemoryImage encoded;
    TransferPlan plan;
    ChannelTable copy = channels;
    // The plan comes from encoding the same table and options the cli was given, so it names the
    // units the write must have sent.
    QVERIFY(EncodeChannels(copy, encoded, plan));
    QVERIFY(EncodeSettings(header.Option, encoded, plan));
    const MemoryImage before = RadioPresets::Build(RadioPresets::Preset::Full, 2);
    const QByteArray dump = readAll(path("dump.img")); // written when "END" arrived
    QCOMPARE(dump.size(), MemoryImage::Size);
    QList<int> marked;
    // Each 16-byte unit must hold the encoded bytes if it was sent and the preset's bytes if not;
    // e.g. unit 5 is bytes 80..95.
    for (int u = 0; u < TransferPlan::UnitCount; ++u) {
        const bool sent = plan.mark(u) == TransferPlan::Main;
        if (sent)
            marked.append(u * 16);
        const QByteArray want = (sent ? encoded : before).bytes(u * 16, 16);
        QVERIFY2(dump.mid(u * 16, 16) == want, qPrintable(QString::number(u * 16, 16)));
    }
    // Ascending address order: channel slots, VFO, bitmaps, settings.
    QCOMPARE(loggedAddresses(path("sim.log"), 'W'), marked);
    // 6 * 2 + 2 + 4 + 4 gives 22 data frames for this table.
    QCOMPARE(marked.size(), 6 * 2 + 2 + 4 + 4);
}

void TestE2eTransfers::emptyRadioTransfersFourPlusSixUnits() {
    SimulatorProcess sim({"--preset", "empty", "--log", path("sim.log")});
    const Result r = runCli(transferArgs("read", sim.path()) << "--out" << path("e.dat"));
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // With no channels in use, the read covers only the four bitmaps and six more units.
    QCOMPARE(loggedAddresses(path("sim.log"), 'R'),
             (QList<int>{0x3240, 0x3250, 0x3260, 0x3270, 0x1900, 0x1910, 0x3300, 0x3310, 0x3340,
                         0x3380}));
    const auto file = DataFile::ReadFile(path("e.dat"));
    QCOMPARE(CountUsedChannels(file.contents.channels), 0);
}

void TestE2eTransfers::dealerInformationRead() {
    SimulatorProcess sim({"--preset", "few", "--band", "4", "--log", path("sim.log")});
    const Result r = runCli(transferArgs("info", sim.path()));
    QVERIFY2(r.status == 0, qPrintable(r.err));
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Finds the line that starts with the caption and a space. It returns "<missing>" when there
    // is none, so a failed compare shows which caption was absent.
    const auto field = [&lines](const QString &caption) {
        for (const QString &l : lines)
            if (l.startsWith(caption + QLatin1Char(' ')))
                return l.mid(caption.size()).trimmed();
        return QStringLiteral("<missing>");
    };
    QCOMPARE(field("Radio Type"), QStringLiteral("Talvora UHF"));
    QCOMPARE(field("Frequency"), QStringLiteral("Rx(420 - 449.9950 MHz) Tx(420 - 449.9950 MHz)"));
    QCOMPARE(field("Serial Number"), QStringLiteral("2024061500000042"));
    QCOMPARE(field("Dealer Code"), QStringLiteral("DLR-0042"));
    QCOMPARE(field("FW Version"), QStringLiteral("V1.05"));
    // Only the dealer block went over the wire.
    const QList<int> order = loggedAddresses(path("sim.log"), 'R');
    // Every other address from 0x3D00 to 0x3DF0 counts here: 15 in all.
    QCOMPARE(order.size(), 15); // 0x3D00..0x3DF0 without the password block counted above
    QCOMPARE(order.first(), 0x3D00);
    QCOMPARE(order.last(), 0x3DF0);
}

void TestE2eTransfers::severalTransfersOnOneSimulator() {
    SimulatorProcess sim({"--preset", "few", "--dump", path("dump.img")});
    QVERIFY(!sim.path().isEmpty());
    Result r = runCli(transferArgs("read", sim.path()) << "--out" << path("a.dat"));
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // Back as it came: the radio's memory must not change in any byte a write sends.
    r = runCli(transferArgs("write", sim.path()) << "--in" << path("a.dat"));
    QVERIFY2(r.status == 0, qPrintable(r.err));
    r = runCli(transferArgs("read", sim.path()) << "--out" << path("b.dat"));
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // Without --once the simulator serves all three runs and is still running.
    QVERIFY(sim.running());
    const auto a = DataFile::ReadFile(path("a.dat")), b = DataFile::ReadFile(path("b.dat"));
    QVERIFY(a.contents.channels == b.contents.channels);
    QVERIFY(a.contents.header == b.contents.header);
}

void TestE2eTransfers::noAnswerEndsInFailure_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("finalText");
    QTest::newRow("read, radio silent") << "read"
                                        << "none-answer" << 2006;
    QTest::newRow("write, no handshake") << "write"
                                         << "no-handshake" << 2007;
    QTest::newRow("dealer read, radio silent") << "info"
                                               << "none-answer" << 2008;
    QTest::newRow("read, every frame short") << "read"
                                             << "short" << 2006;
}

void TestE2eTransfers::noAnswerEndsInFailure() {
    QFETCH(QString, command);
    QFETCH(QString, fault);
    QFETCH(int, finalText);
    // A default header; the file is written for every row even though only the write row reads it.
    FileHeader header;
    QVERIFY(DataFile::WriteFile(path("w.dat"), header,
                                RadioPresets::Channels(RadioPresets::Preset::Few, 2)));
    SimulatorProcess sim({"--preset", "few", "--fault", fault});
    // Built without transferArgs, so the cli runs with no --retries and its default budget
    // applies.
    QStringList args{command, "--port", sim.path(), "--yes"};
    if (command == QLatin1String("read"))
        args << "--out" << path("r.dat");
    if (command == QLatin1String("write"))
        args << "--in" << path("w.dat");
    const Result r = runCli(args);
    QCOMPARE(r.status, 1);
    // The failure text for the command must be the last line of the error stream.
    QVERIFY2(r.err.trimmed().endsWith(text(finalText)), qPrintable(r.err));
    if (command != QLatin1String("info"))
        QVERIFY(r.err.contains(text(2003))); // the Retry question, answered Cancel
    // A failed read must leave no output file; the other rows never name r.dat, so for them this
    // holds as well.
    QVERIFY(!QFile::exists(path("r.dat")));
}

void TestE2eTransfers::radioVanishingMidTransfer() {
    // The fault takes the radio away at exchange 40, part way through the read.
    SimulatorProcess sim({"--preset", "full", "--fault", "vanish@40", "--dump", path("dump.img")});
    QVERIFY(!sim.path().isEmpty());
    const Result r = runCli(transferArgs("read", sim.path()) << "--out" << path("v.dat"));
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.trimmed().endsWith(text(2006)), qPrintable(r.err));
    QVERIFY(!QFile::exists(path("v.dat")));
    QVERIFY(sim.waitForExit(10000)); // the radio is gone for good
    // Even after going away mid-transfer, the simulator wrote its dump in full size.
    QCOMPARE(readAll(path("dump.img")).size(), MemoryImage::Size);
}

void TestE2eTransfers::portThatDoesNotExist() {
    // A port name inside the empty temporary folder, which surely does not exist.
    const Result r = runCli(transferArgs("read", path("no-such-tty")) << "--out" << path("n.dat"));
    QCOMPARE(r.status, 1);
    // The program's own message first, then which port is missing and what to do.
    QCOMPARE(r.err.trimmed().section(QLatin1Char('\n'), 0, 0), text(2002));
    // The second part names the missing path itself.
    QVERIFY(r.err.contains(path("no-such-tty") + QStringLiteral(" does not exist.")));
}

void TestE2eTransfers::simulatorOnceAndLink() {
    const QString link = path("radio-link");
    // With --once the simulator ends after one completed transfer; --password 12 makes a read
    // without that password fail.
    SimulatorProcess sim({"--preset", "empty", "--once", "--link", link, "--password", "12"});
    QVERIFY(QFileInfo(link).isSymLink());
    const Result wrong = runCli(transferArgs("read", link) << "--out" << path("o.dat"));
    QCOMPARE(wrong.status, 1); // the password differs and nobody can be asked
    QVERIFY(sim.running());    // that transfer never reached "END"
    const Result r = runCli(transferArgs("read", link) << "--out" << path("o.dat") << "--password"
                                                       << "12");
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // The successful read completed the one transfer, so the simulator exits, and with status 0.
    QVERIFY(sim.waitForExit(10000));
    QCOMPARE(sim.exitCode(), 0);
    // The link the simulator made is gone once it exits; isSymLink is checked as well, since
    // exists follows a dangling link to nothing.
    QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
}

// Ctrl+C during a transfer: the radio is sent "END", the port closes, a read writes no file,
// the one message says the transfer was cancelled, and the status is that of an interrupt.
void TestE2eTransfers::interruptStopsTheTransfer_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<char>("kind");
    QTest::addColumn<int>("message");
    QTest::newRow("read") << "read" << 'R' << 6703;
    QTest::newRow("write") << "write" << 'W' << 6705;
}

void TestE2eTransfers::interruptStopsTheTransfer() {
    QFETCH(QString, command);
    QFETCH(char, kind);
    QFETCH(int, message);
    const QString log = path(QStringLiteral("interrupt.log"));
    // Paced as a real radio, so that the transfer still runs when the interrupt comes.
    SimulatorProcess sim({QStringLiteral("--preset"), QStringLiteral("full"),
                          QStringLiteral("--baud"), QStringLiteral("9600"), QStringLiteral("--log"),
                          log});
    // An absolute pseudo-terminal path shows the simulator came up.
    QVERIFY(sim.path().startsWith(QLatin1Char('/')));
    const QString file = path(QStringLiteral("radio.dat"));
    if (command == QLatin1String("write")) {
        // A full channel table makes the write long enough to be interrupted part way.
        const DataFile::Contents c{FileHeader{},
                                   RadioPresets::Channels(RadioPresets::Preset::Full, 2)};
        QVERIFY(DataFile::WriteFile(file, c.header, c.channels));
    }
    QStringList args = transferArgs(command, sim.path());
    // The English texts from Bin, so the cancel message can be compared with text().
    args << (command == QLatin1String("read") ? QStringLiteral("--out") : QStringLiteral("--in"))
         << file << QStringLiteral("--home") << Bin << QStringLiteral("--lang")
         << QStringLiteral("en");
    QProcess cli;
    cli.start(Bin + QStringLiteral("/talvora-cli"), args);
    QVERIFY(cli.waitForStarted(10000));
    // Counts the logged requests of this kind longer than three bytes, retries included, as a
    // measure of how far the transfer got.
    auto units = [&] {
        int n = 0;
        for (const QByteArray &r : loggedRequests(log))
            n += r.size() > 3 && r.at(0) == kind ? 1 : 0;
        return n;
    };
    QTRY_VERIFY_WITH_TIMEOUT(units() >= 6 || cli.state() == QProcess::NotRunning, 30000);
    // The cli must still be running, or the interrupt would not land mid-transfer.
    QCOMPARE(cli.state(), QProcess::Running);
    ::kill(pid_t(cli.processId()), SIGINT);
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    // 130 is the usual exit status after SIGINT, 128 plus the signal's number 2.
    QCOMPARE(cli.exitCode(), 130);
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    QVERIFY2(err.contains(text(message)), qPrintable(err));
    // The cancel message replaces the failure texts rather than coming along with them.
    QVERIFY(!err.contains(text(2006)) && !err.contains(text(2007)));
    if (command == QLatin1String("read"))
        QVERIFY(!QFile::exists(file));
    // QTRY, since the simulator logs the final request on its own time, possibly after the cli has
    // exited.
    QTRY_VERIFY(!loggedRequests(log).isEmpty() && loggedRequests(log).last() == "END");

    // The port serves the next run.
    const Result again = runCli({QStringLiteral("info"), QStringLiteral("--port"), sim.path()});
    QCOMPARE(again.status, 0);
}

QTEST_GUILESS_MAIN(TestE2eTransfers)
#include "tst_e2e_transfers.moc"
