/*
 * Translates between a channel table and the channel area of a memory image. DecodeChannels reads
 * each record from its 32-byte slot and the in-use and scan bitmaps. EncodeChannels writes them
 * back into a cleared image, marks the filled units in the transfer plan and tells an optional
 * export hook what it wrote. Values are BCD frequencies, packed flag bytes, tone bytes and a
 * six-byte name. FitsChannelSlot tests in advance the same limits that make EncodeChannels fail.
 */
#include "ChannelCodec.h"

#include "ExportHook.h"
#include "MemoryImage.h"
#include "TextHelpers.h"
#include "TransferPlan.h"

#include <cmath>
#include <optional>

namespace {

// Bit n of a bitmap starting at base, least significant bit first; for example n = 10 reads bit 2
// of the byte at base + 1.
bool bitOf(const MemoryImage &image, int base, int n) {
    return (image.at(base + n / 8) >> (n % 8)) & 1;
}

// Eight BCD digits, most significant pair first; nullopt when a nibble is not a digit.
std::optional<std::int64_t> decodeBcd(const MemoryImage &image, int offset) {
    // Bytes 0x14 0x55 0x00 0x00 give 14, 1455, 145500, then 14550000, which is 145.5 MHz once
    // divided by 100000.
    std::int64_t value = 0;
    for (int k = 0; k < 4; ++k) {
        const std::uint8_t b = image.at(offset + k);
        const int hi = b >> 4, lo = b & 0x0F;
        if (hi > 9 || lo > 9)
            return std::nullopt;
        value = value * 100 + hi * 10 + lo;
    }
    return value;
}

// MHz with 10 Hz resolution as eight BCD digits; refuses what eight digits cannot hold.
bool encodeBcd(double mhz, MemoryImage &image, int offset) {
    if (!std::isfinite(mhz))
        return false;
    // 145.5 MHz scales to 14550000; the loop then writes the pairs 00, 00, 55, 14 from the last
    // byte back to the first. The highest accepted value is 99999999, that is 999.99999 MHz.
    const double scaled = std::round(mhz * 100000.0);
    if (scaled < 0 || scaled > 99999999.0)
        return false;
    auto v = static_cast<std::int64_t>(scaled);
    for (int k = 3; k >= 0; --k) {
        const int pair = static_cast<int>(v % 100);
        v /= 100;
        image.set(offset + k, static_cast<std::uint8_t>((pair / 10) << 4 | (pair % 10)));
    }
    return true;
}

bool fitsByte(int v) {
    return v >= 0 && v <= 255;
}

// The encodeBcd range test without writing anything.
bool fitsBcd(double mhz) {
    if (!std::isfinite(mhz))
        return false;
    const double scaled = std::round(mhz * 100000.0);
    return scaled >= 0 && scaled <= 99999999.0;
}

bool within(int v, int highest) {
    return v >= 0 && v <= highest;
}

} // namespace

// Decoding ends a name at the first byte outside this set, so the 0x20 or 0x00 padding written by
// EncodeChannels ends it.
bool IsNameChar(std::uint8_t b) {
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || b == '-';
}

void ResetChannelNumbers(ChannelTable &table) {
    for (int i = 0; i < ChannelCount; ++i) {
        table[i].ChNo = static_cast<std::int16_t>(i);
        table[i].Used = 0;
        table[i].ScanAdd = 0;
    }
}

void DecodeChannels(const MemoryImage &image, ChannelTable &table) {
    // After the reset, record i has ChNo i. Record 0 is read from the VFO slot and always counts
    // as in use, with scan on; record i reads slot (i - 1) * 32 and bit i - 1 of both bitmaps.
    ResetChannelNumbers(table);
    for (int i = 0; i < ChannelCount; ++i) {
        FreData rec = table[i];
        int slot;
        if (rec.ChNo == 0) {
            slot = ImageMap::VfoSlot;
            rec.Used = 1;
            rec.ScanAdd = 1;
        } else {
            const int n = rec.ChNo - 1;
            slot = n * ImageMap::SlotSize;
            rec.Used = bitOf(image, ImageMap::InUseBitmap, n);
            rec.ScanAdd = bitOf(image, ImageMap::ScanBitmap, n);
        }
        if (rec.Used != 1) {
            table[i] = rec;
            continue;
        }
        const auto rx = decodeBcd(image, slot);
        if (!rx) {
            rec.Used = 0; // an erased or garbled slot counts as empty
            table[i] = rec;
            continue;
        }
        rec.RxFreq = static_cast<double>(*rx) / 100000.0;
        const auto off = decodeBcd(image, slot + 4);
        // A bad offset reads as 0 but keeps the channel; only a bad receive frequency empties it.
        rec.Offset = off ? static_cast<double>(*off) / 100000.0 : 0.0;

        // Byte 8 of the slot is neither read here nor written by EncodeChannels.
        const std::uint8_t b9 = image.at(slot + 9);
        rec.Bandwidth = b9 & 3;
        rec.ShiftDir = (b9 >> 2) & 3;
        rec.Power = (b9 >> 4) & 3;
        rec.TxBan = (b9 >> 6) & 1;
        rec.Reverse = (b9 >> 7) & 1;
        const std::uint8_t b10 = image.at(slot + 10);
        rec.TxDcsInv = b10 & 1;
        rec.TxDcsHigh = (b10 >> 1) & 1;
        rec.RxDcsInv = (b10 >> 2) & 1;
        rec.RxDcsHigh = (b10 >> 3) & 1;
        rec.SqlCon = (b10 >> 4) & 1;
        rec.Net = (b10 >> 5) & 1;
        const std::uint8_t b11 = image.at(slot + 11);
        rec.TxToneType = b11 & 3;
        rec.RxToneType = (b11 >> 2) & 3;
        rec.TxCtcss = image.at(slot + 12);
        rec.RxCtcss = image.at(slot + 13);
        // A high bit of 1 with a low byte of 0x2C gives 256 + 44 = 300.
        rec.TxDcs = static_cast<std::int16_t>(rec.TxDcsHigh * 256 + image.at(slot + 14));
        rec.RxDcs = static_cast<std::int16_t>(rec.RxDcsHigh * 256 + image.at(slot + 15));
        rec.BusyLock = image.at(slot + 16);

        QString name;
        for (int k = 0; k < 6; ++k) {
            const std::uint8_t c = image.at(slot + 17 + k);
            if (!IsNameChar(c))
                break;
            name += QLatin1Char(static_cast<char>(c));
        }
        rec.ChName.setText(name);
        table[i] = rec;
    }
}

bool EncodeChannels(const ChannelTable &table, MemoryImage &image, TransferPlan &plan,
                    ExportHook *hook) {
    // The hook is consulted only when one is given and it asks for channels.
    const bool exporting = hook && hook->wantsChannels();
    // The 64 bytes from the in-use bitmap also cover the scan bitmap 0x20 bytes further on; 199
    // channels need 25 bytes in each.
    plan.MarkUnits(ImageMap::InUseBitmap, 64, TransferPlan::Main);
    if (exporting)
        hook->markBlock(ImageMap::InUseBitmap, 64);

    for (int i = 0; i < ChannelCount; ++i) {
        const FreData &rec = table[i];
        int slot;
        if (rec.ChNo == 0) {
            slot = ImageMap::VfoSlot;
            plan.MarkUnits(slot, ImageMap::SlotSize, TransferPlan::Main);
        } else {
            // This also rejects negative numbers, since 0 took the VFO branch.
            if (rec.ChNo < 1 || rec.ChNo > 199)
                return false;
            const int n = rec.ChNo - 1;
            slot = n * ImageMap::SlotSize;
            if (rec.Used != 0 && rec.Used != 1)
                return false;
            const int bit = 1 << (n % 8);
            if (rec.Used == 1) {
                // The bits are ORed onto the image, so the image must start cleared, or bits of
                // unused channels survive.
                image.set(ImageMap::InUseBitmap + n / 8,
                          static_cast<std::uint8_t>(image.at(ImageMap::InUseBitmap + n / 8) | bit));
                if (rec.ScanAdd & 1)
                    image.set(
                        ImageMap::ScanBitmap + n / 8,
                        static_cast<std::uint8_t>(image.at(ImageMap::ScanBitmap + n / 8) | bit));
                plan.MarkUnits(slot, ImageMap::SlotSize, TransferPlan::Main);
                // The hook sees only in-use memory channels; the VFO slot goes into the plan but
                // is neither given to markBlock nor listed.
                if (exporting) {
                    hook->markBlock(slot, ImageMap::SlotSize);
                    hook->addChannelRow(rec);
                }
            }
        }
        // An unused memory channel leaves its slot as it was, which is zero in a cleared image.
        if (rec.Used == 0)
            continue;

        if (!encodeBcd(rec.RxFreq, image, slot) || !encodeBcd(rec.Offset, image, slot + 4))
            return false;
        const int b9 =
            rec.Bandwidth + rec.ShiftDir * 4 + rec.Power * 16 + rec.TxBan * 64 + rec.Reverse * 128;
        if (rec.TxDcs < 0 || rec.RxDcs < 0)
            return false;
        // The ninth bit of each DCS code goes with the flags; the record's own high-bit fields
        // are what the last decode found and are not consulted.
        const int txDcsHigh = rec.TxDcs / 256;
        // TxDcs 300 gives a high bit of 1 in bit 1 of byte 10 and a low byte of 44 in byte 14.
        const int rxDcsHigh = rec.RxDcs / 256;
        const int b10 = rec.TxDcsInv + txDcsHigh * 2 + rec.RxDcsInv * 4 + rxDcsHigh * 8 +
                        rec.SqlCon * 16 + rec.Net * 32;
        const int b11 = rec.TxToneType + rec.RxToneType * 4;
        const int bytes[] = {
            b9, b10, b11, rec.TxCtcss, rec.RxCtcss, rec.TxDcs % 256, rec.RxDcs % 256, rec.BusyLock};
        for (int k = 0; k < 8; ++k) {
            // Only each assembled byte is checked against 0..255; FitsChannelSlot is the test that
            // checks each field within its own bits.
            if (!fitsByte(bytes[k]))
                return false;
            image.set(slot + 9 + k, static_cast<std::uint8_t>(bytes[k]));
        }
        const QByteArray name = TrimmedBytes(rec.ChName.rawBytes());
        for (int k = 0; k < 6; ++k) {
            std::uint8_t c = 0x00;
            if (!name.isEmpty())
                c = k < name.size() ? static_cast<std::uint8_t>(name[k]) : 0x20;
            image.set(slot + 17 + k, c);
        }
    }
    return true;
}

// ChNo, Used, ScanAdd and the name are not checked here.
bool FitsChannelSlot(const FreData &r) {
    if (!fitsBcd(r.RxFreq) || !fitsBcd(r.Offset))
        return false;
    for (int twoBits : {r.Bandwidth, r.ShiftDir, r.Power, r.TxToneType, r.RxToneType})
        if (!within(twoBits, 3))
            return false;
    for (int flag : {r.TxBan, r.Reverse, r.TxDcsInv, r.RxDcsInv, r.SqlCon, r.Net})
        if (!within(flag, 1))
            return false;
    for (int byte : {r.TxCtcss, r.RxCtcss, r.BusyLock})
        if (!fitsByte(byte))
            return false;
    return within(r.TxDcs, 511) && within(r.RxDcs, 511);
}

// The VFO record, ChNo 0, is never counted.
int CountUsedChannels(const ChannelTable &table) {
    int n = 0;
    for (const auto &r : table)
        n += (r.ChNo != 0 && r.Used == 1);
    return n;
}

// RxDcsHigh, TxDcsHigh and Reserved keep their values along with ChNo; encoding derives the DCS
// high bits from the codes anyway.
void SetDefaultChannel(FreData &r, double rxFreq) {
    r.Used = 1;
    r.ScanAdd = 1;
    r.RxFreq = rxFreq;
    r.Offset = 0;
    r.Bandwidth = 2;
    r.ShiftDir = 0;
    r.Power = 2;
    r.TxBan = 0;
    r.Reverse = 0;
    r.RxDcsInv = 0;
    r.TxDcsInv = 0;
    r.SqlCon = 0;
    r.Net = 0;
    r.TxToneType = 0;
    r.RxToneType = 0;
    r.TxCtcss = 9;
    r.RxCtcss = 9;
    r.TxDcs = 19;
    r.RxDcs = 19;
    r.BusyLock = 0;
    r.ChName.setText(QString());
}
