// The CSV channel-list reader: any bytes, under any band and import mode. It never crashes or
// hangs; every report entry names a line of the file; every row it takes is a channel the
// radio can hold (inside the band, on the raster, a name of the radio's characters); an
// import of nothing changes nothing; and what it took, written out and read again, comes
// back unchanged.
#include "FuzzInput.h"

#include "Bands.h"
#include "ChannelCodec.h"
#include "ChannelCsv.h"
#include "ChannelCsvImport.h"
#include "DataFile.h"
#include "MemoryImage.h"
#include "TextHelpers.h"
#include "TransferPlan.h"

namespace {
int lineCount(const QByteArray &bytes) {
    int lines = 1;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' ||
            (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++lines;
    return lines;
}

bool onRaster(double f, double lower) {
    return CompareScaled(Bands::SnapToRaster(f, lower), f, 6) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzInput in(data, size);
    const int band = in.range(0, Bands::Count - 1);
    const auto mode = static_cast<ChannelCsvImport::Mode>(in.range(0, 2));
    const int preset = in.range(0, 3); // how many channels the base table has in use
    const QByteArray bytes = in.rest();
    const BandLimits limits = *Bands::ParseBandLimits(Bands::BandText(band));

    const ChannelCsv::ReadResult read = ChannelCsv::Read(bytes, limits);
    const int lines = lineCount(bytes);
    for (const ChannelCsv::Entry &e : read.report)
        FUZZ_REQUIRE(e.line >= 1 && e.line <= lines);
    if (!read.readable)
        FUZZ_REQUIRE(read.rows.empty() && !read.report.empty());
    FUZZ_REQUIRE(static_cast<int>(read.rows.size()) <= read.dataRows);

    for (const ChannelCsv::Row &row : read.rows) {
        const FreData &r = row.record;
        FUZZ_REQUIRE(row.line >= 1 && row.line <= lines);
        FUZZ_REQUIRE(!row.locationValid || (row.location >= 1 && row.location < ChannelCount));
        FUZZ_REQUIRE(r.Used == 1);
        FUZZ_REQUIRE(CompareScaled(r.RxFreq, limits.rxLow, 5) >= 0 &&
                     CompareScaled(r.RxFreq, limits.rxHigh, 5) <= 0);
        FUZZ_REQUIRE(onRaster(r.RxFreq, limits.rxLow));
        FUZZ_REQUIRE(r.ShiftDir >= 0 && r.ShiftDir <= 2);
        if (r.ShiftDir != 0) {
            const double tx = r.ShiftDir == 1 ? r.RxFreq + r.Offset : r.RxFreq - r.Offset;
            FUZZ_REQUIRE(CompareScaled(tx, limits.txLow, 5) >= 0 &&
                         CompareScaled(tx, limits.txHigh, 5) <= 0);
            FUZZ_REQUIRE(onRaster(tx, limits.txLow));
        }
        FUZZ_REQUIRE(r.Offset >= 0 && r.Offset < 1000);
        FUZZ_REQUIRE(r.TxCtcss >= 0 && r.TxCtcss < CtcssTable().size());
        FUZZ_REQUIRE(r.RxCtcss >= 0 && r.RxCtcss < CtcssTable().size());
        FUZZ_REQUIRE(r.TxDcs >= 0 && r.TxDcs < 512 && r.RxDcs >= 0 && r.RxDcs < 512);
        FUZZ_REQUIRE(r.Bandwidth >= 0 && r.Bandwidth <= 2 && r.Power >= 0 && r.Power <= 2);
        const QByteArray name = TrimmedBytes(r.ChName.rawBytes());
        for (const char c : name)
            FUZZ_REQUIRE(IsNameChar(static_cast<std::uint8_t>(c)));
    }

    ChannelTable base{};
    ResetChannelNumbers(base);
    for (int i = 1; i <= preset * 60 && i < ChannelCount; ++i)
        SetDefaultChannel(base[static_cast<std::size_t>(i)],
                          (std::round(limits.rxHigh) + limits.rxLow) / 2.0);
    const ChannelCsvImport::Plan plan = ChannelCsvImport::Build(base, read, mode);
    FUZZ_REQUIRE(plan.taken + plan.refused == plan.rows);
    if (plan.taken == 0) {
        FUZZ_REQUIRE(plan.changes.empty());
        return 0;
    }
    const ChannelTable table = ChannelCsvImport::Applied(base, plan);
    FUZZ_REQUIRE(table[0] == base[0]);

    // Whatever was taken can go to a radio...
    ChannelTable encodable = table;
    MemoryImage image;
    TransferPlan units;
    FUZZ_REQUIRE(EncodeChannels(encodable, image, units));
    // ...and comes back unchanged through a list of its own.
    const QByteArray again = ChannelCsv::Write(table, limits);
    const ChannelCsv::ReadResult reread = ChannelCsv::Read(again, limits);
    FUZZ_REQUIRE(reread.readable);
    // A channel taken as held comes back with its note, and with nothing else.
    for (const ChannelCsv::Entry &e : reread.report)
        FUZZ_REQUIRE(e.kind == ChannelCsv::Kind::Note &&
                     e.reason == ChannelCsv::Reason::KeptAsHeld);
    const ChannelCsvImport::Plan same =
        ChannelCsvImport::Build(table, reread, ChannelCsvImport::Mode::Replace);
    FUZZ_REQUIRE(same.changes.empty());
    return 0;
}
