// The ".dat" reader: any byte sequence, through the parser, through the open command on
// a real file, and as the initial data that New loads. A file is either refused with the current
// data untouched, or taken over whole: it then counts as unmodified, is written back byte for byte
// by a save, and everything the program does next with its records (grid texts, encoding for a
// write) stays within bounds.
#include "DocumentFile.h"
#include "FuzzInput.h"

#include "ChannelCodec.h"
#include "DataFile.h"
#include "MemoryImage.h"
#include "ProgramData.h"
#include "SettingsCodec.h"
#include "TextHelpers.h"
#include "TransferPlan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>

namespace {

struct State {
    FileHeader header, snapshotHeader;
    ChannelTable channels, snapshotChannels;
    int bandCode;
    QString bandText, fileName;
    bool untitled;
    bool operator==(const State &) const = default;
};

State stateOf(const ProgramData &d) {
    return {d.header,   d.snapshotHeader, d.channels, d.snapshotChannels,
            d.bandCode, d.bandText,       d.fileName, d.untitled};
}

const QTemporaryDir &workDir() {
    static QTemporaryDir dir;
    return dir;
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// What the grid and the settings dialogs compute from the records.
void renderLikeTheGrid(ProgramData &d) {
    for (const auto &r : d.channels) {
        (void)FormatRxFreq(r.RxFreq);
        (void)FormatRxFreq(r.Offset);
        (void)TxFromRx(r.ShiftDir, r.Offset, r.RxFreq);
        (void)ToneText(r.TxToneType, r.TxCtcss, r.TxDcs, r.TxDcsInv, QString());
        (void)ToneText(r.RxToneType, r.RxCtcss, r.RxDcs, r.RxDcsInv, QString());
        (void)TrimText(r.ChName.raw());
    }
    OptionData o = d.option();
    CheckChannelRefs(d.channels, o);
    (void)TrimText(o.PowerOnText.raw());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    const DataFile::ParseResult parsed = DataFile::Parse(bytes);
    if (bytes.size() < DataFile::FileSize)
        FUZZ_REQUIRE(parsed.error == DataFile::Error::TooShort);
    // What a faithful reader keeps: every byte (reserved areas and unused records as read)
    // but the channel numbers, which are the records' places in the file.
    QByteArray kept = bytes.left(DataFile::FileSize);
    if (kept.size() == DataFile::FileSize)
        for (int k = 0; k < ChannelCount; ++k)
            qToLittleEndian(static_cast<std::int16_t>(k),
                            kept.data() + DataFile::HeaderSize + k * DataFile::RecordSize);
    if (parsed.error == DataFile::Error::None) {
        for (int k = 0; k < ChannelCount; ++k)
            FUZZ_REQUIRE(parsed.contents.channels[k].ChNo == k);
        FUZZ_REQUIRE(DataFile::Serialize(parsed.contents.header, parsed.contents.channels) == kept);
        // A file that opens can be written to a radio as it stands.
        ChannelTable table = parsed.contents.channels;
        MemoryImage image;
        TransferPlan plan;
        FUZZ_REQUIRE(EncodeChannels(table, image, plan));
    }

    FUZZ_REQUIRE(workDir().isValid());
    const QString path = workDir().filePath(QStringLiteral("input.dat"));
    FUZZ_REQUIRE(writeFile(path, bytes));

    ProgramData d(workDir().path());
    d.channels[1].RxFreq = 445.0;
    d.channels[1].Used = 1;
    d.fileName = QStringLiteral("before.dat");
    const State before = stateOf(d); // holds no NaN, so == is exact
    const bool modifiedBefore = d.IsModified();

    // The same bytes as the initial data of New: whatever they hold, New never changes the
    // band and leaves the data unmodified.
    {
        const QString initDir = workDir().filePath(QStringLiteral("Init"));
        FUZZ_REQUIRE(QDir().mkpath(initDir));
        FUZZ_REQUIRE(writeFile(initDir + QStringLiteral("/MZ-402T_2.dat"), bytes));
        ProgramData fresh(workDir().path());
        DocumentFile::ResetToNew(fresh);
        FUZZ_REQUIRE(fresh.bandCode == 2);
        FUZZ_REQUIRE(!fresh.IsModified());
    }

    const DataFile::Error error = DocumentFile::Open(d, path);
    FUZZ_REQUIRE(error == parsed.error);
    if (error != DataFile::Error::None) {
        FUZZ_REQUIRE(stateOf(d) == before);
        FUZZ_REQUIRE(d.IsModified() == modifiedBefore);
        return 0;
    }
    FUZZ_REQUIRE(d.fileName == path && !d.untitled);
    // Also with a value that is not a number in an empty channel (a programmed one is
    // refused as damaged).
    FUZZ_REQUIRE(!d.IsModified());
    for (const FreData &r : d.channels)
        FUZZ_REQUIRE(r.Used != 1 || (std::isfinite(r.RxFreq) && std::isfinite(r.Offset)));

    renderLikeTheGrid(d);

    // A save writes back every byte kept but the normalised model field.
    const QString savedPath = workDir().filePath(QStringLiteral("saved.dat"));
    FUZZ_REQUIRE(DocumentFile::Save(d, savedPath));
    QFile saved(savedPath);
    FUZZ_REQUIRE(saved.open(QIODevice::ReadOnly));
    const QByteArray out = saved.readAll();
    FUZZ_REQUIRE(out.size() == DataFile::FileSize);
    FUZZ_REQUIRE(out.mid(8) == kept.mid(8));

    // A write to the radio encodes whatever the file held; a value that does not fit is
    // refused, never written out of bounds.
    MemoryImage image;
    TransferPlan plan;
    ChannelTable table = d.channels;
    if (EncodeChannels(table, image, plan))
        (void)EncodeSettings(d.option(), image, plan);
    return 0;
}
