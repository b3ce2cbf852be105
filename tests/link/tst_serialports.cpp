/*
 * Checks the port-name helpers: numeric-aware sorting of listed names, choosing a usable stored
 * port, and handling device paths such as pseudo-terminals, which the system listing never
 * contains. Each helper is a free function, tested through data rows or a live pseudo-terminal.
 */
#include "PseudoTerminal.h"
#include "SerialPorts.h"

#include <QTest>

class TestSerialPorts : public QObject {
    Q_OBJECT
private slots:
    void sortedNames_data();
    void sortedNames();
    void validateStoredPort_data();
    void validateStoredPort();
    void devicePaths();
};

// Names sort by their text part and then by their number as a number, so COM10 comes after COM4
// and ttyS2 before ttyS10; a name with no number comes before the numbered ones.
void TestSerialPorts::sortedNames_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("COM numbers as numbers") << QStringList{"COM10", "COM4", "COM1", "COM2"}
                                            << QStringList{"COM1", "COM2", "COM4", "COM10"};
    QTest::newRow("tty names") << QStringList{"ttyUSB1", "ttyS10", "ttyACM0", "ttyS2", "ttyUSB0"}
                               << QStringList{"ttyACM0", "ttyS2", "ttyS10", "ttyUSB0", "ttyUSB1"};
    QTest::newRow("no number first")
        << QStringList{"ttyS1", "ttyS"} << QStringList{"ttyS", "ttyS1"};
    QTest::newRow("empty") << QStringList{} << QStringList{};
}

void TestSerialPorts::sortedNames() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    QCOMPARE(SortedPortNames(names), sorted);
}

// A stored name is kept when it is listed, or when it is a device path that exists; otherwise the
// first listed name is used, and an empty list gives an empty result.
void TestSerialPorts::validateStoredPort_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("result");
    const QStringList ports{"COM4", "COM1"};
    QTest::newRow("present") << "COM1" << ports << "COM1";
    QTest::newRow("absent: first listed") << "COM7" << ports << "COM4";
    QTest::newRow("none stored: first listed") << "" << ports << "COM4";
    QTest::newRow("no ports at all") << "COM1" << QStringList{} << "";
    QTest::newRow("existing device path kept") << "/dev/null" << ports << "/dev/null";
    QTest::newRow("missing device path replaced") << "/dev/pts/no-such-pty" << ports << "COM4";
}

void TestSerialPorts::validateStoredPort() {
    QFETCH(QString, stored);
    QFETCH(QStringList, listed);
    QFETCH(QString, result);
    QCOMPARE(ValidateStoredPort(stored, listed), result);
}

// Pseudo-terminals are never in the system listing; a configured path is added while it
// exists.
void TestSerialPorts::devicePaths() {
    // The pseudo-terminal's path counts as a device path and as present, whereas a bare port name,
    // an empty string and a missing path do not.
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QVERIFY(IsDevicePath(pty.path()));
    QVERIFY(!IsDevicePath(QStringLiteral("ttyUSB0")));
    QVERIFY(IsSerialPortPresent(pty.path()));
    QVERIFY(!IsSerialPortPresent(QString()));
    QVERIFY(!IsSerialPortPresent(QStringLiteral("/dev/pts/no-such-pty")));
    QVERIFY(!IsSerialPortPresent(QStringLiteral("ttyNOSUCHPORT9")));

    // The system listing is already sorted; passing an existing path appends it at the end, while
    // a missing path leaves the listing unchanged.
    const QStringList system = ListSerialPorts();
    QCOMPARE(SortedPortNames(system), system);
    QVERIFY(!system.contains(pty.path()));
    QCOMPARE(ListSerialPorts(pty.path()), system + QStringList{pty.path()});
    QCOMPARE(ListSerialPorts(QStringLiteral("/dev/pts/no-such-pty")), system);
    QCOMPARE(FirstSerialPort(), system.isEmpty() ? QString() : system.first());
    QCOMPARE(ValidateStoredPort(pty.path()), pty.path());

    // SerialPortLocation gives a path back unchanged, keeps empty as empty and trims blanks around
    // a bare name.
    QCOMPARE(SerialPortLocation(pty.path()), pty.path());
    QCOMPARE(SerialPortLocation(QString()), QString());
    QCOMPARE(SerialPortLocation(QStringLiteral(" ttyNOSUCHPORT9 ")),
             QStringLiteral("ttyNOSUCHPORT9"));

    // The master is closed explicitly after every check has used the live path.
    pty.closeMaster();
}

QTEST_GUILESS_MAIN(TestSerialPorts)
#include "tst_serialports.moc"
