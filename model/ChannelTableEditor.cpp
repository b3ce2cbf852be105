/*
 * Makes every change to the channel table, the settings and the band of a ProgramData, and reports
 * each one as a before/after DataChange. Each public command opens a Step, which raises a nesting
 * depth; commands called from inside it merge what they change into the single pending change.
 * When the outermost Step ends, that change goes out through changed() once, followed by
 * dataEdited() if anything was recorded. Single-field edits change a copy of the record through
 * the store* rules, then write it with editField and Apply. Rearranging commands build an index
 * permutation, and permute and writeTable move the records together with the settings' channel
 * references. ApplyChange writes a stored side back directly, without a Step.
 */
#include "ChannelTableEditor.h"

#include "Bands.h"
#include "ChannelCodec.h"
#include "ProgramData.h"
#include "SettingsCodec.h"
#include "TextHelpers.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {
// Accepts every table index, including 0 (the VFO); memory-only checks are made by the callers.
bool validIndex(int index) {
    return index >= 0 && index < ChannelCount;
}

// A number as the frequency box can hold it ("438.5", "438.", ".5"), or any other form the
// C locale reads. Infinite or NaN values are not numbers here.
std::optional<double> numberOf(const QString &text) {
    // The C locale is tried first, so the decimal separator is always '.', whatever the user's
    // locale is.
    const QString t = text.trimmed();
    bool ok = false;
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok) {
        // Only forms the C-locale reader refused get here; the pattern admits digits with an
        // optional trailing dot, or a leading dot with digits.
        static const QRegularExpression plain(QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
        if (!plain.match(t).hasMatch())
            return std::nullopt;
        // Padding turns ".5" into "0.5" and "438." into "438", and the reader is asked again.
        QString padded = t;
        if (padded.startsWith(QLatin1Char('.')))
            padded.prepend(QLatin1Char('0'));
        if (padded.endsWith(QLatin1Char('.')))
            padded.chop(1);
        v = QLocale::c().toDouble(padded, &ok);
    }
    // Non-finite results are refused too, so callers only ever clamp or snap a real number.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Rounds MHz to five decimals, which is 10 Hz: 438.500004 * 100000 = 43850000.4, which rounds to
// 43850000, giving 438.5.
double round5(double v) {
    return std::round(v * 100000.0) / 100000.0;
}
} // namespace

// Holds a reference to the data without owning it, so the data must outlive the editor.
ChannelTableEditor::ChannelTableEditor(ProgramData &data, QObject *parent)
    : QObject(parent), m_data(data) {}

ChannelTableEditor::~ChannelTableEditor() = default;

// ---- steps --------------------------------------------------------------------------------

ChannelTableEditor::Step::Step(ChannelTableEditor &editor, DataChange::Kind kind)
    : m_editor(editor) {
    // RAII pairing: end() runs in the destructor, so every early return inside a command still
    // closes its level.
    m_editor.begin(kind);
}

ChannelTableEditor::Step::~Step() {
    m_editor.end();
}

// Only the outermost level starts a new pending change and sets its kind. A DeleteChannel inside
// CutChannel runs at depth 2 and keeps the kind Cut.
void ChannelTableEditor::begin(DataChange::Kind kind) {
    if (m_depth++ == 0)
        m_pending = DataChange{kind, {}, {}, {}};
}

// Nested levels only count down; the whole report waits for depth 0.
void ChannelTableEditor::end() {
    if (--m_depth > 0)
        return;
    // The pending change is moved out and reset before any signal goes out, so a slot that starts
    // a new command finds the editor idle.
    DataChange done = std::move(m_pending);
    m_pending = DataChange{};
    // One notice per command however many records it changed: the window's title and
    // modified state are worked out once.
    const bool edited = std::exchange(m_edited, false);
    done.DropUnchanged();
    if (!done.isEmpty())
        emit changed(done);
    // dataEdited follows whenever record() ran in this command, even if the emitted change was
    // dropped as empty.
    if (edited)
        emit dataEdited();
}

// Called only after the data have really been altered (Apply, writeTable, ReplaceData, SetOption);
// this sets the flag that end() turns into dataEdited().
void ChannelTableEditor::record(const DataChange &change) {
    m_pending.Merge(change);
    m_edited = true;
}

// ---- single records -------------------------------------------------------------------------

DataChange ChannelTableEditor::Apply(int index, const FreData &record, bool checkRefs) {
    // Returned unchanged for a bad index, before any Step is opened, so a refused Apply reports
    // nothing.
    DataChange change{DataChange::Kind::CellEdit, {}, {}, {}};
    if (!validIndex(index))
        return change;
    // Its own Step makes a standalone Apply report itself; inside a command it only adds to the
    // outer change.
    const Step step(*this, DataChange::Kind::CellEdit);
    FreData &target = m_data.channels[index];
    // Record and settings are copied before the write, so both sides of the change can be built
    // afterwards.
    const FreData before = target;
    const OptionData optionBefore = m_data.option();
    target = record;
    // The slot number wins over whatever ChNo the incoming record carried, e.g. a row pasted from
    // another index.
    target.ChNo = static_cast<std::int16_t>(index);
    // The reference check reads the whole table after the write, so it sees the new state of this
    // record.
    if (checkRefs)
        CheckChannelRefs(m_data.channels, m_data.option());
    if (!SameRecord(before, target))
        change.records.push_back({index, before, target});
    if (!SameOption(optionBefore, m_data.option()))
        change.option = DataChange::Settings{optionBefore, m_data.option()};
    // Only a real difference is merged and redrawn; an identical record leaves the pending change
    // as it was.
    if (change) {
        this->record(change);
        emit recordChanged(index);
    }
    return change;
}

// The rule lives with the bands, where the CSV reader takes it too.
double ChannelTableEditor::SnapToRaster(double f, double lowerLimit) {
    return Bands::SnapToRaster(f, lowerLimit);
}

// Clamped values are returned as the limit itself, without snapping. With limits 400 and 470,
// "480" gives 470 and a warning, "abc" gives 400 and a warning, and "438.51" is snapped.
double ChannelTableEditor::checkEntry(double value, bool numeric, double lower, double upper) {
    // Limits are compared at the 10 Hz resolution of the records, so that a value computed
    // back from a clamped one (rx + offset) does not trip over floating-point noise.
    if (!numeric || CompareScaled(value, lower, 5) < 0) {
        emit frequencyWarning();
        return lower;
    }
    if (CompareScaled(value, upper, 5) > 0) {
        emit frequencyWarning();
        return upper;
    }
    return SnapToRaster(value, lower);
}

double ChannelTableEditor::checkEntry(const QString &text, double lower, double upper) {
    // A text that is not a number reaches the numeric overload as 0.0 with numeric false, so it
    // always takes the lower limit.
    const auto v = numberOf(text);
    return checkEntry(v.value_or(0.0), v.has_value(), lower, upper);
}

double ChannelTableEditor::CheckRxEntry(const QString &text) {
    return checkEntry(text, m_data.limits.rxLow, m_data.limits.rxHigh);
}

double ChannelTableEditor::CheckTxEntry(const QString &text) {
    return checkEntry(text, m_data.limits.txLow, m_data.limits.txHigh);
}

// Takes the typed transmit frequency relative to the receive frequency. The direction comes from a
// 6-decimal comparison: 0 simplex, 1 above, 2 below.
void ChannelTableEditor::storeTxFrequency(FreData &r, const QString &text) {
    const double R = r.RxFreq;
    const double T = CheckTxEntry(text);
    const int cmp = CompareScaled(T, R, 6);
    r.ShiftDir = static_cast<std::int16_t>(cmp == 0 ? 0 : (cmp > 0 ? 1 : 2));
    // Example: R 438.5 and T 430.9 give ShiftDir 2 and d 7.6. B is rebuilt as 430.9, checked and
    // rounded, and the Offset becomes 438.5 - 430.9 = 7.6.
    const double d = std::fabs(T - R);
    // d is NaN only when the held receive frequency is NaN, because T is always a limit or a
    // snapped value. The offset then stays as it was, while ShiftDir has already been written.
    if (std::isnan(d))
        return;
    const double B = r.ShiftDir == 2 ? R - d : R + d;
    // B is clamped against the transmit limits a second time, so the stored offset always yields
    // an in-band, 10 Hz-rounded transmit frequency.
    const double T2 = round5(checkEntry(B, true, m_data.limits.txLow, m_data.limits.txHigh));
    r.Offset = round5(r.ShiftDir == 2 ? R - T2 : T2 - R);
}

namespace {
bool isTone(ChannelField field) {
    return field == ChannelField::RxTone || field == ChannelField::TxTone;
}

// Off needs no value. CTCSS takes a table position and DCS a list position; the DCS position is
// split later into code and polarity.
bool validTone(ToneType type, int value) {
    switch (type) {
    case ToneType::Off:
        return true;
    case ToneType::Ctcss:
        return value >= 0 && value < CtcssTable().size();
    case ToneType::Dcs:
        return value >= 0 && value < DcsPositions;
    }
    // Reached only for a ToneType value outside the listed enumerators.
    return false;
}
} // namespace

// These texts are what typed text is compared with, to tell a confirmation without change from an
// edit. Channels that are not programmed show nothing.
QString ChannelTableEditor::EntryText(const FreData &r, ChannelField field) {
    if (r.Used != 1)
        return QString();
    switch (field) {
    case ChannelField::RxFreq:
        return FormatRxFreq(r.RxFreq);
    case ChannelField::TxFreq:
        return TxFromRx(r.ShiftDir, r.Offset, r.RxFreq);
    case ChannelField::Name:
        return TrimText(r.ChName.raw());
    default:
        return QString();
    }
}

// The list fields draw their range from ChoiceCount, but the two tone fields use the tone-type
// count. A stored value outside the range shows as entry 0, and fields without a list give -1.
int ChannelTableEditor::ShownPosition(const FreData &r, ChannelField field) {
    int value = 0;
    int count = ChoiceCount(field);
    switch (field) {
    case ChannelField::Bandwidth:
        value = r.Bandwidth;
        break;
    case ChannelField::Power:
        value = r.Power;
        break;
    case ChannelField::BusyLock:
        value = r.BusyLock;
        break;
    case ChannelField::TxBan:
        value = r.TxBan;
        break;
    case ChannelField::ScanAdd:
        value = r.ScanAdd;
        break;
    case ChannelField::Reverse:
        value = r.Reverse;
        break;
    case ChannelField::Net:
        value = r.Net;
        break;
    case ChannelField::SqlCon:
        value = r.SqlCon;
        break;
    case ChannelField::RxTone:
        value = r.RxToneType;
        count = ToneTypeCount;
        break;
    case ChannelField::TxTone:
        value = r.TxToneType;
        count = ToneTypeCount;
        break;
    default:
        return -1;
    }
    return value >= 0 && value < count ? value : 0;
}

// Writes a list position, then applies the rules between fields. Tone fields fall to the default
// case and are left alone here.
void ChannelTableEditor::storeChoice(FreData &r, ChannelField field, int position) {
    const auto n = static_cast<std::int16_t>(position);
    switch (field) {
    case ChannelField::Bandwidth:
        r.Bandwidth = n;
        break;
    case ChannelField::Power:
        r.Power = n;
        break;
    case ChannelField::BusyLock:
        r.BusyLock = n;
        if (r.RxToneType == 0 && r.BusyLock == 1)
            r.BusyLock = 0; // the repeater lock needs a receive tone
        break;
    case ChannelField::TxBan:
        r.TxBan = n;
        break;
    case ChannelField::ScanAdd:
        r.ScanAdd = n;
        break;
    case ChannelField::Reverse:
        // Reverse and Net cannot both be on: setting either one to 1 clears the other.
        r.Reverse = n;
        if (r.Reverse == 1)
            r.Net = 0;
        break;
    case ChannelField::Net:
        r.Net = n;
        if (r.Net == 1)
            r.Reverse = 0;
        break;
    case ChannelField::SqlCon:
        r.SqlCon = n;
        // The squelch mode is forced to 0 whenever there is no receive tone, whatever position was
        // chosen.
        if (r.RxToneType == 0)
            r.SqlCon = 0;
        break;
    default:
        break;
    }
}

// Only the receive tone has dependants. Turning it off clears SqlCon and the busy lock, while the
// stored CTCSS and DCS values stay for a later switch back.
void ChannelTableEditor::storeToneType(FreData &r, ChannelField field, ToneType type) {
    const auto n = static_cast<std::int16_t>(type);
    if (field == ChannelField::TxTone) {
        r.TxToneType = n;
        return;
    }
    r.RxToneType = n;
    if (r.RxToneType == 0) {
        r.SqlCon = 0;
        if (r.BusyLock == 1)
            r.BusyLock = 0;
    }
}

// A change of type goes through storeToneType first, so turning the receive tone on or off applies
// the same dependency rules as SetToneType.
void ChannelTableEditor::storeTone(FreData &r, ChannelField field, ToneType type, int value) {
    const bool rx = field == ChannelField::RxTone;
    if ((rx ? r.RxToneType : r.TxToneType) != static_cast<int>(type))
        storeToneType(r, field, type);
    // A DCS list position is stored as polarity * 512 + code, so 515 gives code 3 with the
    // inverted flag 1.
    const auto n = static_cast<std::int16_t>(value);
    if (type == ToneType::Ctcss) {
        (rx ? r.RxCtcss : r.TxCtcss) = n;
    } else if (type == ToneType::Dcs) {
        (rx ? r.RxDcs : r.TxDcs) = static_cast<std::int16_t>(n % 512);
        (rx ? r.RxDcsInv : r.TxDcsInv) = static_cast<std::int16_t>(n / 512);
    }
}

// Its own Step raises the depth to 1, and Apply's inner Step runs at 2. When Apply returns, a
// depth of 1 means this edit is the outermost command and may name the field before the report
// goes out.
DataChange ChannelTableEditor::editField(int index, ChannelField field, const FreData &after) {
    const Step step(*this, DataChange::Kind::CellEdit);
    DataChange change = Apply(index, after, false);
    // An edit of its own names its field; inside a larger command the command names itself.
    if (m_depth == 1)
        m_pending.field = field;
    return change;
}

// The order matters: the unchanged text is caught first, then the empty text, and only then is the
// number checked, which may warn.
DataChange ChannelTableEditor::EnterRxFreq(int index, const QString &text) {
    if (!validIndex(index))
        return {};
    const FreData &r = m_data.channels[index];
    // Confirmed as it opened: the transmit frequency that follows would be checked again.
    if (text == EntryText(r, ChannelField::RxFreq))
        return {};
    // Empty text on a channel that is not programmed is simply ignored. On a programmed one,
    // DeleteChannel may still refuse (VFO, last channel).
    if (text.isEmpty())
        return r.Used == 1 ? DeleteChannel(index) : DataChange{};
    return SetRxFreq(index, CheckRxEntry(text));
}

// The frequency is stored without a band check, which EnterRxFreq has already made. The transmit
// side is rebuilt from the held shift and offset: R 438.5 with ShiftDir 2 and Offset 7.6, moved to
// 439.0, is re-entered as the text of 431.4.
DataChange ChannelTableEditor::SetRxFreq(int index, double mhz) {
    if (!validIndex(index) || !std::isfinite(mhz))
        return {};
    FreData r = m_data.channels[index];
    if (r.Used != 1)
        return NewChannelFromRx(index, mhz);
    r.RxFreq = mhz;
    // The transmit frequency keeps direction and offset, and is checked again.
    storeTxFrequency(r, TxFromRx(r.ShiftDir, r.Offset, r.RxFreq));
    return editField(index, ChannelField::RxFreq, r);
}

// An empty channel is refused here: it only becomes a channel through a receive frequency.
DataChange ChannelTableEditor::EnterTxFreq(int index, const QString &text) {
    if (!validIndex(index))
        return {};
    FreData r = m_data.channels[index];
    if (r.Used != 1 || text == EntryText(r, ChannelField::TxFreq))
        return {};
    storeTxFrequency(r, text);
    return editField(index, ChannelField::TxFreq, r);
}

// The comparison is made with the trimmed shown name, so retyping the same name with spaces around
// it changes nothing.
DataChange ChannelTableEditor::SetName(int index, const QString &name) {
    if (!validIndex(index))
        return {};
    FreData r = m_data.channels[index];
    if (r.Used != 1 || name == EntryText(r, ChannelField::Name))
        return {};
    r.ChName.setText(TrimText(name));
    return editField(index, ChannelField::Name, r);
}

// Comparing with ShownPosition means that picking entry 0 for an out-of-range stored value leaves
// the stored value as it is.
DataChange ChannelTableEditor::SetChoice(int index, ChannelField field, int position) {
    if (!validIndex(index) || position < 0 || position >= ChoiceCount(field))
        return {};
    FreData r = m_data.channels[index];
    if (r.Used != 1 || position == ShownPosition(r, field))
        return {};
    storeChoice(r, field, position);
    return editField(index, field, r);
}

DataChange ChannelTableEditor::SetToneType(int index, ChannelField field, ToneType type) {
    const int position = static_cast<int>(type);
    if (!validIndex(index) || !isTone(field) || position < 0 || position >= ToneTypeCount)
        return {};
    FreData r = m_data.channels[index];
    if (r.Used != 1 || position == ShownPosition(r, field))
        return {};
    storeToneType(r, field, type);
    return editField(index, field, r);
}

// Off goes to SetToneType, so any value given with it is ignored. An equal tone has no early exit:
// Apply finds the record unchanged and reports nothing.
DataChange ChannelTableEditor::SetTone(int index, ChannelField field, ToneType type, int value) {
    const int position = static_cast<int>(type);
    if (!validIndex(index) || !isTone(field) || position < 0 || position >= ToneTypeCount)
        return {};
    if (type == ToneType::Off)
        return SetToneType(index, field, type);
    FreData r = m_data.channels[index];
    if (r.Used != 1 || !validTone(type, value))
        return {};
    storeTone(r, field, type, value);
    return editField(index, field, r);
}

// ---- clipboard ------------------------------------------------------------------------------

void ChannelTableEditor::CopyChannel(int index) {
    if (!validIndex(index))
        return;
    m_clipboard = {m_data.channels[index]};
    m_pasteEnabled = true;
}

// The extra Apply with checkRefs makes sure the reference check runs even when DeleteChannel
// refuses (VFO or last programmed channel); in that case the copy still happens and the record
// stays.
DataChange ChannelTableEditor::CutChannel(int index) {
    if (!validIndex(index))
        return {};
    const Step step(*this, DataChange::Kind::Cut);
    CopyChannel(index);
    DataChange change = DeleteChannel(index);
    change.Merge(Apply(index, m_data.channels[index], true));
    change.kind = DataChange::Kind::Cut;
    return change;
}

// Only the first clipboard row is used. The clipboard is never empty, because it starts with one
// row and every path that replaces it brings at least one.
DataChange ChannelTableEditor::PasteChannel(int index) {
    if (!validIndex(index))
        return {};
    const Step step(*this, DataChange::Kind::Paste);
    DataChange change;
    if (m_clipboard.front().Used == 0) {
        // Pasting an empty channel empties the target.
        change = DeleteChannel(index);
        change.Merge(Apply(index, m_data.channels[index], true));
    } else {
        change = Apply(index, m_clipboard.front(), true);
    }
    change.kind = DataChange::Kind::Paste;
    return change;
}

// The count is taken before the delete, so with one programmed channel left the delete is refused.
DataChange ChannelTableEditor::DeleteChannel(int index) {
    if (!validIndex(index) || index == 0)
        return {};
    if (CountUsedChannels(m_data.channels) <= 1)
        return {};
    const Step step(*this, DataChange::Kind::Delete);
    // Only Used and ScanAdd are cleared; the frequencies, tones and name stay in the record.
    FreData r = m_data.channels[index];
    r.Used = 0;
    r.ScanAdd = 0;
    DataChange change = Apply(index, r, true);
    change.kind = DataChange::Kind::Delete;
    return change;
}

// The receive frequency is taken as given. EnterRxFreq checks it before it comes through
// SetRxFreq.
DataChange ChannelTableEditor::NewChannelFromRx(int index, double rxFreq) {
    if (!validIndex(index))
        return {};
    const Step step(*this, DataChange::Kind::CellEdit);
    FreData r = m_data.channels[index];
    SetDefaultChannel(r, rxFreq);
    return Apply(index, r, true);
}

namespace {
// Normalises a selection: {5, 2, 5, 300} becomes {2, 5} when 300 is not a table index.
QList<int> validSorted(QList<int> indexes) {
    indexes.removeIf([](int i) { return !validIndex(i); });
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}
} // namespace

// A selection with no valid index leaves the clipboard and PasteEnabled as they were. Rows are
// copied in ascending index order, whatever order the list had.
void ChannelTableEditor::CopyChannels(const QList<int> &indexes) {
    const QList<int> rows = validSorted(indexes);
    if (rows.isEmpty())
        return;
    m_clipboard.clear();
    for (int i : rows)
        m_clipboard.append(m_data.channels[i]);
    m_pasteEnabled = true;
}

// No separate reference pass follows, because each DeleteChannel runs its own check.
DataChange ChannelTableEditor::CutChannels(const QList<int> &indexes) {
    const QList<int> rows = validSorted(indexes);
    if (rows.size() == 1)
        return CutChannel(rows.front());
    if (rows.isEmpty())
        return {};
    const Step step(*this, DataChange::Kind::Cut);
    CopyChannels(rows);
    DataChange change = DeleteChannels(rows);
    change.kind = DataChange::Kind::Cut;
    return change;
}

// Each DeleteChannel counts the programmed channels at its own turn, so once only one is left the
// remaining rows are kept. An empty list opens a Step and records nothing.
DataChange ChannelTableEditor::DeleteChannels(const QList<int> &indexes) {
    const QList<int> rows = validSorted(indexes);
    const Step step(*this, DataChange::Kind::Delete);
    DataChange change{DataChange::Kind::Delete, {}, {}, {}};
    for (int i : rows)
        change.Merge(DeleteChannel(i));
    return change;
}

void ChannelTableEditor::SetClipboard(const QList<FreData> &rows) {
    if (rows.isEmpty())
        return;
    m_clipboard = rows;
    m_pasteEnabled = true;
}

// A plan only; nothing is changed. With two places left before the end and three rows, rows is 2
// and runsPastEnd is true.
ChannelTableEditor::PastePlan ChannelTableEditor::PlanPaste(int first) const {
    PastePlan plan;
    if (!validIndex(first) || !m_pasteEnabled || m_clipboard.isEmpty())
        return plan;
    const int count = static_cast<int>(m_clipboard.size());
    if (first == 0 && count > 1)
        return plan; // the VFO takes a single channel only
    plan.allowed = true;
    plan.rows = std::min(count, ChannelCount - first);
    plan.runsPastEnd = plan.rows < count;
    // overProgrammed is only worked out for several rows; a single-row paste onto a programmed
    // channel leaves it false.
    if (count > 1)
        for (int k = 0; k < plan.rows; ++k)
            plan.overProgrammed = plan.overProgrammed || m_data.channels[first + k].Used == 1;
    return plan;
}

// Each row is written without a reference check; empty rows go through DeleteChannel, which may
// refuse the last programmed channel. The final Apply of the first row onto itself then runs one
// check over the finished table.
DataChange ChannelTableEditor::PasteChannels(int first) {
    const PastePlan plan = PlanPaste(first);
    if (!plan.allowed)
        return {};
    if (m_clipboard.size() == 1)
        return PasteChannel(first);
    const Step step(*this, DataChange::Kind::Paste);
    DataChange change{DataChange::Kind::Paste, {}, {}, {}};
    for (int k = 0; k < plan.rows; ++k) {
        const FreData &row = m_clipboard[k];
        const int index = first + k;
        if (row.Used == 0)
            change.Merge(DeleteChannel(index));
        else
            change.Merge(Apply(index, row, false));
    }
    // The references are checked once all rows stand, so that a reference to a channel that
    // is overwritten with another programmed one stays where it is.
    change.Merge(Apply(first, m_data.channels[first], true));
    change.kind = DataChange::Kind::Paste;
    return change;
}

// ---- rearranging ----------------------------------------------------------------------------

DataChange ChannelTableEditor::writeTable(const ChannelTable &table, const OptionData &option) {
    DataChange change;
    for (int i = 0; i < ChannelCount; ++i) {
        FreData next = table[i];
        next.ChNo = static_cast<std::int16_t>(i);
        if (!SameRecord(m_data.channels[i], next)) {
            change.records.push_back({i, m_data.channels[i], next});
            m_data.channels[i] = next;
        }
    }
    if (!SameOption(m_data.option(), option)) {
        change.option = DataChange::Settings{m_data.option(), option};
        m_data.option() = option;
    }
    if (change) {
        record(change);
        for (const DataChange::Record &r : change.records)
            emit recordChanged(r.index);
    }
    return change;
}

// from must be a permutation of the indexes; each caller builds one from the identity. to is its
// inverse: the old index i now stands at to[i].
DataChange ChannelTableEditor::permute(const std::array<int, ChannelCount> &from, int emptiedFrom) {
    ChannelTable table;
    std::array<int, ChannelCount> to{};
    for (int i = 0; i < ChannelCount; ++i) {
        table[i] = m_data.channels[from[i]];
        to[from[i]] = i;
    }
    for (int i = emptiedFrom; i < ChannelCount; ++i) {
        table[i].Used = 0;
        table[i].ScanAdd = 0;
    }
    // The settings name channels by number (minus one); they follow their channel.
    OptionData option = m_data.option();
    // The settings store a channel as table index - 1, so follow turns v into the index v + 1,
    // looks up where that channel went, and subtracts 1 again. Inserting at 3 moves index 5 to 6,
    // so a WorkChannel of 4 becomes 5. Values outside the memory range are kept.
    auto follow = [&to](int v) {
        const int n = v + 1;
        return n >= 1 && n < ChannelCount ? to[n] - 1 : v;
    };
    option.WorkChannel = static_cast<std::int16_t>(follow(option.WorkChannel));
    for (int byte : {ScanByte::PriorityCh1, ScanByte::PriorityCh2})
        option.ScanInfo[byte] = static_cast<std::uint8_t>(follow(option.ScanInfo[byte]));
    for (int i = 0; i < ChannelCount; ++i)
        table[i].ChNo = static_cast<std::int16_t>(i);
    // The references are checked after they have followed their channels, so one that followed a
    // channel into the emptied tail is checked there.
    CheckChannelRefs(table, option);
    return writeTable(table, option);
}

// Insertion shifts channels toward the end, so it needs the last slot free; the VFO slot is never
// a target.
bool ChannelTableEditor::CanInsert(int index) const {
    return index >= 1 && index < ChannelCount && m_data.channels[ChannelCount - 1].Used != 1;
}

DataChange ChannelTableEditor::InsertChannel(int index) {
    if (!CanInsert(index))
        return {};
    const Step step(*this, DataChange::Kind::Insert);
    // The empty channel 199 is the one that comes in, so that the table keeps every record.
    std::array<int, ChannelCount> from{};
    for (int i = 0; i < ChannelCount; ++i)
        from[i] = i < index ? i : (i == index ? ChannelCount - 1 : i - 1);
    DataChange change = permute(from);
    change.kind = DataChange::Kind::Insert;
    return change;
}

// Index 0 is dropped from the selection. remaining counts the programmed memory channels that
// stay; if there are none, the command is refused.
DataChange ChannelTableEditor::DeleteChannelsCloseGap(const QList<int> &indexes) {
    QList<int> rows = validSorted(indexes);
    rows.removeAll(0);
    if (rows.isEmpty())
        return {};
    int remaining = 0;
    for (int i = 1; i < ChannelCount; ++i)
        if (m_data.channels[i].Used == 1 && !rows.contains(i))
            ++remaining;
    if (remaining == 0)
        return {}; // the last programmed channel stays
    const Step step(*this, DataChange::Kind::DeleteCloseGap);
    // The removed records go to the end, emptied, in their order.
    std::array<int, ChannelCount> from{};
    // Rows {2, 5} give a from of 0, 1, 3, 4, 6, …, then 2 and 5, and the last two slots are
    // emptied.
    int at = 0;
    for (int i = 0; i < ChannelCount; ++i)
        if (!rows.contains(i))
            from[at++] = i;
    for (int i : rows)
        from[at++] = i;
    DataChange change = permute(from, ChannelCount - static_cast<int>(rows.size()));
    change.kind = DataChange::Kind::DeleteCloseGap;
    return change;
}

// The VFO cannot move, and nothing can move into index 0 or past the last slot.
DataChange ChannelTableEditor::MoveChannels(const QList<int> &indexes, int delta) {
    const QList<int> rows = validSorted(indexes);
    if (rows.isEmpty() || (delta != -1 && delta != 1) || rows.front() < 1 ||
        rows.front() + delta < 1 || rows.back() + delta >= ChannelCount)
        return {};
    const Step step(*this, delta < 0 ? DataChange::Kind::MoveUp : DataChange::Kind::MoveDown);
    std::array<int, ChannelCount> order{};
    for (int i = 0; i < ChannelCount; ++i)
        order[i] = i;
    // Each moved channel changes place with the neighbour it passes.
    if (delta < 0) {
        // Ascending swaps move a block together: for rows {3, 4} going up, slot 2 takes 3, slot 3
        // takes 4, and the old channel 2 ends up in slot 4.
        for (int i : rows)
            std::swap(order[i], order[i - 1]);
    } else {
        // Moving down swaps from the highest row first, for the same reason.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            std::swap(order[*it], order[*it + 1]);
    }
    DataChange change = permute(order);
    change.kind = delta < 0 ? DataChange::Kind::MoveUp : DataChange::Kind::MoveDown;
    return change;
}

DataChange ChannelTableEditor::SortChannels(SortKey key, bool ascending) {
    const Step step(*this, DataChange::Kind::Sort);
    const ChannelTable &t = m_data.channels;
    // An unknown shift direction sorts as infinity, which puts it after every real transmit
    // frequency in ascending order.
    auto txOf = [&t](int i) {
        const FreData &r = t[i];
        switch (r.ShiftDir) {
        case 0:
            return r.RxFreq;
        case 1:
            return r.RxFreq + r.Offset;
        case 2:
            return r.RxFreq - r.Offset;
        default:
            return std::numeric_limits<double>::infinity();
        }
    };
    // CTCSS position 5 sorts as 1005, and DCS code 23 inverted as 2000 + 512 + 23 = 2535.
    auto toneOf = [&t](int i) {
        // Off, then the CTCSS tones by position, then the DCS codes, normal before inverted.
        const FreData &r = t[i];
        switch (r.RxToneType) {
        case 1:
            return 1000 + r.RxCtcss;
        case 2:
            return 2000 + r.RxDcsInv * 512 + r.RxDcs;
        default:
            return 0;
        }
    };
    auto less = [&](int a, int b) {
        switch (key) {
        case SortKey::RxFreq:
            return CompareScaled(t[a].RxFreq, t[b].RxFreq, 5) < 0;
        case SortKey::TxFreq:
            return CompareScaled(txOf(a), txOf(b), 5) < 0;
        case SortKey::Name:
            // The trimmed names are compared with QString's own ordering, which is case-sensitive
            // and does not follow the locale.
            return TrimText(t[a].ChName.raw()) < TrimText(t[b].ChName.raw());
        case SortKey::Tone:
            return toneOf(a) < toneOf(b);
        }
        return false;
    };
    // The loop starts at 1, and from[0] stays 0 from the zero fill, so the VFO keeps its place.
    std::vector<int> used, empty;
    for (int i = 1; i < ChannelCount; ++i)
        (t[i].Used == 1 ? used : empty).push_back(i);
    // stable_sort keeps equal keys in index order in both directions, because descending only
    // swaps the arguments. Empty channels follow in their old order.
    std::stable_sort(used.begin(), used.end(),
                     [&](int a, int b) { return ascending ? less(a, b) : less(b, a); });
    std::array<int, ChannelCount> from{};
    int at = 1;
    for (int i : used)
        from[at++] = i;
    for (int i : empty)
        from[at++] = i;
    DataChange change = permute(from);
    change.kind = DataChange::Kind::Sort;
    return change;
}

// Every programmed channel in the selection, the VFO included, gets the values under the cell-edit
// rules; only the scan flag is left out for index 0.
DataChange ChannelTableEditor::BulkEdit(const QList<int> &indexes, const BulkValues &v) {
    const Step step(*this, DataChange::Kind::BulkEdit);
    DataChange change{DataChange::Kind::BulkEdit, {}, {}, {}};
    for (int index : validSorted(indexes)) {
        if (m_data.channels[index].Used != 1)
            continue;
        FreData r = m_data.channels[index];
        auto choose = [&r](const std::optional<int> &value, ChannelField field) {
            if (value && *value >= 0 && *value < ChoiceCount(field))
                storeChoice(r, field, *value);
        };
        auto tone = [&r](const std::optional<int> &type, const std::optional<int> &value,
                         ChannelField field) {
            if (!type || *type < 0 || *type >= ToneTypeCount)
                return;
            const auto t = static_cast<ToneType>(*type);
            // A tone value that is missing or invalid does not stop the edit: the type alone is
            // set, keeping the stored tones.
            if (value && t != ToneType::Off && validTone(t, *value))
                storeTone(r, field, t, *value);
            else
                storeToneType(r, field, t);
        };
        // Tone types first: the busy lock and the squelch mode depend on the receive tone.
        tone(v.rxToneType, v.rxToneValue, ChannelField::RxTone);
        tone(v.txToneType, v.txToneValue, ChannelField::TxTone);
        choose(v.bandwidth, ChannelField::Bandwidth);
        choose(v.power, ChannelField::Power);
        choose(v.busyLock, ChannelField::BusyLock);
        choose(v.txBan, ChannelField::TxBan);
        if (index != 0)
            choose(v.scanAdd, ChannelField::ScanAdd);
        // Reverse is applied before Net, so when both are asked to be 1, Net wins and clears
        // Reverse.
        choose(v.reverse, ChannelField::Reverse);
        choose(v.net, ChannelField::Net);
        choose(v.sqlCon, ChannelField::SqlCon);
        // No reference check is run here: a bulk edit leaves Used unchanged.
        change.Merge(Apply(index, r, false));
    }
    change.kind = DataChange::Kind::BulkEdit;
    return change;
}

// ---- settings, band, whole data ---------------------------------------------------------------

DataChange ChannelTableEditor::SetOption(const OptionData &option, DataChange::Kind kind) {
    DataChange change{kind, {}, {}, {}};
    if (SameOption(option, m_data.option()))
        return change;
    const Step step(*this, kind);
    change.option = DataChange::Settings{m_data.option(), option};
    m_data.option() = option;
    record(change);
    return change;
}

// The same band code is refused. Otherwise the switch and the reset to New's defaults are reported
// as one Band change; initial is only used during this call.
DataChange ChannelTableEditor::ChangeBand(int code, const InitialData &initial) {
    if (code == m_data.bandCode)
        return {};
    return ReplaceData(DataChange::Kind::Band, [this, code, &initial] {
        m_data.SetBand(code);
        m_data.ResetToNew(initial);
    });
}

// Snapshots the whole table, the settings and the band before the replacement runs, then diffs all
// of them. The work is therefore proportional to ChannelCount, whatever replace touched.
DataChange ChannelTableEditor::ReplaceData(DataChange::Kind kind,
                                           const std::function<void()> &replace) {
    const Step step(*this, kind);
    const ChannelTable channels = m_data.channels;
    const OptionData option = m_data.option();
    const int band = m_data.bandCode;
    replace();
    DataChange change{kind, {}, {}, {}};
    for (int i = 0; i < ChannelCount; ++i)
        if (!SameRecord(channels[i], m_data.channels[i]))
            change.records.push_back({i, channels[i], m_data.channels[i]});
    if (!SameOption(option, m_data.option()))
        change.option = DataChange::Settings{option, m_data.option()};
    if (band != m_data.bandCode)
        change.band = DataChange::Band{band, m_data.bandCode};
    if (change) {
        record(change);
        // bandChanged goes out before the row signals, so views can take the new band before they
        // redraw rows.
        if (change.band)
            emit bandChanged();
        for (const DataChange::Record &r : change.records)
            emit recordChanged(r.index);
    }
    return change;
}

// Without a Step, this neither touches the pending change nor emits changed(), so putting a change
// back never feeds the history again. The band is set first, then the settings, then the records.
void ChannelTableEditor::ApplyChange(const DataChange &change, bool after) {
    if (change.band)
        m_data.SetBand(after ? change.band->after : change.band->before);
    if (change.option)
        m_data.option() = after ? change.option->after : change.option->before;
    for (const DataChange::Record &r : change.records)
        if (validIndex(r.index))
            m_data.channels[r.index] = after ? r.after : r.before;
    if (change.band)
        emit bandChanged();
    for (const DataChange::Record &r : change.records)
        emit recordChanged(r.index);
    if (change)
        emit dataEdited();
}
