#pragma once

#include "ProgramFolders.h"

#include <QString>

// "mysetup.ini" in the program's language folder (the user's configuration folder for an
// installed program, see ProgramFolders): section "language", keys "IsFirstRun"
// and "comPort". "comPort" keeps a plain number for COMn so that existing setup files keep
// working, and the port name (or device path) for any other port.
class SetupFile {
public:
    explicit SetupFile(QString path) : m_path(std::move(path)) {}
    static QString PathIn(const QString &programDir) {
        return ProgramFolders::ProgramSetupFile(programDir);
    }

    const QString &path() const { return m_path; }

    // A missing or unreadable value counts as a first run.
    bool IsFirstRun() const;
    void SetFirstRunDone();

    // The stored port as a port name ("COM3" for a stored 3); empty for none or 0.
    QString ComPort() const;
    // Stores "COMn" as n, anything else as given; empty as 0.
    bool SetComPort(const QString &portName);

    static QString PortNameFromSetting(const QString &value);
    static QString SettingFromPortName(const QString &portName);

private:
    QString m_path;
};

// The factory test-mode marker: program folder + "/TestData.ini" whose first 128 bytes,
// trailing blanks removed and cut at the first NUL, are the factory marker.
bool IsFactoryTestMode(const QString &programDir);
inline constexpr const char *FactoryMarker = "UP-724V_1300_Ukbme_XbsagktDtmdJux";
