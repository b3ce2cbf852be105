// The batch write: several engines side by side on one event loop, each against its own
// simulated radio behind an in-process port; the quiet probe of --repeat; the log.

#include "BuildFolder.h"
#include "ChannelCodec.h"
#include "DocumentFile.h"
#include "FleetLog.h"
#include "FleetRunner.h"
#include "ProgramData.h"
#include "RadioPresets.h"
#include "RadioProbe.h"
#include "SettingsCodec.h"
#include "SimulatedPort.h"
#include "TransferPlan.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <deque>

using Outcome = FleetResult::Outcome;

namespace {
// Computed once at start-up and shared by every helper and test below.
const QString Home = binDir();

// The data a dealer writes: a few channels on band 2, every radio read back.
ProgramData batchData() {
    ProgramData data(Home);
    // Starting from a reset document gives every field not set below its new-document value, so
    // each call yields the same data.
    DocumentFile::ResetToNew(data);
    // Makes each station read the radio back after writing, which gives the first test the
    // verifying phase it checks on the progress bar.
    data.verifyWrites = true;
    data.SetBand(2);
    data.channels = RadioPresets::Channels(RadioPresets::Preset::Few, 2);
    data.header.Option = RadioPresets::Settings(RadioPresets::Preset::Few);
    return data;
}

// What a radio that started as `before` must hold after the batch's data were written.
MemoryImage expectedAfterWrite(const ProgramData &data, const MemoryImage &before) {
    // The expected bytes come from the encoders themselves, so these tests check where bytes land
    // in the radio, not the encoding.
    ChannelTable channels = data.channels;
    MemoryImage encoded;
    TransferPlan plan;
    EncodeChannels(channels, encoded, plan);
    EncodeSettings(data.option(), encoded, plan);
    // Units the plan leaves unmarked keep the radio's own bytes; each unit marked Main is overlaid
    // sixteen bytes at a time, e.g. unit 3 replaces bytes 48 to 63.
    MemoryImage want = before;
    for (int u = 0; u < TransferPlan::UnitCount; ++u)
        if (plan.mark(u) == TransferPlan::Main)
            want.setBytes(u * 16, encoded.bytes(u * 16, 16));
    return want;
}

// A cable unplugged after its first open: opening it again fails as a vanished device does,
// with the system's account of it.
class UnpluggedPort : public SimulatedPort {
public:
    using SimulatedPort::SimulatedPort;
    // The base open is reached only while opens() reports zero; after that every open fails, so a
    // retry on this port meets the missing-device problem below.
    bool open() override { return opens() == 0 && SimulatedPort::open(); }
    // Every failed open is described as a vanished device on port sim.
    PortProblem openProblem() const override {
        PortProblem problem;
        problem.kind = PortProblem::Kind::NoSuchDevice;
        problem.port = QStringLiteral("sim");
        return problem;
    }
};

// Radios on numbered ports "sim0", "sim1", ...; the runner makes one port per station in
// the order of the port list.
struct Bench {
    // A deque, so references returned by add stay valid as later radios are appended.
    std::deque<SimulatedRadio> radios;
    // Filled by the factory in creation order; the runner owns the ports, and the bench keeps raw
    // pointers only to reach them, e.g. to make opens fail.
    std::vector<SimulatedPort *> ports;
    std::unique_ptr<FleetRunner> runner;
    int passwordPrompts = 0;
    // Passed to every password prompt; left empty in the first test, where the locked radio must
    // end as WrongPassword.
    std::optional<QString> passwordAnswer;
    // The default size_t(-1) matches no index, so no port is unplugged unless a test sets it.
    size_t unpluggedAfterOpen = size_t(-1); // the radio whose cable goes after its first open

    // Every radio starts from the full preset on the given band; a password, when given, is
    // written into that memory before the radio is built on it.
    SimulatedRadio &add(int band = 2, const QString &faults = {}, const QByteArray &password = {}) {
        MemoryImage memory = RadioPresets::Build(RadioPresets::Preset::Full, band);
        if (!password.isEmpty())
            RadioPresets::SetPassword(memory, password);
        radios.emplace_back(memory);
        if (!faults.isEmpty()) {
            // Faults are separated by spaces, and each must parse, as the parsed value is
            // dereferenced unchecked.
            FaultPlan plan;
            for (const QString &f : faults.split(QLatin1Char(' ')))
                plan.add(*FaultPlan::Parse(f));
            radios.back().setFaults(plan);
        }
        return radios.back();
    }

    QStringList portNames() const {
        QStringList names;
        for (size_t i = 0; i < radios.size(); ++i)
            names << QStringLiteral("sim%1").arg(i);
        return names;
    }

    FleetRunner &make() {
        // The n-th port the runner asks for serves radios[n]; radios.at throws if it asks for more
        // ports than there are radios.
        runner = std::make_unique<FleetRunner>([this]() -> std::unique_ptr<PortInterface> {
            SimulatedRadio &radio = radios.at(ports.size());
            // Only the port whose index equals unpluggedAfterOpen is an UnpluggedPort, e.g. index
            // 8 in the first test.
            auto port = ports.size() == unpluggedAfterOpen ? std::make_unique<UnpluggedPort>(radio)
                                                           : std::make_unique<SimulatedPort>(radio);
            ports.push_back(port.get());
            return port;
        });
        // Counts every prompt and answers it at once with the current passwordAnswer, so a test
        // can check how often a batch asks.
        runner->setPasswordAsker([this](const QString &, auto answer) {
            ++passwordPrompts;
            answer(passwordAnswer);
        });
        return *runner;
    }

    // A port with no result reads as Failed, an outcome no test here expects, so a missing row
    // fails its comparison.
    Outcome outcomeOf(const QString &port) const {
        for (const FleetResult &r : runner->results())
            if (r.port == port)
                return r.outcome;
        return Outcome::Failed;
    }
};
} // namespace

class TestFleet : public QObject {
    Q_OBJECT
private slots:
    void oneRadiosFailureLeavesTheOthersAlone();
    void passwordAskedOncePerBatch();
    void repeatWritesEachNewRadioOnce();
    void stopLetsTheRunningWriteFinish();
    void cancelEndsRunningWrites();
    void refusedBatches_data();
    void refusedBatches();
    void probeResults();
    void logRows();
    void samePort();
};

void TestFleet::oneRadiosFailureLeavesTheOthersAlone() {
    Bench bench;
    bench.add();                                     // sim0: clean
    bench.add(3);                                    // sim1: another band
    bench.add(2, QStringLiteral("no-handshake"));    // sim2: never answers
    bench.add(2, {}, "7777");                        // sim3: a password nobody knows
    bench.add(2, QStringLiteral("vanish@5"));        // sim4: cable pulled mid-write
    bench.add(2, QStringLiteral("resend@4,5,9"));    // sim5: asks again, then takes it
    bench.add();                                     // sim6: clean
    bench.add(2, QStringLiteral("store-corrupt@3")); // sim7: acknowledges, keeps it altered
    bench.add(2, QStringLiteral("no-handshake"));    // sim8: silent, and unplugged before Retry
    // The ninth port opens once, finds a silent radio, and cannot be opened again when the single
    // retry comes.
    bench.unpluggedAfterOpen = 8;
    // Snapshots taken before the runner starts, to compare each radio's memory with afterwards.
    const std::vector<MemoryImage> before = [&] {
        std::vector<MemoryImage> v;
        for (const SimulatedRadio &r : bench.radios)
            v.push_back(r.memory());
        return v;
    }();
    const ProgramData data = batchData();
    FleetRunner &runner = bench.make();
    QSignalSpy finished(&runner, &FleetRunner::finished);
    // The clean radio's bar: the write up to half, then the read-back, never backwards.
    QList<std::pair<int, bool>> progress;
    connect(&runner, &FleetRunner::stationChanged, this, [&](int index) {
        if (index == 0)
            progress << std::pair{runner.station(0).percent(), runner.station(0).isVerifying()};
    });
    FleetRunner::Settings settings;
    settings.retries = 1; // as the window answers
    QVERIFY(runner.start(data, bench.portNames(), settings));
    // Also passes when finished was recorded before wait began, as wait only waits for a new
    // emission.
    QVERIFY(finished.wait(20000) || !finished.isEmpty());
    QCOMPARE(finished.size(), 1);
    QVERIFY(!runner.isRunning());
    // Station 0's bar, as pairs of percent and verifying flag, may repeat a value but never fall.
    QVERIFY(std::is_sorted(progress.cbegin(), progress.cend(),
                           [](auto a, auto b) { return a.first < b.first; }));
    // While writing the bar stays at or below 50, or sits at 100 when done; while verifying it
    // stays at or above 50.
    for (const auto &[percent, verifying] : progress)
        QVERIFY2(verifying ? percent >= 50 : percent <= 50 || percent == 100,
                 qPrintable(QString::number(percent)));
    // Both phases must be seen: the write ending at exactly 50, and a read-back step strictly
    // between 50 and 100.
    QVERIFY(progress.contains(std::pair{50, false}));
    QVERIFY(std::any_of(progress.cbegin(), progress.cend(),
                        [](auto p) { return p.second && p.first > 50 && p.first < 100; }));
    QCOMPARE(progress.last(), std::pair(100, false));

    // Nine results for nine radios: each failure is recorded and the batch still goes through the
    // rest.
    QCOMPARE(runner.results().size(), 9);
    QCOMPARE(bench.outcomeOf("sim0"), Outcome::Written);
    QCOMPARE(bench.outcomeOf("sim1"), Outcome::WrongBand);
    QCOMPARE(bench.outcomeOf("sim2"), Outcome::NoAnswer);
    QCOMPARE(bench.outcomeOf("sim3"), Outcome::WrongPassword);
    QCOMPARE(bench.outcomeOf("sim4"), Outcome::PortFailed);
    QCOMPARE(bench.outcomeOf("sim5"), Outcome::Written);
    QCOMPARE(bench.outcomeOf("sim6"), Outcome::Written);
    QCOMPARE(bench.outcomeOf("sim7"), Outcome::VerifyMismatch);
    QCOMPARE(bench.outcomeOf("sim8"), Outcome::PortFailed);
    // Only sim0, sim5 and sim6 count; sim7 acknowledged its frames but failed the read-back.
    QCOMPARE(runner.succeededCount(), 3);
    // One prompt for the whole batch, with only sim3 locked.
    QCOMPARE(bench.passwordPrompts, 1);

    // The written radios hold exactly the expected image, so the resends on sim5 left nothing out
    // of place.
    for (int i : {0, 5, 6}) {
        QVERIFY2(bench.radios[i].memory() == expectedAfterWrite(data, before[i]),
                 qPrintable(QString::number(i)));
    }
    // Radios refused before writing keep every byte; sim4, cut off mid-write, and sim8 get no
    // memory check.
    for (int i : {1, 2, 3})
        QVERIFY(bench.radios[i].memory() == before[i]);
    // The altered store shows as a difference, matching the VerifyMismatch outcome above.
    QVERIFY(bench.radios[7].memory() != expectedAfterWrite(data, before[7]));

    // The identity the radio gave, on every line that got that far.
    for (const FleetResult &r : runner.results()) {
        // The silent radios never identified themselves, so their model stays empty.
        if (r.port == QLatin1String("sim2") || r.port == QLatin1String("sim8")) {
            QVERIFY(r.model.isEmpty());
            continue;
        }
        // sim4's identity is not checked either way.
        if (r.port == QLatin1String("sim4"))
            continue;
        QCOMPARE(r.model, QStringLiteral("MZ-402T"));
        QCOMPARE(r.version, QStringLiteral("V100"));
        // The band text follows the band each radio reported, including sim1 on band 3, which was
        // refused.
        QCOMPARE(r.bandText, Bands::BandText(r.port == QLatin1String("sim1") ? 3 : 2));
    }
}

void TestFleet::passwordAskedOncePerBatch() {
    Bench bench;
    bench.add(2, {}, "12");
    bench.add(2, {}, "12");
    bench.add(2, {}, "12");
    bench.add(2, {}, "34"); // refused with the batch's answer, not asked again
    bench.add();            // no password: compared with the password the batch began with
    bench.passwordAnswer = QStringLiteral("12");
    FleetRunner &runner = bench.make();
    QSignalSpy finished(&runner, &FleetRunner::finished);
    QVERIFY(runner.start(batchData(), bench.portNames(), {}));
    QVERIFY(finished.wait(20000) || !finished.isEmpty());
    // Three radios sharing one password and one with another still give a single prompt: the first
    // answer serves the rest of the batch.
    QCOMPARE(bench.passwordPrompts, 1);
    QCOMPARE(runner.password(), QStringLiteral("12"));
    for (const char *p : {"sim0", "sim1", "sim2"})
        QCOMPARE(bench.outcomeOf(p), Outcome::Written);
    QCOMPARE(bench.outcomeOf("sim3"), Outcome::WrongPassword);
    // The radio without a password is written although the batch has one.
    QCOMPARE(bench.outcomeOf("sim4"), Outcome::Written);
}

void TestFleet::repeatWritesEachNewRadioOnce() {
    Bench bench;
    SimulatedRadio &radio = bench.add();
    const MemoryImage fresh = radio.memory();
    const ProgramData data = batchData();
    FleetRunner &runner = bench.make();
    QSignalSpy finishedRadios(&runner, &FleetRunner::radioFinished);
    FleetRunner::Settings settings;
    settings.repeat = true;
    // A short probe interval keeps the waits in this test brief.
    settings.probeIntervalMs = 20;
    QVERIFY(runner.start(data, bench.portNames(), settings));
    // radioFinished fires for each radio handled, so its count tells how many radios the repeat
    // loop has gone through.
    QTRY_COMPARE_WITH_TIMEOUT(finishedRadios.size(), 1, 20000);
    QCOMPARE(runner.results().at(0).outcome, Outcome::Written);
    QVERIFY(radio.memory() == expectedAfterWrite(data, fresh));

    // Still on the cable: it answers the probe, and is left alone.
    const int ends = radio.endCount();
    // endCount rising by three while radioFinished stays at one shows the loop probing the same
    // radio without writing it again.
    QTRY_VERIFY_WITH_TIMEOUT(radio.endCount() >= ends + 3, 20000);
    QCOMPARE(finishedRadios.size(), 1);
    QCOMPARE(runner.station(0).state(), FleetStation::State::Connected);

    // Unplugged, and the next radio (fresh memory) on the same cable.
    bench.ports[0]->setOpenFails(true);
    // With every open failing, the station must drop back to Waiting.
    QTRY_COMPARE_WITH_TIMEOUT(runner.station(0).state(), FleetStation::State::Waiting, 20000);
    // Resetting the memory makes the same radio object look like a new radio on the cable, which
    // must be written again.
    radio.memory() = fresh;
    bench.ports[0]->setOpenFails(false);
    QTRY_COMPARE_WITH_TIMEOUT(finishedRadios.size(), 2, 20000);
    QCOMPARE(runner.results().at(1).outcome, Outcome::Written);
    QVERIFY(radio.memory() == expectedAfterWrite(data, fresh));

    QVERIFY(runner.isRunning());
    // Stopping between radios takes effect at once, unlike a stop during a write in the next test.
    runner.stop();
    QVERIFY(!runner.isRunning());
    QCOMPARE(runner.station(0).state(), FleetStation::State::Stopped);
    QCOMPARE(runner.results().size(), 2);
}

void TestFleet::stopLetsTheRunningWriteFinish() {
    Bench bench;
    SimulatedRadio &slow = bench.add(2, QStringLiteral("late@6,7,8")); // a few slow answers
    const MemoryImage fresh = slow.memory();
    const ProgramData data = batchData();
    FleetRunner &runner = bench.make();
    FleetRunner::Settings settings;
    settings.repeat = true;
    settings.probeIntervalMs = 20;
    QVERIFY(runner.start(data, bench.portNames(), settings));
    // The write must be under way when stop is called, or this test would only show an idle stop.
    QTRY_COMPARE_WITH_TIMEOUT(runner.station(0).state(), FleetStation::State::Writing, 20000);
    // stop lets the current write end: the runner keeps running and the station stays in Writing
    // until it does.
    runner.stop();
    QVERIFY(runner.isRunning());
    QCOMPARE(runner.station(0).state(), FleetStation::State::Writing);
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isRunning(), 20000);
    QCOMPARE(runner.results().size(), 1);
    QCOMPARE(runner.results().at(0).outcome, Outcome::Written);
    QCOMPARE(runner.station(0).state(), FleetStation::State::Stopped);
    // The write that outlived stop still left the full expected image.
    QVERIFY(slow.memory() == expectedAfterWrite(data, fresh));
}

void TestFleet::cancelEndsRunningWrites() {
    Bench bench;
    bench.add();
    SimulatedRadio &stubborn = bench.add(2, QStringLiteral("resend")); // refuses every frame
    FleetRunner &runner = bench.make();
    QVERIFY(runner.start(batchData(), bench.portNames(), {}));
    // Over twenty exchanges with the refusing radio mean its write is under way when cancel comes.
    QTRY_VERIFY_WITH_TIMEOUT(stubborn.exchangeCount() > 20, 20000);
    QSignalSpy finished(&runner, &FleetRunner::finished);
    runner.cancel();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    // sim0 may have finished before cancel, so either outcome is accepted for it; sim1 can only be
    // cancelled.
    QCOMPARE(runner.results().size(), 2);
    for (const FleetResult &r : runner.results())
        QVERIFY(r.outcome == Outcome::Cancelled || r.outcome == Outcome::Written);
    QCOMPARE(bench.outcomeOf("sim1"), Outcome::Cancelled);
}

void TestFleet::refusedBatches_data() {
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<bool>("badData");
    QTest::newRow("no port") << QStringList{} << false;
    // sim0 appears twice, which makes start refuse the whole list.
    QTest::newRow("a port twice") << QStringList{"sim0", "sim1", "sim0"} << false;
    QTest::newRow("data that cannot be encoded") << QStringList{"sim0"} << true;
}

void TestFleet::refusedBatches() {
    QFETCH(QStringList, ports);
    QFETCH(bool, badData);
    Bench bench;
    bench.add();
    bench.add();
    ProgramData data = batchData();
    // Breaks channel 2 so that encoding fails, the third refused case.
    if (badData)
        data.channels[2].TxCtcss = 300;
    FleetRunner &runner = bench.make();
    QVERIFY(!runner.start(data, ports, {}));
    QVERIFY(!runner.errorText().isEmpty());
    QVERIFY(!runner.isRunning());
    // No exchange with the first radio shows the batch was refused before any port was used.
    QCOMPARE(bench.radios[0].exchangeCount(), 0);
}

void TestFleet::probeResults() {
    struct Case {
        QString faults;
        bool openFails;
        std::optional<RadioProbe::Result> want; // nullopt: start() refuses
    };
    // A radio that is silent after the end command still counts as Answered, a silent handshake as
    // Silent, and a port gone at the first exchange as Unavailable.
    const Case cases[] = {
        {{}, false, RadioProbe::Result::Answered},
        {QStringLiteral("silent-end"), false, RadioProbe::Result::Answered},
        {QStringLiteral("no-handshake"), false, RadioProbe::Result::Silent},
        {QStringLiteral("vanish@1"), false, RadioProbe::Result::Unavailable},
        {{}, true, std::nullopt},
    };
    for (const Case &c : cases) {
        Bench bench;
        SimulatedRadio &radio = bench.add(2, c.faults);
        std::optional<RadioProbe::Result> got;
        // The probe runs on its own port without a runner, as the port's listener.
        SimulatedPort port(radio);
        port.setOpenFails(c.openFails);
        RadioProbe probe(port, [&got](RadioProbe::Result r) { got = r; });
        port.setListener(&probe);
        const bool started = probe.start(QStringLiteral("sim"));
        // start returns false only in the row where opening fails, and then no result is awaited.
        QCOMPARE(started, c.want.has_value());
        if (!started)
            continue;
        QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 5000);
        QCOMPARE(int(*got), int(*c.want));
        // Every result leaves the port closed, whatever the radio did.
        QVERIFY(!port.isOpen());
        if (*got == RadioProbe::Result::Answered)
            QVERIFY(!radio.inProgrammingMode()); // "END" took it out again
    }
}

void TestFleet::logRows() {
    QTemporaryDir dir;
    const Language english(Home, Language::English);
    FleetResult ok;
    // A fixed time lets the first field be checked exactly.
    ok.time = QDateTime(QDate(2026, 5, 4), QTime(10, 11, 12));
    ok.port = QStringLiteral("/dev/ttyUSB0");
    ok.model = QStringLiteral("MZ-402T");
    ok.bandText = QStringLiteral("Rx(400 - 420 MHz) Tx(400 - 420 MHz)");
    ok.version = QStringLiteral("V100");
    ok.outcome = Outcome::Written;
    FleetResult bad = ok;
    // A comma and quotes in the port name force CSV quoting: the field is wrapped in quotes and
    // each inner quote doubled.
    bad.port = QStringLiteral("odd,\"name\"");
    bad.outcome = Outcome::WrongBand;

    const QString path = dir.filePath(QStringLiteral("log.csv"));
    // Two appends to one file give one header and two rows: the second append adds no header.
    QVERIFY(FleetLog::Append(path, {ok}, english));
    QVERIFY(FleetLog::Append(path, {bad}, english));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("time,port,model,band,version,result,reason"));
    QVERIFY(lines.at(1).startsWith(QStringLiteral("2026-05-04T10:11:12")));
    // A written radio has an empty reason, so its row ends with a comma.
    QVERIFY(lines.at(1).endsWith(
        QStringLiteral(",/dev/ttyUSB0,MZ-402T,Rx(400 - 420 MHz) Tx(400 - 420 MHz),V100,ok,")));
    QVERIFY(lines.at(2).contains(QStringLiteral(",\"odd,\"\"name\"\"\",")));
    // A failed radio's reason is its outcome's text in the log's language.
    QVERIFY(lines.at(2).endsWith(QStringLiteral(",failed,") +
                                 english.LoadText(FleetResult::TextKey(Outcome::WrongBand))));

    // Save replaces (a file open elsewhere cannot be replaced on Windows); a folder is refused.
    f.close();
    // Save replaces the file: afterwards it holds only the header and one row, hence two line
    // ends.
    QVERIFY(FleetLog::Save(path, {bad}, Language(Home, Language::Chinese)));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(f.readAll());
    QCOMPARE(saved.count(QStringLiteral("\r\n")), 2);
    QVERIFY(saved.contains(Language(Home, Language::Chinese).LoadText(6435)));
    // A folder cannot be appended to, so Append reports failure.
    QVERIFY(!FleetLog::Append(dir.path(), {ok}, english));
}

void TestFleet::samePort() {
    // Surrounding blanks are ignored: a leading space still names the same port.
    QVERIFY(FleetRunner::SamePort(QStringLiteral("ttyUSB0"), QStringLiteral(" ttyUSB0")));
    QVERIFY(!FleetRunner::SamePort(QStringLiteral("ttyUSB0"), QStringLiteral("ttyUSB1")));
#ifdef Q_OS_WIN
    // A port is no file there (a link is a shortcut); one port has several spellings.
    QVERIFY(FleetRunner::SamePort(QStringLiteral("COM3"), QStringLiteral("com3")));
    QVERIFY(FleetRunner::SamePort(QStringLiteral("\\\\.\\COM12"), QStringLiteral("COM12")));
    QVERIFY(!FleetRunner::SamePort(QStringLiteral("COM1"), QStringLiteral("COM12")));
#else
    // Elsewhere ports are files, so a symbolic link counts as the same port as its target.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("dev"));
    QFile t(target);
    QVERIFY(t.open(QIODevice::WriteOnly));
    t.close();
    const QString link = dir.filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(target, link));
    QVERIFY(FleetRunner::SamePort(target, link));
    // A path with no file behind it does not match an existing one.
    QVERIFY(!FleetRunner::SamePort(target, dir.filePath(QStringLiteral("other"))));
#endif
}

QTEST_GUILESS_MAIN(TestFleet)
#include "tst_fleet.moc"
