// Runs a fuzz target once over every file of its corpus, with any compiler: the replay
// that the test command runs in every build.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>

// The fuzz target linked into this program supplies this function, and main calls it once for each
// corpus file; a failed property inside it aborts the whole process.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {
bool runFile(const QString &path) {
    QFile f(path);
    // runFile returns false only when the file cannot be opened; nothing the target does is
    // reported back here.
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    const QByteArray bytes = f.readAll();
    std::fprintf(stderr, "replay %s (%lld bytes)\n", qPrintable(path),
                 static_cast<long long>(bytes.size()));
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                           static_cast<std::size_t>(bytes.size()));
    return true;
}
} // namespace

int main(int argc, char **argv) {
    int runs = 0;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // A directory replays each of its regular files in name order, without entering
        // subdirectories; any other argument is treated as a file path.
        if (QFileInfo(arg).isDir()) {
            const QDir dir(arg);
            for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
                if (!runFile(dir.filePath(name)))
                    return 1;
                ++runs;
            }
        } else {
            if (!runFile(arg))
                return 1;
            ++runs;
        }
    }
    // With no arguments, or only empty directories, nothing ran, and the exit status 1 fails the
    // test.
    if (runs == 0) {
        std::fprintf(stderr, "no corpus files given\n");
        return 1;
    }
    std::printf("%d inputs replayed\n", runs);
    return 0;
}
