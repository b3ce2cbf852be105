#pragma once

// Language-file keys (section OTHER) of backups, verified writes and the compare.
namespace SafeText {
constexpr int CompareWithFile = 6300;   // File menu entry
constexpr int CompareWithRadio = 6301;  // Program menu entry
constexpr int ShowBackupsFolder = 6302; // Help menu entry
constexpr int BackupReads = 6303;       // Settings menu switch
constexpr int BackupWrites = 6304;      // Settings menu switch
constexpr int VerifyWrites = 6305;      // Settings menu switch
constexpr int Verifying = 6306;         // progress dialog, second bar
constexpr int Identical = 6307;
constexpr int CompareCaption = 6308;
constexpr int CurrentData = 6309;
constexpr int RadioSide = 6310;
constexpr int BackupFailed = 6311;   // %1: the reason
constexpr int VerifyMismatch = 6312; // followed by one line per place
constexpr int ChannelWord = 6313;    // "channel", before its number
constexpr int FunctionSettings = 6315;
constexpr int ScanSettings = 6316;
constexpr int BandWord = 6317;
constexpr int Yes = 6318;
constexpr int No = 6319;
constexpr int FirstChannelField = 6320;  // Difference::Field::Used .. ChName follow in order
constexpr int FirstSettingsField = 6341; // Difference::Field::PowerOnText .. FunctionLock
constexpr int ScanByteName = 6362;       // %1: the byte's number, 1..9
constexpr int PriorityChannel1 = 6363;
constexpr int PriorityChannel2 = 6364;
constexpr int ReadBackFailed = 6365;
constexpr int CompareRadioFailed = 6366;
constexpr int DiffersFrom = 6367; // the compare dialog's heading, %1: the other side
constexpr int ColumnItem = 6368;
constexpr int TxFrequency = 6871; // the transmit frequency the grid shows
constexpr int EmptyValue = 6872;  // the side of a compare where a channel is empty
} // namespace SafeText
