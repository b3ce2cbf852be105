#pragma once

// Language-file keys (section OTHER) of the main window's notices.
namespace ShellTextKeys {
inline constexpr int LanguageFileMissing = 6700;
inline constexpr int LanguageFilesBeside = 6701;
inline constexpr int StatusPort = 6702;
// 6703 and 6705 (a transfer cancelled) are the transfer engine's.
inline constexpr int StopWriteQuestion = 6704;
// Help > "Show backups folder" where no file manager opens it; the path follows.
inline constexpr int BackupsFolderIs = 6902;
} // namespace ShellTextKeys
