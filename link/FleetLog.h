#pragma once

#include "FleetResult.h"

#include <QList>
#include <QString>

class Language;

// The batch write's log as comma-separated values, UTF-8, one row per radio: time, port,
// model, band, version, result ("ok" or "failed") and the reason in the current language.
// A file starts with a header row naming the columns.
namespace FleetLog {
QString HeaderRow();
QString Row(const FleetResult &result, const Language &language);
// Adds the rows to the end of the file, with the header row first when the file is new or
// empty. False when the file cannot be written.
bool Append(const QString &path, const QList<FleetResult> &results, const Language &language);
// Replaces the file with the header row and the rows, atomically.
bool Save(const QString &path, const QList<FleetResult> &results, const Language &language);
} // namespace FleetLog
