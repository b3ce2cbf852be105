#include "ProgramFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
bool holdsLanguageFolder(const QString &dir) {
    return QFileInfo(dir + QStringLiteral("/language")).isDir();
}

// A folder the program may keep its setup file in: not the system's shared data, and
// writable (an existing file in it must be writable too).
bool mayWriteIn(const QString &folder, const QString &file) {
    if (ProgramFolders::IsInstalledDataFolder(QFileInfo(folder).absolutePath()) ||
        ProgramFolders::IsInstalledDataFolder(folder))
        return false;
    const QFileInfo dir(folder);
    if (!dir.isDir() || !dir.isWritable())
        return false;
#ifdef Q_OS_WIN
    // Windows calls any folder without the read-only attribute writable, Program Files too,
    // where a program may not write; only trying tells.
    QTemporaryFile probe(folder + QStringLiteral("/write-probe-XXXXXX"));
    if (!probe.open())
        return false;
#endif
    const QFileInfo existing(folder + QLatin1Char('/') + file);
    return !existing.exists() || existing.isWritable();
}

QString inConfigFolder(const QString &configDir, const QString &file) {
    QString dir = configDir;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // The setup file is written without asking first; its folder must exist by then.
    QDir().mkpath(dir);
    return QDir(dir).filePath(file);
}

const QString SetupFileName = QStringLiteral("mysetup.ini");
} // namespace

QString ProgramFolders::DataFolderFor(const QString &executableDir) {
    const QString own = QDir::cleanPath(QDir(executableDir).absolutePath());
    if (holdsLanguageFolder(own))
        return own;
    const QString installed =
        QDir::cleanPath(own + QLatin1Char('/') + QLatin1String(InstalledDataDir));
    if (holdsLanguageFolder(installed))
        return installed;
    return own;
}

bool ProgramFolders::IsInstalledDataFolder(const QString &programDir) {
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(programDir));
    return clean.endsWith(QLatin1String("/share/talvora"));
}

QString ProgramFolders::ProgramSetupFile(const QString &programDir, const QString &configDir) {
    const QString folder = programDir + QStringLiteral("/language");
    if (mayWriteIn(folder, SetupFileName))
        return folder + QLatin1Char('/') + SetupFileName;
    return inConfigFolder(configDir, SetupFileName);
}

QString ProgramFolders::DealerSetupFile(const QString &programDir, const QString &configDir) {
    if (mayWriteIn(programDir, SetupFileName))
        return programDir + QLatin1Char('/') + SetupFileName;
    return inConfigFolder(configDir, SetupFileName);
}
