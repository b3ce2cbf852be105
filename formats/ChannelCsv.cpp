/*
 * Reads and writes channel lists as CSV in the column layout other radio tools use, plus extra
 * columns for settings they have no column for. Read() checks size and binary content, finds the
 * header line, picks ',' or ';' from it, maps header names onto columns, then hands each record
 * from Tokenizer to a RowReader, which yields either a channel or one refusal entry. Write() emits
 * every column for each used channel and marks with the as-held marker any frequency a typed entry
 * would not reproduce, so that reading the file back restores it. ReasonText() and Describe() turn
 * report entries into language-file text.
 */
#include "ChannelCsv.h"

#include "ChannelCodec.h"
#include "Language.h"
#include "TextHelpers.h"

#include <QHash>
#include <QLocale>
#include <array>
#include <cmath>
#include <optional>

namespace ChannelCsv {
namespace {

// Text keys of the report. The reasons follow the Reason enum in order.
constexpr int KeyLine = 6216;
constexpr int KeyRowRefused = 6211;
constexpr int KeyChanged = 6212;
// A reason's text key is this plus the Reason value, so the enum's order must match the language
// file's keys.
constexpr int KeyFirstReason = 6220;
// Reasons added after the first range have their own keys.
constexpr int KeyKeptAsHeld = 6870;

// The columns other tools write, in their order, then Talvora's own: the settings that
// have no column there (named after the grid's English headers) and the transmit frequency
// of a channel that may not transmit (Duplex "off" says nothing about its shift).
enum Col {
    // The values double as indices into ColumnNames and the per-row column map, so this order and
    // the names array must stay in step.
    Location,
    Name,
    Frequency,
    Duplex,
    Offset,
    Tone,
    RToneFreq,
    CToneFreq,
    DtcsCode,
    DtcsPolarity,
    RxDtcsCode,
    CrossMode,
    Mode,
    TStep,
    Skip,
    Power,
    Comment,
    Urcall,
    Rpt1call,
    Rpt2call,
    Dvcode,
    BusyLock,
    Reverse,
    Talkaround,
    SqlMode,
    TxFreq,
    ColumnCount
};

// Header cells are matched case-insensitively against these names, and Write() emits the header in
// this order.
const std::array<const char *, ColumnCount> ColumnNames = {
    "Location",  "Name",     "Frequency",    "Duplex",     "Offset",    "Tone",     "rToneFreq",
    "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode",     "TStep",
    "Skip",      "Power",    "Comment",      "URCALL",     "RPT1CALL",  "RPT2CALL", "DVCODE",
    "BusyLock",  "Reverse",  "Talkaround",   "SQLMode",    "TXFreq"};

const char *const PowerLabels[3] = {"low", "mid", "high"};
const char *const BusyLockValues[3] = {"OFF", "Repeater", "Busy"};
const char *const OnOffValues[2] = {"OFF", "ON"};
const char *const SqlModeValues[2] = {"Carrier", "Tone"};
const char *const WideMarker = "20 kHz";

QString columnName(int c) {
    return QString::fromLatin1(ColumnNames[static_cast<std::size_t>(c)]);
}

// MHz as the file writes them: six decimals, always a point.
QString mhz6(double v) {
    // Six decimals is 1 Hz resolution, the finest the reader compares at.
    return QString::number(v, 'f', 6);
}

// Band limits as people write them: 400, 489.995.
QString limitText(double v) {
    return QString::number(v, 'g', 10);
}

double round5(double v) {
    // Rounds to five decimals (10 Hz): 430.0123456 becomes 430.01235.
    return std::round(v * 100000.0) / 100000.0;
}

// CompareScaled at a fixed scale (10 Hz: 1e5, 1 Hz: 1e6, 0.1 Hz: 10), without a power per
// call: a list of ten thousand rows compares a few hundred thousand times.
int compareAt(double a, double b, double scale) {
    // Both values are rounded before comparing: at 10 Hz 430.000004 and 430.0 are equal
    // (43000000.4 rounds to 43000000), at 1 Hz they differ (430000004 against 430000000).
    const double x = std::round(a * scale), y = std::round(b * scale);
    return x == y ? 0 : (x > y ? 1 : -1);
}
constexpr double TenHertz = 1e5;
constexpr double OneHertz = 1e6;
// The largest frequency a record's digits hold.
constexpr double MaxHeldMhz = 1000.0;

// Whether typing f into a cell of a band [lower, upper] stores f: inside the band and on the
// raster counted from `lower`.
bool TypedEntryGives(double f, double lower, double upper) {
    // The band test is at 10 Hz and the raster test at 1 Hz, so f passes only when snapping would
    // leave it unchanged.
    if (compareAt(f, lower, TenHertz) < 0 || compareAt(f, upper, TenHertz) > 0)
        return false;
    return compareAt(Bands::SnapToRaster(f, lower), f, OneHertz) == 0;
}

bool HasAsHeldMarker(QString comment) {
    // Case and blanks are ignored on both sides, so a spreadsheet that changes spacing or capitals
    // still keeps the marker effective.
    comment = comment.toLower();
    comment.remove(QLatin1Char(' '));
    return comment.contains(QString::fromLatin1(AsHeldMarker).remove(QLatin1Char(' ')));
}

// The CTCSS tones in tenths of a hertz, in table order.
const std::vector<double> &ctcssTenths() {
    // Built once on first use; holding whole tenths lets tones compare exactly, a tone of 88.5
    // giving 885.
    static const std::vector<double> tenths = [] {
        std::vector<double> t;
        for (const QString &tone : CtcssTable())
            t.push_back(std::round(tone.toDouble() * 10.0));
        return t;
    }();
    return tenths;
}

// The line of byte `offset`: line ends are LF, CRLF or a lone CR.
int lineAt(QByteArrayView bytes, qsizetype offset) {
    int line = 1;
    const qsizetype end = std::min(offset, bytes.size());
    for (qsizetype i = 0; i < end; ++i) {
        const char c = bytes[i];
        // A CR counts only when no LF follows it, so a CRLF pair counts as one line.
        if (c == '\n' || (c == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    }
    return line;
}

// line is where the record starts; unclosedQuote marks a record cut off by the end of the data
// inside quotes.
struct Record {
    int line = 0;
    std::vector<QByteArray> cells;
    bool unclosedQuote = false;
};

// Splits the text into records: quoted cells may hold separators, doubled quotes and line
// ends; a record starting with '#' is a comment. Quotes inside an unquoted cell are taken as
// they are, as spreadsheets do.
class Tokenizer {
public:
    // Line counting starts at 1 at `start`, so skipped leading bytes do not shift line numbers.
    Tokenizer(QByteArrayView data, qsizetype start, char separator)
        : m_data(data), m_pos(start), m_separator(separator) {}

    // Fills `record` with the next record's cells; returns false only when nothing is left after
    // skipped comment lines.
    bool next(Record &record) {
        record.cells.clear();
        record.unclosedQuote = false;
        // '#' is recognised only at the start of a record; inside a record it is ordinary data.
        while (m_pos < m_data.size() && m_data[m_pos] == '#')
            skipLine();
        if (m_pos >= m_data.size())
            return false;
        record.line = m_line;
        QByteArray cell;
        bool cellStarted = false; // something other than blanks was seen in this cell
        for (;;) {
            if (m_pos >= m_data.size()) {
                // Data that end without a line end still close the last cell and the record.
                record.cells.push_back(cell);
                return true;
            }
            const char c = m_data[m_pos];
            if (c == m_separator) {
                record.cells.push_back(cell);
                cell.clear();
                cellStarted = false;
                ++m_pos;
            } else if (c == '\r' || c == '\n') {
                endLine();
                record.cells.push_back(cell);
                return true;
            } else if (c == '"' && !cellStarted) {
                cell.clear(); // blanks before an opening quote are not part of the cell
                cellStarted = true;
                // On an unclosed quote the text read so far is kept and the record is flagged, so
                // the caller can name the line where it started.
                if (!readQuoted(cell)) {
                    record.unclosedQuote = true;
                    record.cells.push_back(cell);
                    return true;
                }
            } else {
                const qsizetype from = m_pos;
                while (m_pos < m_data.size()) {
                    const char d = m_data[m_pos];
                    // A quote ends the unquoted run only while the cell holds nothing but blanks,
                    // so the next pass opens a quoted cell; after other text it is kept literally.
                    if (d == m_separator || d == '\r' || d == '\n' || (d == '"' && !cellStarted))
                        break;
                    if (d != ' ' && d != '\t')
                        cellStarted = true;
                    ++m_pos;
                }
                // Blanks stay in the cell here; every reader of cells trims them.
                cell.append(m_data.sliced(from, m_pos - from));
            }
        }
    }

    int line() const { return m_line; }

private:
    // After the opening quote; false when the data end inside the quotes.
    bool readQuoted(QByteArray &cell) {
        ++m_pos;
        for (;;) {
            // Line ends inside the quotes are counted so that later records keep correct line
            // numbers.
            const qsizetype quote = m_data.indexOf('"', m_pos);
            const qsizetype end = quote < 0 ? m_data.size() : quote;
            countLines(m_pos, end);
            cell.append(m_data.sliced(m_pos, end - m_pos));
            if (quote < 0) {
                m_pos = m_data.size();
                return false;
            }
            m_pos = quote + 1;
            // A doubled quote is one literal quote, and the quoted text continues after it.
            if (m_pos < m_data.size() && m_data[m_pos] == '"') {
                cell.append('"');
                ++m_pos;
                continue;
            }
            return true;
        }
    }

    void countLines(qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            const char c = m_data[i];
            if (c == '\n' || (c == '\r' && (i + 1 >= m_data.size() || m_data[i + 1] != '\n')))
                ++m_line;
        }
    }

    void endLine() {
        // A CRLF pair is consumed as one line end.
        if (m_data[m_pos] == '\r' && m_pos + 1 < m_data.size() && m_data[m_pos + 1] == '\n')
            ++m_pos;
        ++m_pos;
        ++m_line;
    }

    void skipLine() {
        while (m_pos < m_data.size() && m_data[m_pos] != '\r' && m_data[m_pos] != '\n')
            ++m_pos;
        if (m_pos < m_data.size())
            endLine();
    }

    QByteArrayView m_data;
    qsizetype m_pos;
    char m_separator;
    int m_line = 1;
};

// The first line that is neither blank nor a comment: where the header is expected.
std::optional<std::pair<qsizetype, qsizetype>> headerLine(QByteArrayView data, qsizetype start) {
    // Returns the byte range of the line without its line end; line ends follow the same CR, LF
    // and CRLF rule as the tokenizer.
    qsizetype pos = start;
    while (pos < data.size()) {
        qsizetype end = pos;
        while (end < data.size() && data[end] != '\r' && data[end] != '\n')
            ++end;
        const QByteArrayView line = data.sliced(pos, end - pos);
        if (!line.startsWith('#') && !line.trimmed().isEmpty())
            return std::make_pair(pos, end);
        pos = end;
        if (pos < data.size() && data[pos] == '\r')
            ++pos;
        if (pos < data.size() && data[pos] == '\n')
            ++pos;
    }
    return std::nullopt;
}

// Spreadsheets set for a decimal comma separate with ';' and say so in the header.
char separatorOf(QByteArrayView header) {
    // Separators inside quotes are ignored; on a tie, including none at all, ',' wins:
    // "Location;Name;Frequency" gives ';'.
    int commas = 0, semicolons = 0;
    bool quoted = false;
    for (const char c : header) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == ',')
            ++commas;
        else if (!quoted && c == ';')
            ++semicolons;
    }
    return semicolons > commas ? ';' : ',';
}

// A record of blank cells only, like ",,," from a spreadsheet, counts as blank.
bool blankRecord(const Record &r) {
    for (const QByteArray &c : r.cells)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

// Reads one data row into a channel. Throws nothing: a refusal is returned through
// `refusal`, the row's changes and notes through `entries`.
class RowReader {
public:
    // The record and column map are held by reference and must outlive the reader; a ';' separator
    // means numbers use a decimal comma.
    RowReader(const Record &record, const std::array<int, ColumnCount> &columns, char separator,
              const BandLimits &limits)
        : m_record(record), m_columns(columns), m_decimalComma(separator == ';'), m_limits(limits) {
    }

    // A refused row adds only its refusal to the report; notes and changes gathered before the
    // refusal are dropped with the row.
    std::optional<Row> read(std::vector<Entry> &entries) {
        Row row;
        row.line = m_record.line;
        // Location problems go into the row's own entry, not the report, and do not stop the
        // channel from being read.
        readLocation(row);
        if (!readChannel(row.record)) {
            entries.push_back(m_refusal);
            return std::nullopt;
        }
        entries.insert(entries.end(), m_entries.begin(), m_entries.end());
        return row;
    }

private:
    bool has(Col c) const { return m_columns[c] >= 0; }

    QString cell(Col c) const {
        const int i = m_columns[c];
        // A column absent from the header and a record too short to reach it both read as an empty
        // cell.
        if (i < 0 || i >= static_cast<int>(m_record.cells.size()))
            return QString();
        return QString::fromUtf8(m_record.cells[static_cast<std::size_t>(i)]).trimmed();
    }

    Entry entry(Col c, Kind kind, Reason reason, QStringList args = {}) const {
        Entry e;
        e.line = m_record.line;
        e.column = columnName(c);
        e.kind = kind;
        e.reason = reason;
        e.args = std::move(args);
        return e;
    }

    bool refuse(Col c, Reason reason, QStringList args = {}) {
        m_refusal = entry(c, Kind::Refused, reason, std::move(args));
        return false;
    }

    void report(Col c, Kind kind, Reason reason, QStringList args = {}) {
        m_entries.push_back(entry(c, kind, reason, std::move(args)));
    }

    std::optional<double> number(QString text) const {
        // With ';' as separator "430,125" reads as 430.125; the C locale then accepts a point
        // only.
        if (m_decimalComma)
            text.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double v = QLocale::c().toDouble(text, &ok);
        // Infinite and NaN results are refused like text.
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        return v;
    }

    void readLocation(Row &row) const {
        const QString text = cell(Location);
        bool ok = false;
        const int n = text.toInt(&ok);
        if (text.isEmpty()) {
            row.locationEntry = entry(Location, Kind::Refused, Reason::Missing);
        } else if (!ok) {
            row.locationEntry = entry(Location, Kind::Refused, Reason::NotANumber, {text});
        } else if (n < 1 || n >= ChannelCount) {
            row.locationEntry = entry(Location, Kind::Refused, Reason::NotAMemoryChannel, {text});
        } else {
            row.location = n;
            row.locationValid = true;
        }
    }

    // A frequency within [lower, upper] on the raster counted from `lower`.
    std::optional<double> inBand(Col c, const QString &text, double value, double lower,
                                 double upper) {
        // A row the program exported from a channel that holds such a frequency comes back
        // as it was; what the record cannot hold is refused all the same.
        const double held = round5(value);
        // With the as-held marker any rounded value strictly between 0 and 1000 MHz is kept,
        // neither band-checked nor snapped, with a note when a typed entry would have given
        // something else.
        if (m_asHeld && held > 0 && held < MaxHeldMhz) {
            if (!TypedEntryGives(held, lower, upper))
                report(c, Kind::Note, Reason::KeptAsHeld, {text});
            return held;
        }
        // Limits are compared at 10 Hz, so a value written as the limit with tiny float error is
        // not refused.
        if (compareAt(value, lower, TenHertz) < 0 || compareAt(value, upper, TenHertz) > 0) {
            refuse(c, Reason::OutOfBand, {text, limitText(lower), limitText(upper)});
            return std::nullopt;
        }
        const double snapped = Bands::SnapToRaster(value, lower);
        // Reported only when snapping moves the value by at least 1 Hz: 430.0031 with lower limit
        // 400 lands on 430.0025, the nearer 2.5 kHz step, and is reported as changed.
        if (compareAt(snapped, value, OneHertz) != 0)
            report(c, Kind::Changed, Reason::Snapped, {text, mhz6(snapped)});
        return snapped;
    }

    std::optional<double> needNumber(Col c) {
        const QString text = cell(c);
        if (text.isEmpty()) {
            refuse(c, Reason::Missing);
            return std::nullopt;
        }
        const auto v = number(text);
        if (!v)
            refuse(c, Reason::NotANumber, {text});
        return v;
    }

    bool readChannel(FreData &r) {
        // Read first because inBand() consults it for the receive and the transmit frequency
        // alike.
        m_asHeld = HasAsHeldMarker(cell(Comment));
        const auto given = needNumber(Frequency);
        if (!given)
            return false;
        const auto rx = inBand(Frequency, cell(Frequency), *given, m_limits.rxLow, m_limits.rxHigh);
        if (!rx)
            return false;
        // The record is reset around the receive frequency first; each reader then overwrites only
        // what its columns give, and && stops at the first refusal.
        SetDefaultChannel(r, *rx);
        return readName(r) && readShift(r) && readTones(r) && readMode(r) && readSkip(r) &&
               readPower(r) && readExtras(r);
    }

    bool readName(FreData &r) {
        // Without a Name column the name the reset left stays.
        if (!has(Name))
            return true;
        const QString given = cell(Name);
        QString name;
        // Letters lose their accents, lower case becomes upper case (as typing a name
        // does); anything else the radio cannot show becomes '-'.
        const QString decomposed = given.normalized(QString::NormalizationForm_D);
        for (const char32_t u : decomposed.toUcs4()) {
            // Stops at the record's name length, so longer names are cut and reported as changed.
            if (name.size() == FreData().ChName.size())
                break;
            // Combining marks left by decomposition are dropped, so "é" becomes "E".
            if (QChar::isMark(u))
                continue;
            const char32_t upper = QChar::toUpper(u);
            const bool nameChar = upper < 0x80 && IsNameChar(static_cast<std::uint8_t>(upper));
            name.append(nameChar ? QChar(static_cast<char16_t>(upper)) : QLatin1Char('-'));
        }
        // Compared with the trimmed cell, so only real changes such as case, cutting or replaced
        // characters are reported.
        if (name != given)
            report(Name, Kind::Changed, Reason::NameFitted, {given, name});
        r.ChName.setText(name);
        return true;
    }

    // A simplex row's offset is kept as the record's unused offset when the radio can hold
    // it, so that a file of our own comes back exactly.
    void readUnusedOffset(FreData &r) {
        const QString text = cell(Offset);
        if (text.isEmpty())
            return;
        const auto v = number(text);
        // Only a non-negative offset under 1000 MHz is kept; anything else gives a note and leaves
        // the reset value.
        if (v && *v >= 0 && *v < 1000.0)
            r.Offset = round5(*v);
        else
            report(Offset, Kind::Note, Reason::OffsetIgnored, {text});
    }

    // Transmit on `tx` MHz (given as `text` in column c).
    bool setTransmit(FreData &r, Col c, const QString &text, double tx) {
        const auto t = inBand(c, text, tx, m_limits.txLow, m_limits.txHigh);
        if (!t)
            return false;
        const double rx = r.RxFreq;
        const int cmp = compareAt(*t, rx, OneHertz);
        // 0 simplex, 1 transmit above, 2 below, decided at 1 Hz; the offset is the absolute
        // difference: receive 430.0, transmit 425.0 gives direction 2 and offset 5.0.
        r.ShiftDir = static_cast<std::int16_t>(cmp == 0 ? 0 : (cmp > 0 ? 1 : 2));
        r.Offset = round5(cmp < 0 ? rx - *t : *t - rx);
        return true;
    }

    bool readShift(FreData &r) {
        const QString duplex = cell(Duplex).toLower();
        if (duplex.isEmpty()) {
            readUnusedOffset(r);
            return true;
        }
        if (duplex == QLatin1String("+") || duplex == QLatin1String("-")) {
            const auto offset = needNumber(Offset);
            if (!offset)
                return false;
            const double tx =
                duplex == QLatin1String("+") ? r.RxFreq + *offset : r.RxFreq - *offset;
            // The computed transmit frequency is checked and reported under the Offset column, as
            // six-decimal text.
            return setTransmit(r, Offset, mhz6(tx), tx);
        }
        if (duplex == QLatin1String("split")) {
            const auto tx = needNumber(Offset);
            // For "split" the Offset column holds the transmit frequency itself, not a difference.
            return tx && setTransmit(r, Offset, cell(Offset), *tx);
        }
        if (duplex == QLatin1String("off")) {
            // "off" sets the transmit ban; a TXFreq that differs from receive still gives
            // direction and offset, so the held shift comes back.
            r.TxBan = 1;
            const QString text = cell(TxFreq);
            if (!text.isEmpty()) {
                const auto tx = needNumber(TxFreq);
                if (!tx)
                    return false;
                if (compareAt(*tx, r.RxFreq, OneHertz) != 0)
                    return setTransmit(r, TxFreq, text, *tx);
            }
            readUnusedOffset(r);
            return true;
        }
        // Any other Duplex value refuses the row.
        return refuse(Duplex, Reason::UnknownValue, {cell(Duplex)});
    }

    // A CTCSS tone as a position in the tone table.
    std::optional<int> ctcss(const QString &text) const {
        const auto v = number(text);
        if (!v)
            return std::nullopt;
        // Matched in tenths, so "88.50" and "88.5" find the same entry; a value not in the table
        // fails.
        const double tenths = std::round(*v * 10.0);
        const std::vector<double> &table = ctcssTenths();
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table[i] == tenths)
                return static_cast<int>(i);
        return std::nullopt;
    }

    // One to three octal digits.
    static std::optional<int> dcs(const QString &text) {
        // One to three octal digits: "023" gives 19, while "8" or "0231" fails.
        if (text.isEmpty() || text.size() > 3)
            return std::nullopt;
        int code = 0;
        for (const QChar ch : text) {
            if (ch < QLatin1Char('0') || ch > QLatin1Char('7'))
                return std::nullopt;
            code = code * 8 + (ch.unicode() - '0');
        }
        return code;
    }

    // A tone value the row's mode uses: it must be there and fit.
    bool needTone(Col c, bool isDcs, std::int16_t &field) {
        const QString text = cell(c);
        // Used tones must be present and fit, otherwise the row is refused.
        if (text.isEmpty())
            return refuse(c, Reason::Missing);
        const auto v = isDcs ? dcs(text) : ctcss(text);
        if (!v)
            return refuse(c, isDcs ? Reason::NotADcsCode : Reason::NotACtcssTone, {text});
        field = static_cast<std::int16_t>(*v);
        return true;
    }

    // A tone value the mode does not use is still kept (the radio keeps it too), when it fits.
    void unusedTone(Col c, bool isDcs, std::int16_t &field) {
        const QString text = cell(c);
        if (text.isEmpty())
            return;
        const auto v = isDcs ? dcs(text) : ctcss(text);
        if (v)
            field = static_cast<std::int16_t>(*v);
        else
            report(c, Kind::Note, Reason::UnusedValueIgnored, {text});
    }

    bool readTones(FreData &r) {
        enum Side { Off, Ctcss, Dcs };
        const QString tone = cell(Tone).toLower();
        Side tx = Off, rx = Off;
        bool sameCtcss = false, sameDcs = false;
        // Tone is CTCSS on transmit only, TSQL one CTCSS value both ways, DTCS one DCS code both
        // ways; Cross reads each side from CrossMode.
        if (tone == QLatin1String("tone")) {
            tx = Ctcss;
        } else if (tone == QLatin1String("tsql")) {
            tx = rx = Ctcss;
            sameCtcss = true;
        } else if (tone == QLatin1String("dtcs")) {
            tx = rx = Dcs;
            sameDcs = true;
        } else if (tone == QLatin1String("cross")) {
            const QString mode = cell(CrossMode).toLower();
            const qsizetype arrow = mode.indexOf(QLatin1String("->"));
            auto side = [](const QString &s) -> std::optional<Side> {
                if (s.isEmpty())
                    return Off;
                if (s == QLatin1String("tone"))
                    return Ctcss;
                if (s == QLatin1String("dtcs"))
                    return Dcs;
                return std::nullopt;
            };
            // "Tone->DTCS" gives CTCSS transmit and DCS receive; "->DTCS" leaves transmit off; no
            // arrow, an unknown side or both sides off is refused.
            const auto t = arrow < 0 ? std::nullopt : side(mode.left(arrow));
            const auto x = arrow < 0 ? std::nullopt : side(mode.mid(arrow + 2));
            if (!t || !x || (*t == Off && *x == Off))
                return refuse(CrossMode, Reason::UnknownValue, {cell(CrossMode)});
            tx = *t;
            rx = *x;
        } else if (!tone.isEmpty()) {
            return refuse(Tone, Reason::UnknownValue, {cell(Tone)});
        }

        // Each side takes its value from its own column, except that TSQL and DTCS give
        // both sides the one value.
        auto side = [this](bool used, Col c, bool isDcs, std::int16_t &field) {
            if (used)
                return needTone(c, isDcs, field);
            unusedTone(c, isDcs, field);
            return true;
        };
        if (sameCtcss) {
            // TSQL reads only cToneFreq and copies it to transmit, so rToneFreq is not read at
            // all.
            if (!needTone(CToneFreq, false, r.RxCtcss))
                return false;
            r.TxCtcss = r.RxCtcss;
        } else if (!side(tx == Ctcss, RToneFreq, false, r.TxCtcss) ||
                   !side(rx == Ctcss, CToneFreq, false, r.RxCtcss)) {
            return false;
        }
        if (sameDcs) {
            // DTCS reads only DtcsCode and copies it to receive, so RxDtcsCode is not read at all.
            if (!needTone(DtcsCode, true, r.TxDcs))
                return false;
            r.RxDcs = r.TxDcs;
        } else if (!side(tx == Dcs, DtcsCode, true, r.TxDcs) ||
                   !side(rx == Dcs, RxDtcsCode, true, r.RxDcs)) {
            return false;
        }

        const QString polarity = cell(DtcsPolarity).toUpper();
        const bool usesDcs = tx == Dcs || rx == Dcs;
        // Two letters, transmit then receive, each N or R: "NR" means receive inverted only.
        const bool valid = polarity.size() == 2 &&
                           (polarity[0] == QLatin1Char('N') || polarity[0] == QLatin1Char('R')) &&
                           (polarity[1] == QLatin1Char('N') || polarity[1] == QLatin1Char('R'));
        if (valid) {
            r.TxDcsInv = polarity[0] == QLatin1Char('R');
            r.RxDcsInv = polarity[1] == QLatin1Char('R');
        } else if (!polarity.isEmpty()) {
            // An unknown polarity refuses the row only when a DCS side is in use; otherwise it is
            // just noted.
            if (usesDcs)
                return refuse(DtcsPolarity, Reason::UnknownValue, {cell(DtcsPolarity)});
            report(DtcsPolarity, Kind::Note, Reason::UnusedValueIgnored, {cell(DtcsPolarity)});
        }
        // The Side values 0, 1 and 2 are stored directly as tone types: off, CTCSS, DCS.
        r.TxToneType = static_cast<std::int16_t>(tx);
        r.RxToneType = static_cast<std::int16_t>(rx);
        return true;
    }

    bool readMode(FreData &r) {
        const QString mode = cell(Mode).toUpper();
        if (mode.isEmpty())
            return true;
        // An empty Mode keeps the bandwidth the reset set.
        if (mode == QLatin1String("NFM")) {
            r.Bandwidth = 0;
        } else if (mode == QLatin1String("FM")) {
            QString comment = cell(Comment).toLower();
            comment.remove(QLatin1Char(' '));
            // FM means bandwidth 2 unless the comment holds the marker Write() adds for bandwidth
            // 1.
            r.Bandwidth = comment.contains(QLatin1String("20khz")) ? 1 : 2;
        } else {
            return refuse(Mode, Reason::UnsupportedMode, {cell(Mode)});
        }
        return true;
    }

    bool readSkip(FreData &r) {
        const QString skip = cell(Skip).toUpper();
        if (skip.isEmpty())
            return true;
        if (skip == QLatin1String("S")) {
            // S clears scan membership; P has no field to go to and only gives a note.
            r.ScanAdd = 0;
        } else if (skip == QLatin1String("P")) {
            report(Skip, Kind::Note, Reason::PriorityScan);
        } else {
            return refuse(Skip, Reason::UnknownValue, {cell(Skip)});
        }
        return true;
    }

    bool readPower(FreData &r) {
        const QString text = cell(Power);
        if (text.isEmpty())
            return true;
        for (int level = 0; level < 3; ++level) {
            // The labels match levels 0 to 2 case-insensitively before any number is tried.
            if (text.compare(QLatin1String(PowerLabels[level]), Qt::CaseInsensitive) == 0) {
                r.Power = static_cast<std::int16_t>(level);
                return true;
            }
        }
        QString digits = text;
        if (digits.endsWith(QLatin1Char('W'), Qt::CaseInsensitive))
            digits.chop(1);
        const auto watts = number(digits.trimmed());
        if (!watts || *watts < 0)
            return refuse(Power, Reason::UnknownValue, {text});
        int level = 0;
        // Picks the highest level whose midpoint with the level below the watts exceed; a value
        // exactly on a midpoint stays at the lower level.
        for (int l = 1; l < 3; ++l)
            if (*watts - (PowerWatts[l - 1] + PowerWatts[l]) / 2 > 1e-9)
                level = l;
        r.Power = static_cast<std::int16_t>(level);
        // Watts that are not exactly a level's are reported with the wattage chosen.
        if (std::fabs(*watts - PowerWatts[level]) > 1e-9)
            report(Power, Kind::Changed, Reason::PowerFitted,
                   {text, QString::number(PowerWatts[level], 'f', 1)});
        return true;
    }

    // A value of one of Talvora's own columns: the position of the text in `values`.
    template <std::size_t N>
    bool readChoice(Col c, const char *const (&values)[N], std::int16_t &field) {
        const QString text = cell(c);
        if (text.isEmpty())
            return true;
        // The matched index is stored, so each array's order defines the stored values.
        for (std::size_t i = 0; i < N; ++i) {
            if (text.compare(QLatin1String(values[i]), Qt::CaseInsensitive) == 0) {
                field = static_cast<std::int16_t>(i);
                return true;
            }
        }
        return refuse(c, Reason::UnknownValue, {text});
    }

    // Combinations a cell edit would not make (a repeater lock or tone squelch without a
    // receive tone, reverse with talkaround) are taken as they are: a radio may hold them,
    // and a list exported from it must come back unchanged.
    bool readExtras(FreData &r) {
        return readChoice(BusyLock, BusyLockValues, r.BusyLock) &&
               readChoice(Reverse, OnOffValues, r.Reverse) &&
               readChoice(Talkaround, OnOffValues, r.Net) &&
               readChoice(SqlMode, SqlModeValues, r.SqlCon);
    }

    const Record &m_record;
    const std::array<int, ColumnCount> &m_columns;
    bool m_decimalComma;
    BandLimits m_limits;
    // Holds the last refusal; read() adds it to the report only when readChannel() fails.
    Entry m_refusal;
    std::vector<Entry> m_entries;
    // Set for each row from its Comment column.
    bool m_asHeld = false;
};

// File entries are refusals; a caller that wants a note changes the kind.
Entry fileEntry(int line, Reason reason, QStringList args = {}, const QString &column = {}) {
    Entry e;
    e.line = line;
    e.column = column;
    e.kind = Kind::Refused;
    e.reason = reason;
    e.args = std::move(args);
    return e;
}

} // namespace

ReadResult Read(QByteArrayView bytes, const BandLimits &limits) {
    ReadResult result;
    // Any fatal problem marks the file unreadable and drops all rows; its entry is the last in the
    // report.
    auto fail = [&result](Entry e) {
        result.readable = false;
        result.rows.clear();
        result.report.push_back(std::move(e));
        return result;
    };
    // Size is checked first; the entry names the line in which the byte MaxBytes falls.
    if (bytes.size() > MaxBytes)
        return fail(fileEntry(lineAt(bytes, MaxBytes), Reason::TooLarge,
                              {QString::number(MaxBytes / (1024 * 1024))}));
    const qsizetype nul = bytes.indexOf('\0');
    // Any NUL byte refuses the whole file as binary, at the line holding it.
    if (nul >= 0)
        return fail(fileEntry(lineAt(bytes, nul), Reason::BinaryData));

    // Three leading marker bytes are skipped so the header and its cells start after them.
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const auto header = headerLine(bytes, start);
    if (!header)
        return fail(fileEntry(1, Reason::EmptyFile));
    // The separator is chosen from the header line alone and used for every record.
    const char separator = separatorOf(bytes.sliced(header->first, header->second - header->first));

    Tokenizer tokens(bytes, start, separator);
    Record record;
    // Skips blank records up to the header; comment lines are already skipped by the tokenizer.
    while (tokens.next(record) && blankRecord(record) && !record.unclosedQuote) {
    }
    if (record.unclosedQuote)
        return fail(fileEntry(record.line, Reason::UnclosedQuote));
    // Header notes and fatal entries below carry this line.
    const int headerLineNo = record.line;

    std::array<int, ColumnCount> columns;
    columns.fill(-1);
    std::vector<Entry> headerNotes;
    // Unknown names and repeats become notes; for a repeated name the first column is the one
    // read.
    for (int i = 0; i < static_cast<int>(record.cells.size()); ++i) {
        const QString name = QString::fromUtf8(record.cells[static_cast<std::size_t>(i)]).trimmed();
        if (name.isEmpty())
            continue; // trailing empty columns of a spreadsheet
        int known = -1;
        for (int c = 0; c < ColumnCount && known < 0; ++c)
            if (name.compare(columnName(c), Qt::CaseInsensitive) == 0)
                known = c;
        Entry note = fileEntry(headerLineNo, Reason::UnknownColumn, {}, name);
        note.kind = Kind::Note;
        if (known < 0) {
            headerNotes.push_back(note);
        } else if (columns[static_cast<std::size_t>(known)] >= 0) {
            note.reason = Reason::DuplicateColumn;
            headerNotes.push_back(note);
        } else {
            columns[static_cast<std::size_t>(known)] = i;
        }
    }
    const bool hasLocation = columns[Location] >= 0, hasFrequency = columns[Frequency] >= 0;
    // Without Location and Frequency the line is not taken as a header at all.
    if (!hasLocation && !hasFrequency)
        return fail(fileEntry(headerLineNo, Reason::NoHeader));
    if (!hasFrequency)
        return fail(fileEntry(headerLineNo, Reason::NoFrequencyColumn));
    if (!hasLocation)
        return fail(fileEntry(headerLineNo, Reason::NoLocationColumn));

    result.readable = true;
    result.report = std::move(headerNotes);
    while (tokens.next(record)) {
        // An unclosed quote has consumed the rest of the file, so reading stops; the record still
        // counts as a data row.
        if (record.unclosedQuote) {
            ++result.dataRows;
            result.report.push_back(fileEntry(record.line, Reason::UnclosedQuote));
            break;
        }
        if (blankRecord(record))
            continue;
        // Reading stops at MaxRows with one entry; rows already read are kept.
        if (result.dataRows == MaxRows) {
            result.report.push_back(
                fileEntry(record.line, Reason::TooManyRows, {QString::number(MaxRows)}));
            break;
        }
        ++result.dataRows;
        RowReader reader(record, columns, separator, limits);
        // A refused row counts in dataRows but adds no row.
        if (auto row = reader.read(result.report))
            result.rows.push_back(std::move(*row));
    }
    // Only when no non-blank record followed the header.
    if (result.dataRows == 0)
        result.report.push_back(fileEntry(headerLineNo, Reason::NoRows));
    return result;
}

namespace {
// Quoted when the cell would otherwise not read back as itself.
QByteArray csvCell(const QString &text) {
    QByteArray b = text.toUtf8();
    // Leading or trailing blanks and a leading '#' are quoted because the reader trims cells and
    // takes '#' at a record start as a comment; ';' is quoted because a reader may choose it as
    // separator.
    const bool quote = b.contains(',') || b.contains(';') || b.contains('"') || b.contains('\n') ||
                       b.contains('\r') || b.startsWith(' ') || b.endsWith(' ') ||
                       b.startsWith('#');
    if (!quote)
        return b;
    b.replace("\"", "\"\"");
    return '"' + b + '"';
}

QString octal3(int code) {
    // The low nine bits as three octal digits: 19 gives "023".
    return QStringLiteral("%1").arg(code & 0x1FF, 3, 8, QLatin1Char('0'));
}

// The step other tools expect for the channel: the coarsest raster it lies on.
QString stepOf(double rx) {
    // In 10 Hz units 12.5 kHz is 1250 and 6.25 kHz is 625; 430.0125 MHz is 43001250, a multiple of
    // 1250, so "12.50". The raster here counts from zero, not from a band limit.
    const auto tenHz = static_cast<long long>(std::llround(rx * 100000.0));
    if (tenHz % 1250 == 0)
        return QStringLiteral("12.50");
    if (tenHz % 625 == 0)
        return QStringLiteral("6.25");
    return QStringLiteral("2.50");
}

template <std::size_t N> QString choice(const char *const (&values)[N], int v) {
    // A stored value outside the array writes the first choice.
    return QString::fromLatin1(values[v >= 0 && static_cast<std::size_t>(v) < N ? v : 0]);
}

QString transmitText(const FreData &r) {
    switch (r.ShiftDir) {
    case 0:
        return mhz6(r.RxFreq);
    case 1:
        return mhz6(r.RxFreq + r.Offset);
    case 2:
        return mhz6(r.RxFreq - r.Offset);
    // An unknown shift direction writes an empty transmit frequency.
    default:
        return QString();
    }
}

// Whether the reader, checking the row's frequencies as typed entries, takes the channel's
// own: the receive frequency, and the transmit frequency wherever the row gives one.
bool typedEntriesGive(const FreData &r, const BandLimits &limits) {
    if (!TypedEntryGives(r.RxFreq, limits.rxLow, limits.rxHigh))
        return false;
    // Simplex and unknown directions give no separate transmit frequency to check.
    if (r.ShiftDir != 1 && r.ShiftDir != 2)
        return true;
    const double tx = r.ShiftDir == 1 ? r.RxFreq + r.Offset : r.RxFreq - r.Offset;
    return TypedEntryGives(tx, limits.txLow, limits.txHigh);
}

// Tone mode and cross mode; the tone columns carry every stored value whatever the mode.
std::pair<QString, QString> toneModes(const FreData &r) {
    // Tone types other than 1 and 2 are written as off.
    const int tx = r.TxToneType == 1 || r.TxToneType == 2 ? r.TxToneType : 0;
    const int rx = r.RxToneType == 1 || r.RxToneType == 2 ? r.RxToneType : 0;
    const QString plain = QStringLiteral("Tone->Tone");
    if (tx == 0 && rx == 0)
        return {QString(), plain};
    if (tx == 1 && rx == 0)
        return {QStringLiteral("Tone"), plain};
    // TSQL and DTCS only when both sides share one value; otherwise Cross, so reading back does
    // not merge two different values into one.
    if (tx == 1 && rx == 1 && r.TxCtcss == r.RxCtcss)
        return {QStringLiteral("TSQL"), plain};
    if (tx == 2 && rx == 2 && r.TxDcs == r.RxDcs)
        return {QStringLiteral("DTCS"), plain};
    const char *const sides[3] = {"", "Tone", "DTCS"};
    return {QStringLiteral("Cross"),
            QString::fromLatin1(sides[tx]) + QLatin1String("->") + QString::fromLatin1(sides[rx])};
}
} // namespace

QByteArray Write(const ChannelTable &channels, const BandLimits &limits) {
    QByteArray out;
    out.reserve(200 * 160);
    for (int c = 0; c < ColumnCount; ++c) {
        if (c)
            out += ',';
        out += ColumnNames[static_cast<std::size_t>(c)];
    }
    out += "\r\n";
    for (int i = 1; i < ChannelCount; ++i) {
        const FreData &r = channels[static_cast<std::size_t>(i)];
        // Only channels with Used equal to 1 are written, starting from index 1.
        if (r.Used != 1)
            continue;
        std::array<QString, ColumnCount> cells;
        cells[Location] = QString::number(i);
        cells[Name] = TrimText(r.ChName.raw());
        cells[Frequency] = mhz6(r.RxFreq);
        // Written for every channel, so a simplex channel's unused offset comes back through
        // readUnusedOffset().
        cells[Offset] = mhz6(r.Offset);
        if (r.TxBan != 0) {
            cells[Duplex] = QStringLiteral("off");
            // A banned channel keeps its transmit frequency in TXFreq, since "off" says nothing
            // about the shift.
            cells[TxFreq] = transmitText(r);
        } else if (r.ShiftDir == 1 || r.ShiftDir == 2) {
            cells[Duplex] = r.ShiftDir == 1 ? QStringLiteral("+") : QStringLiteral("-");
        }
        const auto [tone, cross] = toneModes(r);
        cells[Tone] = tone;
        cells[CrossMode] = cross;
        cells[RToneFreq] = ListEntryAt(CtcssTable(), r.TxCtcss);
        cells[CToneFreq] = ListEntryAt(CtcssTable(), r.RxCtcss);
        cells[DtcsCode] = octal3(r.TxDcs);
        cells[RxDtcsCode] = octal3(r.RxDcs);
        cells[DtcsPolarity] =
            QString(QLatin1Char(r.TxDcsInv ? 'R' : 'N')) + QLatin1Char(r.RxDcsInv ? 'R' : 'N');
        // Other bandwidths show as the grid's first entry, 12.5 kHz.
        cells[Mode] =
            r.Bandwidth == 1 || r.Bandwidth == 2 ? QStringLiteral("FM") : QStringLiteral("NFM");
        QStringList comment;
        if (r.Bandwidth == 1)
            comment << QString::fromLatin1(WideMarker);
        // The marker makes the reader keep these frequencies as written instead of refusing or
        // snapping them.
        if (!typedEntriesGive(r, limits))
            comment << QString::fromLatin1(AsHeldMarker);
        cells[Comment] = comment.join(QStringLiteral(", "));
        cells[TStep] = stepOf(r.RxFreq);
        cells[Skip] = r.ScanAdd ? QString() : QStringLiteral("S");
        const int level = r.Power >= 0 && r.Power < 3 ? r.Power : 0;
        // Watts with one decimal and a W suffix, which readPower() matches exactly back to the
        // same level.
        cells[Power] = QString::number(PowerWatts[level], 'f', 1) + QLatin1Char('W');
        cells[BusyLock] = choice(BusyLockValues, r.BusyLock);
        cells[Reverse] = choice(OnOffValues, r.Reverse);
        cells[Talkaround] = choice(OnOffValues, r.Net);
        cells[SqlMode] = choice(SqlModeValues, r.SqlCon);
        for (int c = 0; c < ColumnCount; ++c) {
            if (c)
                out += ',';
            out += csvCell(cells[static_cast<std::size_t>(c)]);
        }
        out += "\r\n";
    }
    return out;
}

namespace {
// %1..%9 filled in one pass, so that a cell holding "%2" stays as it is.
QString fill(const QString &pattern, const QStringList &args) {
    // A %n with no matching argument is copied literally.
    QString out;
    out.reserve(pattern.size() + 32);
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('%') && i + 1 < pattern.size() && pattern[i + 1] >= QLatin1Char('1') &&
            pattern[i + 1] <= QLatin1Char('9')) {
            const int n = pattern[i + 1].unicode() - '1';
            if (n < args.size()) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Entries about the file as a whole: no row is refused by them.
bool fileLevel(Reason r) {
    switch (r) {
    case Reason::EmptyFile:
    case Reason::BinaryData:
    case Reason::TooLarge:
    case Reason::NoHeader:
    case Reason::NoFrequencyColumn:
    case Reason::NoLocationColumn:
    case Reason::NoRows:
    case Reason::TooManyRows:
        return true;
    default:
        return false;
    }
}
} // namespace

QString ReasonText(const Language &language, const Entry &entry) {
    // KeptAsHeld lies outside the contiguous key range and has its own key.
    const int key = entry.reason == Reason::KeptAsHeld
                        ? KeyKeptAsHeld
                        : KeyFirstReason + static_cast<int>(entry.reason);
    QString text = language.LoadText(key);
    if (text.isEmpty()) // a language file without the text still says which one it is
        text = QStringLiteral("[%1]").arg(key);
    return fill(text, entry.args);
}

QString Describe(const Language &language, const Entry &entry) {
    QString line = language.LoadText(KeyLine);
    // A line text that is missing or lacks %1 falls back to "line %1".
    if (!line.contains(QLatin1String("%1")))
        line = QStringLiteral("line %1");
    line = fill(line, {QString::number(entry.line)});
    QString text = line + QLatin1String(": ");
    if (!entry.column.isEmpty())
        text += entry.column + QLatin1String(": ");
    text += ReasonText(language, entry);
    // File-level refusals get no row-refused suffix, and notes get no suffix at all.
    if (entry.kind == Kind::Refused && !fileLevel(entry.reason))
        text += QLatin1String(" (") + language.LoadText(KeyRowRefused) + QLatin1Char(')');
    else if (entry.kind == Kind::Changed)
        text += QLatin1String(" (") + language.LoadText(KeyChanged) + QLatin1Char(')');
    return text;
}

} // namespace ChannelCsv
