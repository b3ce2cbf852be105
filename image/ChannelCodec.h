#pragma once

#include "FreData.h"

#include <cstdint>

class MemoryImage;
class TransferPlan;
class ExportHook;

namespace ImageMap {
constexpr int VfoSlot = 0x1900;
constexpr int SlotSize = 32;
constexpr int InUseBitmap = 0x3240;
constexpr int ScanBitmap = 0x3260;
constexpr int PowerOnText = 0x3300;
constexpr int SettingsBytes = 0x3310;
constexpr int SettingsBlock = 0x3340;
constexpr int FlagsByte = 0x334E;
constexpr int ScanSettings = 0x3380;
constexpr int DealerBlock = 0x3D00;
constexpr int DealerBlockSize = 256;
constexpr int PasswordBlock = 0x3D40;
inline constexpr int SlotOffset(int chNo) {
    return chNo == 0 ? VfoSlot : (chNo - 1) * SlotSize;
}
} // namespace ImageMap

// ChNo = index, Used = 0, ScanAdd = 0; every other field keeps its value.
void ResetChannelNumbers(ChannelTable &table);

// Image to table. Records whose in-use bit is 0 keep their old field contents.
void DecodeChannels(const MemoryImage &image, ChannelTable &table);

// Table to a cleared image; marks the units it fills. The table is left as it is. Returns
// false when a value does not fit the slot (the image is then partly written).
bool EncodeChannels(const ChannelTable &table, MemoryImage &image, TransferPlan &plan,
                    ExportHook *hook = nullptr);

// Whether EncodeChannels writes every field of this programmed record into its slot as it
// stands: frequencies of eight BCD digits, each flag and choice within its bits, tones and
// lock within a byte, DCS codes within nine bits. Whatever a decode produces passes.
bool FitsChannelSlot(const FreData &record);

int CountUsedChannels(const ChannelTable &table);
bool IsNameChar(std::uint8_t byte);

// The channel New and paste-by-frequency create: the default channel at the given receive
// frequency, keeping ChNo and the reserved bytes of the record.
void SetDefaultChannel(FreData &record, double rxFreq);
