// Transfer benchmark: a full 199-channel read, write and verified write (the write and its
// read-back) through the transfer engine and the real serial binding against
// talvora-radiosim on a pseudo-terminal.
//
//  * paced at 9600 baud: measured time / wire time, where the wire time is every byte the
//    protocol puts on the half-duplex line (requests and answers; the cable's echo travels
//    with the request) at 10 bits a byte. Target: at most 1.05.
//  * unpaced: the software's own time per exchange (engine, binding, pty and simulator).
//    Target: under 1 ms. The engine alone against an in-process radio is shown beside it.
//
// Not a test: it reports figures and never fails on them.

#include "BenchSimulator.h"
#include "DocumentFile.h"
#include "ProgramData.h"
#include "QtSerialBinding.h"
#include "RadioPresets.h"
#include "SimulatedPort.h"
#include "TransferEngine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <sys/resource.h>

namespace {

class BenchUser : public TransferUser {
public:
    void showMessage(TransferMessage, const TransferReport &) override {}
    TransferEngine *engine = nullptr;

    void askRetry(const TransferReport &) override { engine->answerRetry(false); }
    void askPassword(const QString &) override { engine->answerPassword(std::nullopt); }
    bool progressVisible() const override { return true; }
    void setProgress(int) override {}
    void transferEnded(const TransferReport &report) override {
        ended = true;
        ok = report.succeeded();
        elapsedNs = clock.nsecsElapsed();
    }
    void reset() {
        ended = ok = false;
        clock.start();
    }
    bool ended = false;
    bool ok = false;
    qint64 elapsedNs = 0;
    QElapsedTimer clock;
};

// When each hand-over to the engine happened, and how many bytes it carried.
struct Stamp {
    qint64 ns;
    qsizetype bytes;
};

// What the simulator's log says went over the line since a given log offset.
struct Wire {
    qint64 bytes = 0;
    int exchanges = 0;
    int faulted = 0;
};

Wire wireSince(const QString &logPath, qint64 offset) {
    QFile f(logPath);
    Wire w;
    if (!f.open(QIODevice::ReadOnly) || !f.seek(offset))
        return w;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 3)
            continue;
        if (parts.at(1) == "PC") {
            ++w.exchanges;
            w.bytes += parts.size() - 2;
        } else if (parts.at(1) == "RADIO" && parts.at(2) != "-") {
            w.bytes += parts.size() - 2 - (parts.last() == "fault" ? 1 : 0);
        }
        if (parts.last() == "fault" || parts.first() == "late")
            ++w.faulted;
    }
    return w;
}

qint64 sizeOf(const QString &path) {
    return QFileInfo(path).size();
}

// The port as the engine sees it, with the time of every request and of every hand-over of
// received bytes noted.
class TimingPort : public PortInterface, public PortListener {
public:
    TimingPort(PortInterface &port, QElapsedTimer &clock) : m_port(port), m_clock(clock) {}
    ~TimingPort() override { m_port.setListener(nullptr); }
    void setPortName(const QString &n) override { m_port.setPortName(n); }
    bool open() override { return m_port.open(); }
    void close() override { m_port.close(); }
    bool isOpen() const override { return m_port.isOpen(); }
    bool clearBuffers() override { return m_port.clearBuffers(); }
    bool write(const QByteArray &bytes) override {
        sent.push_back({m_clock.nsecsElapsed(), bytes.size()});
        return m_port.write(bytes);
    }
    void setThreshold(int count) override { m_port.setThreshold(count); }
    void startTimer(int ms) override { m_port.startTimer(ms); }
    void stopTimer() override { m_port.stopTimer(); }
    void setListener(PortListener *listener) override {
        m_listener = listener;
        m_port.setListener(listener ? this : nullptr);
    }

    void bytesReceived(const QByteArray &b) override {
        received.push_back({m_clock.nsecsElapsed(), b.size()});
        m_listener->bytesReceived(b);
    }
    void timerTick() override { m_listener->timerTick(); }
    void portFailed(const QString &r) override { m_listener->portFailed(r); }

    std::vector<Stamp> sent;
    std::vector<Stamp> received;

private:
    PortInterface &m_port;
    QElapsedTimer &m_clock;
    PortListener *m_listener = nullptr;
};

struct Run {
    bool ok = false;
    double seconds = 0;
    Wire wire;
    // Per exchange: from the request to the hand-over of its whole answer, beyond the time
    // the bytes need on the line; and from that hand-over to the next request.
    std::vector<double> receiveLagMs;
    std::vector<double> turnaroundMs;
};

// One transfer with the engine on the given port; a write sends `data`'s records.
Run transfer(ProgramData &data, PortInterface &realPort, bool write, const QString &logPath,
             int baud = 0) {
    BenchUser user;
    QElapsedTimer clock;
    clock.start();
    TimingPort port(realPort, clock);
    TransferEngine engine(data, port, user);
    user.engine = &engine;
    port.setListener(&engine);
    const qint64 offset = logPath.isEmpty() ? 0 : sizeOf(logPath);
    Run r;
    if (!(write ? engine.PrepareWrite() : engine.PrepareRead()))
        return r;
    if (write && !engine.EncodeForWrite())
        return r;
    user.reset();
    const bool started = write ? engine.StartWrite() : engine.StartRead();
    QEventLoop loop;
    while (started && !user.ended)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    r.ok = user.ok;
    r.seconds = user.elapsedNs / 1e9;
    port.setListener(nullptr);
    if (baud > 0) {
        // Pair each hand-over with the request before it; every reply carries the echo of
        // its request, so its size is the exchange's wire bytes.
        const double byteMs = 10000.0 / baud;
        std::size_t w = 0;
        for (std::size_t k = 0; k < port.received.size(); ++k) {
            const Stamp &in = port.received[k];
            while (w + 1 < port.sent.size() && port.sent[w + 1].ns < in.ns)
                ++w;
            if (w >= port.sent.size() || port.sent[w].ns > in.ns)
                continue;
            r.receiveLagMs.push_back((in.ns - port.sent[w].ns) / 1e6 - in.bytes * byteMs);
            if (w + 1 < port.sent.size())
                r.turnaroundMs.push_back((port.sent[w + 1].ns - in.ns) / 1e6);
        }
    }
    if (!logPath.isEmpty()) {
        // The simulator writes its log line right after answering; give it a moment.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 200)
            loop.processEvents(QEventLoop::AllEvents, 20);
        r.wire = wireSince(logPath, offset);
    }
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QString spread(std::vector<double> v) {
    if (v.empty())
        return QStringLiteral("-");
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v)
        sum += x;
    return QStringLiteral("median %1, 90th percentile %2, max %3, total %4 ms")
        .arg(v[v.size() / 2], 0, 'f', 3)
        .arg(v[v.size() * 9 / 10], 0, 'f', 3)
        .arg(v.back(), 0, 'f', 1)
        .arg(sum, 0, 'f', 0);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({
        {QStringLiteral("baud"), QStringLiteral("Pacing rate (default 9600)."),
         QStringLiteral("rate")},
        {QStringLiteral("runs"), QStringLiteral("Unpaced repetitions (default 5)."),
         QStringLiteral("n")},
        {QStringLiteral("paced-runs"), QStringLiteral("Paced repetitions (default 1)."),
         QStringLiteral("n")},
        {QStringLiteral("bin"), QStringLiteral("Folder of talvora-radiosim."),
         QStringLiteral("dir")},
        {QStringLiteral("home"), QStringLiteral("Program folder (language files)."),
         QStringLiteral("dir")},
        {QStringLiteral("realtime"),
         QStringLiteral("Run this process and the simulator under the real-time FIFO policy "
                        "(needs privileges): the figures then show the software, not the other "
                        "load on a shared machine.")},
        {QStringLiteral("nice"),
         QStringLiteral("Run this process and the simulator at this niceness (negative needs "
                        "privileges), to keep other load on the machine out of the figures."),
         QStringLiteral("n")},
    });
    parser.addHelpOption();
    parser.process(app);
    const int baud = parser.value(QStringLiteral("baud")).isEmpty()
                         ? 9600
                         : parser.value(QStringLiteral("baud")).toInt();
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).isEmpty()
                                     ? 5
                                     : parser.value(QStringLiteral("runs")).toInt());
    const int pacedRuns = std::max(1, parser.value(QStringLiteral("paced-runs")).toInt());
    const QString bin = parser.value(QStringLiteral("bin")).isEmpty()
                            ? QCoreApplication::applicationDirPath()
                            : parser.value(QStringLiteral("bin"));
    const QString home =
        parser.value(QStringLiteral("home")).isEmpty() ? bin : parser.value(QStringLiteral("home"));
    if (parser.isSet(QStringLiteral("nice"))) {
        const int n = parser.value(QStringLiteral("nice")).toInt();
        if (setpriority(PRIO_PROCESS, 0, n) != 0)
            std::printf("niceness %d refused: %s\n", n, std::strerror(errno));
    }
    bool realtime = false;
    if (parser.isSet(QStringLiteral("realtime"))) {
        sched_param p{};
        p.sched_priority = 10;
        realtime = sched_setscheduler(0, SCHED_FIFO, &p) == 0;
        if (!realtime)
            std::printf("real-time policy refused: %s\n", std::strerror(errno));
    }
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("%s, niceness %d, load average %.2f on %d cores\n",
                realtime ? "real-time FIFO policy" : "normal policy", getpriority(PRIO_PROCESS, 0),
                load[0], QThread::idealThreadCount());

    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("sim.log"));

    QtSerialBinding binding;
    ProgramData data(home);
    DocumentFile::ResetToNew(data);

    std::printf(
        "Full 199-channel transfers, engine + QSerialPort binding + talvora-radiosim on a pty\n\n");

    // Paced: the simulator puts every byte on the line at the given rate.
    {
        BenchSimulator sim(bin, {QStringLiteral("--preset"), QStringLiteral("full"),
                                 QStringLiteral("--baud"), QString::number(baud),
                                 QStringLiteral("--log"), log});
        data.portName = sim.path;
        std::printf("Paced at %d baud (10 bits a byte), %d run(s) each:\n", baud, pacedRuns);
        std::printf("  %-12s %10s %10s %10s %12s %8s %7s\n", "", "exchanges", "wire bytes",
                    "wire s", "measured s", "ratio", "faults");
        for (const char *name : {"read", "write", "write+verify"}) {
            const bool write = name[0] == 'w';
            // The verified write's wire time is that of the write and of its read-back.
            data.verifyWrites = QByteArray(name).contains("verify");
            double best = 0;
            Run bestRun;
            for (int i = 0; i < pacedRuns; ++i) {
                const Run r = transfer(data, binding, write, log, baud);
                const double wireSeconds = r.wire.bytes * 10.0 / baud;
                const double ratio = wireSeconds > 0 ? r.seconds / wireSeconds : 0.0;
                std::printf("  %-12s %10d %10lld %10.3f %12.3f %8.4f %7d%s\n", name,
                            r.wire.exchanges, static_cast<long long>(r.wire.bytes), wireSeconds,
                            r.seconds, ratio, r.wire.faulted, r.ok ? "" : "  FAILED");
                if (i == 0 || ratio < best) {
                    best = ratio;
                    bestRun = r;
                }
            }
            // Where the time beyond the line goes, in the best run: waiting for the answer
            // (simulator, pty, scheduler) or the engine turning an answer into a request.
            std::printf("  %-12s best ratio %.4f; answer lag beyond the line time: %s\n", name,
                        best, qPrintable(spread(bestRun.receiveLagMs)));
            std::printf("  %-12s answer to next request: %s\n", name,
                        qPrintable(spread(bestRun.turnaroundMs)));
        }
        data.verifyWrites = false;
        std::printf("  (target: ratio <= 1.05)\n");
        std::printf("\n");
    }

    // Unpaced: what the software itself costs per exchange.
    {
        BenchSimulator sim(bin, {QStringLiteral("--preset"), QStringLiteral("full"),
                                 QStringLiteral("--log"), log});
        data.portName = sim.path;
        std::printf("Unpaced, %d runs each (median):\n", runs);
        for (const bool write : {false, true}) {
            std::vector<double> perExchange;
            int exchanges = 0;
            bool ok = true;
            for (int i = 0; i < runs; ++i) {
                const Run r = transfer(data, binding, write, log);
                ok = ok && r.ok;
                exchanges = r.wire.exchanges;
                if (r.wire.exchanges > 0)
                    perExchange.push_back(r.seconds * 1000.0 / r.wire.exchanges);
            }
            std::printf("  %-6s pty + simulator process: %4d exchanges, %.3f ms per exchange%s\n",
                        write ? "write" : "read", exchanges, median(perExchange),
                        ok ? "" : "  FAILED");
        }
    }
    // The engine alone, against the radio in this process (no pty, no second process).
    {
        SimulatedRadio radio(RadioPresets::Build(RadioPresets::Preset::Full, 2));
        SimulatedPort port(radio);
        for (const bool write : {false, true}) {
            std::vector<double> perExchange;
            for (int i = 0; i < runs; ++i) {
                const int before = radio.exchangeCount();
                const Run r = transfer(data, port, write, QString());
                const int n = radio.exchangeCount() - before;
                if (r.ok && n > 0)
                    perExchange.push_back(r.seconds * 1000.0 / n);
            }
            std::printf("  %-6s in-process radio:          %.4f ms per exchange\n",
                        write ? "write" : "read", median(perExchange));
        }
        std::printf("  (target: under 1 ms per exchange)\n");
    }
    return 0;
}
