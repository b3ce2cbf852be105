#pragma once

// The user's switches for backups and verified writes, kept in the per-user settings store
// (application "Talvora", group "Settings") and shared by the programming application and
// the command-line tool. Everything is on unless switched off.
struct SafetySettings {
    bool backupReads = true;
    bool backupWrites = true;
    bool verifyWrites = true;

    static SafetySettings Load();
    void Save() const;
};
