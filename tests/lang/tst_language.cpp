/*
 * Checks the Language class, which loads numbered texts from language/<name>.ini files under a
 * given folder, for trimming, length limits, separate sections, reloading after file changes and a
 * GBK fallback. Further tests check the shipped english.ini and chinese.ini under the source tree:
 * both define the same keys in each section, every listed key has text, and every literal number
 * passed to LoadText or LoadMsgText in the program sources resolves in both languages.
 */
#include "IniFile.h"
#include "Language.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Creates missing folders first; a failing QVERIFY here only leaves this helper, not the calling
// test.
void writeAll(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Keys of one section of a shipped language file.
QSet<QString> keysOf(const QString &path, const QString &section) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> keys;
    bool in = false;
    for (const QString &line : IniFile::DecodeText(f.readAll()).split('\n')) {
        const QString t = line.trimmed();
        if (t.startsWith('[')) {
            in = t == '[' + section + ']';
            continue;
        }
        const int eq = t.indexOf('=');
        if (in && eq > 0)
            keys.insert(t.left(eq).trimmed());
    }
    return keys;
}

// Taken from a build definition, so the shipped-file tests read the source tree rather than a
// temporary folder.
const QString sourceDir = QStringLiteral(TALVORA_SOURCE_DIR);
} // namespace

class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    void loadText();
    void fileChangesAreSeen();
    void gbkFallback();
    void localeChoice_data();
    void localeChoice();
    void shippedFilesDefineTheSameKeys();
    void everyNamedKeyExists();
    void everyKeyTheCodeAsksForExists();
};

// Values are trimmed and cut to 254 characters; an unknown key, a key from another section or a
// missing file gives an empty string.
void TestLanguage::loadText() {
    QTemporaryDir dir;
    writeAll(dir.filePath("language/english.ini"),
             "[OTHER]\r\n1021=  Read  \r\n1022=" + QByteArray(300, 'x') +
                 "\r\n[MSG]\r\n9001=Save?\r\n");
    Language en(dir.path(), Language::English);
    QCOMPARE(en.LoadText(1021), QString("Read"));
    QCOMPARE(en.LoadText(1022).size(), 254);
    QCOMPARE(en.LoadText(4242), QString());
    QCOMPARE(en.LoadMsgText(9001), QString("Save?"));
    QCOMPARE(en.LoadText(9001), QString());     // sections are apart
    Language zh(dir.path(), Language::Chinese); // no chinese.ini here
    QCOMPARE(zh.LoadText(1021), QString());
    QCOMPARE(zh.filePath(), dir.path() + "/language/chinese.ini");
}

// Each lookup reflects the file as it is now: a rewritten value is seen and a removed file gives
// an empty string.
void TestLanguage::fileChangesAreSeen() {
    QTemporaryDir dir;
    const QString path = dir.filePath("language/english.ini");
    writeAll(path, "[OTHER]\n1=one\n");
    Language en(dir.path());
    QCOMPARE(en.LoadText(1), QString("one"));
    writeAll(path, "[OTHER]\n1=uno, longer now\n");
    QCOMPARE(en.LoadText(1), QString("uno, longer now"));
    QFile::remove(path);
    QCOMPARE(en.LoadText(1), QString());
}

void TestLanguage::gbkFallback() {
    QTemporaryDir dir;
    // "读取" in GBK, as Notepad saves it on a Chinese Windows (not valid UTF-8).
    const QByteArray text("[OTHER]\r\n1021=\xB6\xC1\xC8\xA1\r\n");
    writeAll(dir.filePath("language/chinese.ini"), text);
    QCOMPARE(Language(dir.path(), Language::Chinese).LoadText(1021), QString::fromUtf8("读取"));
}

// Only 0x0804 selects index 2; every other locale id, including the other Chinese ones here, gives
// index 1.
void TestLanguage::localeChoice_data() {
    QTest::addColumn<unsigned>("lcid");
    QTest::addColumn<int>("index");
    QTest::newRow("zh-CN") << 0x0804u << 2;
    QTest::newRow("zh-TW") << 0x0404u << 1;
    QTest::newRow("en-US") << 0x0409u << 1;
    QTest::newRow("zh-SG") << 0x1004u << 1;
}

void TestLanguage::localeChoice() {
    QFETCH(unsigned, lcid);
    QFETCH(int, index);
    QCOMPARE(Language::IndexFromLocaleId(lcid), index);
}

void TestLanguage::shippedFilesDefineTheSameKeys() {
    for (const QString section : {"OTHER", "MSG"}) {
        const auto en = keysOf(sourceDir + "/data/language/english.ini", section);
        const auto zh = keysOf(sourceDir + "/data/language/chinese.ini", section);
        QVERIFY(!en.isEmpty());
        // Both differences must be empty, so a key added to one file only fails here.
        QCOMPARE(en - zh, QSet<QString>());
        QCOMPARE(zh - en, QSet<QString>());
    }
}

void TestLanguage::everyNamedKeyExists() {
    // Single keys plus inclusive ranges, each checked in both languages, 1 and 2.
    QList<int> keys{20, 21, 101, 102, 2100, 2101, 2200, 3006, 8001};
    const QList<QPair<int, int>> ranges{{1000, 1074}, {1101, 1140}, {1204, 1223}, {1401, 1402},
                                        {1501, 1503}, {1701, 1797}, {2001, 2012}, {2300, 2302},
                                        {2400, 2439}, {3010, 3012}, {3100, 3101}, {5300, 5405}};
    for (const auto &r : ranges)
        for (int k = r.first; k <= r.second; ++k)
            keys << k;
    for (int index : {1, 2}) {
        Language l(sourceDir + "/data", index);
        for (int k : keys)
            QVERIFY2(!l.LoadText(k).isEmpty(),
                     qPrintable(QString("key %1 in %2").arg(k).arg(l.filePath())));
        QVERIFY(!l.LoadMsgText(9001).isEmpty());
    }
}

// Scans the program sources for LoadText(<number>) and LoadMsgText(<number>).
void TestLanguage::everyKeyTheCodeAsksForExists() {
    // Only calls with a literal number are found; group 1 is present for LoadMsgText, and group 2
    // holds the key. Keys passed through variables or constants are not checked.
    static const QRegularExpression call(R"(Load(Msg)?Text\(\s*(\d+)\s*\))");
    for (const QString folder :
         {"image", "files", "lang", "link", "editor", "dialogs", "app", "cli"}) {
        QDirIterator it(sourceDir + '/' + folder, {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = call.globalMatch(text); m.hasNext();) {
                const auto match = m.next();
                const int key = match.captured(2).toInt();
                for (int index : {1, 2}) {
                    Language l(sourceDir + "/data", index);
                    const QString t =
                        match.captured(1).isEmpty() ? l.LoadText(key) : l.LoadMsgText(key);
                    QVERIFY2(
                        !t.isEmpty(),
                        qPrintable(QString("key %1 asked for in %2").arg(key).arg(f.fileName())));
                }
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
