#pragma once

#include <QString>

// The dealer tool's own "mysetup.ini", beside the program (in the user's configuration
// folder for an installed program, see ProgramFolders): section "language", key
// "comPort". A COMn port is kept as the plain number n, so that setup files written for the
// numbered ports keep working; any other port (a device name or path) is kept as given.
namespace SetOSetup {
QString PathIn(const QString &programDir);
// The configured port as a port name; empty for none (missing key, 0, or a bad number).
QString ReadComPort(const QString &iniPath);
bool WriteComPort(const QString &iniPath, const QString &portName);

QString PortNameFromSetting(const QString &value);
QString SettingFromPortName(const QString &portName);
} // namespace SetOSetup
