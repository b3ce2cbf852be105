// talvora-cli: read and write the radio from a console, and convert data files.

#include "Cli.h"
#include "SerialBinding.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {
// Only a PDF needs the graphical toolkit (fonts, text layout); it never opens a window, so it
// runs on the offscreen platform whatever the session offers. Not on Windows: there every
// session has the Windows platform, whose fonts the PDF embeds, and the release carries only
// that platform plug-in.
bool wantsPdf(int argc, char *argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--pdf" || a == "-pdf" || a.startsWith("--pdf=") || a.startsWith("-pdf="))
            return true;
    }
    return false;
}
} // namespace

int main(int argc, char *argv[]) {
    std::unique_ptr<QCoreApplication> app;
    if (wantsPdf(argc, argv)) {
#ifndef Q_OS_WIN
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("talvora-cli"));

    QTextStream out(stdout), err(stderr), in(stdin);
    Cli::Console console{&out, &err, &in, isatty(STDOUT_FILENO) == 1, isatty(STDIN_FILENO) == 1};
    Cli cli(console,
            []() -> std::unique_ptr<PortInterface> { return std::make_unique<SerialBinding>(); });
    const int status = cli.run(QCoreApplication::arguments());
    out.flush();
    err.flush();
    return status;
}
