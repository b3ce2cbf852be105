// talvora-cli: read and write the radio from a console, and convert data files.

#include "Cli.h"
#include "QtSerialBinding.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("talvora-cli"));

    QTextStream out(stdout), err(stderr), in(stdin);
    Cli::Console console{&out, &err, &in, isatty(STDOUT_FILENO) == 1, isatty(STDIN_FILENO) == 1};
    Cli cli(console,
            []() -> std::unique_ptr<PortInterface> { return std::make_unique<QtSerialBinding>(); });
    const int status = cli.run(QCoreApplication::arguments());
    out.flush();
    err.flush();
    return status;
}
