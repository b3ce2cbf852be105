#pragma once

#include "SetODealerInfo.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>
#include <array>
#include <cstdint>

namespace SetO {

// The 256 bytes at radio memory 0x3D00..0x3DFF; offsets are relative to the block start.
constexpr int DealerBase = 0x3D00;
constexpr int DealerSize = 256;
using DealerBlock = std::array<std::uint8_t, DealerSize>;

constexpr const char *ExpectedModel = "MZ-402T";

// Offsets and lengths of the fields.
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
} // namespace DealerField

// A text field: the bytes before the first 0x00 or 0xFF, one character each, trailing
// blanks removed.
QString DealerText(const DealerBlock &block, int offset, int length);
// The text from the field's start, the rest of the field 0x00. A character the radio's
// one-byte fields cannot hold becomes '?'; a longer text is cut to the field.
void PutDealerText(DealerBlock &block, int offset, int length, const QString &text);

QString McuVersionText(const DealerBlock &block);
QString FwVersionText(const DealerBlock &block);
QString ModelTextOf(const DealerBlock &block);

DealerInfo DecodeDealerBlock(const DealerBlock &block);
// Writes what the tool owns: the band code, the band-set bit (every other bit of the flag
// byte kept), the password and the four dealer fields. Nothing else is touched.
void EncodeDealerBlock(const DealerInfo &info, DealerBlock &block);

// The record before any read. Its production date is written as radios hold their dates
// (2024-06-15), so that the box shows one form of date before and after a read.
DealerInfo DealerDefaults(const QDate &today);

// "Talvora UHF" for the expected model, else the trimmed text itself.
QString ModelDisplayName(const QString &modelText);

// The band texts in band-code order.
const QStringList &BandTexts();

} // namespace SetO
