#include "Cli.h"

#include "Backups.h"
#include "ChannelCodec.h"
#include "ChannelCsv.h"
#include "ChannelCsvImport.h"
#include "CliListing.h"
#include "Compare.h"
#include "ConsoleUser.h"
#include "DataFile.h"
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

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>
#include <vector>

struct Cli::Options {
    QString command;
    QString file;  // the positional file of encode, decode and show
    QString other; // the second file of diff
    QString port;
    QStringList ports; // every --port, in order
    QString log;
    bool repeat = false;
    QString out;
    QString in;
    QString password;
    bool passwordGiven = false;
    bool yes = false;
    bool quiet = false;
    bool noVerify = false;
    int retries = 0;
    int language = Language::English;
    int band = -1; // decode: -1 for "as the image says"
    QString home;
    QString into; // import-csv: the data file the rows go into
    ChannelCsvImport::Mode mode = ChannelCsvImport::Mode::Merge;
    bool strict = false;
    bool raw = false;
    bool allChannels = false;
    QString pdf;
    QString html;
    bool text = false;
    QPageSize::PageSizeId paper = QPageSize::A4;
};

namespace {
// Text keys of the port listing (section OTHER).
constexpr int TextNoPortsFound = 6660;
constexpr int TextSerialNumber = 6661;
constexpr int CsvNothingTakenKey = 6217;

bool saveBytes(const QString &path, const QByteArray &bytes, QString *reason) {
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())
        return true;
    *reason = f.errorString();
    return false;
}

bool folderExists(const QString &path) {
    return QFileInfo(path).absoluteDir().exists();
}

// The system's reason why `path` cannot be made, asked without making it.
QString whyNotWritable(const QString &path) {
    QSaveFile probe(path);
    probe.open(QIODevice::WriteOnly);
    const QString reason = probe.errorString();
    probe.cancelWriting();
    return reason;
}
} // namespace

Cli::Cli(const Console &console, PortFactory portFactory)
    : m_console(console), m_portFactory(std::move(portFactory)) {}

QString Cli::ProgramFolder(const QString &homeOption) {
    if (!homeOption.isEmpty())
        return homeOption;
    const QString env = qEnvironmentVariable("TALVORA_HOME");
    if (!env.isEmpty())
        return env;
    return ProgramFolders::DataFolderFor(QCoreApplication::applicationDirPath());
}

void Cli::error(const QString &text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    *m_console.err << t << '\n';
    m_console.err->flush();
}

namespace {
const char *const UsageText =
    "Usage: talvora-cli read --port P --out F.dat\n"
    "       talvora-cli write --port P --in F.dat [--no-verify]\n"
    "       talvora-cli write --port P1 --port P2 ... --in F.dat [--repeat] "
    "[--log F.csv]\n"
    "       talvora-cli verify --port P --in F.dat\n"
    "       talvora-cli info --port P\n"
    "       talvora-cli encode F.dat --out F.img\n"
    "       talvora-cli decode F.img --out F.dat [--band N]\n"
    "       talvora-cli show F.dat [--raw] [--all-channels]\n"
    "       talvora-cli report F.dat --pdf OUT.pdf | --html OUT.html | --text\n"
    "                  [--all-channels] [--paper a4|letter]\n"
    "       talvora-cli ports\n"
    "       talvora-cli export-csv F.dat --out F.csv\n"
    "       talvora-cli import-csv F.csv --out NEW.dat [--into BASE.dat] "
    "[--mode replace|merge|append] [--band N] [--strict]\n"
    "       talvora-cli diff A.dat B.dat\n"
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

int Cli::usage(const QString &message) {
    *m_console.err << "talvora-cli: " << message << '\n' << UsageText;
    m_console.err->flush();
    return UsageError;
}

int Cli::run(const QStringList &arguments) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("P"));
    const QCommandLineOption out(QStringLiteral("out"), QString(), QStringLiteral("F"));
    const QCommandLineOption in(QStringLiteral("in"), QString(), QStringLiteral("F"));
    const QCommandLineOption password(QStringLiteral("password"), QString(), QStringLiteral("T"));
    const QCommandLineOption yes(QStringLiteral("yes"));
    const QCommandLineOption retries(QStringLiteral("retries"), QString(), QStringLiteral("N"));
    const QCommandLineOption lang(QStringLiteral("lang"), QString(), QStringLiteral("L"));
    const QCommandLineOption quiet(QStringLiteral("quiet"));
    const QCommandLineOption home(QStringLiteral("home"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption band(QStringLiteral("band"), QString(), QStringLiteral("N"));
    const QCommandLineOption noVerify(QStringLiteral("no-verify"));
    const QCommandLineOption log(QStringLiteral("log"), QString(), QStringLiteral("F"));
    const QCommandLineOption repeat(QStringLiteral("repeat"));
    const QCommandLineOption into(QStringLiteral("into"), QString(), QStringLiteral("F"));
    const QCommandLineOption mode(QStringLiteral("mode"), QString(), QStringLiteral("M"));
    const QCommandLineOption strict(QStringLiteral("strict"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption raw(QStringLiteral("raw"));
    const QCommandLineOption allChannels(QStringLiteral("all-channels"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QString(), QStringLiteral("F"));
    const QCommandLineOption html(QStringLiteral("html"), QString(), QStringLiteral("F"));
    const QCommandLineOption text(QStringLiteral("text"));
    const QCommandLineOption paper(QStringLiteral("paper"), QString(), QStringLiteral("P"));
    parser.addOptions({port, out,     in,       password,    yes,    retries, lang, quiet,
                       home, band,    noVerify, log,         repeat, into,    mode, strict,
                       help, version, raw,      allChannels, pdf,    html,    text, paper});
    if (!parser.parse(arguments))
        return usage(parser.errorText());
    const QStringList args = parser.positionalArguments();
    if (parser.isSet(help)) {
        *m_console.out << UsageText;
        m_console.out->flush();
        return Success;
    }
    if (parser.isSet(version)) {
        *m_console.out << "talvora-cli " << StartChecks::Version() << '\n';
        m_console.out->flush();
        return Success;
    }
    if (args.isEmpty())
        return usage(QStringLiteral("no command"));

    Options o;
    o.command = args.first();
    o.port = parser.value(port);
    o.ports = parser.values(port);
    o.log = parser.value(log);
    o.repeat = parser.isSet(repeat);
    o.out = parser.value(out);
    o.in = parser.value(in);
    o.password = parser.value(password);
    o.passwordGiven = parser.isSet(password);
    o.yes = parser.isSet(yes);
    o.quiet = parser.isSet(quiet);
    o.noVerify = parser.isSet(noVerify);
    o.home = ProgramFolder(parser.value(home));
    if (parser.isSet(retries)) {
        bool ok = false;
        o.retries = parser.value(retries).toInt(&ok);
        if (!ok || o.retries < 0)
            return usage(QStringLiteral("--retries takes a count"));
    }
    if (parser.isSet(lang)) {
        const QString l = parser.value(lang).toLower();
        if (l == QLatin1String("en"))
            o.language = Language::English;
        else if (l == QLatin1String("zh"))
            o.language = Language::Chinese;
        else
            return usage(QStringLiteral("--lang takes en or zh"));
    } else {
        o.language = Language::IndexFromLocaleId(Language::SystemLocaleId());
    }
    if (parser.isSet(band)) {
        bool ok = false;
        o.band = parser.value(band).toInt(&ok);
        if (!ok || o.band < 0 || o.band > 255)
            return usage(QStringLiteral("--band takes a band code"));
    }
    o.raw = parser.isSet(raw);
    o.allChannels = parser.isSet(allChannels);
    o.pdf = parser.value(pdf);
    o.html = parser.value(html);
    o.text = parser.isSet(text);
    if (parser.isSet(paper)) {
        const QString p = parser.value(paper).toLower();
        if (p == QLatin1String("a4"))
            o.paper = QPageSize::A4;
        else if (p == QLatin1String("letter"))
            o.paper = QPageSize::Letter;
        else
            return usage(QStringLiteral("--paper takes a4 or letter"));
    }
    if (o.passwordGiven && o.password.size() > 4)
        return usage(QStringLiteral("--password takes up to 4 characters"));
    o.into = parser.value(into);
    o.strict = parser.isSet(strict);
    if (parser.isSet(mode)) {
        const QString m = parser.value(mode).toLower();
        if (m == QLatin1String("replace"))
            o.mode = ChannelCsvImport::Mode::Replace;
        else if (m == QLatin1String("merge"))
            o.mode = ChannelCsvImport::Mode::Merge;
        else if (m == QLatin1String("append"))
            o.mode = ChannelCsvImport::Mode::Append;
        else
            return usage(QStringLiteral("--mode takes replace, merge or append"));
    }
    const bool isImport = o.command == QLatin1String("import-csv");
    if (isImport && parser.isSet(band) && (o.band >= Bands::Count || !o.into.isEmpty()))
        return usage(o.into.isEmpty() ? QStringLiteral("--band takes 0 to 5")
                                      : QStringLiteral("--band goes without --into (the "
                                                       "file's band is used)"));

    const bool needsFile =
        o.command == QLatin1String("encode") || o.command == QLatin1String("decode") ||
        o.command == QLatin1String("show") || o.command == QLatin1String("report") ||
        o.command == QLatin1String("export-csv") || isImport;
    const bool isTransfer =
        o.command == QLatin1String("read") || o.command == QLatin1String("write") ||
        o.command == QLatin1String("info") || o.command == QLatin1String("verify");
    const bool isDiff = o.command == QLatin1String("diff");
    const bool listsPorts = o.command == QLatin1String("ports");
    if (!needsFile && !isTransfer && !isDiff && !listsPorts)
        return usage(QStringLiteral("unknown command \"%1\"").arg(o.command));
    if (isDiff) {
        if (args.size() != 3)
            return usage(QStringLiteral("diff takes two files"));
        o.file = args.at(1);
        o.other = args.at(2);
        return diff(o);
    }
    if (needsFile) {
        if (args.size() != 2)
            return usage(QStringLiteral("%1 takes one file").arg(o.command));
        o.file = args.at(1);
    } else if (args.size() != 1) {
        return usage(QStringLiteral("unexpected argument \"%1\"").arg(args.at(1)));
    }
    if ((o.command == QLatin1String("read") || o.command == QLatin1String("encode") ||
         o.command == QLatin1String("decode") || o.command == QLatin1String("export-csv") ||
         isImport) &&
        o.out.isEmpty())
        return usage(QStringLiteral("%1 needs --out").arg(o.command));
    if ((o.command == QLatin1String("write") || o.command == QLatin1String("verify")) &&
        o.in.isEmpty())
        return usage(QStringLiteral("%1 needs --in").arg(o.command));
    if (o.command == QLatin1String("report") && o.pdf.isEmpty() && o.html.isEmpty() && !o.text)
        return usage(QStringLiteral("report needs --pdf, --html or --text"));
    if (o.command == QLatin1String("report") && o.raw)
        return usage(QStringLiteral("--raw belongs to show"));
    const bool fleet = o.ports.size() > 1 || o.repeat || parser.isSet(log);
    if (fleet && o.command != QLatin1String("write"))
        return usage(QStringLiteral("only write takes several ports, --repeat or --log"));
    if (parser.isSet(log) && o.log.isEmpty())
        return usage(QStringLiteral("--log takes a file"));
    for (qsizetype i = 0; i < o.ports.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            if (FleetRunner::SamePort(o.ports.at(i), o.ports.at(j)))
                return usage(QStringLiteral("the port %1 is named twice").arg(o.ports.at(i)));
        }
    }

    if (listsPorts)
        return ports(o);
    if (fleet)
        return fleetWrite(o);
    if (isTransfer)
        return transfer(o);
    if (o.command == QLatin1String("encode"))
        return encode(o);
    if (o.command == QLatin1String("decode"))
        return decode(o);
    if (o.command == QLatin1String("export-csv"))
        return exportCsv(o);
    if (isImport)
        return importCsv(o);
    if (o.command == QLatin1String("report"))
        return report(o);
    return show(o);
}

bool Cli::confirm(const QString &question, const Options &o) {
    if (o.yes)
        return true;
    QString q = question;
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    *m_console.err << q << " [y/N] ";
    m_console.err->flush();
    const QString answer = m_console.in->readLine().trimmed().toLower();
    if (!m_console.inIsTerminal) {
        *m_console.err << answer << '\n';
        m_console.err->flush();
    }
    return answer == QLatin1String("y") || answer == QLatin1String("yes");
}

int Cli::transfer(const Options &o) {
    ProgramData data(o.home);
    data.language.setIndex(o.language);
    const int lang = o.language;
    // The state a freshly started program is in: New's defaults and the initial data.
    data.ResetToNew();
    data.portName = o.port.isEmpty() ? SetupFile(SetupFile::PathIn(o.home)).ComPort() : o.port;
    if (o.passwordGiven)
        data.enteredPassword = o.password;
    const SafetySettings safety = SafetySettings::Load();

    const bool read = o.command == QLatin1String("read");
    const bool write = o.command == QLatin1String("write");
    const bool verify = o.command == QLatin1String("verify");
    // verify answers like diff: 0 the same, 1 different, 2 when there was nothing to compare.
    const int failure = verify ? int(Unreadable) : int(Failure);
    data.verifyWrites = safety.verifyWrites && !o.noVerify;
    if (read && !folderExists(o.out)) {
        // Found out before the radio is read, so that nothing read is lost for want of a
        // folder.
        error(FileMessages::WriteFailure(whyNotWritable(o.out), data.language));
        return Failure;
    }
    if (write || verify) {
        // The file's band is the band the write compares with the radio's.
        QString problem;
        if (data.OpenFile(o.in, &problem) != DataFile::Error::None) {
            error(verify ? QStringLiteral("%1: %2").arg(o.in, problem) : problem);
            return failure;
        }
    }

    ConsoleUser::Settings s;
    s.retries = o.retries;
    s.quiet = o.quiet;
    s.progressLine = m_console.outIsTerminal;
    s.promptPassword = m_console.inIsTerminal;
    s.progressCaption = (write ? Msg::WriteTitle : Msg::ReadTitle).text(lang);
    s.progressLabel = Msg::ProgressLabel.text(lang);
    s.verifyCaption = data.language.LoadText(SafeText::Verifying);
    ConsoleUser user(*m_console.out, *m_console.err, *m_console.in, s);

    const std::unique_ptr<PortInterface> port = m_portFactory();
    TransferEngine engine(data, *port, user);
    port->setListener(&engine);
    user.setEngine(&engine);

    bool started = false;
    if (o.command == QLatin1String("info")) {
        started = engine.StartDealerRead();
    } else if (verify) {
        // Nothing is written, so nothing to confirm.
        if (!engine.PrepareVerify() || !engine.EncodeForWrite())
            return failure;
        user.setProgressShown(true);
        started = engine.StartVerify();
    } else if (read) {
        if (!engine.PrepareRead())
            return Failure;
        if (!confirm(Msg::ReadConfirm.text(lang), o)) {
            engine.Cancel();
            return Failure;
        }
        user.setProgressShown(true);
        started = engine.StartRead();
    } else {
        if (!engine.PrepareWrite())
            return Failure;
        if (!confirm(Msg::WriteConfirm.text(lang), o)) {
            engine.Cancel();
            return Failure;
        }
        if (!engine.EncodeForWrite())
            return Failure;
        if (safety.backupWrites)
            keepBackup(static_cast<int>(Backups::Kind::Write), data);
        user.setProgressShown(true);
        started = engine.StartWrite();
    }

    if (started && !user.ended()) {
        // The engine ends every started transfer exactly once, from some event.
        // Ctrl+C stops the transfer as the GUI's Cancel does: "END" to a radio in
        // programming mode, the port closed, nothing taken over. A second one ends it at once.
        InterruptWatch interrupts;
        QObject::connect(&interrupts, &InterruptWatch::interrupted, [&engine](int count) {
            if (count == 1)
                engine.StopByUser();
            else
                engine.Cancel();
        });
        QEventLoop loop;
        while (!user.ended())
            loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    port->setListener(nullptr);
    if (engine.lastOutcome() == TransferEngine::Outcome::Cancelled)
        return Interrupted;
    if (!user.succeeded())
        return failure;
    if (verify)
        return printDifferences(
            Compare::SideOf(data),
            Compare::SideOfImage(engine.heldImage(), engine.radioIdentity().bandCode), o);

    if (read && safety.backupReads)
        keepBackup(static_cast<int>(Backups::Kind::Read), data);
    QString saveProblem;
    if (read && !data.SaveFile(o.out, &saveProblem)) {
        error(saveProblem);
        return Failure;
    }
    if (o.command == QLatin1String("info")) {
        for (const QString &line : CliListing::DealerLines(data.dealer, lang))
            *m_console.out << line << '\n';
        m_console.out->flush();
    }
    return Success;
}

int Cli::encode(const Options &o) {
    Language language(o.home, o.language);
    const auto r = DataFile::ReadFile(o.file);
    if (r.error != DataFile::Error::None) {
        error(FileMessages::OpenFailure(r, o.file, language));
        return Failure;
    }
    ChannelTable channels = r.contents.channels;
    MemoryImage image;
    TransferPlan plan;
    image.clear();
    if (!EncodeChannels(channels, image, plan)) {
        error(QStringLiteral("SetCommDataByFrequencyError"));
        return Failure;
    }
    if (!EncodeSettings(r.contents.header.Option, image, plan)) {
        error(QStringLiteral("SetCommDataByOptionError"));
        return Failure;
    }
    QString reason;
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
    if (!image.fromByteArray(f.read(MemoryImage::Size + 1))) {
        error(Msg::FileError.text(lang));
        return Failure;
    }
    data.ResetToNew();
    data.image = image;
    // A read adopts the band the radio reports, which lives in its dealer block; an image
    // without a dealer block (a full read leaves that block out) keeps the current band.
    int band = o.band;
    if (band < 0) {
        const std::uint8_t first = image.at(ImageMap::DealerBlock);
        band =
            first != 0x00 && first != 0xFF ? image.at(ImageMap::DealerBlock + 0x0D) : data.bandCode;
    }
    data.AdoptRadioImage(band);
    QString problem;
    if (!data.SaveFile(o.out, &problem)) {
        error(problem);
        return Failure;
    }
    return Success;
}

int Cli::show(const Options &o) {
    ProgramData data(o.home);
    data.language.setIndex(o.language);
    QString problem;
    if (data.OpenFile(o.file, &problem) != DataFile::Error::None) {
        error(problem);
        return Failure;
    }
    QTextStream &out = *m_console.out;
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
    const Language language(o.home, o.language);
    const QList<SerialPortDetails> found = DescribeSerialPorts();
    QTextStream &out = *m_console.out;
    if (found.isEmpty())
        out << language.LoadText(TextNoPortsFound) << '\n';
    for (const SerialPortDetails &p : found) {
        QStringList parts{p.name};
        if (!p.location.isEmpty() && p.location != p.name)
            parts << p.location;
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
void Cli::keepBackup(int kind, const ProgramData &data) {
    const Backups backups;
    backups.Prune();
    const auto r =
        backups.Keep(static_cast<Backups::Kind>(kind), data.header, data.channels, data.bandCode);
    if (!r.ok)
        error(data.language.LoadText(SafeText::BackupFailed).arg(r.error));
}

int Cli::diff(const Options &o) {
    Compare::Side sides[2];
    const QString paths[2] = {o.file, o.other};
    for (int i = 0; i < 2; ++i) {
        const auto r = DataFile::ReadFile(paths[i]);
        if (r.error != DataFile::Error::None) {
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
    const QList<Difference> differences = Compare::Differences(a, b);
    const Language language(o.home, o.language);
    const DifferenceTexts texts(language);
    for (const Difference &d : differences)
        *m_console.out << texts.line(d) << '\n';
    if (differences.isEmpty() && !o.quiet)
        *m_console.out << language.LoadText(SafeText::Identical) << '\n';
    m_console.out->flush();
    return differences.isEmpty() ? Success : Failure;
}

Report Cli::buildReport(const ProgramData &data, const Options &o) const {
    ReportSource source;
    source.header = &data.header;
    source.channels = &data.channels;
    source.bandCode = data.bandCode;
    source.fileName = o.file;
    source.printed = QDateTime::currentDateTime();
    source.allChannels = o.allChannels;
    return ReportBuilder::Build(source, data.language);
}

int Cli::report(const Options &o) {
    ProgramData data(o.home);
    data.language.setIndex(o.language);
    QString problem;
    if (data.OpenFile(o.file, &problem) != DataFile::Error::None) {
        error(problem);
        return Failure;
    }
    const Report report = buildReport(data, o);
    for (const QString &target : {o.pdf, o.html}) {
        if (!target.isEmpty() && !folderExists(target)) {
            error(FileMessages::WriteFailure(whyNotWritable(target), data.language));
            return Failure;
        }
    }
    QString reason;
    if (!o.html.isEmpty() &&
        !saveBytes(o.html, ReportHtml::Render(report, ReportHtml::Flavour::Page).toUtf8(),
                   &reason)) {
        error(FileMessages::WriteFailure(reason, data.language));
        return Failure;
    }
    if (!o.pdf.isEmpty()) {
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
QString orDash(const QString &text) {
    return text.isEmpty() ? QStringLiteral("-") : text;
}
} // namespace

int Cli::fleetWrite(const Options &o) {
    ProgramData data(o.home);
    data.language.setIndex(o.language);
    const int lang = o.language;
    data.ResetToNew();
    if (o.passwordGiven)
        data.enteredPassword = o.password;
    // Every radio of the batch is read back as a single write is.
    data.verifyWrites = SafetySettings::Load().verifyWrites && !o.noVerify;
    QStringList ports = o.ports;
    if (ports.isEmpty())
        ports << SetupFile(SetupFile::PathIn(o.home)).ComPort();
    QString problem;
    if (data.OpenFile(o.in, &problem) != DataFile::Error::None) {
        error(problem);
        return Failure;
    }
    // A log that cannot be written is found before the first radio, not after it.
    if (!o.log.isEmpty() && !FleetLog::Append(o.log, {}, data.language)) {
        error(data.language.LoadText(FleetText::LogNotWritten) + QStringLiteral(" ") + o.log);
        return Failure;
    }
    if (!confirm(Msg::WriteConfirm.text(lang), o))
        return Failure;

    FleetRunner runner(m_portFactory);
    // Asked once for the whole batch, and only where someone can answer.
    runner.setPasswordAsker([this, &o](const QString &, auto answer) {
        if (o.passwordGiven || !m_console.inIsTerminal) {
            answer(std::nullopt);
            return;
        }
        *m_console.err << QStringLiteral("Password: ");
        m_console.err->flush();
        const QString line = m_console.in->readLine();
        answer(line.isNull() ? std::nullopt : std::optional<QString>(line.left(4)));
    });

    bool logFailed = false;
    QTextStream &out = *m_console.out;
    QObject::connect(&runner, &FleetRunner::radioFinished, &runner, [&](const FleetResult &r) {
        const QString result = data.language.LoadText(FleetResult::TextKey(r.outcome));
        out << r.port << '\t' << orDash(r.model) << '\t' << orDash(r.bandText) << '\t'
            << orDash(r.version) << '\t' << result << '\t' << QString::number(r.seconds, 'f', 1)
            << '\n';
        out.flush();
        // Why, on the error stream, so that the result lines stay one a radio.
        for (const QString &line : r.detail)
            error(r.port + QStringLiteral(": ") + line);
        if (!o.log.isEmpty() && !logFailed && !FleetLog::Append(o.log, {r}, data.language)) {
            logFailed = true;
            error(data.language.LoadText(FleetText::LogNotWritten) + QStringLiteral(" ") + o.log);
        }
    });

    // With --repeat, the moment a written radio is seen gone is the moment the next one
    // may be plugged in: say so.
    std::vector<FleetStation::State> lastState(size_t(ports.size()), FleetStation::State::Idle);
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
    if (!runner.start(data, ports, settings)) {
        error(runner.errorText());
        return Failure;
    }
    if (o.repeat && !o.quiet && runner.isRunning())
        error(data.language.LoadText(FleetText::WaitingForRadios));
    QEventLoop loop;
    while (runner.isRunning())
        loop.processEvents(QEventLoop::WaitForMoreEvents);

    const int total = int(runner.results().size());
    const int written = runner.succeededCount();
    out << data.language.LoadText(FleetText::Summary).arg(total).arg(written).arg(total - written)
        << '\n';
    out.flush();
    return written == total && !logFailed ? Success : Failure;
}

int Cli::exportCsv(const Options &o) {
    const Language language(o.home, o.language);
    const auto r = DataFile::ReadFile(o.file);
    if (r.error != DataFile::Error::None) {
        error(FileMessages::OpenFailure(r, o.file, language));
        return Failure;
    }
    QString reason;
    if (!saveBytes(o.out, ChannelCsv::Write(r.contents.channels), &reason)) {
        error(FileMessages::WriteFailure(reason, language));
        return Failure;
    }
    return Success;
}

int Cli::importCsv(const Options &o) {
    const int lang = o.language;
    ProgramData data(o.home);
    data.language.setIndex(lang);
    if (o.into.isEmpty()) {
        data.SetBand(o.band >= 0 ? o.band : Bands::DefaultCode);
        data.ResetToNew();
    } else if (QString problem; data.OpenFile(o.into, &problem) != DataFile::Error::None) {
        error(problem);
        return Failure;
    }

    // Only a regular file: a named pipe would keep the tool waiting. One byte more than the
    // reader takes is enough for it to tell a file that is too large.
    QFile f(o.file);
    if (!QFileInfo(o.file).isFile() || !f.open(QIODevice::ReadOnly)) {
        error(Msg::FileError.text(lang));
        return Failure;
    }
    const QByteArray bytes = f.read(ChannelCsv::MaxBytes + 1);
    f.close();

    const ChannelCsv::ReadResult read = ChannelCsv::Read(bytes, data.limits);
    const ChannelCsvImport::Plan plan = ChannelCsvImport::Build(data.channels, read, o.mode);
    for (const ChannelCsv::Entry &e : plan.report)
        *m_console.err << ChannelCsv::Describe(data.language, e) << '\n';
    m_console.err->flush();
    if (!plan.readable || plan.taken == 0) {
        error(data.language.LoadText(CsvNothingTakenKey));
        return Failure;
    }
    if (o.strict && plan.refused > 0)
        return RowsRefused;

    data.channels = ChannelCsvImport::Applied(data.channels, plan);
    CheckChannelRefs(data.channels, data.option());
    if (!data.SaveFile(o.out)) {
        error(Msg::FileError.text(lang));
        return Failure;
    }
    return plan.refused > 0 ? RowsRefused : Success;
}
