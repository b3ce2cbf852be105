// Talvora_SetO: the factory and dealer tool. Reads and writes the radio's dealer block.

#include "DealerTexts.h"
#include "FrmMain.h"
#include "ProgramFolders.h"
#include "SetOSystem.h"
#include "StartChecks.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>

#include <cstdio>
#include <optional>

namespace {
const char *const UsageText =
    "Usage: Talvora_SetO [--home DIR] [--lang en|zh]\n"
    "Reads and writes the dealer block of an MZ-402T radio over its programming cable.\n"
    "\n"
    "Options:\n"
    "  --home DIR     program folder holding mysetup.ini (default: TALVORA_HOME, else the\n"
    "                 program's own folder; an installed program keeps mysetup.ini in\n"
    "                 ~/.config/Talvora_SetO)\n"
    "  --lang en|zh   language (default: from the system locale)\n"
    "  -h, --help     show this text\n"
    "  -v, --version  show the version\n";
} // namespace

int main(int argc, char *argv[]) {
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
    std::optional<StartChecks::DisplayGuard> guard(std::in_place, "Talvora_SetO");
    QApplication app(argc, argv);
    guard.reset();
    QApplication::setApplicationName(QStringLiteral("Talvora_SetO"));
    QApplication::setApplicationVersion(QString::fromLatin1(StartChecks::Version()));

    QCommandLineParser parser;
    parser.addOptions({
        {QStringLiteral("home"), QString(), QStringLiteral("dir")},
        {QStringLiteral("lang"), QString(), QStringLiteral("en|zh")},
    });
    if (!parser.parse(QApplication::arguments())) {
        std::fprintf(stderr, "Talvora_SetO: %s\n%s", qPrintable(parser.errorText()), UsageText);
        return 2;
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
        home = ProgramFolders::DataFolderFor(QApplication::applicationDirPath());
    home = QDir(home).absolutePath();

    bool unknownSystem = false;
    SetO::IsFixedPortPlatform(&unknownSystem);
    if (unknownSystem)
        QMessageBox::information(nullptr, QString::fromLatin1(SetOText::WindowCaption),
                                 QString::fromUtf8(SetOText::UnknownSystem));

    SetO::FrmMain window(SetO::SystemEnvironment(home, SetO::LanguageFor(lang)));
    window.show();
    return app.exec();
}
