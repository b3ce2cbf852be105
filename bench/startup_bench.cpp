// Start-up of the programming application: the time from starting the process to the first
// paint of its main window, against a bare Qt main window started the same way, as a ratio.
//
//   talvora-bench-startup [--runs N]
//
// Talvora runs without its two-second splash (--no-splash) and quits after its first paint
// (--exit-when-shown), in a program folder of its own so that no setup file of the build is
// touched. Without a display the offscreen platform is used, as the tests do.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// One start: milliseconds from start to the "shown" line (negative on failure), and the
// process's own CPU time up to then as it reports it (negative where it does not).
struct Start {
    double wall = -1;
    double cpu = -1;
};

Start TimeToShown(const QString &program, const QStringList &arguments) {
    Start result;
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    if (!p.waitForStarted(10000))
        return result;
    while (!p.canReadLine()) {
        if (!p.waitForReadyRead(20000))
            return result;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    const bool shown = p.readLine().trimmed() == "shown";
    if (!p.waitForFinished(10000))
        p.kill();
    if (!shown)
        return result;
    result.wall = ms;
    const QByteArray rest = p.readAllStandardOutput();
    for (const QByteArray &line : rest.split('\n')) {
        if (line.startsWith("cpu-ms "))
            result.cpu = line.mid(7).toDouble();
    }
    return result;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool CopyFolder(const QString &from, const QString &to) {
    QDir().mkpath(to);
    for (const QString &f : QDir(from).entryList(QDir::Files))
        if (!QFile::copy(from + QLatin1Char('/') + f, to + QLatin1Char('/') + f))
            return false;
    return true;
}
} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    int runs = 15;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    const QString bin = QCoreApplication::applicationDirPath();
    QTemporaryDir home;
    if (!CopyFolder(bin + QStringLiteral("/language"), home.filePath(QStringLiteral("language"))) ||
        !CopyFolder(bin + QStringLiteral("/Init"), home.filePath(QStringLiteral("Init")))) {
        std::fprintf(stderr, "cannot lay out a program folder\n");
        return 1;
    }
    const QString talvora = bin + QStringLiteral("/Talvora");
    const QStringList talvoraArgs{QStringLiteral("--home"), home.path(),
                                  QStringLiteral("--no-splash"),
                                  QStringLiteral("--exit-when-shown")};
    const QString bare = bin + QStringLiteral("/talvora-bench-bare-window");

    // One unmeasured start of each, so both find their libraries in the page cache.
    const QStringList withText{QStringLiteral("--text")};
    TimeToShown(talvora, talvoraArgs);
    TimeToShown(bare, {});
    TimeToShown(bare, withText);

    std::vector<double> t, b, bt, ct, cb, cbt;
    for (int i = 0; i < runs; ++i) {
        // Alternating, so a burst of load on the machine hits all alike.
        const Start a = TimeToShown(talvora, talvoraArgs);
        const Start c = TimeToShown(bare, {});
        const Start d = TimeToShown(bare, withText);
        if (a.wall < 0 || c.wall < 0 || d.wall < 0) {
            std::fprintf(stderr, "a start failed (run %d)\n", i + 1);
            return 1;
        }
        t.push_back(a.wall);
        b.push_back(c.wall);
        bt.push_back(d.wall);
        if (a.cpu >= 0 && c.cpu >= 0 && d.cpu >= 0) {
            ct.push_back(a.cpu);
            cb.push_back(c.cpu);
            cbt.push_back(d.cpu);
        }
    }
    const double mt = Median(t), mb = Median(b), mbt = Median(bt);
    std::printf("platform: %s, runs: %d\n",
                qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
                    ? "default"
                    : qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM")),
                runs);
    std::printf("Talvora main window shown:  median %.1f ms (min %.1f)\n", mt,
                *std::min_element(t.begin(), t.end()));
    std::printf("bare Qt window shown:       median %.1f ms (min %.1f)\n", mb,
                *std::min_element(b.begin(), b.end()));
    std::printf("ratio (target <= 1.4):      %.2f\n", mt / mb);
    // For reading the ratio: what a window pays as soon as it shows any text.
    std::printf("bare Qt window with text:   median %.1f ms (min %.1f), Talvora / it: %.2f\n", mbt,
                *std::min_element(bt.begin(), bt.end()), mt / mbt);
    // The processes' own CPU time to the first paint: what the software costs, without the
    // waits for the display server and for the other work on a shared machine.
    if (!ct.empty()) {
        const double mct = Median(ct), mcb = Median(cb), mcbt = Median(cbt);
        std::printf("CPU time to first paint:    Talvora %.1f ms, bare %.1f ms (ratio %.2f), "
                    "bare with text %.1f ms (ratio %.2f)\n",
                    mct, mcb, mct / mcb, mcbt, mct / mcbt);
    }
    return 0;
}
