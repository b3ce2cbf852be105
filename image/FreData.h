#pragma once

#include "FixedText.h"

#include <array>
#include <cstdint>

// One channel record. Index 0 of the channel table is the VFO, 1..199 the memory channels.
// Field order is the data-file order.
struct FreData {
    std::int16_t ChNo = 0;
    std::int16_t Used = 0;
    std::int16_t ScanAdd = 0;
    double RxFreq = 0.0;
    double Offset = 0.0;
    std::int16_t Bandwidth = 0;
    std::int16_t ShiftDir = 0;
    std::int16_t Power = 0;
    std::int16_t TxBan = 0;
    std::int16_t Reverse = 0;
    std::int16_t RxDcsInv = 0;
    std::int16_t RxDcsHigh = 0;
    std::int16_t TxDcsInv = 0;
    std::int16_t TxDcsHigh = 0;
    std::int16_t SqlCon = 0;
    std::int16_t Net = 0;
    std::int16_t TxToneType = 0;
    std::int16_t RxToneType = 0;
    std::int16_t TxCtcss = 0;
    std::int16_t RxCtcss = 0;
    std::int16_t TxDcs = 0;
    std::int16_t RxDcs = 0;
    std::int16_t BusyLock = 0;
    FixedText<6> ChName;
    std::array<std::uint8_t, 32> Reserved{};

    bool operator==(const FreData &) const = default;
};

constexpr int ChannelCount = 200; // VFO + 199 memory channels
using ChannelTable = std::array<FreData, ChannelCount>;
