#pragma once

#include "DataFile.h"

#include <QString>

class Language;

// The messages of a data file that could not be opened or saved: the program's own text
// first ("file error.", "File Model Error", "File Versuion Error"), then what was wrong
// with the file and what to do, one line each, from the language files.
namespace FileMessages {
// Text keys (section OTHER).
inline constexpr int TooShort = 6640;
inline constexpr int OpenSavedFile = 6641;
inline constexpr int OtherModel = 6642;
inline constexpr int OpenModelFile = 6643;
inline constexpr int OtherVersion = 6644;
inline constexpr int OpenVersionFile = 6645;
inline constexpr int CannotRead = 6646;
inline constexpr int CheckReadable = 6647;
inline constexpr int CannotWrite = 6648;
inline constexpr int CheckWritable = 6649;
inline constexpr int NotRegularFile = 6650;
inline constexpr int ChooseDataFile = 6651;
inline constexpr int Damaged = 6652;
inline constexpr int OpenOlderCopy = 6653;
inline constexpr int NotADataFile = 6900;

// Whether a header refused for its model is no data file of this program at all (random
// bytes, zeros, another program's file) rather than one made for another model.
bool IsForeignHeader(const DataFile::ParseResult &result);

// The program's own message for a refused file, as shown before these details existed.
QString BaseText(DataFile::Error error, int languageIndex);
// The whole message for a file `path` refused as `result` says; empty for Error::None.
QString OpenFailure(const DataFile::ParseResult &result, const QString &path,
                    const Language &language);
// The whole message for a file that could not be written for the system's `reason`.
QString WriteFailure(const QString &reason, const Language &language);
} // namespace FileMessages
