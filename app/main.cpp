// Talvora: the programming application. The start routine prepares the program-wide state,
// the splash hands over to the main window, and the program ends when that window closes.

#include "Backups.h"
#include "DemoRadio.h"
#include "Icons.h"
#include "ProgramData.h"
#include "ProgramStyle.h"
#include "QtTranslations.h"
#include "StartChecks.h"
#include "StartRoutine.h"
#include "StartWindows.h"
#include "Theme.h"
#include "frmMain.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <thread>

#ifdef TALVORA_FONTCONFIG_WARMUP
#include <fontconfig/fontconfig.h>
#endif
#ifdef TALVORA_SESSION_BUS_AHEAD
#include <QDBusConnection>
#endif
#ifndef Q_OS_WIN
#include <sys/resource.h>
#endif

namespace {
const char *const UsageText =
    "Usage: Talvora [--home DIR] [--port NAME] [--demo] [--no-splash] [FILE.dat]\n"
    "Reads, edits and writes the memory of an MZ-402T radio over its programming cable.\n"
    "\n"
    "Options:\n"
    "  --home DIR     program folder: language/ (language files and mysetup.ini), Init/\n"
    "                 (initial data) (default: TALVORA_HOME, else the program's own folder,\n"
    "                 else ../share/talvora beside it)\n"
    "  --port NAME    serial port for this run (COM3, ttyUSB0 or a device path), neither\n"
    "                 checked nor stored\n"
    "  --demo         start a simulated radio and use it as the port\n"
    "  --no-splash    open the main window without the splash window\n"
    "  FILE.dat       data file to open\n"
    "  -h, --help     show this text\n"
    "  -v, --version  show the version\n";

// --demo without a port: a simulated radio on a pseudo-terminal for this run. Windows has
// no pseudo-terminals; there the radio runs inside the program (DemoRadio).
#ifndef Q_OS_WIN
QString StartSimulator(QProcess &sim) {
    sim.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/talvora-radiosim"));
    sim.setArguments({QStringLiteral("--preset"), QStringLiteral("full")});
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start();
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000))
        return QString();
    return QString::fromLocal8Bit(sim.readLine()).trimmed();
}
#endif

// The first text a window measures waits for the font configuration to be read (several
// milliseconds of parsing configuration files and loading font caches). Read on a second
// thread while the toolkit starts and connects to the display, it is ready by the time the
// first window needs it; the toolkit then finds it loaded. fontconfig sets itself up once,
// whichever thread asks first.
std::jthread ReadFontConfigAhead() {
#ifdef TALVORA_FONTCONFIG_WARMUP
    return std::jthread([] { FcInit(); });
#else
    return {};
#endif
}

// The toolkit's accessibility bridge asks for the desktop session's message bus when the
// window's first control is named, and waits for the connection. Where no bus address is
// set, the bus library first tries to start a bus (about 2 ms of a start here). Opened on a
// second thread right after the application object, the connection is there, or known to
// fail, by the time the window asks; the bus library keeps it for the whole run either way.
std::jthread OpenSessionBusAhead() {
#ifdef TALVORA_SESSION_BUS_AHEAD
    return std::jthread([] { QDBusConnection::sessionBus(); });
#else
    return {};
#endif
}
} // namespace

int main(int argc, char *argv[]) {
    switch (StartChecks::HelpOrVersion(argc, argv)) {
    case StartChecks::Request::Help:
        std::fputs(UsageText, stdout);
        return 0;
    case StartChecks::Request::Version:
        StartChecks::PrintVersion("Talvora");
        return 0;
    case StartChecks::Request::None:
        break;
    }
    std::jthread fonts = ReadFontConfigAhead();
    // The menus stay in the window on every desktop, where the window's layout has them.
    // Offering them to a desktop-wide menu bar means asking the session bus for one at
    // every start (about 2 ms, more where no bus runs), before the window can show.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    std::optional<StartChecks::DisplayGuard> displayGuard(std::in_place, "Talvora");
    QApplication app(argc, argv);
    const std::jthread sessionBus = OpenSessionBusAhead();
    displayGuard.reset();
    QApplication::setApplicationName(QStringLiteral("Talvora"));
    QApplication::setApplicationVersion(QString::fromLatin1(StartChecks::Version()));
    QApplication::setStyle(new ProgramStyle);
    if (const Theme::Choice theme = Theme::Stored(); theme != Theme::Choice::System)
        Theme::Apply(theme);

    QStringList arguments = QCoreApplication::arguments();
    const bool exitWhenShown = arguments.removeAll(QStringLiteral("--exit-when-shown")) > 0;
    StartOptions options;
    QString error;
    if (!ParseStartOptions(arguments, QCoreApplication::applicationDirPath(), options, &error)) {
        std::fprintf(stderr,
                     "Talvora: %s\nusage: Talvora [--home DIR] [--port NAME] [--demo] "
                     "[--no-splash] [FILE.dat] (Talvora --help tells more)\n",
                     qPrintable(error));
        return 2;
    }

    // Numbers with a point for the whole run; the default comes back at the end.
    DecimalSeparatorGuard decimalSeparator;

    // The toolbar's pictures are drawn on a second thread while the main window is built.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int iconSide = Icons::ToolbarSide(screen ? screen->logicalDotsPerInchX() : 96.0);
    const Icons::ToolbarAhead toolbarPictures(QSize(iconSide, iconSide) *
                                              (screen ? screen->devicePixelRatio() : 1.0));

    QProcess simulator;
    std::unique_ptr<DemoRadio> demo;
    if (options.demo && options.port.isEmpty()) {
#ifdef Q_OS_WIN
        demo = std::make_unique<DemoRadio>();
        options.port = DemoRadio::PortName();
#else
        options.port = StartSimulator(simulator);
        if (options.port.isEmpty())
            std::fputs("Talvora: the simulated radio did not start; going on without it\n", stderr);
#endif
    }
    frmMain::PortFactory makePort;
    if (demo)
        makePort = [&demo] { return demo->makePort(); };

    ProgramData data(options.programDir);
    PrepareProgramState(data, options);
    QtTranslations::Use(data.language.index(), QCoreApplication::applicationDirPath());
    // Every window from here on measures text.
    if (fonts.joinable())
        fonts.join();

    // The rest of the start routine once the first window is painted: listing the ports
    // takes a while, nothing shown depends on it, and no command can run before it.
    auto finishStart = [&] {
        CheckPortAndSetupFile(data, options);
        Backups().Prune();
    };

    std::optional<StartWindows> windows(std::in_place, data, makePort);
    QObject::connect(&*windows, &StartWindows::firstPainted, &app, finishStart);
    QObject::connect(&*windows, &StartWindows::mainShown, &app, [&] {
        if (!options.dataFile.isEmpty())
            windows->window()->OpenDataFile(options.dataFile);
    });
    if (exitWhenShown) {
        // Benchmarks: "shown" once the main window has painted, then quit. The process's CPU
        // time up to then (all threads) follows on a line of its own: on a shared machine it
        // tells a few milliseconds apart where the wall clock cannot.
        QObject::connect(&*windows, &StartWindows::mainPainted, &app, [] {
            std::fputs("shown\n", stdout);
#ifndef Q_OS_WIN
            rusage usage{};
            if (getrusage(RUSAGE_SELF, &usage) == 0)
                std::printf("cpu-ms %.2f\n",
                            (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
#endif
            std::fflush(stdout);
            // One more turn, so that the rest of the start routine has run.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        });
    }
    windows->Start(options.splash);

    const int rc = app.exec();
    windows.reset();
    decimalSeparator.restore();
    if (simulator.state() != QProcess::NotRunning) {
        simulator.terminate();
        if (!simulator.waitForFinished(2000))
            simulator.kill();
    }
    return rc;
}
