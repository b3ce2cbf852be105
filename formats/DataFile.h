#pragma once

#include "FileHeader.h"
#include "FreData.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QIODevice;

// The ".dat" data file: a 162-byte header, then 200 channel records of 96 bytes each,
// little-endian, IEEE doubles, texts blank-padded. The reserved areas are carried as read.
namespace DataFile {
constexpr int HeaderSize = 162;
constexpr int RecordSize = 96;
constexpr int FileSize = HeaderSize + RecordSize * ChannelCount; // 19362

// Damaged: a record whose in-use mark is neither 0 nor 1, or a programmed channel holding a
// value its radio slot cannot take (a frequency that is not a number, a choice beyond its
// bits). Only a damaged or crafted file holds one; it could not be written to a radio.
// NotRegularFile: a folder, device or named pipe (reading one could wait for ever).
enum class Error { None, Unreadable, TooShort, ModelError, VersionError, Damaged, NotRegularFile };

struct Contents {
    FileHeader header;
    ChannelTable channels;
};

QByteArray SerializeHeader(const FileHeader &header);
QByteArray SerializeRecord(const FreData &record);
QByteArray Serialize(const FileHeader &header, const ChannelTable &channels);

FileHeader ParseHeader(const QByteArray &bytes); // expects at least HeaderSize bytes
FreData ParseRecord(const QByteArray &bytes);    // expects at least RecordSize bytes

// Checks length, model and version before anything is taken, so a bad file leaves the
// caller's data untouched.
struct ParseResult {
    Error error = Error::None;
    Contents contents;
    // What a refused file held, for the message: its length (TooShort), its model and
    // version texts (ModelError), its version text (VersionError), or the system's reason
    // (Unreadable).
    qint64 size = 0;
    QString foundModel;
    QString foundVersion;
    QString reason;
};
ParseResult Parse(const QByteArray &bytes);
ParseResult ReadFile(const QString &path);
// Only the header of a file (the initial data of another band uses just that).
std::optional<FileHeader> ReadHeader(const QString &path);

// Writes through a temporary file renamed over the target: a failed save never damages
// the file that was there, and no stale tail of a longer old file is left.
// `reason` receives the system's reason for a failure.
bool WriteFile(const QString &path, const FileHeader &header, const ChannelTable &channels,
               QString *reason = nullptr);
bool Write(QIODevice &device, const FileHeader &header, const ChannelTable &channels);
} // namespace DataFile
