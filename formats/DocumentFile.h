#pragma once

#include "DataChange.h"
#include "DataFile.h"
#include "ProgramData.h"

#include <QString>

// The document and its ".dat" files: opening, saving, and the initial data New starts from
// (Init/ in the program folder).
namespace DocumentFile {
// Validates the whole file first: on any error nothing of the current data changes.
// `message` receives the whole message for a refused file (FileMessages::OpenFailure).
DataFile::Error Open(ProgramData &data, const QString &path, QString *message = nullptr);
// Writes the current data; only a successful write takes the snapshot, names the data
// after the file and clears the untitled flag. `message` receives the whole message for a
// failed write (FileMessages::WriteFailure).
bool Save(ProgramData &data, const QString &path, QString *message = nullptr);

// The band's own initial data when its file is there (nothing when that file is damaged),
// else the header of band 2's, else nothing.
InitialData ReadInitialData(const QString &programDir, int bandCode);
// New: the defaults and the initial data of the current band, as one change.
void ResetToNew(ProgramData &data);
// Another band, from its own initial data, as one change.
DataChange ChangeBand(ProgramData &data, int bandCode);
} // namespace DocumentFile
