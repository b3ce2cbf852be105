#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>

// The program's copy of the radio's programmable memory. It is only a transfer buffer:
// cleared before every read, rebuilt from the records before every write.
class MemoryImage {
public:
    static constexpr int Size = 16384;
    static constexpr int UnitSize = 16;
    static constexpr int UnitCount = Size / UnitSize;

    MemoryImage() { clear(); }

    void clear() { m_bytes.fill(0x00); }
    void fill(std::uint8_t value) { m_bytes.fill(value); }

    static constexpr bool inRange(int offset) { return offset >= 0 && offset < Size; }

    // Out-of-range reads give 0 and out-of-range writes are refused, so no caller can ever
    // touch memory outside the image, whatever a frame or a file claims.
    std::uint8_t at(int offset) const { return inRange(offset) ? m_bytes[offset] : 0; }
    bool set(int offset, std::uint8_t value) {
        if (!inRange(offset))
            return false;
        m_bytes[offset] = value;
        return true;
    }

    QByteArray bytes(int offset, int length) const;
    bool setBytes(int offset, const QByteArray &data);

    QByteArray toByteArray() const { return bytes(0, Size); }
    bool fromByteArray(const QByteArray &data);

    const std::array<std::uint8_t, Size> &raw() const { return m_bytes; }

    bool operator==(const MemoryImage &) const = default;

private:
    std::array<std::uint8_t, Size> m_bytes;
};
