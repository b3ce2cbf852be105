#pragma once

#include "ChannelField.h"
#include "FreData.h"
#include "OptionData.h"

#include <cstddef>
#include <optional>
#include <vector>

// What one edit did to the data, as values: every record it changed with its whole contents
// before and after, the settings before and after when they changed, and the band code.
// Only what changed is kept, so a change of one cell costs two records whatever the table
// holds. Applying the "before" side restores the data byte for byte.
class DataChange {
public:
    // Who made the change; the window names its undo steps after it.
    enum class Kind {
        CellEdit,
        Cut,
        Paste,
        Delete,
        DeleteCloseGap,
        Insert,
        MoveUp,
        MoveDown,
        Sort,
        BulkEdit,
        Options,
        ScanSettings,
        Band,
        New,
        Initialise,
        Read,
        Import,
    };

    struct Record {
        int index = 0;
        FreData before;
        FreData after;
    };
    struct Settings {
        OptionData before;
        OptionData after;
    };
    struct Band {
        int before = 0;
        int after = 0;
    };

    Kind kind = Kind::CellEdit;
    std::vector<Record> records; // in the order they were first changed
    std::optional<Settings> option;
    std::optional<Band> band;
    // The field a single-field edit changed, so that the step can be named after it; none for
    // anything else.
    std::optional<ChannelField> field = std::nullopt;

    bool isEmpty() const { return records.empty() && !option && !band; }
    explicit operator bool() const { return !isEmpty(); }

    // Appends `later` (made after this one): a record or setting changed twice keeps its
    // first "before" and its last "after".
    void Merge(const DataChange &later);
    // Drops the records and settings whose before and after are the same bytes.
    void DropUnchanged();
    const Record *recordAt(int index) const;
    // Lowest and highest channel-table index changed; -1 when no record changed.
    int firstIndex() const;
    int lastIndex() const;
    // The memory the change keeps, for the history's accounting.
    std::size_t byteSize() const;
};

// Whole-record comparisons by value bits: a frequency that is not a number equals itself, and
// 0.0 differs from -0.0, as the bytes of a data file do.
bool SameRecord(const FreData &a, const FreData &b);
bool SameOption(const OptionData &a, const OptionData &b);
