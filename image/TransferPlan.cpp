/*
 * Records which 16-byte units of the image a byte range touches, and counts the units that carry a
 * given mark.
 */
#include "TransferPlan.h"

void TransferPlan::MarkUnits(int start, int length, std::uint8_t mark) {
    if (length <= 0)
        return;
    // Start 20 and length 20 cover bytes 20 to 39, which are units 1 to 2.
    const int first = start / 16;
    const int last = (start + length - 1) / 16;
    for (int u = first; u <= last; ++u)
        setMark(u, mark);
}

int TransferPlan::count(std::uint8_t mark) const {
    int n = 0;
    for (auto m : m_marks)
        n += (m == mark);
    return n;
}
