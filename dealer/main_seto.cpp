// Talvora_SetO: the factory and dealer tool. Reads and writes the radio's dealer block.

#include "DealerTexts.h"
#include "FrmMain.h"
#include "SetOSystem.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QProcess>

#include <cstdio>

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
} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvora_SetO"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Reads and writes the radio's dealer block."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("home"),
         QStringLiteral("Program folder holding mysetup.ini (default: the program's own "
                        "folder, or TALVORA_HOME)."),
         QStringLiteral("dir")},
        {QStringLiteral("lang"),
         QStringLiteral("Language: en or zh (default: from the system locale)."),
         QStringLiteral("en|zh")},
        {QStringLiteral("port"),
         QStringLiteral("Serial port for this run (a name such as ttyUSB0 or a device path); "
                        "not stored in mysetup.ini."),
         QStringLiteral("name")},
        {QStringLiteral("demo"),
         QStringLiteral("Without --port: start a simulated radio and use it for this run.")},
    });
    if (!parser.parse(QApplication::arguments())) {
        std::fprintf(stderr, "Talvora_SetO: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    const QString lang = parser.value(QStringLiteral("lang"));
    if (!lang.isEmpty() && lang != QLatin1String("en") && lang != QLatin1String("zh")) {
        std::fprintf(stderr, "Talvora_SetO: --lang takes en or zh\n");
        return 2;
    }

    QString home = parser.value(QStringLiteral("home"));
    if (home.isEmpty())
        home = qEnvironmentVariable("TALVORA_HOME");
    if (home.isEmpty())
        home = QApplication::applicationDirPath();
    home = QDir(home).absolutePath();

    bool unknownSystem = false;
    SetO::IsFixedPortPlatform(&unknownSystem);
    if (unknownSystem)
        QMessageBox::information(nullptr, QString::fromLatin1(SetOText::WindowCaption),
                                 QString::fromUtf8(SetOText::UnknownSystem));

    SetO::SetOEnvironment environment = SetO::SystemEnvironment(home, SetO::LanguageFor(lang));
    environment.port = parser.value(QStringLiteral("port"));
    QProcess simulator;
    if (parser.isSet(QStringLiteral("demo")) && environment.port.isEmpty()) {
        environment.port = StartSimulator(simulator);
        if (environment.port.isEmpty())
            std::fputs("Talvora_SetO: the simulated radio did not start; going on without it\n",
                       stderr);
    }

    int rc = 0;
    {
        SetO::FrmMain window(std::move(environment));
        window.show();
        rc = app.exec();
    }
    if (simulator.state() != QProcess::NotRunning) {
        simulator.terminate();
        if (!simulator.waitForFinished(2000))
            simulator.kill();
    }
    return rc;
}
