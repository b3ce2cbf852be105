/*
 * Maps the settings record onto three image areas: the power-on text with the byte settings near
 * it, the main settings block with its flag byte, and the scan bytes. Two tables drive both
 * directions, so a field's place is defined only once. Encoding validates as it writes and marks
 * the plan and hook only once every value has fit. The remaining helpers reset settings to
 * defaults and point channel references at channels in use.
 */
#include "SettingsCodec.h"

#include "ChannelCodec.h"
#include "ExportHook.h"
#include "MemoryImage.h"
#include "TextHelpers.h"
#include "TransferPlan.h"

namespace {

// Rows 2-16 of the settings record with their image bytes.
struct ByteField {
    std::int16_t OptionData::*field;
    int offset;
};
// The offsets are not in record order; MicGain lies at 0x334A, between SpeakerVolume's area and
// the tail-elimination bytes. Table order is record order, not image order.
constexpr ByteField byteFields[] = {
    {&OptionData::SpareOption, 0x3310},  {&OptionData::WorkChannel, 0x3311},
    {&OptionData::VfoMemA, 0x3312},      {&OptionData::StepIndex, 0x3340},
    {&OptionData::KeyBeep, 0x3341},      {&OptionData::TotIndex, 0x3342},
    {&OptionData::MicGain, 0x334A},      {&OptionData::AutoPowerOff, 0x3343},
    {&OptionData::SquelchLevel, 0x3344}, {&OptionData::SpeakerVolume, 0x3345},
    {&OptionData::ScanMode, 0x3346},     {&OptionData::DisplayMode, 0x3348},
    {&OptionData::PowerOnMode, 0x3349},  {&OptionData::TailElimMode, 0x334C},
    {&OptionData::TailElimFreq, 0x334D},
};

struct FlagField {
    std::int16_t OptionData::*field;
    int bit;
};
// Bits 5 and 7 of the flag byte belong to no field; encoding writes them as 0.
constexpr FlagField flagFields[] = {
    {&OptionData::VfoMemB, 0},         {&OptionData::SqlKeyFunction, 1},
    {&OptionData::ChannelMenuLock, 2}, {&OptionData::RealTimeSave, 3},
    {&OptionData::InitAllowed, 4},     {&OptionData::FunctionLock, 6},
};

} // namespace

void DecodeSettings(const MemoryImage &image, OptionData &o) {
    QString text;
    for (int k = 0; k < 6; ++k) {
        const std::uint8_t b = image.at(ImageMap::PowerOnText + k);
        if (!IsNameChar(b))
            break;
        text += QChar(b);
    }
    // At most six name characters are taken, stopping at the first byte outside IsNameChar.
    o.PowerOnText.setText(TrimText(text));
    for (const auto &f : byteFields)
        o.*f.field = image.at(f.offset);
    const std::uint8_t flags = image.at(ImageMap::FlagsByte);
    for (const auto &f : flagFields)
        o.*f.field = (flags >> f.bit) & 1;
    for (int k = 0; k < 9; ++k)
        o.ScanInfo[k] = image.at(ImageMap::ScanSettings + k);
}

bool EncodeSettings(const OptionData &o, MemoryImage &image, TransferPlan &plan, ExportHook *hook) {
    const QByteArray text = TrimmedBytes(o.PowerOnText.rawBytes());
    for (int k = 0; k < 6; ++k)
        image.set(ImageMap::PowerOnText + k,
                  k < text.size() ? static_cast<std::uint8_t>(text[k]) : 0x00);
    for (const auto &f : byteFields) {
        const int v = o.*f.field;
        // Returning false here or below leaves the bytes already written in the image, and nothing
        // marked.
        if (v < 0 || v > 255)
            return false;
        image.set(f.offset, static_cast<std::uint8_t>(v));
    }
    int flags = 0;
    for (const auto &f : flagFields) {
        const int v = o.*f.field;
        if (v < 0 || v > 1)
            return false;
        flags |= v << f.bit;
    }
    image.set(ImageMap::FlagsByte, static_cast<std::uint8_t>(flags));
    for (int k = 0; k < 9; ++k)
        image.set(ImageMap::ScanSettings + k, o.ScanInfo[k]);

    // The 32 bytes from 0x3300 cover the text and the bytes at 0x3310; the 16 bytes from 0x3340
    // include the flag byte at 0x334E; the 16 bytes from 0x3380 cover the nine scan bytes.
    plan.MarkUnits(ImageMap::PowerOnText, 32, TransferPlan::Main);
    plan.MarkUnits(ImageMap::SettingsBlock, 16, TransferPlan::Main);
    plan.MarkUnits(ImageMap::ScanSettings, 16, TransferPlan::Main);
    if (hook && hook->wantsSettings()) {
        hook->markBlock(ImageMap::PowerOnText, 32);
        hook->markBlock(ImageMap::SettingsBlock, 16);
        hook->markBlock(ImageMap::ScanSettings, 16);
    }
    return true;
}

void SetOptionDefaults(OptionData &o) {
    // Squelch level and Reserved survive the reset; every other field takes its default.
    const std::int16_t squelch = o.SquelchLevel;
    const auto reserved = o.Reserved;
    o = OptionData{};
    o.PowerOnText.setText(QString());
    o.StepIndex = 1;
    o.SpeakerVolume = 1;
    o.SquelchLevel = squelch;
    o.Reserved = reserved;
}

void CheckChannelRefs(const ChannelTable &table, OptionData &o) {
    auto fix = [&table](int v) {
        // v is zero-based, so record v + 1 is checked, which relies on table index equal to ChNo.
        // For example, 255 gives 256, beyond the table, and is replaced. A v of -1 points at the
        // VFO record and is kept when that record is in use.
        int n = v + 1;
        if (n >= 0 && n < ChannelCount && table[n].Used == 1)
            return v;
        // The replacement is the first in-use memory channel's ChNo minus 1; with none in use it
        // is 0, meaning channel 1.
        n = 1;
        for (const auto &r : table) {
            if (r.ChNo != 0 && r.Used == 1) {
                n = r.ChNo;
                break;
            }
        }
        return n - 1;
    };
    o.WorkChannel = static_cast<std::int16_t>(fix(o.WorkChannel));
    o.ScanInfo[ScanByte::PriorityCh1] =
        static_cast<std::uint8_t>(fix(o.ScanInfo[ScanByte::PriorityCh1]));
    o.ScanInfo[ScanByte::PriorityCh2] =
        static_cast<std::uint8_t>(fix(o.ScanInfo[ScanByte::PriorityCh2]));
}
