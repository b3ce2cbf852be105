#pragma once

// Language-file keys (section OTHER) of the main window's notices.
namespace ShellTextKeys {
inline constexpr int LanguageFileMissing = 6700;
inline constexpr int LanguageFilesBeside = 6701;
inline constexpr int StatusPort = 6702;
inline constexpr int TransferCancelled = 6703;
inline constexpr int StopWriteQuestion = 6704;
inline constexpr int WriteCancelled = 6705;
} // namespace ShellTextKeys
