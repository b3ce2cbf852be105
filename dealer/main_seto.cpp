// Talvora_SetO: the factory and dealer tool. Reads and writes the radio's dealer block.

#include "DealerTexts.h"
#include "DemoRadio.h"
#include "FrmMain.h"
#include "ProgramFolders.h"
#include "QtTranslations.h"
#include "SetOSystem.h"
#include "StartChecks.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace {
// Printed for --help, and on stderr after a parse error.
const char *const UsageText =
    "Usage: Talvora_SetO [--home DIR] [--lang en|zh] [--port NAME] [--demo]\n"
    "Reads and writes the dealer block of an MZ-402T radio over its programming cable.\n"
    "\n"
    "Options:\n"
    "  --home DIR     program folder holding mysetup.ini (default: TALVORA_HOME, else the\n"
    "                 program's own folder; an installed program keeps mysetup.ini in\n"
    "                 ~/.config/Talvora_SetO)\n"
    "  --lang en|zh   language (default: from the system locale)\n"
    "  --port NAME    serial port for this run (a name such as ttyUSB0 or a device path);\n"
    "                 not stored in mysetup.ini\n"
    "  --demo         without --port: start a simulated radio and use it for this run\n"
    "  -h, --help     show this text\n"
    "  -v, --version  show the version\n";

// --demo without a port: a simulated radio on a pseudo-terminal for this run. Windows has
// no pseudo-terminals; there the radio runs inside the program (DemoRadio).
#ifndef Q_OS_WIN
QString StartSimulator(QProcess &sim) {
    // The simulator is expected beside this program. Its stderr is forwarded so that its errors
    // appear in this program's terminal.
    sim.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/talvora-radiosim"));
    sim.setArguments({QStringLiteral("--preset"), QStringLiteral("full")});
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start();
    // Allows up to 5 s to start and 5 s for its first output. On either time-out the empty name
    // tells the caller it did not start. Otherwise the first output line is the port name.
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000))
        return QString();
    return QString::fromLocal8Bit(sim.readLine()).trimmed();
}
#endif
} // namespace

int main(int argc, char *argv[]) {
    // Help and version are answered before any QApplication exists, and both end the program.
    switch (StartChecks::HelpOrVersion(argc, argv)) {
    case StartChecks::Request::Help:
        std::fputs(UsageText, stdout);
        return 0;
    case StartChecks::Request::Version:
        StartChecks::PrintVersion("Talvora_SetO");
        return 0;
    case StartChecks::Request::None:
        break;
    }
    // The guard is alive only while QApplication is being constructed; the reset ends it right
    // after.
    std::optional<StartChecks::DisplayGuard> guard(std::in_place, "Talvora_SetO");
    QApplication app(argc, argv);
    guard.reset();
    QApplication::setApplicationName(QStringLiteral("Talvora_SetO"));
    QApplication::setApplicationVersion(QString::fromLatin1(StartChecks::Version()));

    QCommandLineParser parser;
    parser.addOptions({
        {QStringLiteral("home"), QString(), QStringLiteral("dir")},
        {QStringLiteral("lang"), QString(), QStringLiteral("en|zh")},
        {QStringLiteral("port"), QString(), QStringLiteral("name")},
        {QStringLiteral("demo"), QString()},
    });
    // Start-up checks: "shown" once the window has painted, then quit.
    QCommandLineOption exitWhenShown(QStringLiteral("exit-when-shown"));
    exitWhenShown.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(exitWhenShown);
    // Unknown options end the program with code 2, the error and the usage text on stderr.
    if (!parser.parse(QApplication::arguments())) {
        std::fprintf(stderr, "Talvora_SetO: %s\n%s", qPrintable(parser.errorText()), UsageText);
        return 2;
    }
    const QString lang = parser.value(QStringLiteral("lang"));
    // Only the exact lowercase en or zh pass here, though LanguageFor itself compares without
    // regard to case.
    if (!lang.isEmpty() && lang != QLatin1String("en") && lang != QLatin1String("zh")) {
        std::fprintf(stderr, "Talvora_SetO: --lang takes en or zh\n");
        return 2;
    }

    // The home folder is the first non-empty one of --home, the TALVORA_HOME variable, and the
    // data folder for the program's directory. It is made absolute so that later paths do not
    // depend on the working directory.
    QString home = parser.value(QStringLiteral("home"));
    if (home.isEmpty())
        home = qEnvironmentVariable("TALVORA_HOME");
    if (home.isEmpty())
        home = ProgramFolders::DataFolderFor(QApplication::applicationDirPath());
    home = QDir(home).absolutePath();

    bool unknownSystem = false;
    // Only the unknown flag is used here; the fixed-list answer is asked again inside
    // SystemEnvironment.
    SetO::IsFixedPortPlatform(&unknownSystem);
    if (unknownSystem)
        QMessageBox::information(nullptr, QString::fromLatin1(SetOText::WindowCaption),
                                 QString::fromUtf8(SetOText::UnknownSystem));

    const int language = SetO::LanguageFor(lang);
    QtTranslations::Use(language, QCoreApplication::applicationDirPath());
    SetO::SetOEnvironment environment = SetO::SystemEnvironment(home, language);
    // --port sets the port for this run; --demo below acts only when it left the port empty.
    environment.port = parser.value(QStringLiteral("port"));
    QProcess simulator;
    std::unique_ptr<DemoRadio> demo;
    if (parser.isSet(QStringLiteral("demo")) && environment.port.isEmpty()) {
#ifdef Q_OS_WIN
        demo = std::make_unique<DemoRadio>();
        environment.port = DemoRadio::PortName();
        // The lambda captures demo by reference. demo is declared before the window, so it
        // outlives the window and every port made from it.
        environment.makePort = [&demo] { return demo->makePort(); };
#else
        // A failed start leaves an empty port name, which is reported before the run goes on
        // without a simulated radio.
        environment.port = StartSimulator(simulator);
        if (environment.port.isEmpty())
            std::fputs("Talvora_SetO: the simulated radio did not start; going on without it\n",
                       stderr);
#endif
    }

    int rc = 0;
    {
        // The window lives in its own block, so it is destroyed before the simulator is stopped
        // below.
        SetO::FrmMain window(std::move(environment));
        window.show();
        if (parser.isSet(exitWhenShown)) {
            // A zero-delay timer fires once the event loop runs. The repaint forces painting
            // before "shown" is printed, and the loop then quits with 0.
            QTimer::singleShot(0, &window, [&window] {
                window.repaint();
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        rc = app.exec();
    }
    // After terminate the simulator gets 2 s to end before it is killed.
    if (simulator.state() != QProcess::NotRunning) {
        simulator.terminate();
        if (!simulator.waitForFinished(2000))
            simulator.kill();
    }
    return rc;
}
