// Import and export of a full 199-channel list as CSV, against the data file's own
// serialisation of the same channels as a yardstick:
//     talvora-bench-csv [--runs N]
// Export: the writer. Import: reading the list, planning a replace into a table, applying.
// Each figure is the median of N runs in milliseconds.
#include "Bands.h"
#include "BenchTiming.h"
#include "ChannelCodec.h"
#include "ChannelCsv.h"
#include "ChannelCsvImport.h"
#include "DataFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
ChannelTable fullTable() {
    ChannelTable t{};
    ResetChannelNumbers(t);
    for (int i = 0; i < ChannelCount; ++i) {
        FreData &r = t[static_cast<std::size_t>(i)];
        // Channel i gets k = i*131 % 3500 steps of 625. Because 131 and 3500 share no factor, all
        // 199 values of k differ, and so do the frequencies: i = 1 gives (40000000 + 81875) /
        // 100000 = 400.81875.
        SetDefaultChannel(r, (40000000.0 + 625.0 * (i * 131 % 3500)) / 100000.0);
        r.ShiftDir = static_cast<std::int16_t>(i % 3);
        // A nonzero offset goes only with shift directions 1 and 2.
        r.Offset = r.ShiftDir ? 5.0 : 0.0;
        r.TxToneType = static_cast<std::int16_t>(i % 3);
        // The Rx tone type changes every third channel, so every nine channels cover all nine
        // Tx/Rx tone-type pairs.
        r.RxToneType = static_cast<std::int16_t>(i / 3 % 3);
        r.TxCtcss = static_cast<std::int16_t>(i % 51);
        r.RxDcs = static_cast<std::int16_t>(i * 11 % 512);
        r.Bandwidth = static_cast<std::int16_t>(i % 3);
        r.ChName.setText(QStringLiteral("CH%1").arg(i));
    }
    return t;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption runsOption(QStringLiteral("runs"), QString(), QStringLiteral("N"),
                                        QStringLiteral("101"));
    parser.addOption(runsOption);
    parser.process(app);
    // toInt gives 0 for a non-numeric value, so the maximum keeps at least one run.
    const int runs = std::max(1, parser.value(runsOption).toInt());

    const ChannelTable table = fullTable();
    const BandLimits limits = *Bands::ParseBandLimits(Bands::BandText(2));
    const FileHeader header;
    QByteArray csv, dat;
    // Every run adds to this, and the exit code depends on it: 1 when the sum stays zero.
    std::size_t sink = 0;

    const double exportMs = MedianMs(runs, [&] { csv = ChannelCsv::Write(table, limits); });
    // Reads the CSV left by the export measurement, so the export must be timed first. The target
    // is a fresh empty table each run, so every run plans the same replace.
    const double importMs = MedianMs(runs, [&] {
        const auto read = ChannelCsv::Read(csv, limits);
        ChannelTable target{};
        const auto plan = ChannelCsvImport::Build(target, read, ChannelCsvImport::Mode::Replace);
        target = ChannelCsvImport::Applied(target, plan);
        sink += static_cast<std::size_t>(plan.taken);
    });
    const double datWriteMs = MedianMs(runs, [&] { dat = DataFile::Serialize(header, table); });
    const double datReadMs = MedianMs(runs, [&] {
        // Parses the bytes from the serialisation timed just above.
        sink += static_cast<std::size_t>(DataFile::Parse(dat).contents.channels[5].Used);
    });

    std::printf("199 channels, median of %d runs (%lld bytes of CSV)\n", runs,
                static_cast<long long>(csv.size()));
    // A ratio above 1 means CSV took longer than the data file's own format.
    std::printf("export CSV  %8.3f ms   (.dat serialise %6.3f ms, ratio %5.1f)\n", exportMs,
                datWriteMs, exportMs / datWriteMs);
    std::printf("import CSV  %8.3f ms   (.dat parse     %6.3f ms, ratio %5.1f)\n", importMs,
                datReadMs, importMs / datReadMs);
    return sink == 0 ? 1 : 0;
}
