#pragma once

#include <array>
#include <cstdint>

// One mark per 16-byte unit of the memory image: 0 = not transferred, 1 = main pass,
// 2 = preliminary pass. The write encoders mark what they fill; the production export
// uses a second plan of the same shape as its block map.
class TransferPlan {
public:
    static constexpr int UnitCount = 1024;
    enum Mark : std::uint8_t { None = 0, Main = 1, Preliminary = 2 };

    TransferPlan() { clear(); }
    void clear() { m_marks.fill(None); }

    // Marks every unit from start div 16 to (start + length - 1) div 16; units outside the
    // image are ignored.
    void MarkUnits(int start, int length, std::uint8_t mark);

    std::uint8_t mark(int unit) const {
        return unit >= 0 && unit < UnitCount ? m_marks[unit] : std::uint8_t(None);
    }
    void setMark(int unit, std::uint8_t mark) {
        if (unit >= 0 && unit < UnitCount)
            m_marks[unit] = mark;
    }
    int count(std::uint8_t mark) const;

    bool operator==(const TransferPlan &) const = default;

private:
    std::array<std::uint8_t, UnitCount> m_marks;
};
