// Talvora_SetO: the factory and dealer tool. Reads and writes the radio's dealer block.

#include "DealerTexts.h"
#include "FrmMain.h"
#include "SetOSystem.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>

#include <cstdio>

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

    SetO::FrmMain window(SetO::SystemEnvironment(home, SetO::LanguageFor(lang)));
    window.show();
    return app.exec();
}
