/*
 * Turns two programmings into Side values and lists how they differ as Difference entries, in
 * band, channel-index and settings order. The programmings come from program data, from a file
 * header with its channel table, or from a decoded memory image. compareChannel and
 * compareSettings walk member-pointer tables, so that each int16 field is compared the same way.
 * heldChannel lists what a channel in use on one side only holds. After a transfer, DifferingUnits
 * finds the main-pass units whose bytes differ, and DescribeUnits decodes the sent image against a
 * copy that takes those units from the radio, then names the places and fields for the user.
 */
#include "Compare.h"

#include "ChannelCodec.h"
#include "Language.h"
#include "MemoryImage.h"
#include "ProgramData.h"
#include "SafeTextKeys.h"
#include "SettingsCodec.h"
#include "TextHelpers.h"
#include "TransferPlan.h"

#include <cmath>
#include <map>
#include <set>

namespace {
using Field = Difference::Field;
using Area = Difference::Area;

// Cuts the TrimText result at its first NUL, so bytes after a terminator never count: "ABC\0xy"
// gives "ABC".
QString trimmed(const QString &raw) {
    QString t = TrimText(raw);
    const qsizetype nul = t.indexOf(QChar(u'\0'));
    return nul < 0 ? t : t.left(nul);
}

// A damaged file's empty channel may hold a NaN; it must equal itself here.
bool sameNumber(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Pairs a reported field with the FreData member it reads. Used, ScanAdd, the frequencies and the
// name are compared apart from this table.
struct ChannelInt {
    Field field;
    std::int16_t FreData::*member;
};
// Differences of these members come out in this table's order, after the frequencies and the
// transmit text.
const ChannelInt ChannelInts[] = {
    {Field::Bandwidth, &FreData::Bandwidth},
    {Field::ShiftDir, &FreData::ShiftDir},
    {Field::Power, &FreData::Power},
    {Field::TxBan, &FreData::TxBan},
    {Field::Reverse, &FreData::Reverse},
    {Field::RxDcsInv, &FreData::RxDcsInv},
    {Field::TxDcsInv, &FreData::TxDcsInv},
    {Field::SqlCon, &FreData::SqlCon},
    {Field::Net, &FreData::Net},
    {Field::TxToneType, &FreData::TxToneType},
    {Field::RxToneType, &FreData::RxToneType},
    {Field::TxCtcss, &FreData::TxCtcss},
    {Field::RxCtcss, &FreData::RxCtcss},
    {Field::TxDcs, &FreData::TxDcs},
    {Field::RxDcs, &FreData::RxDcs},
    {Field::BusyLock, &FreData::BusyLock},
};

// The same pairing for the settings; PowerOnText and the scan bytes are compared apart from it.
struct OptionInt {
    Field field;
    std::int16_t OptionData::*member;
};
const OptionInt OptionInts[] = {
    {Field::WorkChannel, &OptionData::WorkChannel},
    {Field::VfoMemA, &OptionData::VfoMemA},
    {Field::StepIndex, &OptionData::StepIndex},
    {Field::KeyBeep, &OptionData::KeyBeep},
    {Field::TotIndex, &OptionData::TotIndex},
    {Field::MicGain, &OptionData::MicGain},
    {Field::AutoPowerOff, &OptionData::AutoPowerOff},
    {Field::SquelchLevel, &OptionData::SquelchLevel},
    {Field::SpeakerVolume, &OptionData::SpeakerVolume},
    {Field::ScanMode, &OptionData::ScanMode},
    {Field::DisplayMode, &OptionData::DisplayMode},
    {Field::PowerOnMode, &OptionData::PowerOnMode},
    {Field::TailElimMode, &OptionData::TailElimMode},
    {Field::TailElimFreq, &OptionData::TailElimFreq},
    {Field::VfoMemB, &OptionData::VfoMemB},
    {Field::SqlKeyFunction, &OptionData::SqlKeyFunction},
    {Field::ChannelMenuLock, &OptionData::ChannelMenuLock},
    {Field::RealTimeSave, &OptionData::RealTimeSave},
    {Field::InitAllowed, &OptionData::InitAllowed},
    {Field::FunctionLock, &OptionData::FunctionLock},
};

// Builds a channel-area entry; scanByte stays -1.
Difference channelDifference(int index, Field field, const QVariant &a, const QVariant &b) {
    Difference d;
    d.area = Area::Channel;
    d.channel = index;
    d.field = field;
    d.oldValue = a;
    d.newValue = b;
    return d;
}

// The transmit frequency is built from the shift direction, offset and receive frequency, so a
// change to any of them can show here as text.
QString transmitText(const FreData &r) {
    return TxFromRx(r.ShiftDir, r.Offset, r.RxFreq);
}

// What a channel in use on one side only holds there, field by field as the grid shows it:
// the tone values its tone types use, its name when it has one. The other side has none.
void heldChannel(int index, const FreData &r, bool isNew, QList<Difference> &out) {
    // When isNew is true the value goes to newValue and oldValue stays invalid, and the other way
    // round when it is false, so the empty side always holds an invalid QVariant.
    auto add = [&](Field field, const QVariant &value) {
        out.append(isNew ? channelDifference(index, field, QVariant(), value)
                         : channelDifference(index, field, value, QVariant()));
    };
    add(Field::RxFreq, r.RxFreq);
    add(Field::TxFreq, transmitText(r));
    // A name left empty after trimming is not listed at all.
    const QString name = trimmed(r.ChName.raw());
    if (!name.isEmpty())
        add(Field::ChName, name);
    add(Field::Bandwidth, int(r.Bandwidth));
    add(Field::Power, int(r.Power));
    add(Field::BusyLock, int(r.BusyLock));
    add(Field::TxBan, int(r.TxBan));
    add(Field::ScanAdd, int(r.ScanAdd));
    add(Field::Reverse, int(r.Reverse));
    add(Field::Net, int(r.Net));
    // Tone type 1 adds the CTCSS position, and type 2 adds the DCS code and its polarity; any
    // other type adds only the type, so values a type does not use are never listed.
    auto tone = [&](Field type, int toneType, Field ctcss, int position, Field dcs, int code,
                    Field inverted, int polarity) {
        add(type, toneType);
        if (toneType == 1) {
            add(ctcss, position);
        } else if (toneType == 2) {
            add(dcs, code);
            add(inverted, polarity);
        }
    };
    tone(Field::RxToneType, r.RxToneType, Field::RxCtcss, r.RxCtcss, Field::RxDcs, r.RxDcs,
         Field::RxDcsInv, r.RxDcsInv);
    tone(Field::TxToneType, r.TxToneType, Field::TxCtcss, r.TxCtcss, Field::TxDcs, r.TxDcs,
         Field::TxDcsInv, r.TxDcsInv);
    add(Field::SqlCon, int(r.SqlCon));
}

void compareChannel(int index, const FreData &a, const FreData &b, QList<Difference> &out) {
    // The VFO is always in use and has no scan flag; a memory channel empty on both sides
    // leaves nothing in the radio to differ.
    const bool vfo = index == 0;
    if (!vfo) {
        if (a.Used == 0 && b.Used == 0)
            return;
        // The Used entry comes first, followed by the fields of whichever side is in use. For
        // example, with a.Used 0 and b.Used 1 the list gets Used 0→1, then b's fields with invalid
        // old values. The return skips the field-by-field comparison.
        if (a.Used != b.Used) {
            out.append(channelDifference(index, Field::Used, int(a.Used), int(b.Used)));
            heldChannel(index, a.Used ? a : b, b.Used != 0, out);
            return;
        }
        if (a.ScanAdd != b.ScanAdd)
            out.append(channelDifference(index, Field::ScanAdd, int(a.ScanAdd), int(b.ScanAdd)));
    }
    // sameNumber keeps a NaN on both sides from being reported.
    if (!sameNumber(a.RxFreq, b.RxFreq))
        out.append(channelDifference(index, Field::RxFreq, a.RxFreq, b.RxFreq));
    if (!sameNumber(a.Offset, b.Offset))
        out.append(channelDifference(index, Field::Offset, a.Offset, b.Offset));
    // The transmit frequency follows a new receive frequency with the same shift: a change
    // of it the grid shows, though no field of its own differs.
    if (const QString txA = transmitText(a), txB = transmitText(b); txA != txB)
        out.append(channelDifference(index, Field::TxFreq, txA, txB));
    for (const ChannelInt &f : ChannelInts)
        if (a.*f.member != b.*f.member)
            out.append(channelDifference(index, f.field, int(a.*f.member), int(b.*f.member)));
    // Names that differ only in what trimming or the NUL cut removes count as equal.
    const QString nameA = trimmed(a.ChName.raw()), nameB = trimmed(b.ChName.raw());
    if (nameA != nameB)
        out.append(channelDifference(index, Field::ChName, nameA, nameB));
}

void compareSettings(const OptionData &a, const OptionData &b, QList<Difference> &out) {
    // scanByte is -1 for settings entries and the byte index for scan entries, which FieldName
    // uses to name the byte.
    auto add = [&out](Area area, Field field, const QVariant &x, const QVariant &y, int scan) {
        Difference d;
        d.area = area;
        d.field = field;
        d.scanByte = scan;
        d.oldValue = x;
        d.newValue = y;
        out.append(d);
    };
    const QString textA = trimmed(a.PowerOnText.raw()), textB = trimmed(b.PowerOnText.raw());
    if (textA != textB)
        add(Area::Settings, Field::PowerOnText, textA, textB, -1);
    for (const OptionInt &f : OptionInts)
        if (a.*f.member != b.*f.member)
            add(Area::Settings, f.field, int(a.*f.member), int(b.*f.member), -1);
    // Gives one entry per differing scan byte, with i as its scanByte; the bound comes from a's
    // ScanInfo size.
    for (int i = 0; i < int(a.ScanInfo.size()); ++i)
        if (a.ScanInfo[i] != b.ScanInfo[i])
            add(Area::Scan, Field::ScanInfo, int(a.ScanInfo[i]), int(b.ScanInfo[i]), i);
}

// The place a unit of the image belongs to.
enum class Region { Channel, Bitmaps, Settings, Scan, Other };
// Sets channel for channel slots and leaves it -1 otherwise. Slots counted from address 0 hold
// channels from index 1 up, so address 2*SlotSize+5 gives channel 3; the separate VFO slot gives
// 0.
Region regionOf(int address, int &channel) {
    channel = -1;
    if (address < ImageMap::SlotOffset(ChannelCount)) {
        channel = address / ImageMap::SlotSize + 1;
        return Region::Channel;
    }
    if (address >= ImageMap::VfoSlot && address < ImageMap::VfoSlot + ImageMap::SlotSize) {
        channel = 0;
        return Region::Channel;
    }
    // 64 bytes from InUseBitmap, which DescribeUnits reads as two 32-byte halves.
    if (address >= ImageMap::InUseBitmap && address < ImageMap::InUseBitmap + 64)
        return Region::Bitmaps;
    if (address >= ImageMap::PowerOnText && address < ImageMap::ScanSettings)
        return Region::Settings;
    if (address >= ImageMap::ScanSettings && address < ImageMap::ScanSettings + 16)
        return Region::Scan;
    return Region::Other;
}

// Band 0 on both sides, so comparing two decoded images never yields a band entry.
Compare::Side decoded(const MemoryImage &image) {
    return Compare::SideOfImage(image, 0);
}
} // namespace

namespace Compare {

Side SideOf(const ProgramData &data) {
    Side s;
    s.band = data.bandCode;
    s.option = data.option();
    s.channels = data.channels;
    return s;
}

Side SideOf(const FileHeader &header, const ChannelTable &channels) {
    Side s;
    s.band = header.Band;
    s.option = header.Option;
    s.channels = channels;
    return s;
}

// The band comes from the caller, not the image; channels and settings are decoded from it.
Side SideOfImage(const MemoryImage &image, int band) {
    Side side;
    side.band = band;
    ResetChannelNumbers(side.channels);
    DecodeChannels(image, side.channels);
    DecodeSettings(image, side.option);
    return side;
}

QList<Difference> Differences(const Side &a, const Side &b) {
    QList<Difference> out;
    // The band entry keeps the defaults: area Band, field Band, channel -1, scanByte -1.
    if (a.band != b.band) {
        Difference d;
        d.oldValue = a.band;
        d.newValue = b.band;
        out.append(d);
    }
    // Index 0 is the VFO, which compareChannel compares without Used or ScanAdd.
    for (int i = 0; i < ChannelCount; ++i)
        compareChannel(i, a.channels[i], b.channels[i], out);
    compareSettings(a.option, b.option, out);
    return out;
}

QString PlaceName(const Difference &d, const Language &language) {
    switch (d.area) {
    case Area::Band:
        return language.LoadText(SafeText::BandWord);
    case Area::Channel:
        return d.channel == 0 ? QStringLiteral("VFO")
                              : language.LoadText(SafeText::ChannelWord) + QLatin1Char(' ') +
                                    QString::number(d.channel);
    case Area::Settings:
        return language.LoadText(SafeText::FunctionSettings);
    case Area::Scan:
        return language.LoadText(SafeText::ScanSettings);
    }
    // Reached only for an area value outside the listed cases.
    return {};
}

// Offset and ShiftDir map to the transmit-frequency column because the shown transmit text is
// built from them. Used, Band, the settings fields and ScanInfo fall to the default and get none.
std::optional<ChannelField> ChannelFieldOf(Field field) {
    switch (field) {
    case Field::RxFreq:
        return ChannelField::RxFreq;
    case Field::Offset:
    case Field::ShiftDir:
    case Field::TxFreq:
        return ChannelField::TxFreq;
    case Field::ChName:
        return ChannelField::Name;
    case Field::Bandwidth:
        return ChannelField::Bandwidth;
    case Field::Power:
        return ChannelField::Power;
    case Field::BusyLock:
        return ChannelField::BusyLock;
    case Field::TxBan:
        return ChannelField::TxBan;
    case Field::ScanAdd:
        return ChannelField::ScanAdd;
    case Field::Reverse:
        return ChannelField::Reverse;
    case Field::Net:
        return ChannelField::Net;
    case Field::RxToneType:
    case Field::RxCtcss:
    case Field::RxDcs:
    case Field::RxDcsInv:
        return ChannelField::RxTone;
    case Field::TxToneType:
    case Field::TxCtcss:
    case Field::TxDcs:
    case Field::TxDcsInv:
        return ChannelField::TxTone;
    case Field::SqlCon:
        return ChannelField::SqlCon;
    default:
        return std::nullopt;
    }
}

// A channel field's key is FirstChannelField plus its distance from Used in the enum; RxFreq, two
// after Used, gives FirstChannelField + 2. A settings field's key is FirstSettingsField plus its
// distance from PowerOnText. TxFreq and ScanInfo sit after PowerOnText in the enum, so they are
// tested before that range check.
QString FieldName(const Difference &d, const Language &language) {
    const int f = static_cast<int>(d.field);
    if (d.field == Field::Band)
        return language.LoadText(SafeText::BandWord);
    if (d.field == Field::TxFreq)
        return language.LoadText(SafeText::TxFrequency);
    if (d.field == Field::ScanInfo) {
        if (d.scanByte == ScanByte::PriorityCh1)
            return language.LoadText(SafeText::PriorityChannel1);
        if (d.scanByte == ScanByte::PriorityCh2)
            return language.LoadText(SafeText::PriorityChannel2);
        // Other scan bytes are numbered from one: scanByte 3 is shown as 4.
        return language.LoadText(SafeText::ScanByteName).arg(d.scanByte + 1);
    }
    if (d.field >= Field::PowerOnText)
        return language.LoadText(SafeText::FirstSettingsField + f -
                                 static_cast<int>(Field::PowerOnText));
    return language.LoadText(SafeText::FirstChannelField + f - static_cast<int>(Field::Used));
}

QList<int> DifferingUnits(const MemoryImage &sent, const MemoryImage &held,
                          const TransferPlan &plan) {
    QList<int> units;
    for (int u = 0; u < TransferPlan::UnitCount; ++u) {
        // Units outside the main pass are skipped even when their bytes differ.
        if (plan.mark(u) != TransferPlan::Main)
            continue;
        const int address = u * MemoryImage::UnitSize;
        if (sent.bytes(address, MemoryImage::UnitSize) !=
            held.bytes(address, MemoryImage::UnitSize))
            units.append(u);
    }
    return units;
}

QStringList DescribeUnits(const MemoryImage &sent, const MemoryImage &held, const QList<int> &units,
                          const Language &language) {
    // Decode what was sent, and the same image with the differing units as the radio holds
    // them: every field that decodes differently is one the radio does not hold as sent.
    MemoryImage merged = sent;
    // merged is the sent image with each listed unit replaced by the radio's bytes, so any field
    // that decodes differently comes from those units.
    for (int u : units) {
        const int address = u * MemoryImage::UnitSize;
        merged.setBytes(address, held.bytes(address, MemoryImage::UnitSize));
    }
    const QList<Difference> fields = Differences(decoded(sent), decoded(merged));
    std::map<int, QStringList> channelFields; // by channel index
    bool settings = false, scan = false;
    std::set<int> channels;
    for (int u : units) {
        int channel = -1;
        const int address = u * MemoryImage::UnitSize;
        switch (regionOf(address, channel)) {
        case Region::Channel:
            channels.insert(channel);
            break;
        // The offset taken modulo 32 maps both halves to the same channels: byte InUseBitmap+33
        // with bit 2 set gives base 8 and channel 11. Bits whose channel would reach ChannelCount
        // are ignored.
        case Region::Bitmaps:
            // Each differing bit names its channel (bit n of a byte: channel 8k + n + 1).
            for (int i = 0; i < MemoryImage::UnitSize; ++i) {
                const int a = address + i;
                const int bits = sent.at(a) ^ held.at(a);
                const int base = ((a - ImageMap::InUseBitmap) % 32) * 8;
                for (int bit = 0; bit < 8; ++bit)
                    if ((bits >> bit) & 1 && base + bit + 1 < ChannelCount)
                        channels.insert(base + bit + 1);
            }
            break;
        // Settings and scan areas are named as a whole, never field by field.
        case Region::Settings:
            settings = true;
            break;
        case Region::Scan:
            scan = true;
            break;
        case Region::Other:
            break;
        }
    }
    // Only the fields the radio stores: not the transmit frequency they give, nor what a
    // channel whose use differs holds.
    for (const Difference &d : fields)
        if (d.area == Area::Channel && channels.count(d.channel) && d.field != Field::TxFreq &&
            d.oldValue.isValid() && d.newValue.isValid())
            channelFields[d.channel].append(FieldName(d, language));

    // Channels come out in ascending index from the std::set, each with its decoded field names if
    // any, followed by the settings and scan entries once each.
    QStringList out;
    for (int channel : channels) {
        // A Difference built only to get the place name.
        Difference place;
        place.area = Area::Channel;
        place.channel = channel;
        QString line = PlaceName(place, language);
        const auto it = channelFields.find(channel);
        if (it != channelFields.end())
            line += QStringLiteral(": ") + it->second.join(QStringLiteral(", "));
        out.append(line);
    }
    if (settings)
        out.append(language.LoadText(SafeText::FunctionSettings));
    if (scan)
        out.append(language.LoadText(SafeText::ScanSettings));
    return out;
}

} // namespace Compare
