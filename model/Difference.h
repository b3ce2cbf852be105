#pragma once

#include <QVariant>

// One way in which two programmings differ, as the compare reports it: where (the band,
// a channel, the function settings or the scan settings), which field, and the value on
// each side. Values are the records' own: int for the int16 fields and the band, double
// for the frequencies, QString (trimmed) for the texts; the transmit frequency, which the
// record keeps as a shift and an offset, is the text the grid shows. For a channel in use on
// one side only, the fields it holds follow its "in use" difference with no value (an
// invalid QVariant) on the side where it is empty.
struct Difference {
    enum class Area { Band, Channel, Settings, Scan };
    enum class Field {
        Band,
        // Channel fields, in record order.
        Used,
        ScanAdd,
        RxFreq,
        Offset,
        Bandwidth,
        ShiftDir,
        Power,
        TxBan,
        Reverse,
        RxDcsInv,
        TxDcsInv,
        SqlCon,
        Net,
        TxToneType,
        RxToneType,
        TxCtcss,
        RxCtcss,
        TxDcs,
        RxDcs,
        BusyLock,
        ChName,
        // Settings fields, in record order.
        PowerOnText,
        WorkChannel,
        VfoMemA,
        StepIndex,
        KeyBeep,
        TotIndex,
        MicGain,
        AutoPowerOff,
        SquelchLevel,
        SpeakerVolume,
        ScanMode,
        DisplayMode,
        PowerOnMode,
        TailElimMode,
        TailElimFreq,
        VfoMemB,
        SqlKeyFunction,
        ChannelMenuLock,
        RealTimeSave,
        InitAllowed,
        FunctionLock,
        ScanInfo, // one of the nine scan bytes, see scanByte
        // A channel's transmit frequency, from its receive frequency, shift and offset.
        TxFreq,
    };

    Area area = Area::Band;
    int channel = -1; // channel-table index (0 = VFO) for Area::Channel, else -1
    Field field = Field::Band;
    int scanByte = -1; // 0..8 for Field::ScanInfo, else -1
    QVariant oldValue;
    QVariant newValue;

    bool operator==(const Difference &) const = default;
};
