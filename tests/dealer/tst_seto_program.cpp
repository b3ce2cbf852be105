#include "BuildFolder.h"
#include "IniFile.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The program itself: its options, and a start that settles the setup file beside it.
class TestSetOProgram : public QObject {
    Q_OBJECT
private slots:
    void options_data();
    void options();
    void startsAndStoresTheCheckedPort();

private:
    static QString program() { return binDir() + QStringLiteral("/Talvora_SetO"); }
};

void TestSetOProgram::options_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::newRow("help") << QStringList{"--help"} << 0;
    QTest::newRow("unknown language") << QStringList{"--lang", "fr"} << 2;
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2;
}

void TestSetOProgram::options() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QProcess p;
    p.start(program(), args);
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), status);
}

void TestSetOProgram::startsAndStoresTheCheckedPort() {
    // A stored port that does not exist is replaced at start by the first listed port, or
    // by none; either way the window comes up and stays up.
    QTemporaryDir home;
    const QString ini = home.filePath(QStringLiteral("mysetup.ini"));
    QVERIFY(IniFile::Write(ini, "language", "comPort", "/dev/no-such-port"));
    QProcess p;
    p.start(program(), {"--home", home.path(), "--lang", "zh"});
    QVERIFY(p.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(IniFile::Read(ini, "language", "comPort") != "/dev/no-such-port" ||
                                 p.state() == QProcess::NotRunning,
                             15000);
    QCOMPARE(p.state(), QProcess::Running);
    p.terminate();
    QVERIFY(p.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(TestSetOProgram)
#include "tst_seto_program.moc"
