#pragma once

#include "FreData.h"

#include <QObject>
#include <QString>

class ProgramData;

// Every change of the channel table goes through this class, and inside it through Apply():
// the cell editor's field edits with their dependent-field rules and frequency checks, and
// the channel operations of the clipboard. A later undo stack can hang on Apply().
//
// Column numbers are grid columns (1 receive frequency .. 13 squelch mode).
class ChannelTableEditor : public QObject {
    Q_OBJECT
public:
    explicit ChannelTableEditor(ProgramData &data, QObject *parent = nullptr);

    // The one path: record `index` becomes `record` (its ChNo forced to the index); with
    // `checkRefs` the settings' channel references are moved onto programmed channels.
    // Emits recordChanged() and dataEdited() when anything changed. Returns whether it did.
    bool Apply(int index, const FreData &record, bool checkRefs);

    // Writes one value (decimal text) into record `index`, together with the fields that
    // depend on it. `kind` matters for the tone columns 11 and 12 only: 0 tone type,
    // 1 CTCSS position, 2 DCS list position (polarity * 512 + code).
    void ModifyFreData(int index, int column, const QString &value, int kind);

    // Band checks: a value that is not a number or lies outside the band gives the
    // frequencyWarning() signal and the nearer limit (the lower one for non-numbers); a value
    // inside is put on the channel raster.
    double CheckRxEntry(const QString &text);
    double CheckTxEntry(const QString &text);

    // Puts f (MHz) on the nearer of the 2.5 kHz and 6.25 kHz rasters counted from the lower
    // band limit; a tie goes to the 6.25 kHz raster.
    static double SnapToRaster(double f, double lowerLimit);

    // Channel operations. Refusals are silent.
    void CopyChannel(int index);
    void CutChannel(int index);
    void PasteChannel(int index);
    // Refused for the VFO and for the last programmed channel; returns whether it deleted.
    bool DeleteChannel(int index);
    void NewChannelFromRx(int index, double rxFreq);

    const FreData &clipboard() const { return m_clipboard; }

signals:
    // Record `index` changed (its row must be redrawn).
    void recordChanged(int index);
    // Anything in the channel table or the channel references changed.
    void dataEdited();
    // An entered frequency was not a number or outside the band and has been clamped.
    void frequencyWarning();

private:
    double checkEntry(const QString &text, double lower, double upper);
    double checkEntry(double value, bool numeric, double lower, double upper);
    void storeTxFrequency(FreData &record, const QString &text);

    ProgramData &m_data;
    FreData m_clipboard{};
};
