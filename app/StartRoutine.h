#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

class Language;
class ProgramData;

// How the program was started (command line and environment).
struct StartOptions {
    QString programDir;
    // Where the program itself lies: its language files serve when programDir has none.
    QString executableDir;
    // A port for this run only: used as given, neither checked against the system's listing
    // nor stored in the setup file (a simulator's pseudo-terminal, a scripted run).
    QString port;
    QString dataFile;
    bool demo = false;
    bool splash = true;
};

// Parses --home DIR (else $TALVORA_HOME, else the executable's folder when it holds the data,
// else the installed data folder beside it, see ProgramFolders), --port NAME, --demo,
// --no-splash and an optional data file. Returns false with a message for bad arguments.
bool ParseStartOptions(const QStringList &arguments, const QString &executableDir,
                       StartOptions &options, QString *error);

// Numbers are written and read with a point for the whole run: the process's default
// locale becomes the C locale; the user's own settings are never touched. The previous
// default comes back when the guard ends (the main window's unload).
class DecimalSeparatorGuard {
public:
    DecimalSeparatorGuard();
    ~DecimalSeparatorGuard();
    DecimalSeparatorGuard(const DecimalSeparatorGuard &) = delete;
    DecimalSeparatorGuard &operator=(const DecimalSeparatorGuard &) = delete;
    QChar savedSeparator() const {
        return m_saved.decimalPoint().isEmpty() ? QChar('.') : m_saved.decimalPoint().front();
    }
    void restore();

private:
    QLocale m_saved;
    bool m_restored = false;
};

// The start routine up to the splash, in two halves. The first prepares what the windows
// show: the test-mode marker, the language (the user's stored choice, else the system
// locale), the language files, band 2, New's defaults with the initial data, the
// dealer-information defaults.
void PrepareProgramState(ProgramData &data, const StartOptions &options, int languageIndex = 0);
// When the program folder lacks the language file of the current language, the language
// files beside the program serve instead (where that file exists). Returns the path of the
// missing file, or empty when the program folder has it.
QString SettleLanguageFolder(Language &language, const QString &executableDir);
// The second reads the setup file's first-run flag and port, replaces a stored port that is
// gone by the first present one, and writes both back. Nothing shown depends on it, so the
// program runs it once its first window is up (listing the ports takes a while).
// `portsPresent` lists the ports that exist now (the system's listing when empty).
void CheckPortAndSetupFile(ProgramData &data, const StartOptions &options,
                           const std::function<QStringList()> &portsPresent = {});
// Both halves; `languageIndex` 0 means "from the system".
void RunStartRoutine(ProgramData &data, const StartOptions &options,
                     const std::function<QStringList()> &portsPresent = {}, int languageIndex = 0);
