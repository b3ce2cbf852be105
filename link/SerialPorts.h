#pragma once

#include <QString>
#include <QStringList>

// The serial ports that exist now, for the port dialogs, the start-up validation and the
// binding. A port is a name: "COM3" on Windows, "ttyUSB0" elsewhere, or a device path such
// as a pseudo-terminal, which the system listing never shows.

// Names from the system listing in a stable order (letters, then the trailing number as a
// number: COM2 before COM10), followed by configuredPath when it is a device path that
// exists and is not listed already.
QStringList ListSerialPorts(const QString &configuredPath = QString());
// Listed now, or a device path that exists.
bool IsSerialPortPresent(const QString &name);
// The first of ListSerialPorts(), or empty when there is none.
QString FirstSerialPort();

// Start-up validation: the stored port while it is present, else the first present port
// (empty when there is none). The result is what the setup file stores next.
QString ValidateStoredPort(const QString &stored);
QString ValidateStoredPort(const QString &stored, const QStringList &listed);

// What QSerialPort is given to open a configured name: a device path as given, a listed
// name as its system location, any other name unchanged; empty for an empty name.
QString SerialPortLocation(const QString &name);

bool IsDevicePath(const QString &name);

// What the system knows of a port, for a listing a user picks a cable from.
struct SerialPortDetails {
    QString name;     // as ListSerialPorts names it
    QString location; // the device path
    QString description;
    QString manufacturer;
    QString serialNumber;
    bool hasUsbIds = false;
    quint16 vendorId = 0;
    quint16 productId = 0;
};
// The system listing's ports, in ListSerialPorts() order.
QList<SerialPortDetails> DescribeSerialPorts();
// The system listing as the system gives it, in no particular order: QSerialPortInfo where
// the toolkit has it, SetupAPI and the registry's serial-port map on Windows.
QList<SerialPortDetails> SystemSerialPorts();
// A Prolific PL2303 adapter (USB 067b:2303): the chip most often counterfeited, which
// current Windows drivers refuse to start.
bool IsProlific2303(const SerialPortDetails &port);
QStringList SortedPortNames(QStringList names);
// The USB vendor, product and serial number in a Windows device instance id; false when it
// names none.
bool ReadUsbInstanceId(const QString &instanceId, SerialPortDetails &port);
