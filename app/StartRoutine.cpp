/*
 * Turns the command line and environment into StartOptions, switches the process's default locale
 * to C for the run, and prepares the program state in two steps that share one ProgramData.
 * ParseStartOptions runs first; its programDir and executableDir feed both later steps.
 * PrepareProgramState settles the language, the language folder, band, new document and dealer
 * defaults. CheckPortAndSetupFile then picks the serial port and writes it and the first-run flag
 * to the setup file. RunStartRoutine calls the two in that order.
 */
#include "StartRoutine.h"
#include "DealerLayout.h"
#include "DocumentFile.h"

#include "ProgramData.h"
#include "ProgramFolders.h"
#include "SerialPorts.h"
#include "SettingsCodec.h"
#include "SetupFile.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

bool ParseStartOptions(const QStringList &arguments, const QString &executableDir,
                       StartOptions &options, QString *error) {
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // Starts from the environment variable; each --home below overwrites it, so the last one given
    // wins.
    QString home = qEnvironmentVariable("TALVORA_HOME");
    // Index 0 is the program's own name and is skipped.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        auto value = [&](QString &target) {
            // Consumes the next argument by advancing i. A trailing option with nothing after it
            // returns false, e.g. ["prog", "--port"]: i + 1 = 2 equals the size, so parsing fails.
            if (i + 1 >= arguments.size())
                return false;
            target = arguments.at(++i);
            return true;
        };
        if (a == QLatin1String("--home")) {
            if (!value(home))
                return fail(QStringLiteral("--home needs a folder"));
        } else if (a.startsWith(QLatin1String("--home="))) {
            // "--home=" is 7 characters. "--home=" with nothing after it leaves home empty, which
            // falls back to the data folder below.
            home = a.mid(7);
        } else if (a == QLatin1String("--port")) {
            if (!value(options.port))
                return fail(QStringLiteral("--port needs a port name or device path"));
        } else if (a.startsWith(QLatin1String("--port="))) {
            // An empty "--port=" leaves the port empty, so the stored port is used as if no option
            // were given.
            options.port = a.mid(7);
        } else if (a == QLatin1String("--demo")) {
            options.demo = true;
        } else if (a == QLatin1String("--no-splash")) {
            options.splash = false;
        } else if (a.startsWith(QLatin1String("--")) || (a.startsWith('-') && a.size() > 1)) {
            return fail(QStringLiteral("unknown option %1").arg(a));
        } else if (options.dataFile.isEmpty()) {
            options.dataFile = a;
        } else {
            return fail(QStringLiteral("only one data file can be opened"));
        }
    }
    // The program's own data folder: beside the executable, or the installed one.
    const QString dataDir = ProgramFolders::DataFolderFor(executableDir);
    // A relative home is resolved against the current working directory. executableDir below
    // ignores --home and is always the data folder.
    options.programDir = QDir::cleanPath(QDir(home.isEmpty() ? dataDir : home).absolutePath());
    options.executableDir = QDir::cleanPath(QDir(dataDir).absolutePath());
    return true;
}

// The current default is saved before it is replaced, so restore can bring it back.
DecimalSeparatorGuard::DecimalSeparatorGuard() : m_saved(QLocale()) {
    QLocale c = QLocale::c();
    // Written numbers get no thousands separators, and parsing refuses them: "1,234.5" fails
    // instead of reading as 1234.5.
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(c);
}

DecimalSeparatorGuard::~DecimalSeparatorGuard() {
    restore();
}

void DecimalSeparatorGuard::restore() {
    // Makes restore run once only. main calls it explicitly, and the destructor's call then does
    // nothing.
    if (m_restored)
        return;
    m_restored = true;
    QLocale::setDefault(m_saved);
}

void PrepareProgramState(ProgramData &data, const StartOptions &options, int languageIndex) {
    data.language.setProgramDir(options.programDir);
    data.testMode = IsFactoryTestMode(options.programDir);

    // A positive argument wins over the stored choice. A zero from either source falls through to
    // the system locale.
    int index = languageIndex > 0 ? languageIndex : Language::StoredChoice();
    if (index == 0)
        index = Language::IndexFromLocaleId(Language::SystemLocaleId());
    data.language.setIndex(index);
    // Must follow setIndex, because the language file's name and path depend on the index.
    data.missingLanguageFile = SettleLanguageFolder(data.language, options.executableDir);
    data.SetBand(Bands::DefaultCode);

    DocumentFile::ResetToNew(data);
    // Assigned after ResetToNew, so it replaces whatever the reset left in the dealer information.
    data.dealer = DealerDefaults(QDate::currentDate());
}

QString SettleLanguageFolder(Language &language, const QString &executableDir) {
    const QString own = language.filePath();
    if (QFileInfo(own).isFile())
        return QString();
    // With no executableDir, or no file beside it, the language folder stays unchanged but the
    // missing path is still returned.
    if (!executableDir.isEmpty()) {
        const QString beside = executableDir + QStringLiteral("/language");
        if (QFileInfo(beside + QLatin1Char('/') + Language::FileName(language.index())).isFile())
            language.setLanguageDir(beside);
    }
    return own;
}

void CheckPortAndSetupFile(ProgramData &data, const StartOptions &options,
                           const std::function<QStringList()> &portsPresent) {
    SetupFile setup(SetupFile::PathIn(options.programDir));
    // Read before anything is written back, so it reflects the file as found.
    const bool firstRun = setup.IsFirstRun();
    // A port given on the command line is used without calling portsPresent or listing the
    // system's ports.
    if (!options.port.isEmpty()) {
        data.portName = options.port;
    } else {
        const QStringList present = portsPresent ? portsPresent() : ListSerialPorts();
        data.portName = ValidateStoredPort(setup.ComPort(), present);
    }
    if (firstRun)
        setup.SetFirstRunDone();
    // The setup file's port is written only when it was chosen here. A port given with --port is
    // never stored.
    if (options.port.isEmpty())
        setup.SetComPort(data.portName);
}

void RunStartRoutine(ProgramData &data, const StartOptions &options,
                     const std::function<QStringList()> &portsPresent, int languageIndex) {
    PrepareProgramState(data, options, languageIndex);
    CheckPortAndSetupFile(data, options, portsPresent);
}
