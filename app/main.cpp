// Talvora: the programming application. The start routine prepares the program-wide state,
// the splash hands over to the main window, and the program ends when that window closes.

#include "ProgramData.h"
#include "StartRoutine.h"
#include "frmMain.h"
#include "frmSplash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {
// --demo without a port: a simulated radio on a pseudo-terminal for this run.
QString StartSimulator(QProcess &sim) {
    sim.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/talvora-radiosim"));
    sim.setArguments({QStringLiteral("--preset"), QStringLiteral("full")});
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start();
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000))
        return QString();
    return QString::fromLocal8Bit(sim.readLine()).trimmed();
}

// After the first paint of the window: "shown" on standard output, then quit (benchmarks).
class ShownProbe : public QObject {
public:
    explicit ShownProbe(QWidget *window) : QObject(window) { window->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, qApp, [] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};
} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvora"));
    QApplication::setApplicationVersion(QStringLiteral(TALVORA_VERSION));

    QStringList arguments = QCoreApplication::arguments();
    const bool exitWhenShown = arguments.removeAll(QStringLiteral("--exit-when-shown")) > 0;
    StartOptions options;
    QString error;
    if (!ParseStartOptions(arguments, QCoreApplication::applicationDirPath(), options, &error)) {
        std::fprintf(stderr,
                     "Talvora: %s\nusage: Talvora [--home DIR] [--port NAME] [--demo] "
                     "[--no-splash] [FILE.dat]\n",
                     qPrintable(error));
        return 2;
    }

    // Numbers with a point for the whole run; the default comes back at the end.
    DecimalSeparatorGuard decimalSeparator;

    QProcess simulator;
    if (options.demo && options.port.isEmpty()) {
        options.port = StartSimulator(simulator);
        if (options.port.isEmpty())
            std::fputs("Talvora: the simulated radio did not start; going on without it\n", stderr);
    }

    ProgramData data(options.programDir);
    RunStartRoutine(data, options);

    std::unique_ptr<frmMain> window;
    auto showMain = [&] {
        window->show();
        if (!options.dataFile.isEmpty())
            window->OpenDataFile(options.dataFile);
    };
    if (options.splash) {
        auto *splash =
            new frmSplash(options.programDir, data.language.index(), data.language.LoadText(2101));
        QObject::connect(splash, &frmSplash::finished, &app, showMain);
        splash->show();
        splash->repaint();
        // The main window loads while the splash is up.
        window = std::make_unique<frmMain>(data);
    } else {
        window = std::make_unique<frmMain>(data);
    }
    if (exitWhenShown)
        new ShownProbe(window.get());
    if (!options.splash)
        showMain();

    const int rc = app.exec();
    window.reset();
    decimalSeparator.restore();
    if (simulator.state() != QProcess::NotRunning) {
        simulator.terminate();
        if (!simulator.waitForFinished(2000))
            simulator.kill();
    }
    return rc;
}
