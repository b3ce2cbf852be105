// The radio of --demo inside the program (Windows has no pseudo-terminals for the simulator
// process): the command-line tool's transfers through its ports, by name to the simulated
// radio and otherwise to the system's serial port.

#include "BuildFolder.h"
#include "Cli.h"
#include "DemoRadio.h"
#include "Language.h"
#include "PortProblem.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {
// The folder passed as --home to every run; the Init data and the language texts below are read
// from it.
const QString Home = binDir();

// status stays -1 unless the run returns; err collects everything the run wrote to its error
// stream.
struct Run {
    int status = -1;
    QString err;
};

// Each run gets in-memory console streams and a port factory that asks the one DemoRadio for every
// port, so runs in one test share the same simulated radio. The fixed options pick English texts,
// answer prompts with yes and keep output short; only the error text is kept.
Run runCli(DemoRadio &demo, QStringList args) {
    Run r;
    QString out, in;
    QTextStream outStream(&out), errStream(&r.err), inStream(&in);
    Cli cli(Cli::Console{&outStream, &errStream, &inStream, false, false},
            [&demo] { return demo.makePort(); });
    args.prepend(QStringLiteral("talvora-cli"));
    args << QStringLiteral("--home") << Home << QStringLiteral("--lang") << QStringLiteral("en")
         << QStringLiteral("--yes") << QStringLiteral("--quiet");
    r.status = cli.run(args);
    return r;
}
} // namespace

class TestDemoRadio : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test; a temporary folder that could not be made stops that test.
    void init() { QVERIFY(m_dir.isValid()); }
    void readsByName_data();
    void readsByName();
    void keepsWhatWasWritten();
    void otherNamesAreSerialPorts();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // One folder for the whole test object; each test writes under its own file names, so outputs
    // do not clash.
    QTemporaryDir m_dir;
};

void TestDemoRadio::readsByName_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("as named") << DemoRadio::PortName();
    // A name with blanks around it, in its own case, must still reach the demo radio and not a
    // serial port.
    QTest::newRow("any case, blanks around") << QStringLiteral(" demo ");
}

void TestDemoRadio::readsByName() {
    QFETCH(QString, name);
    DemoRadio demo;
    const Run r = runCli(demo, {QStringLiteral("read"), QStringLiteral("--port"), name,
                                QStringLiteral("--out"), path(QStringLiteral("read.dat"))});
    // A nonzero status fails with the run's error text as the message.
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // All 199 channels programmed: not the initial data.
    QCOMPARE(runCli(demo, {QStringLiteral("diff"), path(QStringLiteral("read.dat")),
                           Home + QStringLiteral("/Init/MZ-402T_2.dat")})
                 .status,
             1);
}

// Every port of the run talks to the one radio: a write is there for the next read.
void TestDemoRadio::keepsWhatWasWritten() {
    DemoRadio demo;
    // The initial data file is written to the radio, read back, and a diff status of 0 shows the
    // two are the same.
    const QString written = Home + QStringLiteral("/Init/MZ-402T_2.dat");
    const Run w = runCli(demo, {QStringLiteral("write"), QStringLiteral("--port"),
                                DemoRadio::PortName(), QStringLiteral("--in"), written});
    QVERIFY2(w.status == 0, qPrintable(w.err));
    const Run r =
        runCli(demo, {QStringLiteral("read"), QStringLiteral("--port"), DemoRadio::PortName(),
                      QStringLiteral("--out"), path(QStringLiteral("back.dat"))});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QCOMPARE(
        runCli(demo, {QStringLiteral("diff"), path(QStringLiteral("back.dat")), written}).status,
        0);
}

// A name other than the demo port goes to the system's serial port. A port that does not exist
// must fail, report NoSuchDevice and leave no output file.
void TestDemoRadio::otherNamesAreSerialPorts() {
#ifdef Q_OS_WIN
    // Serial port names differ by system, so the missing port is named per system.
    const QString missing = QStringLiteral("COM250");
#else
    const QString missing = QStringLiteral("/dev/ttyNOSUCHPORT9");
#endif
    DemoRadio demo;
    const Run r = runCli(demo, {QStringLiteral("read"), QStringLiteral("--port"), missing,
                                QStringLiteral("--out"), path(QStringLiteral("none.dat"))});
    QVERIFY(r.status != 0);
    // The expected message is built from the same language text with the port filled in, so the
    // check does not depend on the wording.
    const QString noSuch =
        Language(Home, Language::English).LoadText(PortProblemText::NoSuchDevice).arg(missing);
    QVERIFY2(r.err.contains(noSuch), qPrintable(r.err));
    // A failed read must not leave a partial output file behind.
    QVERIFY(!QFile::exists(path(QStringLiteral("none.dat"))));
}

QTEST_GUILESS_MAIN(TestDemoRadio)
#include "tst_demoradio.moc"
