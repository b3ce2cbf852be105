// Writes data/Init/MZ-402T_<band>.dat for every band from New's defaults.
#include "DocumentFile.h"
#include "ProgramData.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

// Takes exactly one argument, the output folder. It exits with 2 on wrong usage and with 1 on the
// first failed write.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: talvora-mkinit OUTPUT_DIR\n");
        return 2;
    }
    QDir().mkpath(args[1]);
    for (int band = 0; band < Bands::Count; ++band) {
        // A new object for each band, so nothing from the previous band carries over into the next
        // one.
        ProgramData data(QStringLiteral("/nonexistent")); // no initial data to start from
        data.SetBand(band);
        data.SetNewDefaults();
        const QString path =
            args[1] + QStringLiteral("/%1_%2.dat").arg(QLatin1String(ModelIdentifier)).arg(band);
        if (!DocumentFile::Save(data, path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
