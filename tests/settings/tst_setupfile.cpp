/*
 * Tests SetupFile and IsFactoryTestMode against real files in a fresh QTemporaryDir per test, so
 * no file carries over from one row to the next. Files are written and read as raw bytes through
 * the two helpers, so the checks cover exact contents and line endings, not just what an INI
 * parser would see. The rows cover how the first-run flag is read, how a port is stored and read
 * back, that a rewrite keeps foreign lines, and which TestData.ini contents count as factory test
 * mode.
 */
#include "SetupFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// QVERIFY inside a void helper returns only from the helper, though the test is already marked
// failed.
void writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// A missing or unreadable file gives an empty array, so a later contains() check fails instead of
// crashing.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestSetupFile : public QObject {
    Q_OBJECT
private slots:
    void firstRun_data();
    void firstRun();
    void firstRunWrittenBack();
    void comPort_data();
    void comPort();
    void otherLinesKept();
    void testMarker_data();
    void testMarker();
};

void TestSetupFile::firstRun_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("first");
    // An empty row writes no file at all, and a missing file must count as a first run.
    QTest::newRow("missing file") << QByteArray() << true;
    QTest::newRow("1") << QByteArray("[language]\nIsFirstRun=1\n") << true;
    QTest::newRow("True") << QByteArray("[language]\nIsFirstRun = True\n") << true;
    QTest::newRow("0") << QByteArray("[language]\r\nIsFirstRun=0\r\n") << false;
    QTest::newRow("False") << QByteArray("[language]\nIsFirstRun=False\n") << false;
    // Only 0 or False in the language section mark the first run done; unknown values, and the key
    // under another section, still count as a first run.
    QTest::newRow("garbage") << QByteArray("[language]\nIsFirstRun=maybe\n") << true;
    QTest::newRow("other section") << QByteArray("[x]\nIsFirstRun=0\n") << true;
}

void TestSetupFile::firstRun() {
    QFETCH(QByteArray, contents);
    QFETCH(bool, first);
    QTemporaryDir dir;
    const QString path = dir.filePath("mysetup.ini");
    // Empty contents leave the file absent, which the "missing file" row depends on.
    if (!contents.isEmpty())
        writeAll(path, contents);
    QCOMPARE(SetupFile(path).IsFirstRun(), first);
}

void TestSetupFile::firstRunWrittenBack() {
    QTemporaryDir dir;
    // QFile creates no missing folders, so the language folder must exist before the file from
    // PathIn is written.
    QDir().mkpath(dir.filePath("language"));
    SetupFile s(SetupFile::PathIn(dir.path()));
    writeAll(s.path(), "[language]\r\nIsFirstRun=1\r\ncomPort=3\r\n");
    // The same object must see its own rewrite, and the comPort line written beforehand must
    // survive it as COM3.
    s.SetFirstRunDone();
    QVERIFY(!s.IsFirstRun());
    QCOMPARE(s.ComPort(), QString("COM3"));
}

void TestSetupFile::comPort_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("stored");
    // COM names are stored as their bare number; other names are stored as given.
    QTest::newRow("COM3") << "COM3"
                          << "3";
    QTest::newRow("COM12") << "COM12"
                           << "12";
    QTest::newRow("ttyUSB0") << "ttyUSB0"
                             << "ttyUSB0";
    QTest::newRow("pty path") << "/dev/pts/5"
                              << "/dev/pts/5";
    // No port is stored as 0 and read back as an empty name.
    QTest::newRow("none") << ""
                          << "0";
}

void TestSetupFile::comPort() {
    QFETCH(QString, port);
    QFETCH(QString, stored);
    QTemporaryDir dir;
    SetupFile s(dir.filePath("mysetup.ini"));
    // The file does not exist yet, so SetComPort must create it and report success.
    QVERIFY(s.SetComPort(port));
    // Checked on the raw bytes: for the COM12 row the file must hold comPort=12.
    QVERIFY(readAll(s.path()).contains("comPort=" + stored.toUtf8()));
    QCOMPARE(s.ComPort(), port);
}

void TestSetupFile::otherLinesKept() {
    QTemporaryDir dir;
    const QString path = dir.filePath("mysetup.ini");
    // A comment, a foreign section, an unknown key and CRLF endings, none of which a rewrite may
    // touch.
    writeAll(path, "; note\r\n[other]\r\na=1\r\n[language]\r\nmine=yes\r\ncomPort=4\r\n");
    // Two separate objects, so the second change starts from what the first wrote to disk.
    SetupFile(path).SetComPort("COM7");
    SetupFile(path).SetFirstRunDone();
    // Only the comPort value changes in place; the missing IsFirstRun key is added after the last
    // line of the language section, with the file's CRLF ending.
    QCOMPARE(readAll(path),
             QByteArray("; note\r\n[other]\r\na=1\r\n[language]\r\nmine=yes\r\ncomPort=7\r\n"
                        "IsFirstRun=0\r\n"));
}

void TestSetupFile::testMarker_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("testMode");
    // The marker is found only at the very start, in exact case and in full; padding after it does
    // not matter, but a copy beyond the first 128 bytes is not seen.
    const QByteArray marker(FactoryMarker);
    // "-" means no TestData.ini at all, as opposed to the "empty" row, which writes a zero-byte
    // file.
    QTest::newRow("no file") << QByteArray("-") << false;
    QTest::newRow("marker + blanks") << marker + QByteArray(128 - marker.size(), ' ') << true;
    QTest::newRow("marker + NUL") << marker + QByteArray(1, '\0') + QByteArray(90, 'x') << true;
    QTest::newRow("marker alone") << marker << true;
    QTest::newRow("lower case") << marker.toLower() << false;
    QTest::newRow("shorter") << marker.left(32) << false;
    QTest::newRow("marker after 128 bytes") << QByteArray(128, ' ') + marker << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestSetupFile::testMarker() {
    QFETCH(QByteArray, contents);
    QFETCH(bool, testMode);
    QTemporaryDir dir;
    if (contents != "-")
        writeAll(dir.filePath("TestData.ini"), contents);
    // IsFactoryTestMode is given the folder and looks for TestData.ini inside it.
    QCOMPARE(IsFactoryTestMode(dir.path()), testMode);
}

QTEST_GUILESS_MAIN(TestSetupFile)
#include "tst_setupfile.moc"
