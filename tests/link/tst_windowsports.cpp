// What Windows says about its COM ports, read by code that is built on every system: the USB
// ids in a device instance id, why an open failed, and the words and next steps shown for it.

#include "BuildFolder.h"
#include "Language.h"
#include "PortProblem.h"
#include "SerialPorts.h"
#include "WinPortDiagnosis.h"

#include <QTest>

// Registers these types with Qt's meta-type system, so a list of port details and a problem kind
// can serve as test data columns.
Q_DECLARE_METATYPE(SerialPortDetails)
Q_DECLARE_METATYPE(PortProblem::Kind)

namespace {
const QString Home = binDir();

// Loads the English text for a key and fills its placeholders in order with QString::arg. For
// example, text(T::InUse, {"COM3"}) gives the exact line the diagnosis should show.
QString text(int key, const QStringList &args = {}) {
    QString t = Language(Home, Language::English).LoadText(key);
    for (const QString &a : args)
        t = t.arg(a);
    return t;
}

// hasUsbIds follows from a non-zero vendor. So port("COM3") has no USB ids, while port("COM4",
// 0x067b, 0x2303) has them.
SerialPortDetails port(const QString &name, quint16 vendor = 0, quint16 product = 0) {
    SerialPortDetails d;
    d.name = name;
    d.hasUsbIds = vendor != 0;
    d.vendorId = vendor;
    d.productId = product;
    return d;
}
} // namespace

class TestWindowsPorts : public QObject {
    Q_OBJECT
private slots:
    void usbInstanceId_data();
    void usbInstanceId();
    void openFailure_data();
    void openFailure();
};

// Each row gives a device instance id, whether USB ids are found in it, and the vendor, product
// and serial number expected.
void TestWindowsPorts::usbInstanceId_data() {
    QTest::addColumn<QString>("instanceId");
    QTest::addColumn<bool>("usb");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("serial");
    QTest::newRow("USB with the device's serial number")
        << "USB\\VID_0403&PID_6001\\A50285BI" << true << 0x0403 << 0x6001 << "A50285BI";
    // When the last part contains '&', the system numbered the device, so no serial number is
    // expected. Plain last parts such as A50285BI or 0001 are taken as they stand.
    QTest::newRow("USB numbered by the system: no serial number")
        << "USB\\VID_067B&PID_2303\\5&1A2B3C4D&0&2" << true << 0x067b << 0x2303 << "";
    // Here the parts are joined by '+', and the serial number is the third '+' part of the middle
    // segment, not the trailing 0000.
    QTest::newRow("FTDI's own bus")
        << "FTDIBUS\\VID_0403+PID_6015+DN05JXYZA\\0000" << true << 0x0403 << 0x6015 << "DN05JXYZA";
    // An MI_ part after the product id still yields both ids, but no serial number because the
    // last part contains '&'.
    QTest::newRow("one function of a composite device")
        << "USB\\VID_1A86&PID_7523&MI_00\\6&2B1C&0&0000" << true << 0x1a86 << 0x7523 << "";
    QTest::newRow("lower-case hex")
        << "usb\\vid_10c4&pid_ea60\\0001" << true << 0x10c4 << 0xea60 << "0001";
    // With no VID_ or PID_ in the id, the call returns false and leaves both ids at zero and the
    // serial number empty.
    QTest::newRow("a port on the mainboard") << "ACPI\\PNP0501\\1" << false << 0 << 0 << "";
}

void TestWindowsPorts::usbInstanceId() {
    QFETCH(QString, instanceId);
    QFETCH(bool, usb);
    SerialPortDetails d;
    // The return value and hasUsbIds must agree on every row.
    QCOMPARE(ReadUsbInstanceId(instanceId, d), usb);
    QCOMPARE(d.hasUsbIds, usb);
    QTEST(int(d.vendorId), "vendor");
    QTEST(int(d.productId), "product");
    QTEST(d.serialNumber, "serial");
}

// Each row gives the port name as typed, the system error code, the ports the system lists, the
// expected problem kind, and the lines shown in order.
void TestWindowsPorts::openFailure_data() {
    namespace E = WinPortDiagnosis;
    namespace T = PortProblemText;
    using K = PortProblem::Kind;
    // This stands in the system's reason for a failure. It appears in the DriverFault and
    // OpenFailed lines, filled into the second placeholder.
    const QString reason = QStringLiteral("The device does not work.");
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("error");
    QTest::addColumn<QList<SerialPortDetails>>("listed");
    QTest::addColumn<PortProblem::Kind>("kind");
    QTest::addColumn<QStringList>("said");

    const QList<SerialPortDetails> com3{port("COM3")};
    QTest::newRow("held by another program")
        << "COM3" << quint32(E::AccessDenied) << com3 << K::InUse
        << QStringList{text(T::InUse, {"COM3"}), text(T::CloseOtherWindows)};
    // The name is shown exactly as typed, lower case included.
    QTest::newRow("sharing violation")
        << "com3" << quint32(E::SharingViolation) << com3 << K::InUse
        << QStringList{text(T::InUse, {"com3"}), text(T::CloseOtherWindows)};
    // The ports are listed as COM10 then COM3 but shown as "COM3, COM10", sorted by number.
    // Sorting as text would have put COM10 first.
    QTest::newRow("no such port: the ports that exist, by number")
        << "COM9" << quint32(E::FileNotFound)
        << QList<SerialPortDetails>{port("COM10"), port("COM3")} << K::NoSuchDevice
        << QStringList{text(T::NoSuchDevice, {"COM9"}), text(T::ExistingPorts, {"COM3, COM10"}),
                       text(T::FindComNumber)};
    // With no port listed at all, the NoPortsExist line replaces the list of existing ports.
    QTest::newRow("no port at all")
        << "COM1" << quint32(E::FileNotFound) << QList<SerialPortDetails>{} << K::NoSuchDevice
        << QStringList{text(T::NoSuchDevice, {"COM1"}), text(T::NoPortsExist),
                       text(T::FindComNumber)};
    // The same FileNotFound as the COM9 row, but here the port is listed, so the kind becomes
    // DriverFault instead of NoSuchDevice.
    QTest::newRow("listed but not there: its driver")
        << "COM3" << quint32(E::FileNotFound) << com3 << K::DriverFault
        << QStringList{text(T::DriverFault, {"COM3", reason}), text(T::OpenDeviceManager)};
    QTest::newRow("device that does not work")
        << "COM3" << quint32(E::GenFailure) << com3 << K::DriverFault
        << QStringList{text(T::DriverFault, {"COM3", reason}), text(T::OpenDeviceManager)};
    QTest::newRow("cable pulled while opening")
        << "COM3" << quint32(E::DeviceNotConnected) << com3 << K::DriverFault
        << QStringList{text(T::DriverFault, {"COM3", reason}), text(T::OpenDeviceManager)};
    QTest::newRow("refuses the line settings")
        << "COM3" << quint32(E::InvalidFunction) << com3 << K::NotSerial
        << QStringList{text(T::NotSerial, {"COM3"}), text(T::ChooseComPort)};
    // An error code with no named constant here falls to Other, which shows the system's reason
    // and the cable hint.
    QTest::newRow("anything else: the system's reason")
        << "COM3" << quint32(1450) << com3 << K::Other
        << QStringList{text(T::OpenFailed, {"COM3", reason}), text(T::CheckCable)};
    // The chosen port's USB ids add two more lines under the failure. The listed COM3, which has
    // no ids, does not affect them.
    QTest::newRow("PL2303 cable: its note under the failure")
        << "COM4" << quint32(E::GenFailure)
        << QList<SerialPortDetails>{port("COM3"), port("COM4", 0x067b, 0x2303)} << K::DriverFault
        << QStringList{text(T::DriverFault, {"COM4", reason}), text(T::OpenDeviceManager),
                       text(T::Prolific2303), text(T::Prolific2303Remedy)};
    // Same vendor id, different product id: only the usual two lines are shown.
    QTest::newRow("another Prolific chip: no note")
        << "COM4" << quint32(E::AccessDenied)
        << QList<SerialPortDetails>{port("COM4", 0x067b, 0x23a3)} << K::InUse
        << QStringList{text(T::InUse, {"COM4"}), text(T::CloseOtherWindows)};
    // A name of only a space counts as no port chosen. This kind wins even though the error is
    // FileNotFound and COM3 is listed.
    QTest::newRow("no port chosen") << " " << quint32(E::FileNotFound) << com3 << K::NoPortChosen
                                    << QStringList{text(T::NoPortChosen), text(T::ChoosePort)};
}

void TestWindowsPorts::openFailure() {
    QFETCH(QString, name);
    QFETCH(quint32, error);
    QFETCH(QList<SerialPortDetails>, listed);
    QFETCH(QStringList, said);
    // The device path is the name prefixed with \\.\, so "COM3" is opened as \\.\COM3.
    const PortProblem p =
        WinPortDiagnosis::Diagnose(name, QStringLiteral("\\\\.\\") + name, error,
                                   QStringLiteral("The device does not work."), listed);
    QTEST(p.kind, "kind");
    // Every row must be marked as a Windows problem.
    QVERIFY(p.windows);
    // An empty expected line means its key has no text in english.ini. Failing here names that
    // cause instead of leaving only a mismatch in the comparison below.
    for (const QString &line : said)
        QVERIFY2(!line.isEmpty(), "a text is missing from english.ini");
    const Language english(Home, Language::English);
    // The description is one line per text, joined by '\n', in the same order as the row's list.
    QCOMPARE(DescribePortProblem(p, english).split(QLatin1Char('\n')), said);
    // Every line has its Chinese text too.
    const Language chinese(Home, Language::Chinese);
    // Only the number of Chinese lines is compared, not their wording.
    QCOMPARE(DescribePortProblem(p, chinese).split(QLatin1Char('\n')).size(), said.size());
}

QTEST_GUILESS_MAIN(TestWindowsPorts)
#include "tst_windowsports.moc"
