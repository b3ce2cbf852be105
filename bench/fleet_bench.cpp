// Batch-write benchmark: the same data written and read back on N simulated radios side by
// side by one FleetRunner (one engine and one serial binding per port, one event loop), each
// radio a talvora-radiosim on its own pseudo-terminal paced at 9600 baud.
//
//  * the batch's wall time as a ratio of one radio's alone. Target: at most 1.10.
//  * the CPU time per radio: of this whole process (engines, serial bindings, event loop),
//    and of the engines' own turns (from bytes or a tick handed over to the next request).
//
// Not a test: it reports figures and never fails on them.

#include "BenchSimulator.h"
#include "DocumentFile.h"
#include "FleetRunner.h"
#include "ProgramData.h"
#include "QtSerialBinding.h"
#include "RadioPresets.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {

double cpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The serial binding with a stopwatch between it and the station: the CPU time of every
// turn the station and its engine take (from the bytes or the tick handed over up to the
// next request written), summed over all ports.
class TimedPort : public PortInterface, public PortListener {
public:
    explicit TimedPort(double &turnCpu) : m_turnCpu(turnCpu), m_binding(this) {}
    void setPortName(const QString &name) override { m_binding.setPortName(name); }
    bool open() override { return m_binding.open(); }
    void close() override { m_binding.close(); }
    bool isOpen() const override { return m_binding.isOpen(); }
    bool clearBuffers() override { return m_binding.clearBuffers(); }
    bool write(const QByteArray &bytes) override { return m_binding.write(bytes); }
    void setThreshold(int count) override { m_binding.setThreshold(count); }
    void startTimer(int ms) override { m_binding.startTimer(ms); }
    void stopTimer() override { m_binding.stopTimer(); }
    void setListener(PortListener *listener) override { m_target = listener; }

    void bytesReceived(const QByteArray &bytes) override {
        timed([&] { m_target->bytesReceived(bytes); });
    }
    void timerTick() override {
        timed([&] { m_target->timerTick(); });
    }
    void portFailed(const QString &reason) override {
        timed([&] { m_target->portFailed(reason); });
    }

private:
    template <typename F> void timed(F f) {
        const double t0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        f();
        m_turnCpu += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0;
    }
    PortListener *m_target = nullptr;
    double &m_turnCpu;
    QtSerialBinding m_binding;
};

struct Batch {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double turnCpuSeconds = 0; // the stations' and engines' own turns
    int written = 0;
    int radios = 0;
};

Batch runBatch(const QString &bin, const ProgramData &data, int radios, long baud) {
    std::vector<std::unique_ptr<BenchSimulator>> sims;
    QStringList ports;
    for (int i = 0; i < radios; ++i) {
        sims.push_back(std::make_unique<BenchSimulator>(
            bin, QStringList{"--preset", "full", "--baud", QString::number(baud)}));
        ports << sims.back()->path;
    }
    Batch b;
    FleetRunner runner([&b]() -> std::unique_ptr<PortInterface> {
        return std::make_unique<TimedPort>(b.turnCpuSeconds);
    });
    b.radios = radios;
    QElapsedTimer clock;
    const double cpu0 = cpuSeconds();
    clock.start();
    if (!runner.start(data, ports, {})) {
        std::printf("the batch did not start: %s\n", qPrintable(runner.errorText()));
        return b;
    }
    QEventLoop loop;
    while (runner.isRunning())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    b.wallSeconds = double(clock.nsecsElapsed()) / 1e9;
    b.cpuSeconds = cpuSeconds() - cpu0;
    b.written = runner.succeededCount();
    return b;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("radios"), QStringLiteral("Radios side by side (default 8)."),
         QStringLiteral("n")},
        {QStringLiteral("baud"), QStringLiteral("The simulators' pace (default 9600)."),
         QStringLiteral("rate")},
        {QStringLiteral("runs"), QStringLiteral("Runs of each batch (default 1)."),
         QStringLiteral("n")},
        {QStringLiteral("preset"),
         QStringLiteral("The data written: full (199 channels, default) or few."),
         QStringLiteral("name")},
        {QStringLiteral("no-verify"), QStringLiteral("Write without reading back.")},
    });
    parser.process(app);
    const int radios = std::max(1, parser.value(QStringLiteral("radios")).toInt() > 0
                                       ? parser.value(QStringLiteral("radios")).toInt()
                                       : 8);
    const long baud =
        parser.isSet(QStringLiteral("baud")) ? parser.value(QStringLiteral("baud")).toLong() : 9600;
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    const auto preset = RadioPresets::ParsePreset(parser.value(QStringLiteral("preset")).isEmpty()
                                                      ? QStringLiteral("full")
                                                      : parser.value(QStringLiteral("preset")));
    if (!preset) {
        std::fprintf(stderr, "--preset takes full or few\n");
        return 2;
    }
    const QString bin = QCoreApplication::applicationDirPath();

    ProgramData data(bin);
    DocumentFile::ResetToNew(data);
    data.SetBand(2);
    data.channels = RadioPresets::Channels(*preset, 2);
    data.header.Option = RadioPresets::Settings(*preset);
    data.verifyWrites = !parser.isSet(QStringLiteral("no-verify"));

    double load[3] = {};
    getloadavg(load, 3);
    std::printf("%d radios at %ld baud, %s, %d run(s), load average %.2f\n", radios, baud,
                data.verifyWrites ? "written and read back" : "written only", runs, load[0]);

    std::vector<double> alone, batch, ratios, cpuPerRadio, turnPerRadio;
    for (int r = 0; r < runs; ++r) {
        const Batch one = runBatch(bin, data, 1, baud);
        const Batch many = runBatch(bin, data, radios, baud);
        if (one.written != 1 || many.written != radios)
            std::printf("run %d: written %d of 1 alone, %d of %d side by side\n", r + 1,
                        one.written, many.written, radios);
        alone.push_back(one.wallSeconds);
        batch.push_back(many.wallSeconds);
        ratios.push_back(many.wallSeconds / one.wallSeconds);
        cpuPerRadio.push_back(many.cpuSeconds / radios);
        turnPerRadio.push_back(many.turnCpuSeconds / radios);
        std::printf("run %d: one radio %.2f s (CPU %.0f ms), %d side by side %.2f s (CPU %.0f ms, "
                    "%.0f ms a radio, of it %.1f ms in the engines' turns), ratio %.3f\n",
                    r + 1, one.wallSeconds, one.cpuSeconds * 1000, radios, many.wallSeconds,
                    many.cpuSeconds * 1000, many.cpuSeconds * 1000 / radios,
                    many.turnCpuSeconds * 1000 / radios, many.wallSeconds / one.wallSeconds);
    }
    std::printf("median: one radio %.2f s, %d side by side %.2f s, ratio %.3f (target at most "
                "1.10); process CPU %.0f ms a radio (%.1f %% of one radio's time), engine turns "
                "%.1f ms a radio\n",
                median(alone), radios, median(batch), median(ratios), median(cpuPerRadio) * 1000,
                100 * median(cpuPerRadio) / median(alone), median(turnPerRadio) * 1000);
    return 0;
}
