/*
 * Loads and saves the three safety switches in the per-user QSettings store, under group
 * "Settings". A key that was never written reads back as true.
 */
#include "SafetySettings.h"

#include <QSettings>

namespace {
const char *const Group = "Settings";
const char *const BackupReadsKey = "BackupReads";
const char *const BackupWritesKey = "BackupWrites";
const char *const VerifyWritesKey = "VerifyWrites";
} // namespace

SafetySettings SafetySettings::Load() {
    QSettings s(QStringLiteral("Talvora"));
    s.beginGroup(QLatin1String(Group));
    SafetySettings r;
    r.backupReads = s.value(QLatin1String(BackupReadsKey), true).toBool();
    r.backupWrites = s.value(QLatin1String(BackupWritesKey), true).toBool();
    r.verifyWrites = s.value(QLatin1String(VerifyWritesKey), true).toBool();
    return r;
}

void SafetySettings::Save() const {
    QSettings s(QStringLiteral("Talvora"));
    s.beginGroup(QLatin1String(Group));
    // Every field is written, even when true, so after a save the store holds all three keys
    // explicitly.
    s.setValue(QLatin1String(BackupReadsKey), backupReads);
    s.setValue(QLatin1String(BackupWritesKey), backupWrites);
    s.setValue(QLatin1String(VerifyWritesKey), verifyWrites);
}
