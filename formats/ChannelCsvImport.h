#pragma once

#include "ChannelCsv.h"
#include "FreData.h"

#include <vector>

// Where the rows of a read channel list go, as a set of channel changes the caller applies
// through its edit path in one step. Building the plan changes nothing.
namespace ChannelCsvImport {

enum class Mode {
    Replace, // the rows are the new channel list; every other memory channel is emptied
    Merge,   // each row goes into the channel its Location names; the others stay
    Append   // the rows fill the empty channels in channel order; Locations do not matter
};

struct Change {
    int index = 0;
    FreData before;
    FreData after;
};

struct Plan {
    bool readable = false;
    std::vector<Change> changes; // channels that differ, in channel order
    // The reader's entries and the plan's own (Location problems, duplicates, no room), by
    // line.
    std::vector<ChannelCsv::Entry> report;
    int rows = 0;    // data rows of the file
    int taken = 0;   // rows that went into a channel
    int refused = 0; // rows that did not
    int changed = 0; // taken rows with a value changed to fit
};

// A row takes over its channel's channel number, reserved bytes and DCS work fields, so that
// a list exported from a file and imported into it gives the file back byte for byte.
Plan Build(const ChannelTable &current, const ChannelCsv::ReadResult &read, Mode mode);

// The table with the plan's changes made (what applying the plan gives).
ChannelTable Applied(const ChannelTable &current, const Plan &plan);

} // namespace ChannelCsvImport
