// The ini reader and writer behind the language files and the setup file, on arbitrary
// file contents (any encoding, any line endings, duplicate sections, keys outside
// sections). Writing a key makes it read back as written and leaves every other key
// reading as before; the setup file keeps the port it was given; a language text never
// exceeds its 254 characters.
#include "FuzzInput.h"

#include "IniFile.h"
#include "Language.h"
#include "SetupFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QTemporaryDir &workDir() {
    static QTemporaryDir dir;
    return dir;
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Section and key names: mostly the ones the program uses, else short names of letters,
// digits and '_' in either case, so that they meet the file's own often.
QString name(FuzzInput &in) {
    static const char *known[] = {"language", "OTHER", "MSG",  "comPort", "IsFirstRun",
                                  "LANGUAGE", "other", "2004", "9001",    "1"};
    const std::uint8_t pick = in.byte();
    if (pick < 2 * std::size(known))
        return QString::fromLatin1(known[pick % std::size(known)]);
    static const char alphabet[] = "aAbBkKsS01239_xZ";
    QString s;
    const int length = 1 + in.byte() % 8;
    for (int k = 0; k < length; ++k)
        s += QLatin1Char(alphabet[in.byte() % 16]);
    return s;
}

// A value on one line: printable ASCII (brackets, '=' and ';' included) and some Chinese.
QString value(FuzzInput &in) {
    QString s;
    const int length = in.byte() % 24;
    for (int k = 0; k < length; ++k) {
        const std::uint8_t b = in.byte();
        if (b >= 0x20 && b < 0x7F)
            s += QLatin1Char(static_cast<char>(b));
        else
            s += QChar(0x4E00 + b);
    }
    return s;
}

QString portName(FuzzInput &in) {
    switch (in.byte() % 4) {
    case 0:
        return QStringLiteral("COM%1").arg(in.range(1, 999));
    case 1:
        return QStringLiteral("ttyUSB%1").arg(in.byte());
    case 2:
        return QStringLiteral("/dev/pts/%1").arg(in.byte());
    default:
        return QString();
    }
}

// The section reader written the plain way (split into lines, trim, compare), against which
// the program's faster reader must agree entry for entry.
QHash<QString, QString> plainSectionEntries(const QString &text, const QString &section) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QHash<QString, QString> entries;
    bool inSection = false;
    for (const QString &line : t.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            inSection = trimmed.mid(1, trimmed.size() - 2).trimmed().compare(
                            section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        if (!entries.contains(key))
            entries.insert(key, line.mid(eq + 1).trimmed());
    }
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzInput in(data, size);
    const QString section = name(in), key = name(in), written = value(in);
    const QString probeSection = name(in), probeKey = name(in);
    const QString port = portName(in);
    const int textKey = in.range(0, 9999);
    const QByteArray fileBytes = in.rest();

    const QString text = IniFile::DecodeText(fileBytes);
    const QString probeBefore = IniFile::Lookup(text, probeSection, probeKey);
    (void)IniFile::Lookup(text, section, key);
    FUZZ_REQUIRE(IniFile::SectionEntries(text, probeSection) ==
                 plainSectionEntries(text, probeSection));

    FUZZ_REQUIRE(workDir().isValid());
    const QString path = workDir().filePath(QStringLiteral("file.ini"));
    FUZZ_REQUIRE(writeFile(path, fileBytes));
    FUZZ_REQUIRE(IniFile::Read(path, probeSection, probeKey) == probeBefore);

    FUZZ_REQUIRE(IniFile::Write(path, section, key, written));
    FUZZ_REQUIRE(IniFile::Read(path, section, key) == written.trimmed());
    const bool sameEntry = section.compare(probeSection, Qt::CaseInsensitive) == 0 &&
                           key.compare(probeKey, Qt::CaseInsensitive) == 0;
    if (!sameEntry)
        FUZZ_REQUIRE(IniFile::Read(path, probeSection, probeKey) == probeBefore);

    // The setup file on the same contents.
    FUZZ_REQUIRE(writeFile(path, fileBytes));
    SetupFile setup(path);
    (void)setup.ComPort();
    (void)setup.IsFirstRun();
    FUZZ_REQUIRE(setup.SetComPort(port));
    FUZZ_REQUIRE(setup.ComPort() == port);
    setup.SetFirstRunDone();
    FUZZ_REQUIRE(!setup.IsFirstRun());
    FUZZ_REQUIRE(setup.ComPort() == port);

    // The same contents as a language file.
    const QString langDir = workDir().filePath(QStringLiteral("language"));
    FUZZ_REQUIRE(QDir().mkpath(langDir));
    FUZZ_REQUIRE(writeFile(langDir + QStringLiteral("/english.ini"), fileBytes));
    const Language language(workDir().path(), Language::English);
    FUZZ_REQUIRE(language.LoadText(textKey).size() <= 254);
    FUZZ_REQUIRE(language.LoadMsgText(textKey).size() <= 254);
    return 0;
}
