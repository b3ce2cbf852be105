// The command-line tool's commands and console behaviour, with the transfer engine talking
// to a simulated radio through an in-process port (no pseudo-terminal).

#include "Backups.h"
#include "Bands.h"
#include "BuildFolder.h"
#include "ChannelCodec.h"
#include "Cli.h"
#include "DataFile.h"
#include "Language.h"
#include "Messages.h"
#include "RadioPresets.h"
#include "SettingsCodec.h"
#include "SimulatedPort.h"
#include "TextHelpers.h"
#include "TransferPlan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <cmath>

namespace {
// Program folder shared by every test: runCli passes it as --home unless a test names its own, and
// text() loads the expected messages from the language files found there.
const QString Home = binDir();

// A failure's message is the program's own text on the first line, the reason and the next
// step under it (their texts are checked in cli/tst_guidance.cpp).
QString firstLine(const QString &text) {
    // Trims first so that a leading line end does not make the first line empty; text without a
    // line end comes back whole.
    return text.trimmed().section(QLatin1Char('\n'), 0, 0);
}

// Defaults to English, the same language runCli asks the tool for, so an expected text matches
// what the tool printed for the same key.
QString text(int key, int lang = Language::English) {
    return Language(Home, lang).LoadText(key);
}

// What one run of the tool left behind; status always receives cli.run's result.
struct Run {
    int status = -1;
    QString out;
    QString err;
    // Stays empty when the tool never named a port, as for commands that fail before a transfer
    // starts.
    QString portName; // the name the transfer opened
};

// Whether the tool should treat its output and input as terminals. Both default to false, so a run
// shows no progress line and gives no password prompt unless a test sets them.
struct Terminal {
    bool out = false;
    bool in = false;
};

// Runs the tool against the given radio; the input stream holds `input`.
Run runCli(const QStringList &args, SimulatedRadio *radio = nullptr, const QString &input = {},
           bool openFails = false, Terminal terminal = {}) {
    // The input is copied because the stream reads from and moves through its own string.
    Run r;
    QString inText = input;
    QTextStream out(&r.out), err(&r.err), in(&inText);
    Cli::Console console{&out, &err, &in, terminal.out, terminal.in};
    // The port lives only as long as the transfer; it reports the name it was given here.
    struct RecordingPort : SimulatedPort {
        // Records every name the tool gives the port into the Run, so a test can check which port
        // was chosen after the port itself is gone.
        RecordingPort(SimulatedRadio &radio, QString *name)
            : SimulatedPort(radio), m_record(name) {}
        void setPortName(const QString &n) override {
            *m_record = n;
            SimulatedPort::setPortName(n);
        }
        QString *m_record;
    };
    // Cli calls this factory each time it needs a port. r is captured by reference so the recorded
    // name lands in this run's result.
    Cli cli(console, [&r, radio, openFails]() -> std::unique_ptr<PortInterface> {
        // Static so that the reference the port holds stays valid whatever the port's lifetime; it
        // is used only when no radio was given.
        static SimulatedRadio none;
        auto port = std::make_unique<RecordingPort>(radio ? *radio : none, &r.portName);
        // Without a radio the port always fails to open, so a test that gives no radio fails any
        // command that actually needs a port.
        port->setOpenFails(openFails || !radio);
        return port;
    });
    // The program name comes first, in argv[0]'s place, ahead of the test's own arguments.
    QStringList all{QStringLiteral("talvora-cli")};
    all << args;
    // Added only when the test did not pass the option itself, so rows such as "bad language" or a
    // custom --home reach the tool unchanged. The check matches whole arguments only.
    if (!args.contains(QStringLiteral("--home")))
        all << QStringLiteral("--home") << Home;
    // English unless the test names a language, so stdout can be compared with fixed English
    // strings.
    if (!args.contains(QStringLiteral("--lang")))
        all << QStringLiteral("--lang") << QStringLiteral("en");
    r.status = cli.run(all);
    return r;
}

// The memory is built from the preset for the band. Faults are space-separated specs, each parsed
// and added to one plan; "none-answer@6,7,8" is a single spec.
SimulatedRadio radioWith(RadioPresets::Preset preset, int band = 2, const QString &faults = {}) {
    SimulatedRadio radio(RadioPresets::Build(preset, band));
    if (!faults.isEmpty()) {
        FaultPlan plan;
        for (const QString &f : faults.split(QLatin1Char(' ')))
            plan.add(*FaultPlan::Parse(f));
        radio.setFaults(plan);
    }
    return radio;
}

// A data file of a preset's records.
void writeDat(const QString &path, RadioPresets::Preset preset, int band) {
    // Header and channels come from the same preset and band, so the file resembles one the tool
    // itself would save for that radio.
    FileHeader h;
    h.Band = static_cast<std::int16_t>(band);
    h.Option = RadioPresets::Settings(preset);
    // A failed check here returns only from this helper; QtTest still marks the test as failed.
    QVERIFY(DataFile::WriteFile(path, h, RadioPresets::Channels(preset, band)));
}

// The image a write of these records sends, and which units it sends.
std::pair<MemoryImage, TransferPlan> encoded(const DataFile::Contents &c) {
    // Copied because c is const, and the encoder receives the table by reference.
    ChannelTable t = c.channels;
    MemoryImage image;
    TransferPlan plan;
    // Channels, then settings, go into the same image and plan; the plan records which 16-byte
    // units a write sends.
    EncodeChannels(t, image, plan);
    EncodeSettings(c.header.Option, image, plan);
    return {image, plan};
}
} // namespace

// QtTest runs each private slot as a test, calling init() before each one; a slot named x_data
// supplies the rows for slot x.
class TestCli : public QObject {
    Q_OBJECT
private slots:
    void init();
    void usageErrors_data();
    void usageErrors();
    void helpGoesToTheOutput();
    void encodeBuildsTheWriteImage();
    void encodeRefusesWhatDoesNotFit();
    void decodeAsACompletedRead();
    void decodeRefusesAnImageOfTheWrongSize();
    void showRendersTheGrid();
    void showReadsInWords();
    void showInChinese();
    void showRefusesForeignFiles_data();
    void showRefusesForeignFiles();
    void showNamesAFileThatIsNoDataFile();
    void readSavesTheRadiosData();
    void readNeedsConfirmation_data();
    void readNeedsConfirmation();
    void writeSendsTheFile();
    void writeComparesTheFilesBand();
    void infoPrintsTheDealerFields();
    void portThatCannotOpen();
    void retriesAnswerTheRetryQuestion_data();
    void retriesAnswerTheRetryQuestion();
    void passwordMismatchFailsWithoutATerminal();
    void passwordGivenOnTheCommandLine();
    void radioVanishing();
    void quietKeepsOnlyFailures();
    void progressLineOnATerminal();
    void passwordPromptOnATerminal_data();
    void passwordPromptOnATerminal();
    void portDefaultsToTheSetupFile();
    void csvRoundTrip();
    void csvImport_data();
    void csvImport();
    void csvExportOfABadFile();
    void diffOfTwoFiles_data();
    void diffOfTwoFiles();
    void diffOfAnUnreadableFile_data();
    void diffOfAnUnreadableFile();
    void readAndWriteKeepBackups();
    void backupThatCannotBeWrittenIsReportedOnce();

private:
    // Replaced in init(), so every test writes into a fresh folder that is removed along with the
    // pointer.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestCli::init() {
    // A new temporary folder per test keeps files such as r.dat from carrying over between tests.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Qt's test mode sends standard locations to test folders, and it is switched on before the
    // backups folder is asked for.
    QStandardPaths::setTestModeEnabled(true);
    // Each test starts with no backups kept, because readAndWriteKeepBackups counts the exact
    // number of files in the folder.
    QDir(Backups::DefaultFolder()).removeRecursively();
}

// Each row names edits applied to b.dat only, as space-separated words, and the exact stdout lines
// diff should print for a.dat against b.dat.
void TestCli::diffOfTwoFiles_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("lines");
    // With no change the tool prints one line and exits 0; every other row expects status 1.
    QTest::newRow("identical") << "" << QStringList{"The data are identical."};
    // The transmit frequency follows the receive frequency of a simplex channel.
    QTest::newRow("rx frequency") << "rx"
                                  << QStringList{"channel 12 RX frequency: 446.00625 -> 446.01250",
                                                 "channel 12 TX frequency: 446.00625 -> 446.01250"};
    QTest::newRow("offset") << "offset" << QStringList{"channel 12 offset: 0.00000 -> 5.00000"};
    QTest::newRow("list field") << "power" << QStringList{"channel 12 power: High -> Low"};
    QTest::newRow("tone") << "ctcss" << QStringList{"channel 12 RX CTCSS: 88.5 -> 97.4"};
    QTest::newRow("name") << "name" << QStringList{"channel 12 name: AB -> XY1"};
    // A channel that becomes empty: what it held.
    QTest::newRow("in use") << "unused"
                            << QStringList{"channel 12 in use: yes -> no",
                                           "channel 12 RX frequency: 446.00625 -> (empty)",
                                           "channel 12 TX frequency: 446.00625 -> (empty)",
                                           "channel 12 name: AB -> (empty)",
                                           "channel 12 bandwidth: 25KHz -> (empty)",
                                           "channel 12 power: High -> (empty)",
                                           "channel 12 busy lock: OFF -> (empty)",
                                           "channel 12 TX inhibit: OFF -> (empty)",
                                           "channel 12 scan add: Yes -> (empty)",
                                           "channel 12 reverse: OFF -> (empty)",
                                           "channel 12 talkaround: OFF -> (empty)",
                                           "channel 12 RX tone type: CTCSS -> (empty)",
                                           "channel 12 RX CTCSS: 88.5 -> (empty)",
                                           "channel 12 TX tone type: OFF -> (empty)",
                                           "channel 12 squelch mode: Carrier -> (empty)"};
    // The band is printed as its receive and transmit ranges, not as a number: band 2 against band
    // 4 here.
    QTest::newRow("band") << "band"
                          << QStringList{"band: Rx(400 - 489.9950 MHz) Tx(400 - 489.9950 MHz) -> "
                                         "Rx(420 - 449.9950 MHz) Tx(420 - 449.9950 MHz)"};
    QTest::newRow("settings") << "squelch"
                              << QStringList{"function settings squelch level: 5 -> 6"};
    // The stored value 11 shows as 12, and the starting value shows as 1, so the printed priority
    // channel is the stored value plus one.
    QTest::newRow("scan") << "priority" << QStringList{"scan settings priority channel 1: 1 -> 12"};
    QTest::newRow("two at once") << "rx name"
                                 << QStringList{"channel 12 RX frequency: 446.00625 -> 446.01250",
                                                "channel 12 TX frequency: 446.00625 -> 446.01250",
                                                "channel 12 name: AB -> XY1"};
}

void TestCli::diffOfTwoFiles() {
    QFETCH(QString, change);
    QFETCH(QStringList, lines);
    // Base file a.dat: channel 0 on 445, channel 12 in use on 446.00625 named AB with power 2 and
    // receive tone type 1, and squelch level 5. The rows' "before" values come from these.
    FileHeader h;
    h.Band = 2;
    ChannelTable ch{};
    ResetChannelNumbers(ch);
    // The base channel 12's transmit frequency follows its receive frequency because
    // SetDefaultChannel sets both.
    SetDefaultChannel(ch[0], 445);
    SetDefaultChannel(ch[12], 446.00625);
    ch[12].Used = 1;
    ch[12].Power = 2;
    ch[12].RxToneType = 1;
    ch[12].ChName.setText(QStringLiteral("AB"));
    h.Option.SquelchLevel = 5;
    QVERIFY(DataFile::WriteFile(path("a.dat"), h, ch));
    // SkipEmptyParts makes the empty "identical" row give no edits at all.
    const QStringList changes = change.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (changes.contains("rx"))
        ch[12].RxFreq = 446.0125;
    if (changes.contains("offset"))
        ch[12].Offset = 5;
    if (changes.contains("power"))
        ch[12].Power = 0;
    if (changes.contains("ctcss"))
        ch[12].RxCtcss = 12;
    if (changes.contains("name"))
        ch[12].ChName.setText(QStringLiteral("XY1"));
    if (changes.contains("unused"))
        ch[12].Used = 0;
    if (changes.contains("band"))
        h.Band = 4;
    if (changes.contains("squelch"))
        h.Option.SquelchLevel = 6;
    // The priority is set through ScanInfo by its index name; 11 prints as 12.
    if (changes.contains("priority"))
        h.Option.ScanInfo[ScanByte::PriorityCh1] = 11;
    // b.dat is written from the same header and table after the edits, so only the chosen fields
    // differ.
    QVERIFY(DataFile::WriteFile(path("b.dat"), h, ch));
    const Run r = runCli({"diff", path("a.dat"), path("b.dat")});
    // 0 when identical and 1 when different; unreadable input gives 2 instead, as tested below.
    QCOMPARE(r.status, change.isEmpty() ? 0 : 1);
    // Empty lines are dropped, and the remaining lines are compared in order.
    QCOMPARE(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines);
    QVERIFY(r.err.isEmpty());
}

void TestCli::diffOfAnUnreadableFile_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("reason");
    // Empty contents means bad.dat is never written, so the tool finds a missing file.
    QTest::newRow("missing") << QByteArray() << "file error.";
    // Starts from a well-formed serialized file so that only the model field is wrong.
    QByteArray foreign = DataFile::Serialize(FileHeader(), ChannelTable{});
    // Only the first seven bytes change, so the size is still right and the model check is what
    // fails.
    foreign.replace(0, 7, "XX-0000");
    QTest::newRow("foreign model") << foreign << "File Model Error";
    // 100 zero bytes are too short for a data file, which the tool reports as a plain file error.
    QTest::newRow("cut short") << QByteArray(100, '\0') << "file error.";
}

void TestCli::diffOfAnUnreadableFile() {
    QFETCH(QByteArray, contents);
    QFETCH(QString, reason);
    writeDat(path("good.dat"), RadioPresets::Preset::Few, 2);
    if (!contents.isEmpty()) {
        QFile f(path("bad.dat"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    // Both argument orders are tried, so the bad file is named whichever side it is on.
    for (const QStringList &args : {QStringList{"diff", path("good.dat"), path("bad.dat")},
                                    QStringList{"diff", path("bad.dat"), path("good.dat")}}) {
        const Run r = runCli(args);
        // Status 2 keeps "could not compare" apart from status 1, "the files differ".
        QCOMPARE(r.status, 2);
        // The program's text first; what was wrong and what to do follow underneath.
        const QStringList lines = r.err.trimmed().split(QLatin1Char('\n'));
        // The message starts with the path of the file at fault and the reason, "path: reason".
        QCOMPARE(lines.first(), path("bad.dat") + QStringLiteral(": ") + reason);
        QVERIFY(lines.size() >= 2);
        QVERIFY(r.out.isEmpty());
    }
}

void TestCli::readAndWriteKeepBackups() {
    // A read with --yes keeps exactly one backup. Its name starts with "read " and ends with the
    // band, and its channels equal the file the read produced.
    SimulatedRadio radio = radioWith(RadioPresets::Preset::Few, 3);
    QCOMPARE(runCli({"read", "--port", "sim", "--out", path("r.dat"), "--yes"}, &radio).status, 0);
    const QString folder = Backups::DefaultFolder();
    QStringList kept = QDir(folder).entryList(QDir::Files);
    QCOMPARE(kept.size(), 1);
    QVERIFY(kept[0].startsWith(QStringLiteral("read ")));
    QVERIFY(kept[0].endsWith(QStringLiteral(" band 3.dat")));
    QCOMPARE(DataFile::ReadFile(QDir(folder).filePath(kept[0])).contents.channels,
             DataFile::ReadFile(path("r.dat")).contents.channels);

    writeDat(path("w.dat"), RadioPresets::Preset::Full, 3);
    QCOMPARE(runCli({"write", "--port", "sim", "--in", path("w.dat"), "--yes"}, &radio).status, 0);
    // Filtered by name because the read's backup from above is still in the folder.
    kept = QDir(folder).entryList({QStringLiteral("write *")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    const auto backup = DataFile::ReadFile(QDir(folder).filePath(kept[0]));
    // The backup carries band 3, and at channel 150 the receive frequency of the file that was
    // sent.
    QCOMPARE(backup.contents.header.Band, 3);
    QCOMPARE(backup.contents.channels[150].RxFreq,
             DataFile::ReadFile(path("w.dat")).contents.channels[150].RxFreq);
}

void TestCli::backupThatCannotBeWrittenIsReportedOnce() {
    // The backups folder's place is taken by a file: nothing can be kept there.
    const QString folder = Backups::DefaultFolder();
    // The parent folder is made first, so that the file created next takes exactly the backups
    // folder's own path.
    QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SimulatedRadio radio = radioWith(RadioPresets::Preset::Few, 2);
    const Run r = runCli({"read", "--port", "sim", "--out", path("r.dat"), "--yes"}, &radio);
    // Removed straight after the run, before any check can return early, so later tests find the
    // place free again.
    blocker.remove();
    // A failed backup does not fail the read. The usual output is printed, the backup failure
    // appears once on stderr, and the output file is still written.
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out.trimmed(), text(2004));
    QCOMPARE(r.err.count(QStringLiteral("The backup could not be written")), 1);
    QVERIFY(QFile::exists(path("r.dat")));
}

// Every row must be refused as a usage error, with "Usage:" on stderr.
void TestCli::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no command") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"fly"};
    QTest::newRow("read without --out") << QStringList{"read", "--port", "x"};
    QTest::newRow("write without --in") << QStringList{"write"};
    QTest::newRow("encode without file") << QStringList{"encode", "--out", "x"};
    QTest::newRow("show with two files") << QStringList{"show", "a", "b"};
    QTest::newRow("bad retries") << QStringList{"info", "--retries", "many"};
    // Because --lang is given here, runCli adds no "--lang en", so the tool sees only "fr".
    QTest::newRow("bad language") << QStringList{"info", "--lang", "fr"};
    QTest::newRow("long password") << QStringList{"info", "--password", "12345"};
    QTest::newRow("unknown option") << QStringList{"info", "--colour"};
    QTest::newRow("export-csv without --out") << QStringList{"export-csv", "a.dat"};
    QTest::newRow("import-csv without --out") << QStringList{"import-csv", "a.csv"};
    QTest::newRow("import-csv without file") << QStringList{"import-csv", "--out", "x"};
    QTest::newRow("unknown import mode")
        << QStringList{"import-csv", "a.csv", "--out", "x", "--mode", "sideways"};
    QTest::newRow("import band out of range")
        << QStringList{"import-csv", "a.csv", "--out", "x", "--band", "6"};
    QTest::newRow("import band and base file")
        << QStringList{"import-csv", "a.csv", "--out", "x", "--into", "b.dat", "--band", "2"};
    // A write naming the same port twice among three is refused, and a read naming two ports is
    // refused as well.
    QTest::newRow("a port named twice") << QStringList{
        "write", "--in", "x.dat", "--port", "ttyUSB0", "--port", "ttyUSB1", "--port", "ttyUSB0"};
    QTest::newRow("read of several ports")
        << QStringList{"read", "--out", "x.dat", "--port", "ttyUSB0", "--port", "ttyUSB1"};
    QTest::newRow("repeat without write") << QStringList{"info", "--repeat"};
    QTest::newRow("log without write") << QStringList{"info", "--log", "x.csv"};
}

// No radio is given, so any row that reached a port would fail with a different status; each row
// must be refused before that point.
void TestCli::usageErrors() {
    QFETCH(QStringList, args);
    const Run r = runCli(args);
    QCOMPARE(r.status, int(Cli::UsageError));
    QVERIFY(r.err.contains(QLatin1String("Usage:")));
}

// Help asked for is a successful run: the usage text goes to stdout with status 0 and nothing on
// stderr.
void TestCli::helpGoesToTheOutput() {
    const Run r = runCli({"--help"});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.startsWith(QLatin1String("Usage:")));
    QVERIFY(r.err.isEmpty());
}

// The image from encode must equal, byte for byte and at the exact size, what a write of the same
// file would build.
void TestCli::encodeBuildsTheWriteImage() {
    writeDat(path("full.dat"), RadioPresets::Preset::Full, 3);
    const Run r = runCli({"encode", path("full.dat"), "--out", path("full.img")});
    QCOMPARE(r.status, 0);
    QFile f(path("full.img"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(bytes.size(), MemoryImage::Size);
    const auto [image, plan] = encoded(DataFile::ReadFile(path("full.dat")).contents);
    QVERIFY(bytes == image.toByteArray());
    // Cleared before encoding: nothing outside the written units.
    QCOMPARE(bytes.mid(0x3D00, 256), QByteArray(256, '\0'));
    // The number of units marked Main for a full file is fixed, so a change in what a write sends
    // shows up here.
    QCOMPARE(plan.count(TransferPlan::Main), 199 * 2 + 2 + 4 + 2 + 1 + 1);
}

void TestCli::encodeRefusesWhatDoesNotFit() {
    FileHeader h;
    ChannelTable t = RadioPresets::Channels(RadioPresets::Preset::Few, 2);
    // 300 is beyond what one byte can hold; see the comment below.
    t[2].TxCtcss = 300;
    QVERIFY(DataFile::WriteFile(path("bad.dat"), h, t));
    const Run r = runCli({"encode", path("bad.dat"), "--out", path("bad.img")});
    // A tone beyond a byte fits no radio slot: the file counts as damaged and is refused as
    // it is opened, before anything is encoded.
    QCOMPARE(r.status, 1);
    // Three lines: the file error, then the reason and the next step.
    QCOMPARE(r.err.trimmed(), Msg::FileError.text(1) + QLatin1Char('\n') + text(6652) +
                                  QLatin1Char('\n') + text(6653));
    QVERIFY(!QFile::exists(path("bad.img")));

    // The tone is made valid again, so the only fault left is in the settings, which are checked
    // later, at encoding.
    t[2].TxCtcss = 1;
    h.Option.MicGain = 999;
    QVERIFY(DataFile::WriteFile(path("bad2.dat"), h, t));
    const Run r2 = runCli({"encode", path("bad2.dat"), "--out", path("bad2.img")});
    QCOMPARE(r2.status, 1);
    // A settings value that cannot be encoded gives this single line, with status 1.
    QCOMPARE(r2.err.trimmed(), QStringLiteral("SetCommDataByOptionError"));
}

void TestCli::decodeAsACompletedRead() {
    // The image is built directly from a preset with band 4, so the decoded file's band has to
    // come from the image itself.
    const MemoryImage m = RadioPresets::Build(RadioPresets::Preset::Full, 4);
    QFile f(path("radio.img"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(m.toByteArray());
    f.close();
    const Run r = runCli({"decode", path("radio.img"), "--out", path("radio.dat")});
    QCOMPARE(r.status, 0);
    const auto c = DataFile::ReadFile(path("radio.dat"));
    QCOMPARE(c.error, DataFile::Error::None);
    QCOMPARE(c.contents.header.Band, std::int16_t(4)); // the band the radio's block names
    ChannelTable expected{};
    // The expected channels and settings are decoded straight from the same image, so the check
    // covers what decode writes to the file and not the codec itself.
    DecodeChannels(m, expected);
    for (int i = 0; i < ChannelCount; ++i) {
        QCOMPARE(c.contents.channels[i].Used, expected[i].Used);
        QCOMPARE(c.contents.channels[i].RxFreq, expected[i].RxFreq);
        QCOMPARE(c.contents.channels[i].ChName, expected[i].ChName);
    }
    OptionData o;
    DecodeSettings(m, o);
    QCOMPARE(c.contents.header.Option.ScanInfo, o.ScanInfo);
    QCOMPARE(c.contents.header.Option.PowerOnText, o.PowerOnText);

    // --band overrides; an image without a dealer block keeps the start-up band.
    QCOMPARE(runCli({"decode", path("radio.img"), "--out", path("b1.dat"), "--band", "1"}).status,
             0);
    QCOMPARE(DataFile::ReadFile(path("b1.dat")).contents.header.Band, std::int16_t(1));
    MemoryImage bare = m;
    // Zeroing these 256 bytes makes the image carry no band of its own; decode then falls back to
    // band 2.
    for (int k = 0; k < 256; ++k)
        bare.set(0x3D00 + k, 0);
    QFile g(path("bare.img"));
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write(bare.toByteArray());
    g.close();
    QCOMPARE(runCli({"decode", path("bare.img"), "--out", path("bare.dat")}).status, 0);
    QCOMPARE(DataFile::ReadFile(path("bare.dat")).contents.header.Band, std::int16_t(2));
}

void TestCli::decodeRefusesAnImageOfTheWrongSize() {
    // Too short, far too short, and one byte over: each is refused with a file error, and no
    // output is left behind.
    for (int size : {0, 100, MemoryImage::Size + 1}) {
        QFile f(path("odd.img"));
        // Truncate keeps bytes from a longer earlier pass from remaining in the file.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(size, '\0'));
        f.close();
        const Run r = runCli({"decode", path("odd.img"), "--out", path("odd.dat")});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err.trimmed(), Msg::FileError.text(1));
        QVERIFY(!QFile::exists(path("odd.dat")));
    }
    // A missing image fails with the same status as a wrong-sized one.
    QCOMPARE(runCli({"decode", path("missing.img"), "--out", path("odd.dat")}).status, 1);
}

void TestCli::showRendersTheGrid() {
    FileHeader h;
    h.Band = 1;
    ChannelTable t{};
    ResetChannelNumbers(t);
    SetDefaultChannel(t[0], 445.0);
    // Channel 7 is set up so that each column of its grid row can be checked against a known
    // value.
    FreData &c = t[7];
    c.Used = 1;
    c.ScanAdd = 1;
    c.RxFreq = 438.5;
    c.Offset = 5;
    // Shift direction 2 subtracts the offset, so the transmit column reads 438.50000 - 5 =
    // 433.50000.
    c.ShiftDir = 2;
    c.Bandwidth = 1;
    c.Power = 3; // beyond the list (a radio's slot can hold it): its first entry
    c.RxToneType = 2;
    // RxDcs 19 prints as "D023N", and TxCtcss 0 prints as "62.5", in the expected row below.
    c.RxDcs = 19;
    c.TxToneType = 1;
    c.TxCtcss = 0;
    c.SqlCon = 1;
    c.ChName.setText(QStringLiteral("AB-1"));
    QVERIFY(DataFile::WriteFile(path("s.dat"), h, t));
    // The field dump for scripts.
    const Run r = runCli({"show", path("s.dat"), "--raw"});
    QCOMPARE(r.status, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    // Exactly one line gives the band, as "Band" and spaces followed by the band's text.
    QVERIFY(lines
                .filter(QRegularExpression(QStringLiteral("^Band +") +
                                           QRegularExpression::escape(Bands::BandText(1)) + '$'))
                .size() == 1);
    const qsizetype gridStart = lines.indexOf(QString()) + 1;
    QVERIFY(lines.at(gridStart).startsWith(text(3006)));
    QVERIFY(lines.at(gridStart).contains(text(1107) + QLatin1Char(' ') + text(1112)));
    // The VFO row sits right under the header, then channel n is at gridStart + 1 + n: channel 1
    // at +2, channel 7 at +8, channel 199 at +200.
    QVERIFY(lines.at(gridStart + 1).startsWith(QStringLiteral("VFO")));
    QCOMPARE(lines.at(gridStart + 2), QStringLiteral("1")); // empty: label only
    // Splitting on spaces treats the padded columns as single fields, so the row compares field by
    // field.
    const QStringList ch7 = lines.at(gridStart + 8).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList want{"7",        "438.50000", "433.50000", "AB-1",     "20KHz",
                           text(1205), text(1755),  text(1208),  text(1223), text(1208),
                           text(1208), "D023N",     "62.5",      text(1785)};
    QCOMPARE(ch7, want);
    QCOMPARE(lines.at(gridStart + 200), QStringLiteral("199"));
}

void TestCli::showReadsInWords() {
    FileHeader h;
    // Settings that are set to known values, so their wording can be checked.
    h.Option.KeyBeep = 1;
    h.Option.TotIndex = 2;
    ChannelTable t{};
    ResetChannelNumbers(t);
    SetDefaultChannel(t[0], 445.0);
    SetDefaultChannel(t[3], 438.5);
    QVERIFY(DataFile::WriteFile(path("w.dat"), h, t));
    const Run r = runCli({"show", path("w.dat")});
    QCOMPARE(r.status, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    // Without --raw, settings print as indented "label: value" lines in words, and internal field
    // names such as KeyBeep never appear.
    QVERIFY(
        lines.contains(QStringLiteral("    ") + text(1716) + QStringLiteral(": ") + text(1756)));
    // TotIndex 2 prints as "2" directly followed by a unit text.
    QVERIFY(
        lines.contains(QStringLiteral("    ") + text(1704) + QStringLiteral(": 2") + text(1782)));
    QVERIFY(!r.out.contains(QStringLiteral("KeyBeep")));
    // Only the channel in use gets a numbered row by default. Channel 0 is set up too, but it
    // matches no digit-led row.
    const QStringList channelRows = lines.filter(QRegularExpression(QStringLiteral("^\\d+ ")));
    QCOMPARE(channelRows.size(), 1);
    QVERIFY(channelRows.first().contains(QStringLiteral("438.50000")));
    // All rows on request, the empty ones as their label.
    const Run all = runCli({"show", path("w.dat"), "--all-channels"});
    QVERIFY(all.out.split(QLatin1Char('\n')).contains(QStringLiteral("199")));
}

void TestCli::showInChinese() {
    // Either of two Chinese texts is accepted for the second check.
    writeDat(path("z.dat"), RadioPresets::Preset::Few, 2);
    const Run r = runCli({"show", path("z.dat"), "--lang", "zh"});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.contains(text(1101, Language::Chinese)));
    QVERIFY(r.out.contains(text(1223, Language::Chinese)) ||
            r.out.contains(text(1222, Language::Chinese)));
}

void TestCli::showRefusesForeignFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // Each bad file starts from a well-formed one and changes a single thing, so exactly one check
    // fails.
    QByteArray good = DataFile::Serialize(FileHeader(), ChannelTable{});
    QByteArray model = good;
    // The first seven bytes hold the model, as in the diff test above.
    model.replace(0, 7, "XY-999T");
    QByteArray version = good;
    // Four bytes at offset 10 are replaced, which the tool reports as a version error.
    version.replace(10, 4, "V200");
    QTest::newRow("model") << model << QString::fromLatin1(Msg::FileModelError);
    QTest::newRow("version") << version << QString::fromLatin1(Msg::FileVersionError);
    QTest::newRow("short") << good.left(500) << Msg::FileError.text(1);
    QTest::newRow("empty") << QByteArray() << Msg::FileError.text(1);
    // All zeros at the right size still counts as a plain file error, not as a foreign model.
    QTest::newRow("zeros") << QByteArray(DataFile::FileSize, '\0') << Msg::FileError.text(1);
}

void TestCli::showRefusesForeignFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFile f(path("foreign.dat"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    const Run r = runCli({"show", path("foreign.dat")});
    QCOMPARE(r.status, 1);
    QCOMPARE(firstLine(r.err), message);
    // At least one line follows the first, holding the reason and next step.
    QVERIFY(r.err.trimmed().count(QLatin1Char('\n')) >= 1);
    QVERIFY(r.out.isEmpty());
}

void TestCli::showNamesAFileThatIsNoDataFile() {
    // Zeros: no model, no version; not a file for another model but no data file at all.
    QFile f(path("zeros.dat"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(DataFile::FileSize, '\0'));
    f.close();
    const Run r = runCli({"show", path("zeros.dat")});
    QCOMPARE(r.status, 1);
    // The second line names the file by its native path through text 6900, the text that says it
    // is no data file at all.
    QCOMPARE(r.err.trimmed().section(QLatin1Char('\n'), 1, 1),
             text(6900).arg(QDir::toNativeSeparators(path("zeros.dat"))));
}

void TestCli::readSavesTheRadiosData() {
    // A full radio on band 5: the saved file must carry band 5 and the radio's channels exactly as
    // they decode.
    SimulatedRadio radio = radioWith(RadioPresets::Preset::Full, 5);
    const Run r = runCli({"read", "--port", "sim", "--out", path("read.dat"), "--yes"}, &radio);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out.trimmed(), text(2004));
    QVERIFY(r.err.isEmpty());
    const auto c = DataFile::ReadFile(path("read.dat"));
    QCOMPARE(c.error, DataFile::Error::None);
    QCOMPARE(c.contents.header.Band, std::int16_t(5));
    ChannelTable expected{};
    DecodeChannels(radio.memory(), expected);
    for (int i = 0; i < ChannelCount; ++i) {
        // Every channel of the Full preset is in use.
        QCOMPARE(c.contents.channels[i].Used, std::int16_t(1));
        QCOMPARE(c.contents.channels[i].RxFreq, expected[i].RxFreq);
        QCOMPARE(c.contents.channels[i].TxDcs, expected[i].TxDcs);
    }
    // The simulator saw exactly one end of transfer, so the read closed its session once.
    QCOMPARE(radio.endCount(), 1);
}

void TestCli::readNeedsConfirmation_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("status");
    // The answer is matched without regard to case; no answer, "n" and an empty line all refuse
    // with status 1.
    QTest::newRow("yes") << "y\n" << 0;
    QTest::newRow("YES") << "YES\n" << 0;
    QTest::newRow("no") << "n\n" << 1;
    QTest::newRow("nothing") << "" << 1;
    QTest::newRow("empty line") << "\n" << 1;
}

void TestCli::readNeedsConfirmation() {
    QFETCH(QString, input);
    QFETCH(int, status);
    SimulatedRadio radio = radioWith(RadioPresets::Preset::Empty);
    // Without --yes the tool asks first, reading the answer from the given input.
    const Run r = runCli({"read", "--port", "sim", "--out", path("c.dat")}, &radio, input);
    QCOMPARE(r.status, status);
    // The question goes to stderr. The stored text's CRLF line ends are turned into LF before
    // comparing.
    QVERIFY(r.err.startsWith(
        Msg::ReadConfirm.text(1).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
    QCOMPARE(QFile::exists(path("c.dat")), status == 0);
    // Refused: no exchange with the radio at all, so the question comes before the port is used.
    QCOMPARE(radio.exchangeCount() > 0, status == 0);
}

void TestCli::writeSendsTheFile() {
    writeDat(path("w.dat"), RadioPresets::Preset::Few, 2);
    // The radio starts with different, full contents, so units the write does not send can be told
    // apart from units it does.
    SimulatedRadio radio = radioWith(RadioPresets::Preset::Full, 2);
    const MemoryImage before = radio.memory();
    const Run r = runCli({"write", "--port", "sim", "--in", path("w.dat")}, &radio, "y\n");
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out.trimmed(), text(2005));
    const auto [image, plan] = encoded(DataFile::ReadFile(path("w.dat")).contents);
    // For each 16-byte unit, a unit marked Main must now hold the encoded file, and every other
    // unit must keep what the radio held before.
    for (int u = 0; u < TransferPlan::UnitCount; ++u) {
        const QByteArray want =
            (plan.mark(u) == TransferPlan::Main ? image : before).bytes(u * 16, 16);
        // On failure the unit's start address is shown in hex.
        QVERIFY2(radio.memory().bytes(u * 16, 16) == want, qPrintable(QString::number(u * 16, 16)));
    }
}

void TestCli::writeComparesTheFilesBand() {
    // The file's band 4 differs from the radio's band 2.
    writeDat(path("b4.dat"), RadioPresets::Preset::Few, 4);
    SimulatedRadio radio = radioWith(RadioPresets::Preset::Few, 2);
    const MemoryImage before = radio.memory();
    const Run r = runCli({"write", "--port", "sim", "--in", path("b4.dat"), "--yes"}, &radio);
    QCOMPARE(r.status, 1);
    // Refused with two lines and status 1, even with --yes, and the radio memory stays exactly as
    // before.
    QCOMPARE(r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{Msg::BandMismatch.text(1), text(2007)}));
    QVERIFY(radio.memory() == before);
}

void TestCli::infoPrintsTheDealerFields() {
    SimulatedRadio radio = radioWith(RadioPresets::Preset::Empty, 3);
    const Run r = runCli({"info", "--port", "sim"}, &radio);
    QCOMPARE(r.status, 0);
    QVERIFY(r.err.isEmpty());
    // Each dealer field is checked as a whole line, label, spaces, value, with multiline anchors.
    QVERIFY(r.out.contains(QRegularExpression(QStringLiteral("^Radio Type +Talvora UHF$"),
                                              QRegularExpression::MultilineOption)));
    QVERIFY(r.out.contains(QRegularExpression(QStringLiteral("^Frequency +") +
                                                  QRegularExpression::escape(Bands::BandText(3)) +
                                                  QLatin1Char('$'),
                                              QRegularExpression::MultilineOption)));
    QVERIFY(r.out.contains(QRegularExpression(QStringLiteral("^FW Version +V1\\.05$"),
                                              QRegularExpression::MultilineOption)));
    QVERIFY(r.out.contains(QRegularExpression(QStringLiteral("^MCU Version +01\\.02$"),
                                              QRegularExpression::MultilineOption)));
    QVERIFY(r.out.contains(QStringLiteral("TALVORA SHOP")));

    // The same radio again in Chinese: the labels follow the chosen language.
    const Run zh = runCli({"info", "--port", "sim", "--lang", "zh"}, &radio);
    QCOMPARE(zh.status, 0);
    QVERIFY(zh.out.contains(QStringLiteral("经手人")));
}

void TestCli::portThatCannotOpen() {
    SimulatedRadio radio;
    // The port fails to open for both commands, and the first line is the same message for each.
    for (const QString &cmd : {QStringLiteral("read"), QStringLiteral("info")}) {
        const Run r =
            runCli({cmd, "--port", "ttyNOPE", "--out", path("x.dat"), "--yes"}, &radio, {}, true);
        QCOMPARE(r.status, 1);
        QCOMPARE(firstLine(r.err), text(2002));
    }
    writeDat(path("p.dat"), RadioPresets::Preset::Few, 2);
    // A write whose port cannot be opened sends nothing, so the radio counts no exchanges.
    const Run w =
        runCli({"write", "--port", "ttyNOPE", "--in", path("p.dat"), "--yes"}, &radio, {}, true);
    QCOMPARE(w.status, 1);
    QCOMPARE(firstLine(w.err), text(2002));
    QCOMPARE(radio.exchangeCount(), 0);
}

void TestCli::retriesAnswerTheRetryQuestion_data() {
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("status");
    // With no --retries the tool answers the retry question by cancelling and the read fails; with
    // one retry the read goes on and completes.
    QTest::newRow("default cancels") << QStringList{} << 1;
    QTest::newRow("one retry") << QStringList{"--retries", "1"} << 0;
}

void TestCli::retriesAnswerTheRetryQuestion() {
    QFETCH(QStringList, extra);
    QFETCH(int, status);
    // The third unit request of the block transfer goes unanswered three times.
    SimulatedRadio radio = radioWith(RadioPresets::Preset::Empty, 2, "none-answer@6,7,8");
    const Run r = runCli(
        QStringList{"read", "--port", "sim", "--out", path("r.dat"), "--yes"} + extra, &radio);
    QCOMPARE(r.status, status);
    // Either way the question is printed first on stderr.
    QVERIFY(r.err.startsWith(text(2003)));
    if (status == 0) {
        QCOMPARE(r.out.trimmed(), text(2004));
        QVERIFY(QFile::exists(path("r.dat")));
    } else {
        // On cancelling, the failure text ends stderr and no file is written.
        QVERIFY(r.err.trimmed().endsWith(text(2006)));
        QVERIFY(!QFile::exists(path("r.dat")));
    }
}

void TestCli::passwordMismatchFailsWithoutATerminal() {
    SimulatedRadio radio = radioWith(RadioPresets::Preset::Empty);
    // The radio now asks for a password that the tool is not given.
    RadioPresets::SetPassword(radio.memory(), "4321");
    const Run r = runCli({"read", "--port", "sim", "--out", path("pw.dat"), "--yes"}, &radio);
    QCOMPARE(r.status, 1);
    // Without a terminal there is nobody to ask, so the read fails with three lines: the failure,
    // the reason and the next step.
    QCOMPARE(r.err.trimmed(), text(2006) + '\n' + text(6630) + '\n' + text(6631));
    QVERIFY(!QFile::exists(path("pw.dat")));
}

void TestCli::passwordGivenOnTheCommandLine() {
    SimulatedRadio radio = radioWith(RadioPresets::Preset::Empty);
    RadioPresets::SetPassword(radio.memory(), "4321");
    // The same radio opens when the password is passed with --password.
    const Run r = runCli(
        {"read", "--port", "sim", "--out", path("pw.dat"), "--yes", "--password", "4321"}, &radio);
    QCOMPARE(r.status, 0);
}

void TestCli::radioVanishing() {
    // The radio stops answering at one point in the transfer; two retries do not bring it back.
    SimulatedRadio radio = radioWith(RadioPresets::Preset::Full, 2, "vanish@20");
    const Run r = runCli(
        {"read", "--port", "sim", "--out", path("v.dat"), "--yes", "--retries", "2"}, &radio);
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.trimmed().endsWith(text(2006)));
    QVERIFY(!QFile::exists(path("v.dat")));
}

void TestCli::quietKeepsOnlyFailures() {
    SimulatedRadio radio = radioWith(RadioPresets::Preset::Few);
    // A successful quiet read prints nothing, not even the completion line.
    const Run ok =
        runCli({"read", "--port", "sim", "--out", path("q.dat"), "--yes", "--quiet"}, &radio);
    QCOMPARE(ok.status, 0);
    QVERIFY(ok.out.isEmpty());
    QVERIFY(ok.err.isEmpty());
    // A radio that answers nothing; the quiet run still reports its failure, as a single line.
    SimulatedRadio silent = radioWith(RadioPresets::Preset::Few, 2, "none-answer");
    const Run bad = runCli({"info", "--port", "sim", "--quiet"}, &silent);
    QCOMPARE(bad.status, 1);
    QCOMPARE(bad.err.trimmed(), text(2008));
}

void TestCli::progressLineOnATerminal() {
    SimulatedRadio radio = radioWith(RadioPresets::Preset::Few);
    // Only the output is a terminal, so the tool shows progress but gives no password prompt.
    const Run r = runCli({"read", "--port", "sim", "--out", path("t.dat"), "--yes"}, &radio, {},
                         false, Terminal{true, false});
    QCOMPARE(r.status, 0);
    // Every progress update starts with a carriage return, so the line is overwritten in place:
    // title, two spaces, label, percentage.
    const QString line = QStringLiteral("\r") + Msg::ReadTitle.text(1) + QStringLiteral("  ") +
                         Msg::ProgressLabel.text(1) + QLatin1Char(' ');
    // The last update reads 100%, and its line end comes before the completion message.
    QVERIFY(r.out.contains(line + QStringLiteral("100%\n") + text(2004)));
    // More than three updates show that progress is reported during the transfer, not only at its
    // end.
    QVERIFY(r.out.count(line) > 3);
    // Not with --quiet, and never when the output is no terminal.
    const Run q = runCli({"read", "--port", "sim", "--out", path("t.dat"), "--yes", "--quiet"},
                         &radio, {}, false, Terminal{true, false});
    QVERIFY(q.out.isEmpty());
    const Run p = runCli({"read", "--port", "sim", "--out", path("t.dat"), "--yes"}, &radio);
    QVERIFY(!p.out.contains(QLatin1Char('%')));
}

void TestCli::passwordPromptOnATerminal_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("status");
    // The first line answers the read question; the second is the typed password.
    QTest::newRow("right") << "y\n4321\n" << 0;
    QTest::newRow("wrong") << "y\n9999\n" << 1;
    // The input ends before any password is typed, which fails like a wrong one.
    QTest::newRow("end of input") << "y\n" << 1;
}

void TestCli::passwordPromptOnATerminal() {
    QFETCH(QString, typed);
    QFETCH(int, status);
    SimulatedRadio radio = radioWith(RadioPresets::Preset::Few);
    RadioPresets::SetPassword(radio.memory(), "4321");
    // Only the input is a terminal, which is enough for the tool to ask for the password.
    const Run r = runCli({"read", "--port", "sim", "--out", path("pp.dat")}, &radio, typed, false,
                         Terminal{false, true});
    QCOMPARE(r.status, status);
    QVERIFY(r.err.contains(QStringLiteral("Password: ")));
    QCOMPARE(r.err.count(QStringLiteral("Password: ")), 1); // never asked twice
    if (status != 0)
        QVERIFY(r.err.trimmed().endsWith(text(2006) + '\n' + text(6630) + '\n' + text(6631)));
}

void TestCli::portDefaultsToTheSetupFile() {
    // A program folder of its own: the language files and a setup file naming the port.
    QDir().mkpath(path("home/language"));
    // The language files are copied so the tool finds its texts in this folder as it would in
    // Home.
    for (const char *f : {"english.ini", "chinese.ini"})
        QVERIFY(QFile::copy(Home + QStringLiteral("/language/") + QLatin1String(f),
                            path("home/language/") + QLatin1String(f)));
    QFile setup(path("home/language/mysetup.ini"));
    QVERIFY(setup.open(QIODevice::WriteOnly));
    // comPort=7 in the setup file makes the tool open a port named "COM7" when no --port is given.
    setup.write("[language]\r\nIsFirstRun=0\r\ncomPort=7\r\n");
    setup.close();
    SimulatedRadio radio = radioWith(RadioPresets::Preset::Empty);
    const Run r = runCli({"info", "--home", path("home")}, &radio);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.portName, QStringLiteral("COM7"));
    // --port takes precedence over the setup file.
    const Run given = runCli({"info", "--home", path("home"), "--port", "/dev/ttyX9"}, &radio);
    QCOMPARE(given.portName, QStringLiteral("/dev/ttyX9"));

    // No setup value and no --port: the port cannot be prepared.
    QVERIFY(setup.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // comPort=0 means the setup file names no port.
    setup.write("[language]\r\ncomPort=0\r\n");
    setup.close();
    const Run none = runCli({"info", "--home", path("home")}, &radio);
    QCOMPARE(none.status, 1);
    // No port to use: status 1 with three lines, the failure, the reason and the next step.
    QCOMPARE(none.err.trimmed(), text(2002) + '\n' + text(6600) + '\n' + text(6601));
}

// A full file exported and imported back: into itself it is the same file byte for byte;
// without a base the channels come back on New's defaults of the band given.
void TestCli::csvRoundTrip() {
    writeDat(path("full.dat"), RadioPresets::Preset::Full, 3);
    Run r = runCli({"export-csv", path("full.dat"), "--out", path("full.csv")});
    QCOMPARE(r.status, 0);
    QVERIFY(r.err.isEmpty());
    // Importing into the same file in replace mode must reproduce the original byte for byte.
    r = runCli({"import-csv", path("full.csv"), "--out", path("back.dat"), "--into",
                path("full.dat"), "--mode", "replace"});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QFile a(path("full.dat")), b(path("back.dat"));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QVERIFY(a.readAll() == b.readAll());

    // Without a base file the import starts from New's defaults for band 3.
    r = runCli({"import-csv", path("full.csv"), "--out", path("new.dat"), "--band", "3"});
    QCOMPARE(r.status, 0);
    const auto original = DataFile::ReadFile(path("full.dat")).contents;
    const auto imported = DataFile::ReadFile(path("new.dat")).contents;
    QCOMPARE(imported.header.Band, std::int16_t(3));
    // The simulator's records hold frequencies as an older decoder computed them, a last bit
    // away from the nearest number; from New's defaults they come back as the nearest one.
    for (int i = 1; i < ChannelCount; ++i) {
        FreData expected = original.channels[i];
        // Rounding to five decimals gives the nearest value: a frequency held as
        // 446.00625000000002 becomes 446.00625, as the import produces it.
        expected.RxFreq = std::round(expected.RxFreq * 100000.0) / 100000.0;
        expected.Offset = std::round(expected.Offset * 100000.0) / 100000.0;
        // An import from defaults carries no DCS high bits, so the expected values clear them.
        expected.RxDcsHigh = expected.TxDcsHigh = 0;
        QCOMPARE(imported.channels[i], expected);
    }
}

void TestCli::csvImport_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("report");

    // The good CSV uses CRLF and the mixed one LF, so both line ends are read.
    const QByteArray good = "Location,Name,Frequency\r\n1,ONE,446.0\r\n2,TWO,446.5\r\n";
    // Mixed: row 2 is out of band (500 MHz), and row 3's name is changed on the way in.
    const QByteArray mixed = "Location,Name,Frequency\n1,ONE,446.0\n2,TWO,500\n3,rpt a,447\n";
    QTest::newRow("every row taken") << good << QStringList{} << 0 << true << QString();
    QTest::newRow("changed rows are taken")
        << QByteArray("Location,Name,Frequency\n3,rpt a,447\n") << QStringList{} << 0 << true
        << "line 2: Name: name \"rpt a\" stored as \"RPT-A\" (changed)\n";
    // Status 3 means some rows were refused while the rest were still written.
    QTest::newRow("some refused") << mixed << QStringList{} << 3 << true
                                  << "line 3: Frequency: 500 MHz is outside the band (400 - "
                                     "489.995 MHz) (row refused)\n"
                                     "line 4: Name: name \"rpt a\" stored as \"RPT-A\" (changed)\n";
    // --strict writes nothing once any row is refused, though the status stays 3.
    QTest::newRow("strict with a refused row")
        << mixed << QStringList{"--strict"} << 3 << false << "line 3: Frequency:";
    QTest::newRow("strict and good") << good << QStringList{"--strict"} << 0 << true << QString();
    QTest::newRow("nothing taken")
        << QByteArray("Location,Frequency\n1,x\n") << QStringList{} << 1 << false
        << "line 2: Frequency: \"x\" is not a number (row refused)\n"
           "Nothing in this file can be taken.\n";
    QTest::newRow("empty file")
        << QByteArray() << QStringList{} << 1 << false
        << "line 1: the file is empty\nNothing in this file can be taken.\n";
    QTest::newRow("no header") << QByteArray("1,ONE,446.0\n") << QStringList{} << 1 << false
                               << "line 1: no header line";
    // --band 5 sets the band of the defaults, and 446.0 MHz falls outside its 430 to 439.995 MHz
    // range.
    QTest::newRow("band of the defaults") << good << QStringList{"--band", "5"} << 1 << false
                                          << "line 2: Frequency: 446.0 MHz is outside the band "
                                             "(430 - 439.995 MHz)";
    QTest::newRow("output cannot be written")
        << good << QStringList{"--out", "/nonexistent/x.dat"} << 1 << false << "file error.";
    QTest::newRow("no such file") << good << QStringList{"--csv", "missing.csv"} << 1 << false
                                  << "file error.";
    // The Full file has no empty channel left, so append refuses every row.
    QTest::newRow("append finds no room")
        << good << QStringList{"--into", "full.dat", "--mode", "append"} << 1 << false
        << "line 2: no empty channel left (row refused)\n"
           "line 3: no empty channel left (row refused)\n"
           "Nothing in this file can be taken.\n";
    QTest::newRow("merge into a base file")
        << good << QStringList{"--into", "full.dat"} << 0 << true << QString();
}

void TestCli::csvImport() {
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(bool, written);
    QFETCH(QString, report);
    writeDat(path("full.dat"), RadioPresets::Preset::Full, 2);
    QFile f(path("in.csv"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(csv);
    f.close();

    // Options are translated: --csv and --out replace the input and output paths, --into's file
    // name is placed in the temp folder, and anything else is passed through as is.
    QString in = path("in.csv"), out = path("out.dat");
    QStringList args;
    for (int i = 0; i < options.size(); ++i) {
        const QString &o = options[i];
        if (o == QLatin1String("--csv"))
            in = path(options[++i]);
        else if (o == QLatin1String("--out"))
            out = options[++i];
        else if (o == QLatin1String("--into"))
            args << o << path(options[++i]);
        else
            args << o;
    }
    const Run r = runCli(QStringList{"import-csv", in, "--out", out} + args);
    QCOMPARE(r.status, status);
    // The output file must exist exactly when the row expects it written.
    QCOMPARE(QFile::exists(out), written);
    // A report ending in a line end is the whole standard error, else its beginning.
    if (report.endsWith(QLatin1Char('\n')))
        QCOMPARE(r.err, report);
    else
        QVERIFY2(r.err.startsWith(report), qPrintable(r.err));
    // The name check runs only when something was written and the CSV holds "ONE".
    if (!written || !csv.contains("ONE"))
        return;
    const auto contents = DataFile::ReadFile(out).contents;
    // Location 1 lands in channel 1. TrimText removes the stored padding before comparing.
    QCOMPARE(TrimText(contents.channels[1].ChName.raw()), QStringLiteral("ONE"));
}

void TestCli::csvExportOfABadFile() {
    QFile f(path("short.dat"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A file only seven bytes long, which is also the first number in the expected reason text.
    f.write("MZ-402T");
    f.close();
    const Run r = runCli({"export-csv", path("short.dat"), "--out", path("x.csv")});
    QCOMPARE(r.status, 1);
    // The whole of stderr is compared: the file error, then the reason and the next step, each
    // ending in a line end.
    QCOMPARE(r.err, QStringLiteral("file error.\n") + text(6640).arg(7).arg(19362) +
                        QLatin1Char('\n') + text(6641) + QLatin1Char('\n'));
    QVERIFY(!QFile::exists(path("x.csv")));
}

// A test main without a GUI application; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
