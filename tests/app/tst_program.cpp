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
    // `home` replaces HOME (and the settings folder under it) when given.
    Run run(const QStringList &arguments, int timeoutMs = 30000, const QString &home = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        env.remove(QStringLiteral("TALVORA_HOME"));
        if (!home.isEmpty()) {
            env.insert(QStringLiteral("HOME"), home);
            for (const char *xdg : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
                env.remove(QString::fromLatin1(xdg));
        }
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

    // A user whose home folder does not exist: the splash hands over to the main window.
    void startsWithoutAHomeFolder() {
        ProgramFolder folder;
        QTemporaryDir parent;
        const QString home = parent.filePath(QStringLiteral("missing"));
        const Run r =
            run({QStringLiteral("--home"), folder.path(), QStringLiteral("--exit-when-shown")},
                30000, home);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("shown"), r.err.constData());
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
