// The Talvora program started as a user starts it: options, a data file to open, the setup
// file afterwards, and a demonstration run with its own simulated radio.

#include "DataFile.h"
#include "DocumentFile.h"
#include "IniFile.h"
#include "ShellTestKit.h"

#include <QProcess>
#include <QtTest>

using namespace ShellTestKit;

class TestProgram : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_config;

    struct Run {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    Run run(const QStringList &arguments, int timeoutMs = 30000) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        env.remove(QStringLiteral("TALVORA_HOME"));
        p.setProcessEnvironment(env);
        p.start(binDir() + QStringLiteral("/Talvora"), arguments);
        Run r;
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }

private slots:
    void startsAndEndsCleanly() {
        ProgramFolder folder;
        const QString setup = folder.file(QStringLiteral("language/mysetup.ini"));
        IniFile::Write(setup, QStringLiteral("language"), QStringLiteral("IsFirstRun"),
                       QStringLiteral("1"));
        ProgramData data(folder.path());
        DocumentFile::ResetToNew(data);
        const QString file = folder.file(QStringLiteral("start.dat"));
        QVERIFY(DocumentFile::Save(data, file));

        const Run r = run({QStringLiteral("--home"), folder.path(), QStringLiteral("--no-splash"),
                           QStringLiteral("--exit-when-shown"), file});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("shown"), r.err.constData());
        // The start routine has finished its setup file.
        QCOMPARE(IniFile::Read(setup, QStringLiteral("language"), QStringLiteral("IsFirstRun")),
                 QStringLiteral("0"));
        QVERIFY(
            !IniFile::Read(setup, QStringLiteral("language"), QStringLiteral("comPort")).isEmpty());
    }

    void badArgumentsAreRefused() {
        const Run r = run({QStringLiteral("--no-such-option")});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains("usage"));
    }

    void demoRunsItsOwnSimulatedRadio() {
        ProgramFolder folder;
        const QString setup = folder.file(QStringLiteral("language/mysetup.ini"));
        const Run r = run({QStringLiteral("--home"), folder.path(), QStringLiteral("--demo"),
                           QStringLiteral("--no-splash"), QStringLiteral("--exit-when-shown")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("shown"), r.err.constData());
        QVERIFY2(!r.err.contains("did not start"), r.err.constData());
        // The simulator's port is for the run only: the setup file does not keep it.
        QVERIFY(!IniFile::Read(setup, QStringLiteral("language"), QStringLiteral("comPort"))
                     .contains(QStringLiteral("/dev/")));
    }
};

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
