/*
 * The command-line tool: run() parses the arguments into an Options record, finds the command by
 * name in the table from Commands(), checks it in a fixed order and calls the handler member the
 * table names. The handlers share a pattern: build ProgramData or a Language for the resolved home
 * folder and language, open or read the input, do the work, print through the console streams and
 * return one of the exit codes (Success, Failure, Unreadable, Interrupted, RowsRefused,
 * UsageError). Radio transfers go through a TransferSequence and its TransferEngine on a port made
 * by the factory, with RunUntil turning the event loop until the console user sees the end; a
 * batch write goes through a FleetRunner instead.
 */
#include "Cli.h"
#include "DocumentFile.h"

#include "Backups.h"
#include "ChannelCodec.h"
#include "ChannelCsv.h"
#include "ChannelCsvImport.h"
#include "CliListing.h"
#include "Compare.h"
#include "ConsoleUser.h"
#include "DataFile.h"
#include "DealerLayout.h"
#include "DifferenceTexts.h"
#include "FileMessages.h"
#include "FleetLog.h"
#include "FleetRunner.h"
#include "InterruptWatch.h"
#include "MemoryImage.h"
#include "Messages.h"
#include "PortProblem.h"
#include "ProgramData.h"
#include "ProgramFolders.h"
#include "ReportBuilder.h"
#include "ReportHtml.h"
#include "ReportPrinter.h"
#include "ReportText.h"
#include "SafeTextKeys.h"
#include "SafetySettings.h"
#include "SerialPorts.h"
#include "SettingsCodec.h"
#include "SetupFile.h"
#include "StartChecks.h"
#include "TransferEngine.h"
#include "TransferPlan.h"
#include "TransferSequence.h"
#include "WriteImage.h"

#include <QAbstractEventDispatcher>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <vector>

namespace {
// Runs the event loop until done() holds, checked whenever the loop has nothing left to do.
// Not "while (!done()) processEvents(WaitForMoreEvents)": Windows' event dispatcher can
// handle the last posted event of a transfer in such a call and then wait for another that
// never comes.
void RunUntil(const std::function<bool()> &done) {
    // When done() already holds, it returns without starting a loop at all.
    if (done())
        return;
    QEventLoop loop;
    // aboutToBlock is emitted when the dispatcher has handled what was pending and is about to
    // wait, so done() is checked after the last event of a transfer and the loop quits instead of
    // waiting.
    const QMetaObject::Connection idle =
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, &loop, [&loop, &done] {
                             if (done())
                                 loop.quit();
                         });
    loop.exec();
    // Disconnected before returning, so later aboutToBlock signals no longer call the lambda that
    // refers to `done`.
    QObject::disconnect(idle);
}
} // namespace

// Filled by readOptions and filesProblem in run(), then handed read-only to the command's handler.
struct Cli::Options {
    QString command;
    QString file;  // the positional file of encode, decode and show
    QString other; // the second file of diff
    QString port;
    // `port` holds the last --port given, since QCommandLineParser::value returns the last
    // occurrence; this list keeps them all for a batch write.
    QStringList ports; // every --port, in order
    QString log;
    // Tells "--log" with an empty value apart from no --log at all; portProblem refuses the empty
    // one, and isBatch counts either as a batch.
    bool logGiven = false;
    bool repeat = false;
    QString out;
    QString in;
    QString password;
    // Lets an empty --password be told apart from none; only a given one is copied into the
    // entered password.
    bool passwordGiven = false;
    bool yes = false;
    bool quiet = false;
    bool noVerify = false;
    // Zero when --retries is absent; handed to ConsoleUser and to FleetRunner as it is.
    int retries = 0;
    // Always overwritten by readOptions, with --lang or else the system locale's language.
    int language = Language::English;
    int band = -1; // decode: -1 for "as the image says"
    // Set whenever --band appears, so importBandProblem can refuse it even at a value decode would
    // accept.
    bool bandGiven = false;
    QString home;
    QString into; // import-csv: the data file the rows go into
    // Merge unless --mode says otherwise.
    ChannelCsvImport::Mode mode = ChannelCsvImport::Mode::Merge;
    bool strict = false;
    bool raw = false;
    bool allChannels = false;
    QString pdf;
    QString html;
    bool text = false;
    // A4 unless --paper letter is given.
    QPageSize::PageSizeId paper = QPageSize::A4;
};

namespace {
// Text keys of the port listing (section OTHER).
constexpr int TextNoPortsFound = 6660;
constexpr int TextSerialNumber = 6661;
// The text key import-csv shows when not a single row of the file was taken.
constexpr int CsvNothingTakenKey = 6217;

// QSaveFile writes to a temporary file and puts it in place only on commit(), so a failed write
// leaves any existing file at `path` untouched; `reason` must point at a string, it receives the
// file's error text.
bool saveBytes(const QString &path, const QByteArray &bytes, QString *reason) {
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())
        return true;
    *reason = f.errorString();
    return false;
}

bool folderExists(const QString &path) {
    // Looks at the folder that would hold `path`, not at the file, so a file not yet made still
    // passes when its folder is there.
    return QFileInfo(path).absoluteDir().exists();
}

// The system's reason why `path` cannot be made, asked without making it.
QString whyNotWritable(const QString &path) {
    // Opening is what makes the system give its reason, for example a missing folder or refused
    // permission, which is then read from errorString.
    QSaveFile probe(path);
    probe.open(QIODevice::WriteOnly);
    const QString reason = probe.errorString();
    // Writing is cancelled, so nothing is committed and no file is left at `path`.
    probe.cancelWriting();
    return reason;
}
} // namespace

// The factory is kept, not called: transfer() asks it for a fresh port each time, and FleetRunner
// gets a copy for its stations.
Cli::Cli(const Console &console, PortFactory portFactory)
    : m_console(console), m_portFactory(std::move(portFactory)) {}

// First the --home value, then the TALVORA_HOME environment variable, then the data folder
// ProgramFolders derives from the executable's own folder; for example, with no --home and
// TALVORA_HOME set, that variable's folder is used.
QString Cli::ProgramFolder(const QString &homeOption) {
    if (!homeOption.isEmpty())
        return homeOption;
    const QString env = qEnvironmentVariable("TALVORA_HOME");
    if (!env.isEmpty())
        return env;
    return ProgramFolders::DataFolderFor(QCoreApplication::applicationDirPath());
}

// Texts loaded from the language files may carry CR LF line ends; they are turned into plain
// newlines so each break prints once, and the stream is flushed so the message precedes whatever
// comes next.
void Cli::error(const QString &text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    *m_console.err << t << '\n';
    m_console.err->flush();
}

// One command of the tool. Its forms in --help come from `synopsis`, so that the help and
// the table cannot part. What every command is checked for happens in run(), in this order:
// the option values, the command's own option rules, its files, the option it needs, its
// other rules, the port options.
struct Cli::Command {
    // Out requires --out and In requires --in; needsProblem reports the one missing.
    enum class Needs { Nothing, Out, In };
    enum class Ports {
        One,     // several ports, --repeat and --log are refused
        Several, // a batch of radios
        Ignored, // the port options are not looked at
    };
    // Compared exactly with the first positional argument, so command names are case-sensitive.
    QLatin1String name;
    // Its forms after "talvora-cli NAME", one a line; a line that starts with a blank continues
    // the one before.
    const char *synopsis = "";
    // filesProblem requires exactly this many positional arguments after the name, no more and no
    // fewer.
    int files = 0; // the file arguments after the name
    Needs needs = Needs::Nothing;
    Ports ports = Ports::One;
    // What is wrong with the values of its own options, checked before its files are
    // counted; empty when nothing.
    QString (*optionProblem)(const Options &) = nullptr;
    // What is wrong with the options it was given once its files are known.
    QString (*problem)(const Options &) = nullptr;
    // Called by run() on this Cli once every check has passed; its return value is the process's
    // exit code.
    int (Cli::*handler)(const Options &) = nullptr;
};

namespace {

// Declared ahead so the command table can point at these checks before their bodies appear.
QString importBandProblem(const Cli::Options &o);
QString reportProblem(const Cli::Options &o);

// Appended after the command forms in every usage text.
const char *const GeneralUsage =
    "Options: --password TEXT, --yes, --retries N, --lang en|zh, --quiet, "
    "--home DIR, --help, --version\n"
    "A write reads the radio back and compares unless --no-verify is given.\n"
    "diff and verify exit with 0 when both sides are equal, 1 when they differ, 2 when "
    "one cannot be read.\n"
    "--port takes COM3, ttyUSB0 or a device path; without it the setup file's "
    "port is used.\n"
    "--home names the folder of language/ and Init/ (default: TALVORA_HOME, else the\n"
    "program's own folder, else ../share/talvora beside it).\n";

} // namespace

// Members left out of an entry keep their defaults: no file, no option needed, one port; "info",
// for instance, gives only its handler, so it takes no file and falls back to the setup file's
// port. The designated initializers must follow the member order of Command. The table is static,
// so the returned span stays valid for the whole run.
std::span<const Cli::Command> Cli::Commands() {
    using N = Command::Needs;
    static const Command table[] = {
        {.name = QLatin1String("read"),
         .synopsis = "--port P --out F.dat",
         .needs = N::Out,
         .handler = &Cli::transfer},
        {.name = QLatin1String("write"),
         .synopsis = "--port P --in F.dat [--no-verify]\n"
                     "--port P1 --port P2 ... --in F.dat [--repeat] [--log F.csv]",
         .needs = N::In,
         .ports = Command::Ports::Several,
         .handler = &Cli::write},
        {.name = QLatin1String("verify"),
         .synopsis = "--port P --in F.dat",
         .needs = N::In,
         .handler = &Cli::transfer},
        {.name = QLatin1String("info"), .synopsis = "--port P", .handler = &Cli::transfer},
        {.name = QLatin1String("encode"),
         .synopsis = "F.dat --out F.img",
         .files = 1,
         .needs = N::Out,
         .handler = &Cli::encode},
        {.name = QLatin1String("decode"),
         .synopsis = "F.img --out F.dat [--band N]",
         .files = 1,
         .needs = N::Out,
         .handler = &Cli::decode},
        {.name = QLatin1String("show"),
         .synopsis = "F.dat [--raw] [--all-channels]",
         .files = 1,
         .handler = &Cli::show},
        {.name = QLatin1String("report"),
         .synopsis = "F.dat --pdf OUT.pdf | --html OUT.html | --text\n"
                     "                  [--all-channels] [--paper a4|letter]",
         .files = 1,
         .problem = reportProblem,
         .handler = &Cli::report},
        {.name = QLatin1String("ports"), .synopsis = "", .handler = &Cli::ports},
        {.name = QLatin1String("export-csv"),
         .synopsis = "F.dat --out F.csv",
         .files = 1,
         .needs = N::Out,
         .handler = &Cli::exportCsv},
        {.name = QLatin1String("import-csv"),
         .synopsis = "F.csv --out NEW.dat [--into BASE.dat] [--mode replace|merge|append] "
                     "[--band N] [--strict]",
         .files = 1,
         .needs = N::Out,
         .optionProblem = importBandProblem,
         .handler = &Cli::importCsv},
        {.name = QLatin1String("diff"),
         .synopsis = "A.dat B.dat",
         .files = 2,
         .ports = Command::Ports::Ignored,
         .handler = &Cli::diff},
    };
    // The array converts to a span over all of its entries.
    return table;
}

// Each command adds one line per form: the first line of all starts with "Usage: ", later ones
// with seven blanks so they line up, for example "Usage: talvora-cli read --port P --out F.dat"
// followed by "       talvora-cli write --port P --in F.dat [--no-verify]".
QString Cli::UsageText() {
    QString text;
    for (const Command &c : Commands()) {
        const QStringList forms = QString::fromLatin1(c.synopsis).split(QLatin1Char('\n'));
        for (const QString &form : forms) {
            // A continuation line, such as the second line of report's synopsis, is copied as it
            // stands, since it carries its own indent.
            if (form.startsWith(QLatin1Char(' '))) {
                text += form + QLatin1Char('\n');
                continue;
            }
            text += QLatin1String(text.isEmpty() ? "Usage: " : "       ");
            text += QLatin1String("talvora-cli ") + c.name;
            // An empty form, as for ports, gives "talvora-cli ports" with no trailing blank.
            if (!form.isEmpty())
                text += QLatin1Char(' ') + form;
            text += QLatin1Char('\n');
        }
    }
    return text + QLatin1String(GeneralUsage);
}

// The problem and the full usage text go to the error stream, and the UsageError code is returned
// for run() to hand back.
int Cli::usage(const QString &message) {
    *m_console.err << "talvora-cli: " << message << '\n' << UsageText();
    m_console.err->flush();
    return UsageError;
}

namespace {

// Every option of every command: a command ignores the ones it does not use.
struct Switches {
    QCommandLineOption port{QStringLiteral("port"), QString(), QStringLiteral("P")};
    QCommandLineOption out{QStringLiteral("out"), QString(), QStringLiteral("F")};
    QCommandLineOption in{QStringLiteral("in"), QString(), QStringLiteral("F")};
    QCommandLineOption password{QStringLiteral("password"), QString(), QStringLiteral("T")};
    QCommandLineOption yes{QStringLiteral("yes")};
    QCommandLineOption retries{QStringLiteral("retries"), QString(), QStringLiteral("N")};
    QCommandLineOption lang{QStringLiteral("lang"), QString(), QStringLiteral("L")};
    QCommandLineOption quiet{QStringLiteral("quiet")};
    QCommandLineOption home{QStringLiteral("home"), QString(), QStringLiteral("DIR")};
    QCommandLineOption band{QStringLiteral("band"), QString(), QStringLiteral("N")};
    QCommandLineOption noVerify{QStringLiteral("no-verify")};
    QCommandLineOption log{QStringLiteral("log"), QString(), QStringLiteral("F")};
    QCommandLineOption repeat{QStringLiteral("repeat")};
    QCommandLineOption into{QStringLiteral("into"), QString(), QStringLiteral("F")};
    QCommandLineOption mode{QStringLiteral("mode"), QString(), QStringLiteral("M")};
    QCommandLineOption strict{QStringLiteral("strict")};
    // The only options with a short form, -h and -v; the rest are long names only.
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{QStringList{QStringLiteral("v"), QStringLiteral("version")}};
    QCommandLineOption raw{QStringLiteral("raw")};
    QCommandLineOption allChannels{QStringLiteral("all-channels")};
    QCommandLineOption pdf{QStringLiteral("pdf"), QString(), QStringLiteral("F")};
    QCommandLineOption html{QStringLiteral("html"), QString(), QStringLiteral("F")};
    QCommandLineOption text{QStringLiteral("text")};
    QCommandLineOption paper{QStringLiteral("paper"), QString(), QStringLiteral("P")};

    // Every member must be listed here too: an option missing from this list is unknown to the
    // parser, and parse() fails on unknown options.
    QList<QCommandLineOption> all() const {
        return {port, out,     in,       password,    yes,    retries, lang, quiet,
                home, band,    noVerify, log,         repeat, into,    mode, strict,
                help, version, raw,      allChannels, pdf,    html,    text, paper};
    }
};

// The option values every command shares; empty when they are all right.
QString readOptions(const QCommandLineParser &parser, const Switches &s, Cli::Options &o) {
    // value gives the last --port, values every one of them in the order given.
    o.port = parser.value(s.port);
    o.ports = parser.values(s.port);
    o.log = parser.value(s.log);
    o.logGiven = parser.isSet(s.log);
    o.repeat = parser.isSet(s.repeat);
    o.out = parser.value(s.out);
    o.in = parser.value(s.in);
    o.password = parser.value(s.password);
    o.passwordGiven = parser.isSet(s.password);
    o.yes = parser.isSet(s.yes);
    o.quiet = parser.isSet(s.quiet);
    o.noVerify = parser.isSet(s.noVerify);
    // The program folder is resolved here, once, so every handler sees the final folder and none
    // looks at TALVORA_HOME again.
    o.home = Cli::ProgramFolder(parser.value(s.home));
    if (parser.isSet(s.retries)) {
        bool ok = false;
        // A non-number leaves ok false and a negative count is refused; "--retries 0" is accepted.
        o.retries = parser.value(s.retries).toInt(&ok);
        if (!ok || o.retries < 0)
            return QStringLiteral("--retries takes a count");
    }
    if (parser.isSet(s.lang)) {
        // Compared after lowering, so "ZH" and "En" are accepted as well.
        const QString l = parser.value(s.lang).toLower();
        if (l == QLatin1String("en"))
            o.language = Language::English;
        else if (l == QLatin1String("zh"))
            o.language = Language::Chinese;
        else
            return QStringLiteral("--lang takes en or zh");
    } else {
        o.language = Language::IndexFromLocaleId(Language::SystemLocaleId());
    }
    o.bandGiven = parser.isSet(s.band);
    if (o.bandGiven) {
        bool ok = false;
        // Any byte value 0 to 255 passes here; import-csv narrows it further in importBandProblem.
        o.band = parser.value(s.band).toInt(&ok);
        if (!ok || o.band < 0 || o.band > 255)
            return QStringLiteral("--band takes a band code");
    }
    o.raw = parser.isSet(s.raw);
    o.allChannels = parser.isSet(s.allChannels);
    o.pdf = parser.value(s.pdf);
    o.html = parser.value(s.html);
    o.text = parser.isSet(s.text);
    if (parser.isSet(s.paper)) {
        const QString p = parser.value(s.paper).toLower();
        if (p == QLatin1String("a4"))
            o.paper = QPageSize::A4;
        else if (p == QLatin1String("letter"))
            o.paper = QPageSize::Letter;
        else
            return QStringLiteral("--paper takes a4 or letter");
    }
    // The length is counted in QString characters, so "12345" is refused while "1234" passes.
    if (o.passwordGiven && o.password.size() > 4)
        return QStringLiteral("--password takes up to 4 characters");
    o.into = parser.value(s.into);
    o.strict = parser.isSet(s.strict);
    if (parser.isSet(s.mode)) {
        const QString m = parser.value(s.mode).toLower();
        if (m == QLatin1String("replace"))
            o.mode = ChannelCsvImport::Mode::Replace;
        else if (m == QLatin1String("merge"))
            o.mode = ChannelCsvImport::Mode::Merge;
        else if (m == QLatin1String("append"))
            o.mode = ChannelCsvImport::Mode::Append;
        else
            return QStringLiteral("--mode takes replace, merge or append");
    }
    // An empty string means every value read was acceptable; the first problem found returns at
    // once, leaving the later fields unread.
    return QString();
}

// A new data file is made for one band, a file taken in keeps its own.
QString importBandProblem(const Cli::Options &o) {
    // Passes when --band is absent, or when it is below Bands::Count and no --into is given.
    if (!o.bandGiven || (o.band < Bands::Count && o.into.isEmpty()))
        return QString();
    // A band at or above Bands::Count without --into gets the range message; any --band together
    // with --into gets the second.
    return o.into.isEmpty() ? QStringLiteral("--band takes 0 to 5")
                            : QStringLiteral("--band goes without --into (the file's band is "
                                             "used)");
}

QString reportProblem(const Cli::Options &o) {
    // At least one output is required; several may be combined, and report writes each one asked
    // for.
    if (o.pdf.isEmpty() && o.html.isEmpty() && !o.text)
        return QStringLiteral("report needs --pdf, --html or --text");
    // show's raw listing has no place in a report, so the option is refused rather than ignored.
    if (o.raw)
        return QStringLiteral("--raw belongs to show");
    return QString();
}

QString needsProblem(const Cli::Command &c, const Cli::Options &o) {
    // The command's name is put into the message, for example "read needs --out".
    if (c.needs == Cli::Command::Needs::Out && o.out.isEmpty())
        return QStringLiteral("%1 needs --out").arg(c.name);
    if (c.needs == Cli::Command::Needs::In && o.in.isEmpty())
        return QStringLiteral("%1 needs --in").arg(c.name);
    return QString();
}

// Any one of these makes a batch: more than one --port, --repeat, or --log even with an empty
// value.
bool isBatch(const Cli::Options &o) {
    return o.ports.size() > 1 || o.repeat || o.logGiven;
}

QString portProblem(const Cli::Command &c, const Cli::Options &o) {
    // diff never looks at the port options, so it accepts any of them without complaint.
    if (c.ports == Cli::Command::Ports::Ignored)
        return QString();
    // Only a command marked Several takes a batch, so a second --port on read or verify is refused
    // here.
    if (isBatch(o) && c.ports != Cli::Command::Ports::Several)
        return QStringLiteral("only write takes several ports, --repeat or --log");
    if (o.logGiven && o.log.isEmpty())
        return QStringLiteral("--log takes a file");
    // Each port is compared with every one before it, through FleetRunner::SamePort; the later of
    // two matching names is the one reported.
    for (qsizetype i = 0; i < o.ports.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            if (FleetRunner::SamePort(o.ports.at(i), o.ports.at(j)))
                return QStringLiteral("the port %1 is named twice").arg(o.ports.at(i));
        }
    }
    return QString();
}

// The files after the command's name, into o.file and o.other.
QString filesProblem(const Cli::Command &c, const QStringList &args, Cli::Options &o) {
    // The command's name is at index 0 of `args`, so a one-file command needs exactly two
    // positional arguments.
    if (args.size() != 1 + c.files) {
        if (c.files == 0)
            return QStringLiteral("unexpected argument \"%1\"").arg(args.at(1));
        return (c.files == 1 ? QStringLiteral("%1 takes one file")
                             : QStringLiteral("%1 takes two files"))
            .arg(c.name);
    }
    o.file = args.value(1);
    // value returns an empty string past the end, so `other` stays empty for commands taking one
    // file.
    o.other = args.value(2);
    return QString();
}

} // namespace

int Cli::run(const QStringList &arguments) {
    QCommandLineParser parser;
    // A single dash before a word is read as a long option, so "-port COM3" works like "--port
    // COM3".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const Switches switches;
    parser.addOptions(switches.all());
    // parse fails on an unknown option or an option without its value; the parser's own text is
    // shown with the usage.
    if (!parser.parse(arguments))
        return usage(parser.errorText());
    const QStringList args = parser.positionalArguments();
    // --help and --version come before everything else, so they answer even with no command or
    // with bad option values.
    if (parser.isSet(switches.help)) {
        *m_console.out << UsageText();
        m_console.out->flush();
        return Success;
    }
    if (parser.isSet(switches.version)) {
        *m_console.out << "talvora-cli " << StartChecks::Version() << '\n';
        m_console.out->flush();
        return Success;
    }
    if (args.isEmpty())
        return usage(QStringLiteral("no command"));

    Options o;
    o.command = args.first();
    // Option values are checked before the command is looked up, so a bad --lang is reported even
    // beside an unknown command.
    if (const QString problem = readOptions(parser, switches, o); !problem.isEmpty())
        return usage(problem);
    const auto commands = Commands();
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [&o](const Command &c) { return c.name == o.command; });
    if (found == commands.end())
        return usage(QStringLiteral("unknown command \"%1\"").arg(o.command));
    const Command &command = *found;

    // Each check runs only while the ones before found nothing, so the first problem in the order
    // listed at Command is the one shown.
    QString problem = command.optionProblem ? command.optionProblem(o) : QString();
    if (problem.isEmpty())
        problem = filesProblem(command, args, o);
    if (problem.isEmpty())
        problem = needsProblem(command, o);
    if (problem.isEmpty() && command.problem)
        problem = command.problem(o);
    if (problem.isEmpty())
        problem = portProblem(command, o);
    if (!problem.isEmpty())
        return usage(problem);
    // The handler is a member pointer and is called on this object.
    return (this->*command.handler)(o);
}

int Cli::write(const Options &o) {
    // A write to one port goes through the same transfer path as read and verify.
    return isBatch(o) ? fleetWrite(o) : transfer(o);
}

bool Cli::confirm(const QString &question, const Options &o) {
    // --yes answers every question with yes without reading the input.
    if (o.yes)
        return true;
    QString q = question;
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    *m_console.err << q << " [y/N] ";
    m_console.err->flush();
    // At the end of the input readLine gives an empty string, which is not yes, so a missing
    // answer counts as no.
    const QString answer = m_console.in->readLine().trimmed().toLower();
    // When the input is not a terminal the answer read is echoed, so a log of the error stream
    // shows what was answered.
    if (!m_console.inIsTerminal) {
        *m_console.err << answer << '\n';
        m_console.err->flush();
    }
    return answer == QLatin1String("y") || answer == QLatin1String("yes");
}

// Serves read, verify, info and a write to a single port; the kind of transfer comes from the
// command's name.
int Cli::transfer(const Options &o) {
    ProgramData data(o.home);
    data.language.setIndex(o.language);
    const int lang = o.language;
    // The state a freshly started program is in: New's defaults and the initial data.
    DocumentFile::ResetToNew(data);
    // Without --port, the port comes from the setup file in the program folder.
    data.portName = o.port.isEmpty() ? SetupFile(SetupFile::PathIn(o.home)).ComPort() : o.port;
    if (o.passwordGiven)
        data.enteredPassword = o.password;
    const SafetySettings safety = SafetySettings::Load();

    const bool read = o.command == QLatin1String("read");
    const bool write = o.command == QLatin1String("write");
    const bool verify = o.command == QLatin1String("verify");
    // verify answers like diff: 0 the same, 1 different, 2 when there was nothing to compare.
    const int failure = verify ? int(Unreadable) : int(Failure);
    // A write is read back and compared when the safety settings ask for it, unless --no-verify
    // turns that off.
    data.verifyWrites = safety.verifyWrites && !o.noVerify;
    // Only read writes a file at the end, so only read has its output folder checked up front.
    if (read && !folderExists(o.out)) {
        // Found out before the radio is read, so that nothing read is lost for want of a
        // folder.
        error(FileMessages::WriteFailure(whyNotWritable(o.out), data.language));
        return Failure;
    }
    if (write || verify) {
        // The file's band is the band the write compares with the radio's.
        QString problem;
        if (DocumentFile::Open(data, o.in, &problem) != DataFile::Error::None) {
            // verify prefixes the file's path, as diff does, because its output lists differences
            // and the problem line must say which side failed.
            error(verify ? QStringLiteral("%1: %2").arg(o.in, problem) : problem);
            return failure;
        }
    }

    ConsoleUser::Settings s;
    s.retries = o.retries;
    s.quiet = o.quiet;
    // The progress line is drawn only on a terminal, and a password is asked for only when someone
    // at a terminal can type it.
    s.progressLine = m_console.outIsTerminal;
    s.promptPassword = m_console.inIsTerminal;
    s.progressCaption = (write ? Msg::WriteTitle : Msg::ReadTitle).text(lang);
    s.progressLabel = Msg::ProgressLabel.text(lang);
    s.verifyCaption = data.language.LoadText(SafeText::Verifying);
    ConsoleUser user(*m_console.out, *m_console.err, *m_console.in, data.language, s);

    using Kind = TransferSequence::Kind;
    // info reads the dealer information, verify compares, read reads, and anything else is a
    // write.
    const Kind kind = o.command == QLatin1String("info") ? Kind::DealerInfo
                      : verify                           ? Kind::Verify
                      : read                             ? Kind::Read
                                                         : Kind::Write;
    TransferSequence::Steps steps;
    steps.confirm = [&](Kind k) {
        // The Read kind gets the read question; every other kind, verify included, gets the write
        // question.
        return confirm((k == Kind::Read ? Msg::ReadConfirm : Msg::WriteConfirm).text(lang), o);
    };
    // Whether a backup is kept depends on the safety setting for that kind, read or write;
    // keepBackup reports a failed backup and lets the transfer go on.
    steps.keepBackup = [&](TransferSequence::Backup k, const FileHeader &header,
                           const ChannelTable &channels, int band) {
        const bool wanted =
            k == TransferSequence::Backup::Read ? safety.backupReads : safety.backupWrites;
        if (wanted)
            keepBackup(k == TransferSequence::Backup::Read ? Backups::Kind::Read
                                                           : Backups::Kind::Write,
                       header, channels, band, data.language);
    };
    // The port is made for this transfer only and lives until the function returns.
    const std::unique_ptr<PortInterface> port = m_portFactory();
    TransferSequence sequence(data, *port, user);
    TransferEngine &engine = sequence.engine();
    // The engine must be the port's listener before the sequence starts, since the engine is what
    // reacts to the bytes received.
    port->setListener(&engine);
    user.setEngine(&engine);
    steps.run = [&](Kind k, const std::function<bool()> &start) {
        // A dealer-information read shows no progress.
        user.setProgressShown(k != Kind::DealerInfo);
        // A start that failed, or a transfer that ended already inside start(), needs no event
        // loop.
        if (!start() || user.ended())
            return;
        // The engine ends every started transfer exactly once, from some event.
        // Ctrl+C stops the transfer as the GUI's Cancel does: "END" to a radio in
        // programming mode, the port closed, nothing taken over. A second one ends it at once.
        InterruptWatch interrupts;
        // The first Ctrl+C stops the transfer in an orderly way; any later one cancels it at once.
        QObject::connect(&interrupts, &InterruptWatch::interrupted, [&engine](int count) {
            if (count == 1)
                engine.StopByUser();
            else
                engine.Cancel();
        });
        RunUntil([&user] { return user.ended(); });
    };
    sequence.setSteps(std::move(steps));

    const bool started = sequence.Run(kind);
    // The listener is cleared before returning, so the port, which outlives the sequence and its
    // engine here, never calls into an engine already destroyed.
    port->setListener(nullptr);
    if (!started)
        return failure;
    // A cancelled transfer gives the Interrupted code whatever else happened.
    if (engine.lastOutcome() == TransferEngine::Outcome::Cancelled)
        return Interrupted;
    if (!user.succeeded())
        return failure;
    // The file's data is compared with the image the engine holds, read with the band code the
    // radio reported; printDifferences gives 0 when equal and 1 when not.
    if (verify)
        return printDifferences(
            Compare::SideOf(data),
            Compare::SideOfImage(engine.heldImage(), engine.radioIdentity().bandCode), o);

    QString saveProblem;
    // The read data is saved only after the transfer succeeded, and a failed save is still a
    // failure of read.
    if (read && !DocumentFile::Save(data, o.out, &saveProblem)) {
        error(saveProblem);
        return Failure;
    }
    if (o.command == QLatin1String("info")) {
        // info's answer is printed only here, after a successful transfer, one dealer line at a
        // time.
        for (const QString &line : CliListing::DealerLines(data.dealer, lang))
            *m_console.out << line << '\n';
        m_console.out->flush();
    }
    return Success;
}

int Cli::encode(const Options &o) {
    // No ProgramData is needed: the data file is read directly and only the Language is made, for
    // its messages.
    Language language(o.home, o.language);
    const auto r = DataFile::ReadFile(o.file);
    if (r.error != DataFile::Error::None) {
        error(FileMessages::OpenFailure(r, o.file, language));
        return Failure;
    }
    MemoryImage image;
    TransferPlan plan;
    // The channels and settings of the file are encoded into a radio image; a failure code gives
    // its own fixed text.
    if (const auto failure =
            EncodeRadioImage(r.contents.channels, r.contents.header.Option, image, plan);
        failure != EncodeFailure::None) {
        error(QString::fromLatin1(EncodeFailureText(failure)));
        return Failure;
    }
    QString reason;
    // The image's bytes are written whole through saveBytes, so a failed write leaves any earlier
    // file in place.
    if (!saveBytes(o.out, image.toByteArray(), &reason)) {
        error(FileMessages::WriteFailure(reason, language));
        return Failure;
    }
    return Success;
}

int Cli::decode(const Options &o) {
    const int lang = o.language;
    ProgramData data(o.home);
    data.language.setIndex(lang);
    QFile f(o.file);
    MemoryImage image;
    DataFile::ParseResult refused;
    // An existing path that is not a regular file, such as a folder, is refused before any attempt
    // to open it.
    if (QFileInfo(o.file).exists() && !QFileInfo(o.file).isFile()) {
        refused.error = DataFile::Error::NotRegularFile;
    } else if (!f.open(QIODevice::ReadOnly)) {
        refused.error = DataFile::Error::Unreadable;
        refused.reason = f.errorString();
    }
    if (refused.error != DataFile::Error::None) {
        error(FileMessages::OpenFailure(refused, o.file, data.language));
        return Failure;
    }
    // At most MemoryImage::Size + 1 bytes are read, so a file larger than an image is not read
    // whole yet still arrives longer than one image.
    if (!image.fromByteArray(f.read(MemoryImage::Size + 1))) {
        error(Msg::FileError.text(lang));
        return Failure;
    }
    // The document is first reset to New's state, then given the image read, the way a fresh
    // program would receive a read.
    DocumentFile::ResetToNew(data);
    data.image = image;
    // A read adopts the band the radio reports, which lives in its dealer block; an image
    // without a dealer block (a full read leaves that block out) keeps the current band.
    int band = o.band;
    if (band < 0) {
        // A model byte of 0x00 or 0xFF is taken as an empty dealer block; the band then stays the
        // band code of the document just reset to New.
        const std::uint8_t first = image.at(ImageMap::DealerBlock + DealerField::Model);
        band = first != 0x00 && first != 0xFF ? image.at(ImageMap::DealerBlock + DealerField::Band)
                                              : data.bandCode;
    }
    // The image is adopted with the band chosen: --band when given, else the image's own or the
    // current one.
    data.AdoptRadioImage(band);
    QString problem;
    if (!DocumentFile::Save(data, o.out, &problem)) {
        error(problem);
        return Failure;
    }
    return Success;
}

int Cli::show(const Options &o) {
    ProgramData data(o.home);
    data.language.setIndex(o.language);
    QString problem;
    if (DocumentFile::Open(data, o.file, &problem) != DataFile::Error::None) {
        error(problem);
        return Failure;
    }
    QTextStream &out = *m_console.out;
    // --raw lists the settings and then the channels, with one empty line between; otherwise the
    // text form of the report is printed.
    if (o.raw) {
        for (const QString &line : CliListing::SettingsLines(data.header))
            out << line << '\n';
        out << '\n';
        for (const QString &line : CliListing::ChannelLines(data.channels, data.language))
            out << line << '\n';
    } else {
        for (const QString &line : ReportText::Lines(buildReport(data, o)))
            out << line << '\n';
    }
    out.flush();
    return Success;
}

int Cli::ports(const Options &o) {
    // Only the texts of the program folder are needed, for the two messages this listing can show.
    const Language language(o.home, o.language);
    const QList<SerialPortDetails> found = DescribeSerialPorts();
    QTextStream &out = *m_console.out;
    // With no port found, a single message line is printed and the loop below adds nothing.
    if (found.isEmpty())
        out << language.LoadText(TextNoPortsFound) << '\n';
    for (const SerialPortDetails &p : found) {
        QStringList parts{p.name};
        // Each port gives one line, its parts joined by two blanks; the location is added only
        // when it says more than the name.
        if (!p.location.isEmpty() && p.location != p.name)
            parts << p.location;
        // The vendor and product IDs are four hexadecimal digits, zero-padded, so an ID of 0x1a
        // shows as "001a".
        if (p.hasUsbIds)
            parts << QStringLiteral("USB %1:%2")
                         .arg(p.vendorId, 4, 16, QLatin1Char('0'))
                         .arg(p.productId, 4, 16, QLatin1Char('0'));
        if (!p.serialNumber.isEmpty())
            parts << language.LoadText(TextSerialNumber).arg(p.serialNumber);
        if (!p.description.isEmpty())
            parts << QLatin1Char('"') + p.description + QLatin1Char('"');
        if (!p.manufacturer.isEmpty())
            parts << p.manufacturer;
        out << parts.join(QStringLiteral("  ")) << '\n';
#ifdef Q_OS_WIN
        // The cable most often behind "it worked yesterday" on Windows.
        if (IsProlific2303(p))
            out << "  " << language.LoadText(PortProblemText::Prolific2303) << "\n  "
                << language.LoadText(PortProblemText::Prolific2303Remedy) << '\n';
#endif
    }
    out.flush();
    return Success;
}

// A backup that cannot be written is reported and the transfer goes on as if it had been.
void Cli::keepBackup(Backups::Kind kind, const FileHeader &header, const ChannelTable &channels,
                     int band, const Language &language) {
    // Old backups are pruned before the new one is kept.
    const Backups backups;
    backups.Prune();
    const auto r = backups.Keep(kind, header, channels, band);
    // Only a failure is reported, on the error stream; the return type is void, so the caller
    // carries on either way.
    if (!r.ok)
        error(language.LoadText(SafeText::BackupFailed).arg(r.error));
}

int Cli::diff(const Options &o) {
    Compare::Side sides[2];
    const QString paths[2] = {o.file, o.other};
    // The files are read in order, and the first one that cannot be read ends the comparison with
    // Unreadable, leaving the second unread.
    for (int i = 0; i < 2; ++i) {
        const auto r = DataFile::ReadFile(paths[i]);
        if (r.error != DataFile::Error::None) {
            // The Language is made only when a message has to be shown.
            const Language language(o.home, o.language);
            error(QStringLiteral("%1: %2").arg(paths[i],
                                               FileMessages::OpenFailure(r, paths[i], language)));
            return Unreadable;
        }
        sides[i] = Compare::SideOf(r.contents.header, r.contents.channels);
    }
    return printDifferences(sides[0], sides[1], o);
}

int Cli::printDifferences(const Compare::Side &a, const Compare::Side &b, const Options &o) {
    // Every difference gives one line; with none, the "identical" text is printed unless --quiet.
    const QList<Difference> differences = Compare::Differences(a, b);
    const Language language(o.home, o.language);
    const DifferenceTexts texts(language);
    for (const Difference &d : differences)
        *m_console.out << texts.line(d) << '\n';
    if (differences.isEmpty() && !o.quiet)
        *m_console.out << language.LoadText(SafeText::Identical) << '\n';
    m_console.out->flush();
    // Success (0) for equal sides and Failure (1) for differing ones, the codes GeneralUsage
    // promises for diff and verify.
    return differences.isEmpty() ? Success : Failure;
}

Report Cli::buildReport(const ProgramData &data, const Options &o) const {
    ReportSource source;
    source.header = &data.header;
    source.channels = &data.channels;
    source.bandCode = data.bandCode;
    // The report names the file as it was given on the command line and the time of this run as
    // its print time.
    source.fileName = o.file;
    source.printed = QDateTime::currentDateTime();
    source.allChannels = o.allChannels;
    return ReportBuilder::Build(source, data.language);
}

int Cli::report(const Options &o) {
    ProgramData data(o.home);
    data.language.setIndex(o.language);
    QString problem;
    if (DocumentFile::Open(data, o.file, &problem) != DataFile::Error::None) {
        error(problem);
        return Failure;
    }
    const Report report = buildReport(data, o);
    // Both the PDF and the HTML folders are checked before anything is written, so no single
    // output is made when the other is bound to fail.
    for (const QString &target : {o.pdf, o.html}) {
        if (!target.isEmpty() && !folderExists(target)) {
            error(FileMessages::WriteFailure(whyNotWritable(target), data.language));
            return Failure;
        }
    }
    QString reason;
    // HTML is written first, then PDF, then the text on standard output; the first failure stops
    // the rest.
    if (!o.html.isEmpty() &&
        !saveBytes(o.html, ReportHtml::Render(report, ReportHtml::Flavour::Page).toUtf8(),
                   &reason)) {
        error(FileMessages::WriteFailure(reason, data.language));
        return Failure;
    }
    if (!o.pdf.isEmpty()) {
        // PDF needs a QGuiApplication; when the instance is a plain QCoreApplication the cast
        // gives null and the command fails.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            error(QStringLiteral("PDF output needs the graphical toolkit (offscreen platform)"));
            return Failure;
        }
        if (!ReportPrinter::WritePdf(report, o.pdf, o.paper)) {
            error(Msg::FileError.text(o.language));
            return Failure;
        }
    }
    if (o.text) {
        QTextStream &out = *m_console.out;
        for (const QString &line : ReportText::Lines(report))
            out << line << '\n';
        out.flush();
    }
    return Success;
}

namespace {
// Keeps an empty field visible as "-", so the tab-separated result columns stay in step.
QString orDash(const QString &text) {
    return text.isEmpty() ? QStringLiteral("-") : text;
}
} // namespace

int Cli::fleetWrite(const Options &o) {
    ProgramData data(o.home);
    data.language.setIndex(o.language);
    const int lang = o.language;
    DocumentFile::ResetToNew(data);
    // One password, when given, serves every radio of the batch.
    if (o.passwordGiven)
        data.enteredPassword = o.password;
    // Every radio of the batch is read back as a single write is.
    data.verifyWrites = SafetySettings::Load().verifyWrites && !o.noVerify;
    // Without --port, as with only --repeat or --log, the batch runs on the setup file's port
    // alone.
    QStringList ports = o.ports;
    if (ports.isEmpty())
        ports << SetupFile(SetupFile::PathIn(o.home)).ComPort();
    QString problem;
    if (DocumentFile::Open(data, o.in, &problem) != DataFile::Error::None) {
        error(problem);
        return Failure;
    }
    // A log that cannot be written is found before the first radio, not after it.
    if (!o.log.isEmpty() && !FleetLog::Append(o.log, {}, data.language)) {
        error(data.language.LoadText(FleetText::LogNotWritten) + QStringLiteral(" ") + o.log);
        return Failure;
    }
    // The batch is confirmed once, before the runner starts.
    if (!confirm(Msg::WriteConfirm.text(lang), o))
        return Failure;

    FleetRunner runner(m_portFactory);
    // Asked once for the whole batch, and only where someone can answer.
    runner.setPasswordAsker([this, &o](const QString &, auto answer) {
        // With --password given, or no terminal to read from, the asker answers with no password.
        if (o.passwordGiven || !m_console.inIsTerminal) {
            answer(std::nullopt);
            return;
        }
        *m_console.err << QStringLiteral("Password: ");
        m_console.err->flush();
        const QString line = m_console.in->readLine();
        // The end of the input gives a null line and so no password; a longer line is cut to its
        // first four characters.
        answer(line.isNull() ? std::nullopt : std::optional<QString>(line.left(4)));
    });

    bool logFailed = false;
    QTextStream &out = *m_console.out;
    QObject::connect(&runner, &FleetRunner::radioFinished, &runner, [&](const FleetResult &r) {
        const QString result = data.language.LoadText(FleetResult::TextKey(r.outcome));
        // One line per radio on standard output: port, model, band, version, result and seconds
        // with one decimal, separated by tabs.
        out << r.port << '\t' << orDash(r.model) << '\t' << orDash(r.bandText) << '\t'
            << orDash(r.version) << '\t' << result << '\t' << QString::number(r.seconds, 'f', 1)
            << '\n';
        out.flush();
        // Why, on the error stream, so that the result lines stay one a radio.
        for (const QString &line : r.detail)
            error(r.port + QStringLiteral(": ") + line);
        // After the first failed append the log is not tried again, and the batch's exit code
        // becomes Failure.
        if (!o.log.isEmpty() && !logFailed && !FleetLog::Append(o.log, {r}, data.language)) {
            logFailed = true;
            error(data.language.LoadText(FleetText::LogNotWritten) + QStringLiteral(" ") + o.log);
        }
    });

    // With --repeat, the moment a written radio is seen gone is the moment the next one
    // may be plugged in: say so.
    std::vector<FleetStation::State> lastState(size_t(ports.size()), FleetStation::State::Idle);
    // lastState is indexed like the ports, so a station's index picks its entry; the message is
    // shown only on a change from Connected to Waiting.
    QObject::connect(&runner, &FleetRunner::stationChanged, &runner, [&](int index) {
        const FleetStation &station = runner.station(index);
        if (o.repeat && !o.quiet && station.state() == FleetStation::State::Waiting &&
            lastState[size_t(index)] == FleetStation::State::Connected)
            error(station.portName() + QStringLiteral(": ") +
                  data.language.LoadText(FleetText::StatusWaiting));
        lastState[size_t(index)] = station.state();
    });

    InterruptWatch interrupts;
    QObject::connect(&interrupts, &InterruptWatch::interrupted, &runner, [&](int count) {
        if (count == 1) {
            // The first Ctrl+C stops the runner from taking new radios; the ones in progress are
            // finished, and a second Ctrl+C cancels them.
            runner.stop();
            if (runner.isRunning() && !o.quiet)
                error(data.language.LoadText(FleetText::FinishingRunning));
        } else {
            runner.cancel();
        }
    });

    FleetRunner::Settings settings;
    settings.repeat = o.repeat;
    settings.retries = o.retries;
    // A runner that cannot start reports its own text, and no radio is touched.
    if (!runner.start(data, ports, settings)) {
        error(runner.errorText());
        return Failure;
    }
    if (o.repeat && !o.quiet && runner.isRunning())
        error(data.language.LoadText(FleetText::WaitingForRadios));
    // The loop is turned until the runner has finished, whether by running out of radios, by a
    // stop or by a cancel.
    RunUntil([&runner] { return !runner.isRunning(); });

    const int total = int(runner.results().size());
    const int written = runner.succeededCount();
    out << data.language.LoadText(FleetText::Summary).arg(total).arg(written).arg(total - written)
        << '\n';
    out.flush();
    // Success needs every radio in the results written and the log written throughout; a batch
    // that ends with no results has total and written both zero.
    return written == total && !logFailed ? Success : Failure;
}

int Cli::exportCsv(const Options &o) {
    const Language language(o.home, o.language);
    // Like encode, the data file is read directly, without a ProgramData.
    const auto r = DataFile::ReadFile(o.file);
    if (r.error != DataFile::Error::None) {
        error(FileMessages::OpenFailure(r, o.file, language));
        return Failure;
    }
    QString reason;
    // The CSV's limits come from the band text in the file's header; when that text does not
    // parse, default BandLimits are used.
    const BandLimits limits =
        Bands::ParseBandLimits(Bands::BandText(r.contents.header.Band)).value_or(BandLimits{});
    if (!saveBytes(o.out, ChannelCsv::Write(r.contents.channels, limits), &reason)) {
        error(FileMessages::WriteFailure(reason, language));
        return Failure;
    }
    return Success;
}

int Cli::importCsv(const Options &o) {
    const int lang = o.language;
    ProgramData data(o.home);
    data.language.setIndex(lang);
    // Without --into a new document is made, for --band or else Bands::DefaultCode; with --into,
    // the base file is opened and keeps its own band.
    if (o.into.isEmpty()) {
        data.SetBand(o.band >= 0 ? o.band : Bands::DefaultCode);
        DocumentFile::ResetToNew(data);
    } else if (QString problem;
               DocumentFile::Open(data, o.into, &problem) != DataFile::Error::None) {
        error(problem);
        return Failure;
    }

    // Rows are read against the document's band limits; no result at all means the file itself
    // could not be read.
    const std::optional<ChannelCsv::ReadResult> read =
        ChannelCsvImport::ReadFile(o.file, data.limits);
    if (!read) {
        error(Msg::FileError.text(lang));
        return Failure;
    }
    const ChannelCsvImport::Plan plan = ChannelCsvImport::Build(data.channels, *read, o.mode);
    // Every entry of the plan's report goes to the error stream, one line each, before anything is
    // decided.
    for (const ChannelCsv::Entry &e : plan.report)
        *m_console.err << ChannelCsv::Describe(data.language, e) << '\n';
    m_console.err->flush();
    // Nothing is saved when the file was not readable as CSV or when no row was taken.
    if (!plan.readable || plan.taken == 0) {
        error(data.language.LoadText(CsvNothingTakenKey));
        return Failure;
    }
    // With --strict any refused row ends the command with RowsRefused before anything is applied
    // or saved.
    if (o.strict && plan.refused > 0)
        return RowsRefused;

    // The plan is applied through the document's editor, and only then is the result saved to
    // --out.
    ChannelCsvImport::Apply(data.editor(), plan);
    if (!DocumentFile::Save(data, o.out)) {
        error(Msg::FileError.text(lang));
        return Failure;
    }
    // Without --strict the file is saved even when rows were refused, and RowsRefused then tells
    // the caller so.
    return plan.refused > 0 ? RowsRefused : Success;
}
