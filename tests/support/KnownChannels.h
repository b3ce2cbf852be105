#pragma once

// A program state with a known channel table, for the edit rules' tests with and without
// widgets.

#include "ChannelCodec.h"
#include "ProgramData.h"

// Band 2 (400 - 489.995 MHz), VFO and channels 1, 2, 5 programmed with distinct values.
inline void fillKnownChannels(ProgramData &data) {
    data.SetBand(2);
    data.SetNewDefaults();
    ResetChannelNumbers(data.channels);
    SetDefaultChannel(data.channels[0], 430.0);
    SetDefaultChannel(data.channels[1], 438.5);
    SetDefaultChannel(data.channels[2], 440.0);
    SetDefaultChannel(data.channels[5], 445.125);
    FreData &c5 = data.channels[5];
    c5.ChName.setText(QStringLiteral("RPT-5"));
    c5.ShiftDir = 2;
    c5.Offset = 5;
    c5.Power = 1;
    c5.RxToneType = 1;
    c5.RxCtcss = 12;
    c5.TxToneType = 2;
    c5.TxDcs = 19;
    c5.TxDcsInv = 1;
    c5.BusyLock = 1;
    c5.SqlCon = 1;
    c5.Reserved.fill(0x5A);
    data.option().WorkChannel = 0;
    data.TakeSnapshot();
}
