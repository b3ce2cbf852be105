/*
 * The radio-wide settings record that SettingsCodec maps onto the image. The int16 fields become
 * single bytes or single flag bits there, ScanInfo becomes nine bytes at ImageMap::ScanSettings,
 * and Reserved is never written to the image.
 */
#pragma once

#include "FixedText.h"

#include <array>
#include <cstdint>

// Indexes into OptionData::ScanInfo that other code names.
namespace ScanByte {
// Both priority bytes hold a zero-based memory channel number; CheckChannelRefs looks them up as
// table record value + 1 and replaces ones that are not in use.
constexpr int PriorityCh1 = 2;
constexpr int PriorityCh2 = 3;
} // namespace ScanByte

// The radio-wide settings. Field order is the data-file order.
struct OptionData {
    FixedText<6> PowerOnText;
    std::int16_t SpareOption = 0;
    std::int16_t WorkChannel = 0;
    std::int16_t VfoMemA = 0;
    std::int16_t StepIndex = 0;
    std::int16_t KeyBeep = 0;
    std::int16_t TotIndex = 0;
    std::int16_t MicGain = 0;
    std::int16_t AutoPowerOff = 0;
    std::int16_t SquelchLevel = 0;
    std::int16_t SpeakerVolume = 0;
    std::int16_t ScanMode = 0;
    std::int16_t DisplayMode = 0;
    std::int16_t PowerOnMode = 0;
    std::int16_t TailElimMode = 0;
    std::int16_t TailElimFreq = 0;
    std::int16_t VfoMemB = 0;
    std::int16_t SqlKeyFunction = 0;
    std::int16_t ChannelMenuLock = 0;
    std::int16_t RealTimeSave = 0;
    std::int16_t InitAllowed = 0;
    std::int16_t FunctionLock = 0;
    std::array<std::uint8_t, 9> ScanInfo{};
    std::array<std::uint8_t, 91> Reserved{};

    bool operator==(const OptionData &) const = default;
};
