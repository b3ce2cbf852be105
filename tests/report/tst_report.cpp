// The configuration report: what it says (the grid's and the dialogs' words), and what a
// reader finds in its text, HTML and PDF renderings; the command-line tool's report.

#include "Bands.h"
#include "BuildFolder.h"
#include "ChannelCodec.h"
#include "DataFile.h"
#include "Language.h"
#include "PdfText.h"
#include "RadioPresets.h"
#include "ReportBuilder.h"
#include "ReportHtml.h"
#include "ReportPrinter.h"
#include "ReportText.h"
#include "ReportTexts.h"
#include "TextHelpers.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Every Language and the command-line tool are found through this folder, read once before any
// test runs.
const QString Home = binDir();
// What a PDF says is read back by poppler's tools, Linux programs. A Windows build writes its
// PDFs all the same; the wine run reads one of talvora-cli.exe back on the host.
#ifdef Q_OS_WIN
#define SKIP_READING_PDF() QSKIP("poppler's tools that read the PDF back are Linux programs")
#else
// Elsewhere the macro expands to nothing, so each PDF test goes on to read back what it wrote.
#define SKIP_READING_PDF()
#endif

// Loads the installed language file on every call, so expected strings are the same texts the
// builder looks up, never spelled out in the test.
QString text(int key, int lang) {
    return Language(Home, lang).LoadText(key);
}

// Tests that want no channels at all, not even the VFO, assign {} to channels themselves.
struct Fixture {
    FileHeader header;
    ChannelTable channels{};
};

// Channels 1..count programmed, each with its own name and frequency.
Fixture programmed(int count) {
    // Channel 0 is the VFO at 435.0, the row a report lists first; programmed(0) leaves only it
    // set.
    Fixture f;
    ResetChannelNumbers(f.channels);
    SetDefaultChannel(f.channels[0], 435.0);
    for (int i = 1; i <= count; ++i) {
        FreData &c = f.channels[i];
        // Channel i sits at 400.0125 + i × 0.4375, e.g. 1 → 400.45 and 3 → 401.325, so no two rows
        // share a frequency.
        SetDefaultChannel(c, 400.0125 + i * 0.4375);
        // Zero-padded to three digits: channel 3 is named "N003".
        c.ChName.setText(QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')));
    }
    return f;
}

// A fixed file path and print time make header values exact: the header shows only "plan.dat" and
// "2026-03-04 05:06". With all set, the table lists every channel instead of only the programmed
// ones.
Report build(const Fixture &f, int lang, bool all = false) {
    ReportSource s;
    s.header = &f.header;
    s.channels = &f.channels;
    s.bandCode = f.header.Band;
    s.fileName = QStringLiteral("/some/where/plan.dat");
    s.printed = QDateTime(QDate(2026, 3, 4), QTime(5, 6));
    s.allChannels = all;
    return ReportBuilder::Build(s, Language(Home, lang));
}

// Returns the first row in any group of the one section whose caption matches, or nullptr;
// searching a single section keeps a caption shared by both dialogs from matching the wrong one.
const ReportRow *find(const ReportSection &s, const QString &caption) {
    for (const ReportGroup &g : s.groups)
        for (const ReportRow &x : g.rows)
            if (x.caption == caption)
                return &x;
    return nullptr;
}

int pageCount(const QString &pdfText) {
    // PdfText::Read separates pages with form feeds; SkipEmptyParts keeps a trailing form feed
    // from counting as an extra page.
    return int(pdfText.split(QLatin1Char('\f'), Qt::SkipEmptyParts).size());
}

QString run(const QString &program, const QStringList &args, int *status = nullptr) {
    QProcess p;
    // Merged channels put the program's error messages into the returned text, which QVERIFY2
    // prints when an exit status is wrong.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(120000);
    if (status)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}
} // namespace

// QtTest runs each private slot as a case in declaration order, and every slot with a _data
// partner once for each of that partner's rows. All written files go into m_dir, which lives for
// the whole run.
class TestReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void headerNamesTheOrigin();
    void channelsAsTheGridShowsThem();
    void settingsInTheDialogsWords_data();
    void settingsInTheDialogsWords();
    void textReport();
    void htmlEscapesAndRepeatsTheHeader();
    void pdfHoldsEveryChannelAndCaption_data();
    void pdfHoldsEveryChannelAndCaption();
    void pdfOfAnEmptyConfiguration();
    void pdfOfAllChannelsOverSeveralPages();
    void pdfFitsA4AndLetter_data();
    void pdfFitsA4AndLetter();
    void pdfFailureKeepsTheOldFile();
    void cliReport();

private:
    QTemporaryDir m_dir;
    // Keeping every output in this run's own directory means the checks that x.pdf does not exist
    // see only what this run did.
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void TestReport::initTestCase() {
    // Runs before every other case; each path() depends on the directory having been created.
    QVERIFY(m_dir.isValid());
}

void TestReport::headerNamesTheOrigin() {
    Fixture f = programmed(2);
    f.header.Band = 4;
    // Band 4 gives the title "Talvora UHF"; the four header rows are title, band, origin and print
    // time.
    Report r = build(f, Language::English);
    QCOMPARE(r.title, QStringLiteral("Talvora UHF"));
    QCOMPARE(r.header.size(), 4);
    QCOMPARE(r.header[0].caption, text(2301, 1));
    QCOMPARE(r.header[1].value, Bands::BandText(4));
    QCOMPARE(r.header[2].caption, text(2012, 1));
    // The origin is the file's base name; the folders of /some/where/plan.dat are dropped.
    QCOMPARE(r.header[2].value, QStringLiteral("plan.dat"));
    QCOMPARE(r.header[3].value, QStringLiteral("2026-03-04 05:06"));

    // A source read from the radio shows the read time in the origin row even when a file name is
    // also set, and in both languages.
    ReportSource s;
    s.header = &f.header;
    s.channels = &f.channels;
    s.fileName = QStringLiteral("new.dat");
    s.readFromRadio = QDateTime(QDate(2026, 1, 2), QTime(3, 4));
    for (int lang : {1, 2}) {
        r = ReportBuilder::Build(s, Language(Home, lang));
        QCOMPARE(r.header[2].value,
                 text(ReportTexts::ReadFromRadio, lang).arg(QStringLiteral("2026-01-02 03:04")));
        QVERIFY(!r.header[2].value.contains(QStringLiteral("new.dat")));
    }
}

void TestReport::channelsAsTheGridShowsThem() {
    Fixture f = programmed(0);
    FreData &c = f.channels[7];
    // Only channel 7 besides the VFO is programmed, so the table has exactly two rows.
    SetDefaultChannel(c, 438.5);
    // With offset 5 and shift direction 2, the Tx column expected below is 438.5 − 5 = 433.50000.
    c.Offset = 5;
    c.ShiftDir = 2;
    c.Bandwidth = 1;
    c.Power = 7; // beyond the list: its first entry
    c.RxToneType = 2;
    c.RxDcs = 19;
    c.TxToneType = 1;
    c.TxCtcss = 0;
    c.ScanAdd = 1;
    c.SqlCon = 1;
    c.ChName.setText(QStringLiteral("AB-1"));
    const Report r = build(f, Language::English);
    QCOMPARE(r.channels.headers.size(), 14);
    QCOMPARE(r.channels.headers[0], text(3006, 1));
    // Header 11 is two captions on two lines; the text report joins them with a blank instead.
    QCOMPARE(r.channels.headers[11], text(1107, 1) + QLatin1Char('\n') + text(1112, 1));
    QCOMPARE(r.channels.rows.size(), 2); // the VFO and channel 7
    QCOMPARE(r.channels.rows[0].value(0), QStringLiteral("VFO"));
    const QStringList want{"7",           "438.50000",   "433.50000",   "AB-1",
                           "20KHz",       text(1205, 1), text(1755, 1), text(1208, 1),
                           text(1223, 1), text(1208, 1), text(1208, 1), "D023N",
                           "62.5",        text(1785, 1)};
    QCOMPARE(r.channels.rows[1], want);

    const Report all = build(f, Language::English, true);
    // With all channels each entry gets a row: row 199 keeps its number and has 13 empty cells.
    QCOMPARE(all.channels.rows.size(), ChannelCount);
    QCOMPARE(all.channels.rows[199].value(0), QStringLiteral("199"));
    QCOMPARE(all.channels.rows[199].size(), 14);
    QVERIFY(all.channels.rows[199].mid(1).join(QString()).isEmpty());
}

void TestReport::settingsInTheDialogsWords_data() {
    // Each row runs settingsInTheDialogsWords once in that language.
    QTest::addColumn<int>("lang");
    QTest::newRow("English") << int(Language::English);
    QTest::newRow("Chinese") << int(Language::Chinese);
}

void TestReport::settingsInTheDialogsWords() {
    QFETCH(int, lang);
    const auto T = [lang](int key) { return text(key, lang); };
    Fixture f = programmed(0);
    // Channels 2, 10 and 30 are the only ones in use besides the VFO; choices that name an unused
    // channel fall back to one of these.
    for (int n : {10, 2, 30}) {
        SetDefaultChannel(f.channels[n], 440.0);
    }
    OptionData &o = f.header.Option;
    o.PowerOnText.setText(QStringLiteral("AB"));
    o.WorkChannel = 4;    // channel 5 is not in use: the first in-use channel shows
    o.TotIndex = 3;       // "3" + minutes, no blank
    o.AutoPowerOff = 2;   // "1 " + hours
    o.MicGain = 5;        // the number itself
    o.SpeakerVolume = 40; // no such entry: the first
    o.DisplayMode = 1;    // no second VFO/memory selector
    o.InitAllowed = 0;    // "disable initialisation" is ticked
    o.FunctionLock = 1;
    o.StepIndex = 2;
    o.ScanInfo = {1, 1, 29, 3, 3, 0, 45, 49, 200};
    const Report r = build(f, lang);

    QCOMPARE(r.settings.size(), 2);
    QCOMPARE(r.settings[0].title, T(1701));
    QCOMPARE(r.settings[1].title, T(2400));
    QStringList frames;
    for (const ReportGroup &g : r.settings[0].groups)
        frames << g.title;
    // Six titled frames, then one group with no title.
    QCOMPARE(frames, (QStringList{T(5400), T(5401), T(5402), T(5403), T(5404), T(5405), {}}));

    // Some captions are in both dialogs ("Scan Mode"): each is looked up in its own.
    const auto value = [&r](const QString &caption) {
        const ReportRow *x = find(r.settings[0], caption);
        return x ? x->value : QStringLiteral("<missing>");
    };
    const auto scanValue = [&r](const QString &caption) {
        const ReportRow *x = find(r.settings[1], caption);
        return x ? x->value : QStringLiteral("<missing>");
    };
    QCOMPARE(value(T(1702)), QStringLiteral("2"));
    QCOMPARE(value(T(1739)), QStringLiteral("AB"));
    QCOMPARE(value(T(1704)), QStringLiteral("3") + T(1782));
    QCOMPARE(value(T(1706)), QStringLiteral("1 ") + T(1783));
    QCOMPARE(value(T(1705)), QStringLiteral("5"));
    QCOMPARE(value(T(1708)), QStringLiteral("1"));
    QCOMPARE(value(T(1710)), T(1750));
    QCOMPARE(value(T(1703)), QStringLiteral("6.25K"));
    QCOMPARE(value(T(1732)), T(1773));
    QCOMPARE(value(T(1733)), T(1773));
    QCOMPARE(value(T(1731)), T(1774));
    // Display mode at its second entry hides the second selector (its caption equals the
    // first's in these files, so count the rows).
    QCOMPARE(r.settings[0].groups[0].rows.size(), 3);

    QCOMPARE(scanValue(T(2402)), T(2431));
    QCOMPARE(scanValue(T(2403)), T(2403) + QLatin1Char('1'));
    QCOMPARE(scanValue(T(2404)), QStringLiteral("30"));
    QCOMPARE(scanValue(T(2405)), QStringLiteral("2")); // channel 4 not in use: the lowest
    // Revert "priority channel 2" is not offered in priority mode 1: the first offered.
    QCOMPARE(scanValue(T(2406)), T(2432));
    QCOMPARE(scanValue(T(2407)), QStringLiteral("0.5"));
    QCOMPARE(scanValue(T(2408)), QStringLiteral("5.0"));
    QCOMPARE(scanValue(T(2409)), QStringLiteral("5.0"));
    QCOMPARE(scanValue(T(2410)), QStringLiteral("0.1"));

    // Display mode 0 brings the second selector back; with VfoMemB at 1 its value is text 1797.
    o.DisplayMode = 0;
    o.VfoMemB = 1;
    const Report second = build(f, lang);
    QCOMPARE(second.settings[0].groups[0].rows.size(), 4);
    QCOMPARE(second.settings[0].groups[0].rows[1].value, T(1797));
}

void TestReport::textReport() {
    Fixture f = programmed(3);
    // The text rendering of three programmed channels: title, header lines, the channel table and
    // the settings.
    const QStringList lines = ReportText::Lines(build(f, Language::English));
    QCOMPARE(lines.first(), text(2301, 1) + QStringLiteral(": Talvora UHF"));
    QVERIFY(lines.contains(text(ReportTexts::Printed, 1) + QStringLiteral(": 2026-03-04 05:06")));
    const qsizetype table = lines.indexOf(text(ReportTexts::Channels, 1));
    QVERIFY(table > 0);
    // The table caption is followed by the header line, then the VFO, then channels 1 to 3;
    // channel 3 is therefore four lines after the header.
    QVERIFY(lines.at(table + 1).startsWith(text(3006, 1)));
    QVERIFY(lines.at(table + 1).contains(text(1107, 1) + QLatin1Char(' ') + text(1112, 1)));
    QVERIFY(lines.at(table + 2).startsWith(QStringLiteral("VFO")));
    QVERIFY(lines.at(table + 5).startsWith(QStringLiteral("3 ")));
    QVERIFY(lines.at(table + 5).contains(QStringLiteral("N003")));
    // Group titles are indented two blanks and rows four; an empty value still leaves "caption: ",
    // as the power-on text is empty here.
    QVERIFY(lines.contains(QStringLiteral("  ") + text(5400, 1)));
    QVERIFY(lines.contains(QStringLiteral("    ") + text(1739, 1) + QStringLiteral(": ")));

    // Columns stay aligned when Chinese captions take two console cells a character.
    const QStringList zh = ReportText::Lines(build(f, Language::Chinese));
    const qsizetype zt = zh.indexOf(text(ReportTexts::Channels, 2));
    const QString head = zh.at(zt + 1);
    const QString row = zh.at(zt + 2);
    // Counts characters from U+2E80 up as two console cells and the rest as one.
    const auto cells = [](const QString &s) {
        qsizetype w = 0;
        for (QChar c : s)
            w += c.unicode() >= 0x2E80 ? 2 : 1;
        return w;
    };
    const qsizetype rxHeader = head.indexOf(text(1101, 2));
    // Where the Rx header starts in the header line must be the same cell as where the VFO's
    // frequency "435." starts in its row.
    QCOMPARE(cells(head.left(rxHeader)), cells(row.left(row.indexOf(QStringLiteral("435.")))));

    // No VFO and no channels: the table is replaced by the "no channels" line.
    Fixture empty;
    empty.channels = {};
    const QStringList none = ReportText::Lines(build(empty, Language::English));
    QVERIFY(none.contains(text(ReportTexts::NoChannels, 1)));
}

void TestReport::htmlEscapesAndRepeatsTheHeader() {
    Fixture f = programmed(2);
    Report r = build(f, Language::Chinese);
    // The name cell of channel 1 is given markup so the rendering must escape it rather than pass
    // it through.
    r.channels.rows[1][3] = QStringLiteral("<b>&");
    const QString page = ReportHtml::Render(r, ReportHtml::Flavour::Page);
    QVERIFY(page.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QVERIFY(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    QVERIFY(page.contains(QStringLiteral("&lt;b&gt;&amp;")));
    QVERIFY(!page.contains(QStringLiteral("<b>&")));
    QVERIFY(page.contains(QStringLiteral("<thead>")));
    QVERIFY(page.contains(text(1701, 2)));
    QVERIFY(page.contains(QStringLiteral("plan.dat")));
    // The body for paper leaves the header to the page painter.
    const QString body = ReportHtml::Render(r, ReportHtml::Flavour::PrintBody);
    QVERIFY(!body.contains(QStringLiteral("plan.dat")));
    QVERIFY(body.contains(QStringLiteral("<thead>")));
}

void TestReport::pdfHoldsEveryChannelAndCaption_data() {
    QTest::addColumn<int>("lang");
    QTest::newRow("English") << int(Language::English);
    QTest::newRow("Chinese") << int(Language::Chinese);
}

void TestReport::pdfHoldsEveryChannelAndCaption() {
    QFETCH(int, lang);
    Fixture f;
    // A preset with several programmed channels and matching settings; at least five must be in
    // use for the check to mean anything.
    f.channels = RadioPresets::Channels(RadioPresets::Preset::Few, 2);
    f.header.Option = RadioPresets::Settings(RadioPresets::Preset::Few);
    const Report r = build(f, lang);
    const QString pdf = path(QStringLiteral("few-%1.pdf").arg(lang));
    QVERIFY(ReportPrinter::WritePdf(r, pdf, QPageSize::A4));
    SKIP_READING_PDF();
    const QString t = PdfText::Read(pdf);
    int programmedCount = 0;
    for (const FreData &c : f.channels) {
        if (c.Used != 1)
            continue;
        ++programmedCount;
        // Every programmed channel's Rx frequency and trimmed name must survive into the PDF's
        // text; an empty name is not looked for.
        QVERIFY2(t.contains(FormatRxFreq(c.RxFreq)), qPrintable(FormatRxFreq(c.RxFreq)));
        const QString name = TrimText(c.ChName.raw());
        if (!name.isEmpty())
            QVERIFY2(t.contains(name), qPrintable(name));
    }
    QVERIFY(programmedCount >= 5);
    for (const ReportSection &s : r.settings) {
        QVERIFY2(t.contains(s.title), qPrintable(s.title));
        for (const ReportGroup &g : s.groups) {
            QVERIFY2(t.contains(g.title), qPrintable(g.title));
            for (const ReportRow &x : g.rows)
                QVERIFY2(t.contains(x.caption + QLatin1Char(':')), qPrintable(x.caption));
        }
    }
    // Page 1's footer names the total page count found in the text itself.
    QVERIFY(t.contains(text(ReportTexts::PageOf, lang).arg(1).arg(pageCount(t))));
    QVERIFY(t.contains(Bands::BandText(2)));
    QVERIFY(t.contains(QStringLiteral("plan.dat")));

    // Every font is in the file, so that Chinese shows wherever the PDF is opened.
    const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
    // pdffonts prints two heading lines before one line a font; mid(2) drops them.
    const QStringList fontLines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fontLines.isEmpty());
    // Columns: name, type, encoding, emb, sub, uni, object ID.
    const QRegularExpression embedded(
        QStringLiteral("\\s(yes)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"));
    for (const QString &line : fontLines)
        QVERIFY2(embedded.match(line).hasMatch(), qPrintable(fonts));
    if (lang == Language::Chinese)
        QVERIFY2(fonts.contains(text(20, lang).remove(QLatin1Char(' '))), qPrintable(fonts));
}

// With no channels the PDF still has one page, "page 1 of 1", the "no channels" line and the
// settings.
void TestReport::pdfOfAnEmptyConfiguration() {
    Fixture f;
    f.channels = {};
    const QString pdf = path(QStringLiteral("empty.pdf"));
    QVERIFY(ReportPrinter::WritePdf(build(f, Language::English), pdf, QPageSize::A4));
    SKIP_READING_PDF();
    const QString t = PdfText::Read(pdf);
    QVERIFY(t.contains(text(ReportTexts::NoChannels, 1)));
    QVERIFY(t.contains(text(1701, 1)));
    QCOMPARE(pageCount(t), 1);
    QVERIFY(t.contains(text(ReportTexts::PageOf, 1).arg(1).arg(1)));
}

void TestReport::pdfOfAllChannelsOverSeveralPages() {
    Fixture f;
    f.channels = RadioPresets::Channels(RadioPresets::Preset::Full, 2);
    const QString pdf = path(QStringLiteral("full.pdf"));
    QVERIFY(ReportPrinter::WritePdf(build(f, Language::Chinese), pdf, QPageSize::A4));
    SKIP_READING_PDF();
    // Every channel of the full preset in Chinese, expected to take at least four A4 pages.
    const QStringList pages = PdfText::Read(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QVERIFY2(pages.size() >= 4, qPrintable(QString::number(pages.size())));
    const QString pageOf = text(ReportTexts::PageOf, 2);
    // Every page carries the header and its number; every page of the table repeats the
    // table's header row.
    int tablePages = 0;
    for (int p = 0; p < pages.size(); ++p) {
        QVERIFY2(pages[p].contains(pageOf.arg(p + 1).arg(pages.size())), qPrintable(pages[p]));
        QVERIFY(pages[p].contains(Bands::BandText(2)));
        // A page holds table rows when it has a word shaped like a frequency, 4xx.xxxxx; such a
        // page must also hold the Rx column caption, from the repeated header row.
        if (pages[p].contains(QRegularExpression(QStringLiteral("\\b4\\d\\d\\.\\d{5}\\b")))) {
            ++tablePages;
            QVERIFY2(pages[p].contains(text(1101, 2)), qPrintable(pages[p]));
        }
    }
    QVERIFY(tablePages >= 3);
    const QString all = pages.join(QString());
    // Channels 1 to ChannelCount − 1, i.e. every one but the VFO, are found somewhere in the
    // document.
    for (int i = 1; i < ChannelCount; ++i)
        QVERIFY2(all.contains(FormatRxFreq(f.channels[i].RxFreq)), qPrintable(QString::number(i)));
}

void TestReport::pdfFitsA4AndLetter_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("points");
    // pdfinfo gives width before height in points, so 842 × 595 and 792 × 612 are A4 and Letter in
    // landscape.
    QTest::newRow("A4") << int(QPageSize::A4) << QStringLiteral("842 x 595");
    QTest::newRow("Letter") << int(QPageSize::Letter) << QStringLiteral("792 x 612");
}

void TestReport::pdfFitsA4AndLetter() {
    QFETCH(int, size);
    QFETCH(QString, points);
    Fixture f = programmed(20);
    // A name of wide letters tests that the name column is not clipped.
    f.channels[20].ChName.setText(QStringLiteral("WWWWWW"));
    const QString pdf = path(QStringLiteral("size-%1.pdf").arg(size));
    QVERIFY(ReportPrinter::WritePdf(build(f, Language::English), pdf,
                                    static_cast<QPageSize::PageSizeId>(size)));
    SKIP_READING_PDF();
    QVERIFY2(run(QStringLiteral("pdfinfo"), {pdf}).contains(points), qPrintable(points));
    // The last column and the widest name are on the page, not cut at its edge.
    const QString t = PdfText::Read(pdf);
    QVERIFY(t.contains(text(1745, 1)));
    QVERIFY(t.contains(QStringLiteral("WWWWWW")));
    // Beyond the text being present, every word's box must lie inside its page.
    QVERIFY(PdfText::WordsWithinPages(pdf));
}

void TestReport::pdfFailureKeepsTheOldFile() {
    const QString pdf = path(QStringLiteral("kept.pdf"));
    // kept.pdf is written first with known content so its bytes can be compared after the failed
    // call.
    QFile old(pdf);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    Fixture f = programmed(1);
    // A target inside a directory that does not exist makes WritePdf return false.
    QVERIFY(!ReportPrinter::WritePdf(build(f, Language::English), path("no/such/dir/x.pdf"),
                                     QPageSize::A4));
    QFile kept(pdf);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The earlier file still holds exactly "old".
    QCOMPARE(kept.readAll(), QByteArray("old"));
}

void TestReport::cliReport() {
    // The tool is run as a separate program from the same folder, with --home and --lang zh on
    // every call.
    const QString cli = Home + QStringLiteral("/talvora-cli");
    FileHeader h;
    h.Option = RadioPresets::Settings(RadioPresets::Preset::Few);
    const ChannelTable channels = RadioPresets::Channels(RadioPresets::Preset::Few, 2);
    const QString dat = path(QStringLiteral("cli.dat"));
    // The input is a data file written through DataFile, the same preset the PDF test uses.
    QVERIFY(DataFile::WriteFile(dat, h, channels));
    const QStringList common{QStringLiteral("--home"), Home, QStringLiteral("--lang"),
                             QStringLiteral("zh")};
    int status = -1;

    const QString pdf = path(QStringLiteral("cli.pdf"));
    // Letter paper from the command line must come out at 792 × 612 points.
    QString out =
        run(cli, QStringList{"report", dat, "--pdf", pdf, "--paper", "letter"} + common, &status);
    QVERIFY2(status == 0, qPrintable(out));
#ifndef Q_OS_WIN
    const QString t = PdfText::Read(pdf);
    QVERIFY(t.contains(text(2400, 2)));
    QVERIFY(t.contains(FormatRxFreq(channels[50].RxFreq)));
    QVERIFY(run(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("792 x 612")));
#endif

    const QString html = path(QStringLiteral("cli.html"));
    // --all-channels lists every channel, programmed or not, in the HTML.
    out = run(cli, QStringList{"report", dat, "--html", html, "--all-channels"} + common, &status);
    QVERIFY2(status == 0, qPrintable(out));
    QFile f(html);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(f.readAll());
    QVERIFY(page.contains(text(1701, 2)));
    // One row-label cell a channel: all 200 rows.
    QCOMPARE(page.count(QStringLiteral("<td align=\"center\" style=\"color")), ChannelCount);

    // show and report --text print the same report (the printed time aside).
    const auto dropPrinted = [](QString s) {
        // Strips any "yyyy-MM-dd hh:mm" stamp, since the two runs may print in different minutes.
        return s.remove(QRegularExpression(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d")));
    };
    const QString shown = run(cli, QStringList{"show", dat} + common, &status);
    QCOMPARE(status, 0);
    QCOMPARE(dropPrinted(shown),
             dropPrinted(run(cli, QStringList{"report", dat, "--text"} + common, &status)));
    QVERIFY(shown.contains(text(1702, 2) + QStringLiteral(": ")));

    out = run(cli, QStringList{"report", dat} + common, &status);
    // Asking for a report with no output option fails with status 2.
    QCOMPARE(status, 2);
    out = run(cli, QStringList{"report", dat, "--pdf", path("x.pdf"), "--paper", "a3"} + common,
              &status);
    // An unsupported paper size is also status 2, and no PDF is left behind.
    QCOMPARE(status, 2);
    QVERIFY(!QFile::exists(path("x.pdf")));
    out = run(cli, QStringList{"report", path("missing.dat"), "--pdf", path("x.pdf")} + common,
              &status);
    // A missing input file fails with status 1, again without creating the PDF.
    QCOMPARE(status, 1);
    QVERIFY(!QFile::exists(path("x.pdf")));
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
