/*
 * Merges, prunes and queries the values one edit changed. Merge folds a later change into an
 * earlier one, keeping the first before and the last after of each record and setting.
 * DropUnchanged then removes entries that came back to where they started, comparing frequencies
 * by their bits.
 */
#include "DataChange.h"

#include <algorithm>
#include <cstring>

namespace {
// memcmp compares value bits: a NaN matches an identical NaN, and 0.0 differs from -0.0.
bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

bool SameRecord(const FreData &a, const FreData &b) {
    if (!sameBits(a.RxFreq, b.RxFreq) || !sameBits(a.Offset, b.Offset))
        return false;
    // Once the frequencies' bits match, they are zeroed in copies so that the remaining comparison
    // judges only the other fields.
    FreData x = a, y = b;
    x.RxFreq = y.RxFreq = 0.0;
    x.Offset = y.Offset = 0.0;
    return x == y;
}

bool SameOption(const OptionData &a, const OptionData &b) {
    return a == b;
}

void DataChange::Merge(const DataChange &later) {
    // A linear search by index; a new index is appended, which keeps first-change order.
    for (const Record &r : later.records) {
        auto it = std::find_if(records.begin(), records.end(),
                               [&](const Record &own) { return own.index == r.index; });
        if (it == records.end())
            records.push_back(r);
        else
            it->after = r.after;
    }
    if (later.option) {
        if (option)
            option->after = later.option->after;
        else
            option = later.option;
    }
    if (later.band) {
        if (band)
            band->after = later.band->after;
        else
            band = later.band;
    }
}

// A cell edited and then edited back leaves a record whose before equals its after, and it is
// dropped; a change left with nothing is empty.
void DataChange::DropUnchanged() {
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [](const Record &r) { return SameRecord(r.before, r.after); }),
                  records.end());
    if (option && SameOption(option->before, option->after))
        option.reset();
    if (band && band->before == band->after)
        band.reset();
}

// The pointer points into records and stays valid only until records changes.
const DataChange::Record *DataChange::recordAt(int index) const {
    for (const Record &r : records)
        if (r.index == index)
            return &r;
    return nullptr;
}

int DataChange::firstIndex() const {
    int first = -1;
    for (const Record &r : records)
        if (first < 0 || r.index < first)
            first = r.index;
    return first;
}

int DataChange::lastIndex() const {
    int last = -1;
    for (const Record &r : records)
        last = std::max(last, r.index);
    return last;
}

std::size_t DataChange::byteSize() const {
    // Counts reserved capacity, not just the records held.
    return sizeof(DataChange) + records.capacity() * sizeof(Record);
}
