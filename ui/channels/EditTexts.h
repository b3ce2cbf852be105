#pragma once

// Text keys (section OTHER of the language files) of the channel editing commands: undo and
// redo, ranges, bulk edit, insert/delete/move, sort and find.
namespace EditText {
constexpr int Undo = 6100;
constexpr int Redo = 6101;
// Step names; %1 is a channel or a range of channels.
constexpr int StepCellEdit = 6102;
constexpr int StepCut = 6103;
constexpr int StepPaste = 6104;
constexpr int StepDelete = 6105;
constexpr int StepDeleteCloseGap = 6106;
constexpr int StepInsert = 6107;
constexpr int StepMoveUp = 6108;
constexpr int StepMoveDown = 6109;
constexpr int StepSort = 6110;
constexpr int StepBulkEdit = 6111;
constexpr int StepOptions = 6112;
constexpr int StepScanSettings = 6113;
constexpr int StepBand = 6114;
constexpr int StepNew = 6115;
constexpr int StepInitialise = 6116;
constexpr int StepRead = 6117;
constexpr int StepImport = 6118;
constexpr int OneChannel = 6119;   // "channel %1"
constexpr int ChannelRange = 6120; // "channels %1-%2"
// Menu entries.
constexpr int MenuInsert = 6122;
constexpr int MenuDeleteCloseGap = 6123;
constexpr int MenuMoveUp = 6124;
constexpr int MenuMoveDown = 6125;
constexpr int MenuSort = 6126;
constexpr int MenuFind = 6127;
constexpr int MenuFindNext = 6128;
constexpr int MenuFindPrevious = 6129;
constexpr int MenuBulkEdit = 6121;
// Messages.
constexpr int InsertRefused = 6130;
constexpr int PasteOverProgrammed = 6131;
constexpr int PastePastEnd = 6132;
constexpr int PasteVfoSingle = 6133;
constexpr int FindNoMatch = 6134;
// Find dialog.
constexpr int FindTitle = 6135;
constexpr int FindLabel = 6136;
// Sort dialog.
constexpr int SortTitle = 6137;
constexpr int SortBy = 6138;
constexpr int SortRxFreq = 6139;
constexpr int SortTxFreq = 6140;
constexpr int SortName = 6141;
constexpr int SortTone = 6142;
constexpr int SortAscending = 6143;
constexpr int SortDescending = 6144;
// Bulk edit dialog.
constexpr int BulkTitle = 6145;
constexpr int BulkUnchanged = 6146;
constexpr int BulkSelected = 6147; // "%1 channels selected"
constexpr int PasteAnyway = 6148;
// "Edit channel 2: RX Freq": a step, then the field it changed.
constexpr int StepField = 6901;
} // namespace EditText
