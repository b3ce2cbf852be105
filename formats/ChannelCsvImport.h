#pragma once

#include "ChannelCsv.h"
#include "FreData.h"

#include <optional>
#include <vector>

class ChannelTableEditor;

// A channel list taken into the data, as the window and the command-line tool both do it:
// ReadFile, then Build a plan (which changes nothing), then Apply it through the data's editor
// in one step (the window's undo history keeps that step).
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

// The file at `path` read as a channel list; nothing when it is not a regular file or cannot
// be opened (a named pipe chosen by mistake would wait for data that never come). A file
// over the reader's limit is read far enough for the reader to refuse it.
std::optional<ChannelCsv::ReadResult> ReadFile(const QString &path, const BandLimits &limits);

// Makes the plan's changes through `editor` as one change of kind Import; the settings'
// channel references follow once every channel is in place. Returns whether anything changed
// (a plan without changes changes nothing, not even the references).
bool Apply(ChannelTableEditor &editor, const Plan &plan);

// The channel table alone as Apply leaves it, for checks without a document.
ChannelTable Applied(const ChannelTable &current, const Plan &plan);

} // namespace ChannelCsvImport
