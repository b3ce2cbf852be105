// Transfer benchmark: a full 199-channel read and write through the transfer engine and the
// real serial binding against talvora-radiosim on a pseudo-terminal.
//
//  * paced at 9600 baud: measured time / wire time, where the wire time is every byte the
//    protocol puts on the half-duplex line (requests and answers; the cable's echo travels
//    with the request) at 10 bits a byte. Target: at most 1.05.
//  * unpaced: the software's own time per exchange (engine, binding, pty and simulator).
//    Target: under 1 ms. The engine alone against an in-process radio is shown beside it.
//
// Not a test: it reports figures and never fails on them.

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
#include <sys/resource.h>

namespace {

class BenchUser : public TransferUser {
public:
    void showMessage(const QString &, Icon) override {}
    bool askRetry(const QString &) override { return false; }
    std::optional<QString> askPassword(const QString &) override { return std::nullopt; }
    bool progressVisible() const override { return true; }
    void setProgress(int) override {}
    void transferEnded(int, bool success) override {
        ended = true;
        ok = success;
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

struct Forwarder : PortListener {
    PortListener *target = nullptr;
    void bytesReceived(const QByteArray &b) override { target->bytesReceived(b); }
    void timerTick() override { target->timerTick(); }
    void portFailed(const QString &r) override { target->portFailed(r); }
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

class SimProcess {
public:
    SimProcess(const QString &bin, const QStringList &args) {
        m_p.start(bin + QStringLiteral("/talvora-radiosim"), args);
        m_p.waitForStarted(10000);
        while (!m_p.canReadLine() && m_p.state() == QProcess::Running)
            m_p.waitForReadyRead(1000);
        path = QString::fromLocal8Bit(m_p.readLine()).trimmed();
    }
    ~SimProcess() {
        m_p.terminate();
        if (!m_p.waitForFinished(5000))
            m_p.kill();
        m_p.waitForFinished(5000);
    }
    QString path;

private:
    QProcess m_p;
};

struct Run {
    bool ok = false;
    double seconds = 0;
    Wire wire;
};

// One transfer with the engine on the given port; a write sends `data`'s records.
Run transfer(ProgramData &data, PortInterface &port, Forwarder &forwarder, bool write,
             const QString &logPath) {
    BenchUser user;
    TransferEngine engine(data, port, user);
    forwarder.target = &engine;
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

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({
        {QStringLiteral("baud"), QStringLiteral("Pacing rate (default 9600)."),
         QStringLiteral("rate")},
        {QStringLiteral("runs"), QStringLiteral("Unpaced repetitions (default 5)."),
         QStringLiteral("n")},
        {QStringLiteral("bin"), QStringLiteral("Folder of talvora-radiosim."),
         QStringLiteral("dir")},
        {QStringLiteral("home"), QStringLiteral("Program folder (language files)."),
         QStringLiteral("dir")},
    });
    parser.addHelpOption();
    parser.process(app);
    const int baud = parser.value(QStringLiteral("baud")).isEmpty()
                         ? 9600
                         : parser.value(QStringLiteral("baud")).toInt();
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).isEmpty()
                                     ? 5
                                     : parser.value(QStringLiteral("runs")).toInt());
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
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("niceness %d, load average %.2f on %d cores\n", getpriority(PRIO_PROCESS, 0),
                load[0], QThread::idealThreadCount());

    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("sim.log"));

    Forwarder forwarder;
    QtSerialBinding binding(&forwarder);
    ProgramData data(home);
    data.ResetToNew();

    std::printf(
        "Full 199-channel transfers, engine + QSerialPort binding + talvora-radiosim on a pty\n\n");

    // Paced: the simulator puts every byte on the line at the given rate.
    {
        SimProcess sim(bin, {QStringLiteral("--preset"), QStringLiteral("full"),
                             QStringLiteral("--baud"), QString::number(baud),
                             QStringLiteral("--log"), log});
        data.portName = sim.path;
        std::printf("Paced at %d baud (10 bits a byte):\n", baud);
        std::printf("  %-6s %10s %10s %10s %12s %8s %7s\n", "", "exchanges", "wire bytes", "wire s",
                    "measured s", "ratio", "faults");
        for (const bool write : {false, true}) {
            const Run r = transfer(data, binding, forwarder, write, log);
            const double wireSeconds = r.wire.bytes * 10.0 / baud;
            std::printf("  %-6s %10d %10lld %10.3f %12.3f %8.4f %7d%s\n", write ? "write" : "read",
                        r.wire.exchanges, static_cast<long long>(r.wire.bytes), wireSeconds,
                        r.seconds, wireSeconds > 0 ? r.seconds / wireSeconds : 0.0, r.wire.faulted,
                        r.ok ? "" : "  FAILED");
        }
        std::printf("  (target: ratio <= 1.05)\n\n");
    }

    // Unpaced: what the software itself costs per exchange.
    {
        SimProcess sim(bin, {QStringLiteral("--preset"), QStringLiteral("full"),
                             QStringLiteral("--log"), log});
        data.portName = sim.path;
        std::printf("Unpaced, %d runs each (median):\n", runs);
        for (const bool write : {false, true}) {
            std::vector<double> perExchange;
            int exchanges = 0;
            bool ok = true;
            for (int i = 0; i < runs; ++i) {
                const Run r = transfer(data, binding, forwarder, write, log);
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
        SimulatedPort port(radio, forwarder);
        for (const bool write : {false, true}) {
            std::vector<double> perExchange;
            for (int i = 0; i < runs; ++i) {
                const int before = radio.exchangeCount();
                const Run r = transfer(data, port, forwarder, write, QString());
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
