#pragma once

#include "ChannelCodec.h"
#include "DealerInfo.h"

#include <QDate>
#include <array>
#include <cstdint>

class MemoryImage;

// The dealer block, ImageMap::DealerBlock .. +DealerBlockSize, as both programs, the
// command-line tool and the simulated radio see it; offsets are relative to the block start.
using DealerBlock = std::array<std::uint8_t, ImageMap::DealerBlockSize>;

constexpr const char *ExpectedModel = "MZ-402T";

namespace DealerField {
constexpr int Model = 0x00, ModelLength = 7;
constexpr int Mcu = 0x07, McuLength = 4;
constexpr int FwMajor = 0x0B;
constexpr int FwMinor = 0x0C;
constexpr int Band = 0x0D;
constexpr int Flags = 0x0E; // bit 0 factory mode, bit 1 band set
constexpr int Area = 0x19, AreaLength = 4;
constexpr int Serial = 0x20;
constexpr int ProductDate = 0x30;
constexpr int Manufacture = 0x40, ManufactureLength = 8;
constexpr int User = 0x48, UserLength = 4;
constexpr int Password = 0x4C, PasswordLength = 4;
constexpr int MaintainDate = 0x50;
constexpr int Dealer = 0x60;
constexpr int StockDate = 0x70;
constexpr int SellDate = 0x80;
constexpr int Seller = 0x90;
constexpr int Description = 0xA0, DescriptionLength = 96;
constexpr int TextLength = 16;

constexpr int FactoryModeBit = 0x01;
constexpr int BandSetBit = 0x02;
} // namespace DealerField

DealerBlock DealerBlockOf(const MemoryImage &image);

// A field's bytes before the first 0x00 or 0xFF, one character each.
QString DealerFieldText(const DealerBlock &block, int offset, int length);
// The text from the field's start, the rest of the field 0x00. A character the radio's
// one-byte fields cannot hold becomes '?'; a longer text is cut to the field.
void PutDealerText(DealerBlock &block, int offset, int length, const QString &text);
// "0105" is shown as "01.05"; digits of another length as they are.
QString McuVersionText(const QString &digits);
QString FwVersionText(const DealerBlock &block);

// The record with every field; the model, the MCU version and the area code are read by
// `shortText`, the other texts by `text`.
using DealerTextReader = QString (*)(const DealerBlock &, int offset, int length);
DealerInfo DecodeDealerFields(const DealerBlock &block, DealerTextReader shortText,
                              DealerTextReader text);

// The programming application's record: fixed-length texts as the radio's bytes give them.
DealerInfo DecodeDealerBlock(const MemoryImage &image);
DealerInfo DealerDefaults(const QDate &today);
