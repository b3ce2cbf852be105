#pragma once

// Texts for listeners and for the look of the program: the names a screen reader announces
// where the screen shows only a picture or a position, the transfer's state in the status
// bar, and the theme choice. Keys in section [OTHER] of both language files.
namespace AccessText {
inline constexpr int ChannelTable = 6950;  // the grid's name
inline constexpr int ChannelNumber = 6951; // "Channel %1", a row of the grid
inline constexpr int EmptyChannel = 6952;  // a cell of a channel not programmed
inline constexpr int BlankCell = 6953;     // a programmed channel's cell without a value
inline constexpr int MainToolBar = 6954;
inline constexpr int EditToolBar = 6955;
inline constexpr int Reading = 6956;
inline constexpr int Writing = 6957;
inline constexpr int ReadDone = 6958;
inline constexpr int WriteDone = 6959;
inline constexpr int ReadFailed = 6960;
inline constexpr int WriteFailed = 6961;
inline constexpr int ThemeMenu = 6962;
inline constexpr int ThemeSystem = 6963;
inline constexpr int ThemeLight = 6964;
inline constexpr int ThemeDark = 6965;
inline constexpr int TransferStatus = 6966; // the status bar's transfer field
inline constexpr int MoreButtons = 6967;    // a toolbar's button for what has no room
inline constexpr int FleetResults = 6968;   // the batch window's table of radios written
} // namespace AccessText
