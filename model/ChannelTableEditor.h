#pragma once

#include "ChannelField.h"
#include "DataChange.h"
#include "FreData.h"
#include "OptionData.h"

#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class ProgramData;
struct InitialData;

// The one way the channel table, the settings and the band change. Each command takes a value
// and returns the change it made (every record before and after, the settings and band when
// they changed); the same change is reported once through changed(), so that a history can
// keep it and later put either side back with ApplyChange(). Nothing here knows of undo or
// widgets.
//
// Commands called from inside another command (or inside a Step) add to the outer one: one
// user action is one reported change. Refusals are silent and return an empty change.
//
// Indexes are channel-table indexes (0 the VFO, 1..199 the memory channels); a channel's
// fields are named by ChannelField.
class ChannelTableEditor : public QObject {
    Q_OBJECT
public:
    explicit ChannelTableEditor(ProgramData &data, QObject *parent = nullptr);
    ~ChannelTableEditor() override;

    // Groups every command made while it lives into one reported change of `kind`.
    class Step {
    public:
        Step(ChannelTableEditor &editor, DataChange::Kind kind);
        ~Step();
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;

    private:
        ChannelTableEditor &m_editor;
    };

    // --- Single records ---------------------------------------------------------------------
    // Record `index` becomes `record` (its ChNo forced to the index); with `checkRefs` the
    // settings' channel references are moved onto programmed channels.
    DataChange Apply(int index, const FreData &record, bool checkRefs);

    // --- One field of one record ----------------------------------------------------------
    // Each call takes a value of the field's own kind, writes it into record `index` together
    // with the fields that depend on it, and names the change after the field. These are the
    // rules of an entry, for every editor alike:
    // - an entry equal to what the field shows (the text of a frequency or name as entered,
    //   the list entry a value shows, the first one for a value the list has none for)
    //   changes nothing, so that confirming an editor as it opened never alters a record;
    // - an empty channel takes a receive frequency only;
    // - a value the field cannot take, an unknown field or index changes nothing.

    // The receive frequency as typed (MHz): empty deletes a programmed channel (refused for
    // the VFO and the last programmed channel); a number is checked against the band and put
    // on the raster (CheckRxEntry, which may warn) and stored with SetRxFreq.
    DataChange EnterRxFreq(int index, const QString &text);
    // A checked receive frequency (MHz; not a number changes nothing), stored also when it
    // equals the one held: the transmit frequency keeps its shift and offset and is checked
    // again. An empty channel becomes a new channel on it.
    DataChange SetRxFreq(int index, double mhz);
    // The transmit frequency as typed: checked against the band (which may warn), it sets the
    // shift direction and offset from the receive frequency.
    DataChange EnterTxFreq(int index, const QString &text);
    // Trimmed and fitted to the record's six characters.
    DataChange SetName(int index, const QString &name);
    // A list field (ChoiceCount() > 0) at `position`: the repeater lock needs a receive tone,
    // the squelch mode too, reverse and talkaround exclude each other.
    DataChange SetChoice(int index, ChannelField field, int position);
    // The type of the receive (RxTone) or transmit (TxTone) tone, keeping its stored tones;
    // no receive tone ends the repeater lock and the tone squelch.
    DataChange SetToneType(int index, ChannelField field, ToneType type);
    // A tone and its type as one change: `value` is the CTCSS table position or the DCS list
    // position (polarity * 512 + code); ignored for ToneType::Off.
    DataChange SetTone(int index, ChannelField field, ToneType type, int value);

    // What an entry into a text field (the frequencies, the name) starts from: the field's
    // text, empty for an empty channel.
    static QString EntryText(const FreData &record, ChannelField field);
    // The list position a field's editor opens on for the value `record` holds: the value, or
    // the first entry when the value has none. -1 for fields without a list.
    static int ShownPosition(const FreData &record, ChannelField field);

    // Band checks: a value that is not a number or lies outside the band gives the
    // frequencyWarning() signal and the nearer limit (the lower one for non-numbers); a value
    // inside is put on the channel raster.
    double CheckRxEntry(const QString &text);
    double CheckTxEntry(const QString &text);

    // Puts f (MHz) on the nearer of the 2.5 kHz and 6.25 kHz rasters counted from the lower
    // band limit; a tie goes to the 6.25 kHz raster.
    static double SnapToRaster(double f, double lowerLimit);

    // --- The channel clipboard ------------------------------------------------------------
    // Copy and Cut set PasteEnabled; New clears it.
    void CopyChannel(int index);
    DataChange CutChannel(int index);
    DataChange PasteChannel(int index);
    // Refused for the VFO and for the last programmed channel.
    DataChange DeleteChannel(int index);
    DataChange NewChannelFromRx(int index, double rxFreq);

    // Several rows at once, in ascending index order. One index behaves as the commands above.
    void CopyChannels(const QList<int> &indexes);
    DataChange CutChannels(const QList<int> &indexes);
    DataChange DeleteChannels(const QList<int> &indexes);
    // What a paste of the clipboard at `first` would do: how many rows land, whether some
    // would run past channel 199, and whether programmed channels would be overwritten.
    struct PastePlan {
        int rows = 0;
        bool allowed = false; // false: nothing to paste, or several rows onto the VFO
        bool runsPastEnd = false;
        bool overProgrammed = false;
    };
    PastePlan PlanPaste(int first) const;
    // Fills consecutive channels from `first` with the clipboard rows (those that fit). With
    // one row it is PasteChannel(first).
    DataChange PasteChannels(int first);

    const FreData &clipboard() const { return m_clipboard.front(); }
    const QList<FreData> &clipboardRows() const { return m_clipboard; }
    // Rows that came from elsewhere (another window's copy); sets PasteEnabled.
    void SetClipboard(const QList<FreData> &rows);
    bool PasteEnabled() const { return m_pasteEnabled; }
    void ClearPasteEnabled() { m_pasteEnabled = false; }

    // --- Rearranging -----------------------------------------------------------------------
    // An empty channel before memory channel `index`; the following ones move down. Refused
    // (CanInsert false) when channel 199 is programmed.
    bool CanInsert(int index) const;
    DataChange InsertChannel(int index);
    // Removes the channels and moves the following ones up; the VFO is never removed, and the
    // last programmed channel stays.
    DataChange DeleteChannelsCloseGap(const QList<int> &indexes);
    // Moves the memory channels one place up (delta -1) or down (+1); refused when one of
    // them would leave 1..199. The settings' channel references follow their channels.
    DataChange MoveChannels(const QList<int> &indexes, int delta);

    enum class SortKey { RxFreq, TxFreq, Name, Tone };
    // Programmed memory channels first in the order of `key` (ties keep their order), empty
    // ones after them; the VFO stays.
    DataChange SortChannels(SortKey key, bool ascending);

    // Bulk edit: each field that holds a value is set, under the rules of a cell edit, in every
    // programmed channel of `indexes`; an empty field leaves each channel as it is.
    struct BulkValues {
        std::optional<int> bandwidth; // 0 12.5 kHz, 1 20 kHz, 2 25 kHz
        std::optional<int> power;
        std::optional<int> busyLock;
        std::optional<int> txBan;
        std::optional<int> scanAdd;
        std::optional<int> reverse;
        std::optional<int> net;
        // Tone type and, for CTCSS, the position; for DCS the list position.
        std::optional<int> rxToneType;
        std::optional<int> rxToneValue;
        std::optional<int> txToneType;
        std::optional<int> txToneValue;
        std::optional<int> sqlCon;
    };
    DataChange BulkEdit(const QList<int> &indexes, const BulkValues &values);

    // --- Settings, band, whole data --------------------------------------------------------
    DataChange SetOption(const OptionData &option, DataChange::Kind kind);
    // Another band: the data become New's defaults of that band, from its initial data.
    DataChange ChangeBand(int code, const InitialData &initial);
    // Runs `replace` (which may change every record, the settings and the band, such as New
    // or a read from the radio) and reports what it changed as one change of `kind`.
    DataChange ReplaceData(DataChange::Kind kind, const std::function<void()> &replace);

    // Puts one side of a change back (undo: the "before" side, redo: "after"). Reports
    // recordChanged() and dataEdited(), never changed().
    void ApplyChange(const DataChange &change, bool after);

signals:
    // One command (or Step) completed and changed something.
    void changed(const DataChange &change);
    // Record `index` changed (its row must be redrawn).
    void recordChanged(int index);
    // The band changed (the window shows it).
    void bandChanged();
    // Anything in the channel table, the settings or the band changed; once per command.
    void dataEdited();
    // An entered frequency was not a number or outside the band and has been clamped.
    void frequencyWarning();
    // A data file was opened: the data before it are no longer anyone's to put back.
    void fileOpened();

private:
    friend class Step;
    void begin(DataChange::Kind kind);
    void end();
    void record(const DataChange &change);
    DataChange writeTable(const std::array<FreData, ChannelCount> &table, const OptionData &option);
    // Channel i becomes channel from[i]; the records that land at `emptiedFrom` and after
    // are emptied.
    DataChange permute(const std::array<int, ChannelCount> &from, int emptiedFrom = ChannelCount);
    double checkEntry(const QString &text, double lower, double upper);
    double checkEntry(double value, bool numeric, double lower, double upper);
    void storeTxFrequency(FreData &record, const QString &text);
    // The field rules on a record, without checks of index or channel state.
    static void storeChoice(FreData &r, ChannelField field, int position);
    static void storeToneType(FreData &r, ChannelField field, ToneType type);
    static void storeTone(FreData &r, ChannelField field, ToneType type, int value);
    // Writes `after` into record `index` as an edit of `field`.
    DataChange editField(int index, ChannelField field, const FreData &after);

    ProgramData &m_data;
    QList<FreData> m_clipboard{FreData{}};
    bool m_pasteEnabled = false;
    int m_depth = 0;
    bool m_edited = false;
    DataChange m_pending;
};
