/*
 * Converts between the data file's bytes and the FileHeader and ChannelTable structures. Writer
 * appends little-endian int16 values, doubles and raw bytes to a growing array. Reader walks a
 * byte array from a cursor with no bounds checks, so ParseHeader and ParseRecord check the length
 * before they create one. The member-pointer tables optionInts and recordInts fix the order of the
 * int16 fields, and both the serializers and the parsers loop over the same table, so the two
 * directions stay in step. Parse checks length, model and version before it takes any record;
 * ReadFile reads only regular files and at most FileSize bytes; WriteFile saves through QSaveFile.
 */
#include "DataFile.h"

#include "ChannelCodec.h"
#include "TextHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>

namespace {

// Values are written little-endian whatever the host's byte order. take moves the buffer out, so a
// Writer is used for one result only.
class Writer {
public:
    void i16(std::int16_t v) {
        char b[2];
        qToLittleEndian(v, b);
        m_out.append(b, 2);
    }
    void f64(double v) {
        quint64 bits;
        // The double's bit pattern is copied into an integer so it can be byte-swapped as a whole;
        // Reader::f64 reverses exactly this step.
        std::memcpy(&bits, &v, 8);
        char b[8];
        qToLittleEndian(bits, b);
        m_out.append(b, 8);
    }
    void raw(const char *data, int n) { m_out.append(data, n); }
    template <std::size_t N> void raw(const std::array<std::uint8_t, N> &a) {
        m_out.append(reinterpret_cast<const char *>(a.data()), N);
    }
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

// Holds a reference to the caller's array, which must outlive the Reader. No read is checked
// against the array's size, so callers must supply enough bytes for every field they read.
class Reader {
public:
    explicit Reader(const QByteArray &b) : m_b(b) {}
    std::int16_t i16() {
        const auto v = qFromLittleEndian<std::int16_t>(m_b.constData() + m_pos);
        m_pos += 2;
        return v;
    }
    double f64() {
        const auto bits = qFromLittleEndian<quint64>(m_b.constData() + m_pos);
        m_pos += 8;
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    template <int N> void text(FixedText<N> &t) {
        // setRaw takes N bytes from the cursor, blank padding included; trimming is left to
        // whoever shows the text.
        t.setRaw(m_b.constData() + m_pos);
        m_pos += N;
    }
    template <std::size_t N> void raw(std::array<std::uint8_t, N> &a) {
        std::memcpy(a.data(), m_b.constData() + m_pos, N);
        m_pos += N;
    }

private:
    const QByteArray &m_b;
    int m_pos = 0;
};

// The int16 fields of OptionData from SpareOption to FunctionLock, in file order.
constexpr std::int16_t OptionData::*optionInts[] = {
    &OptionData::SpareOption,   &OptionData::WorkChannel,    &OptionData::VfoMemA,
    &OptionData::StepIndex,     &OptionData::KeyBeep,        &OptionData::TotIndex,
    &OptionData::MicGain,       &OptionData::AutoPowerOff,   &OptionData::SquelchLevel,
    &OptionData::SpeakerVolume, &OptionData::ScanMode,       &OptionData::DisplayMode,
    &OptionData::PowerOnMode,   &OptionData::TailElimMode,   &OptionData::TailElimFreq,
    &OptionData::VfoMemB,       &OptionData::SqlKeyFunction, &OptionData::ChannelMenuLock,
    &OptionData::RealTimeSave,  &OptionData::InitAllowed,    &OptionData::FunctionLock,
};

// The 18 int16 fields of FreData from Bandwidth to BusyLock, in file order.
constexpr std::int16_t FreData::*recordInts[] = {
    &FreData::Bandwidth,  &FreData::ShiftDir, &FreData::Power,     &FreData::TxBan,
    &FreData::Reverse,    &FreData::RxDcsInv, &FreData::RxDcsHigh, &FreData::TxDcsInv,
    &FreData::TxDcsHigh,  &FreData::SqlCon,   &FreData::Net,       &FreData::TxToneType,
    &FreData::RxToneType, &FreData::TxCtcss,  &FreData::RxCtcss,   &FreData::TxDcs,
    &FreData::RxDcs,      &FreData::BusyLock,
};

} // namespace

QByteArray DataFile::SerializeHeader(const FileHeader &h) {
    Writer w;
    w.raw(h.Model.bytes.data(), 8);
    w.i16(h.Band);
    w.raw(h.Version.bytes.data(), 4);
    w.raw(h.Option.PowerOnText.bytes.data(), 6);
    // The loop order is the file order. Reordering optionInts moves fields in the file and breaks
    // files written before the change.
    for (auto f : optionInts)
        w.i16(h.Option.*f);
    w.raw(h.Option.ScanInfo);
    w.raw(h.Option.Reserved);
    return w.take();
}

QByteArray DataFile::SerializeRecord(const FreData &r) {
    Writer w;
    w.i16(r.ChNo);
    w.i16(r.Used);
    w.i16(r.ScanAdd);
    w.f64(r.RxFreq);
    w.f64(r.Offset);
    for (auto f : recordInts)
        w.i16(r.*f);
    w.raw(r.ChName.bytes.data(), 6);
    w.raw(r.Reserved);
    return w.take();
}

QByteArray DataFile::Serialize(const FileHeader &header, const ChannelTable &channels) {
    QByteArray out = SerializeHeader(header);
    // The reservation comes after the header, so the 200 records are appended without regrowing up
    // to FileSize (19362) bytes.
    out.reserve(FileSize);
    for (const auto &r : channels)
        out += SerializeRecord(r);
    return out;
}

FileHeader DataFile::ParseHeader(const QByteArray &bytes) {
    FileHeader h;
    // A short input gives a default header rather than reading past the end of the array.
    if (bytes.size() < HeaderSize)
        return h;
    Reader r(bytes);
    r.text(h.Model);
    h.Band = r.i16();
    r.text(h.Version);
    r.text(h.Option.PowerOnText);
    for (auto f : optionInts)
        h.Option.*f = r.i16();
    r.raw(h.Option.ScanInfo);
    r.raw(h.Option.Reserved);
    return h;
}

FreData DataFile::ParseRecord(const QByteArray &bytes) {
    FreData rec;
    if (bytes.size() < RecordSize)
        return rec;
    Reader r(bytes);
    rec.ChNo = r.i16();
    rec.Used = r.i16();
    rec.ScanAdd = r.i16();
    rec.RxFreq = r.f64();
    rec.Offset = r.f64();
    for (auto f : recordInts)
        rec.*f = r.i16();
    r.text(rec.ChName);
    r.raw(rec.Reserved);
    return rec;
}

DataFile::ParseResult DataFile::Parse(const QByteArray &bytes) {
    ParseResult result;
    result.size = bytes.size();
    // A file of 19361 bytes is refused as TooShort, with size 19361 kept for the message. Bytes
    // beyond FileSize are never looked at.
    if (bytes.size() < FileSize) {
        result.error = Error::TooShort;
        return result;
    }
    result.contents.header = ParseHeader(bytes.left(HeaderSize));
    // The model is compared after trimming its blank padding, while the version is compared
    // exactly as read.
    if (TrimText(result.contents.header.Model.raw()) != QLatin1String(ModelIdentifier)) {
        result.error = Error::ModelError;
        // The version is kept for a model error as well, because IsForeignHeader checks both
        // texts.
        result.foundModel = TrimText(result.contents.header.Model.raw());
        result.foundVersion = result.contents.header.Version.raw();
        return result;
    }
    if (result.contents.header.Version.raw() != QLatin1String(DataVersion)) {
        result.error = Error::VersionError;
        result.foundVersion = result.contents.header.Version.raw();
        return result;
    }
    for (int k = 0; k < ChannelCount; ++k) {
        FreData &record = result.contents.channels[k];
        record = ParseRecord(bytes.mid(HeaderSize + k * RecordSize, RecordSize));
        // Record k is channel k by its place in the file. A damaged number field must not
        // send its data to another channel's slot (or the VFO's) in the next write.
        record.ChNo = static_cast<std::int16_t>(k);
        // Damaged is only recorded and the loop goes on, so every record is still parsed. For
        // example, a record with Used 2, or one with Used 1 that its slot cannot take, marks the
        // whole file Damaged.
        if ((record.Used != 0 && record.Used != 1) ||
            (record.Used == 1 && !FitsChannelSlot(record)))
            result.error = Error::Damaged;
    }
    return result;
}

DataFile::ParseResult DataFile::ReadFile(const QString &path) {
    // Opening a named pipe waits for a writer, and a device may never end: only regular
    // files are read.
    const QFileInfo info(path);
    // A path that does not exist passes this check and then fails at open as Unreadable.
    if (info.exists() && !info.isFile()) {
        ParseResult r;
        r.error = Error::NotRegularFile;
        return r;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ParseResult r;
        r.error = Error::Unreadable;
        r.reason = f.errorString();
        return r;
    }
    // A data file is small; anything much larger is not one, so never read without bound.
    const QByteArray bytes = f.read(FileSize);
    if (f.error() != QFileDevice::NoError) {
        ParseResult r;
        r.error = Error::Unreadable;
        r.reason = f.errorString();
        return r;
    }
    return Parse(bytes);
}

// Reads only the first HeaderSize bytes. A file that cannot be opened, or is shorter than a
// header, gives nothing.
std::optional<FileHeader> DataFile::ReadHeader(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.read(HeaderSize);
    if (bytes.size() < HeaderSize)
        return std::nullopt;
    return ParseHeader(bytes);
}

bool DataFile::Write(QIODevice &device, const FileHeader &header, const ChannelTable &channels) {
    const QByteArray bytes = Serialize(header, channels);
    // A partial write counts as a failure.
    return device.write(bytes) == bytes.size();
}

bool DataFile::WriteFile(const QString &path, const FileHeader &header,
                         const ChannelTable &channels, QString *reason) {
    QSaveFile f(path);
    // The error text is taken before cancelWriting, so the reason describes the step that failed.
    auto fail = [&] {
        if (reason)
            *reason = f.errorString();
        f.cancelWriting();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly))
        return fail();
    if (!Write(f, header, channels))
        return fail();
    // commit puts the temporary file in the target's place; after a failed commit there is nothing
    // left to cancel.
    if (!f.commit()) {
        if (reason)
            *reason = f.errorString();
        return false;
    }
    return true;
}
