#pragma once

#include "Bands.h"
#include "FreData.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <vector>

class Language;

// Channel lists in the CSV layout that radio programming tools and spreadsheets share:
// one row per memory channel, columns matched by their header names.
//
// Read() takes the file's bytes and the band the channels must fit, and returns one record
// per good row together with a report of every refused or changed row; it changes nothing.
// Write() gives the programmed memory channels in the same layout. Import plans (which
// channel each row goes into) are ChannelCsvImport's business.
namespace ChannelCsv {

// Files beyond these are not channel lists; they are refused at the line the limit falls on
// instead of being held in memory whole.
constexpr qsizetype MaxBytes = 16 * 1024 * 1024;
constexpr int MaxRows = 50000;

// Nominal watts the three power levels export as (Low, Mid, High). On import, watts go to
// the nearest level; half way between two levels gives the lower one.
constexpr double PowerWatts[3] = {1.0, 2.5, 5.0};

// What a report entry did to its row.
enum class Kind {
    Refused, // the row is not taken (or, at file level, nothing is)
    Changed, // the row is taken with a value changed to fit the radio
    Note     // taken as it is; something in the file was ignored
};

// Each reason is a language text (key in parentheses) with %1.. filled from the entry's
// arguments.
enum class Reason {
    EmptyFile,          // the file holds nothing but blanks and comments
    BinaryData,         // a NUL byte: not a text file
    TooLarge,           // %1 = limit in MB
    NoHeader,           // the first line does not name the columns
    NoFrequencyColumn,  //
    NoLocationColumn,   //
    UnclosedQuote,      // the rest of the file is one cell
    UnknownColumn,      // ignored
    DuplicateColumn,    // the later one is ignored
    NoRows,             // a header and nothing else
    TooManyRows,        // %1 = limit
    Missing,            // an empty cell where a value is needed
    NotANumber,         // %1 = cell
    OutOfBand,          // %1 = MHz, %2 = lower, %3 = upper limit
    Snapped,            // %1 = MHz given, %2 = MHz taken
    NotAMemoryChannel,  // %1 = location
    DuplicateLocation,  // %1 = location, %2 = line of the first
    NoEmptyChannel,     //
    UnknownValue,       // %1 = cell
    NotACtcssTone,      // %1 = cell
    NotADcsCode,        // %1 = cell
    UnsupportedMode,    // %1 = cell
    NameFitted,         // %1 = name given, %2 = name stored
    PriorityScan,       // "P" read as scanned
    PowerFitted,        // %1 = cell, %2 = watts of the level taken
    UnusedValueIgnored, // %1 = cell; a tone value the row's tone mode does not use
    OffsetIgnored,      // %1 = cell; a simplex row's offset that does not fit the radio
    KeptAsHeld          // %1 = MHz; a frequency of a row marked "as held" that a typed entry
                        // would refuse or move onto the raster
};

struct Entry {
    int line = 0;   // the file's line, counted from 1
    QString column; // header name of the cell, empty for the whole row or file
    Kind kind = Kind::Note;
    Reason reason = Reason::UnknownValue;
    QStringList args;
};

struct Row {
    int line = 0;
    // The Location cell: 1..199 for a memory channel; 0 when missing or not a number (the
    // import decides whether that matters). locationEntry explains why it is not 1..199.
    int location = 0;
    bool locationValid = false;
    Entry locationEntry;
    // A whole channel: New's default channel with every column of the row applied.
    FreData record;
};

struct ReadResult {
    // False when the file as a whole is refused (empty, binary, no header, ...); the report
    // then says why, and rows is empty.
    bool readable = false;
    std::vector<Row> rows;
    std::vector<Entry> report;
    int dataRows = 0; // rows after the header, refused ones included
};

ReadResult Read(QByteArrayView bytes, const BandLimits &limits);

// Every programmed memory channel (1..199), in channel order, with a header line; UTF-8,
// CRLF line ends. Talvora's own columns follow the shared ones. A channel holding a frequency
// that a typed entry in `limits` would not give (outside the band, off the raster) has
// AsHeldMarker in its Comment, and Read() takes that row's frequencies as they are (with a
// note), so that what was exported comes back; a row without the mark is checked as typed.
QByteArray Write(const ChannelTable &channels, const BandLimits &limits);
inline constexpr char AsHeldMarker[] = "as held";

// "line N: Column: text (row refused)" in the language of `language`.
QString Describe(const Language &language, const Entry &entry);
// The reason alone, with its arguments filled in.
QString ReasonText(const Language &language, const Entry &entry);

} // namespace ChannelCsv
