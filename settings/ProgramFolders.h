#pragma once

#include <QString>

// Where a program finds its data and keeps its setup file.
//
// The data (language files, initial data, pictures) sit beside the program in a build
// folder or a Windows-style program folder, and in ../share/talvora when installed
// (bin/ and share/talvora/ side by side). The setup file stays beside the data while that
// folder is the program's own and writable; an installed program keeps it in the user's
// configuration folder instead, since the shared data folder belongs to the system.
namespace ProgramFolders {
// The folder of an installed program's data, relative to its executable.
inline constexpr const char *InstalledDataDir = "../share/talvora";

// The program folder for an executable in executableDir: the folder itself when it holds
// a "language" folder, else the installed data folder when that holds one, else the
// executable's folder.
QString DataFolderFor(const QString &executableDir);
// True when programDir is an installed data folder (a "share/talvora" folder), which the
// programs never write into.
bool IsInstalledDataFolder(const QString &programDir);

// Talvora's "mysetup.ini": programDir + "/language/mysetup.ini" when that folder may be
// written, else "mysetup.ini" in configDir (QStandardPaths::AppConfigLocation when empty).
QString ProgramSetupFile(const QString &programDir, const QString &configDir = QString());
// The dealer tool's "mysetup.ini": beside the program, or in configDir likewise.
QString DealerSetupFile(const QString &programDir, const QString &configDir = QString());
} // namespace ProgramFolders
