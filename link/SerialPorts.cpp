/*
 * Builds port listings and lookups on top of SystemSerialPorts, which each function queries
 * afresh. System names have empties and duplicates dropped and are put in letters-then-number
 * order. Device paths are checked against the filesystem instead of the listing. Windows device
 * instance ids are parsed here for USB vendor, product and serial number.
 */
#include "SerialPorts.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {
// "ttyUSB10" -> ("ttyUSB", 10); a name without a trailing number has number -1.
std::pair<QString, long long> sortKey(const QString &name) {
    // Scans back over trailing digits: for "ttyUSB10" it stops at 6, giving tail "10" and key
    // ("ttyusb", 10). For "COM" the tail is empty, toLongLong fails, and the number is -1.
    qsizetype digits = name.size();
    while (digits > 0 && name.at(digits - 1).isDigit())
        --digits;
    const QString tail = name.mid(digits);
    bool ok = false;
    // At most 18 digits are read, so the number always fits in a long long.
    const long long number = tail.left(18).toLongLong(&ok);
    return {name.left(digits).toLower(), ok ? number : -1};
}

QStringList systemPortNames() {
    QStringList names;
    for (const SerialPortDetails &port : SystemSerialPorts())
        if (!port.name.isEmpty() && !names.contains(port.name))
            names << port.name;
    return SortedPortNames(names);
}
} // namespace

bool IsDevicePath(const QString &name) {
    return name.contains(QLatin1Char('/')) || name.startsWith(QLatin1String("\\\\.\\"));
}

QStringList SortedPortNames(QStringList names) {
    // Keys decide first, so COM2 ("com", 2) sorts before COM10 ("com", 10). Equal keys such as
    // "com3" and "COM3" fall back to plain string order.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const auto ka = sortKey(a), kb = sortKey(b);
        if (ka != kb)
            return ka < kb;
        return a < b;
    });
    return names;
}

QStringList ListSerialPorts(const QString &configuredPath) {
    QStringList names = systemPortNames();
    // The configured path goes at the end, outside the sorted order.
    if (IsDevicePath(configuredPath) && QFileInfo::exists(configuredPath) &&
        !names.contains(configuredPath))
        names << configuredPath;
    return names;
}

bool IsSerialPortPresent(const QString &name) {
    if (name.isEmpty())
        return false;
    if (IsDevicePath(name))
        return QFileInfo::exists(name);
    // Comparison ignores case, so "com3" finds a listed "COM3".
    return systemPortNames().contains(name, Qt::CaseInsensitive);
}

QString FirstSerialPort() {
    const QStringList names = systemPortNames();
    return names.isEmpty() ? QString() : names.constFirst();
}

QString ValidateStoredPort(const QString &stored, const QStringList &listed) {
    if (!stored.isEmpty()) {
        if (IsDevicePath(stored) ? QFileInfo::exists(stored)
                                 : listed.contains(stored, Qt::CaseInsensitive))
            return stored;
    }
    // Falls back to the first listed name, or to empty when the list is empty.
    return listed.isEmpty() ? QString() : listed.constFirst();
}

QString ValidateStoredPort(const QString &stored) {
    return ValidateStoredPort(stored, systemPortNames());
}

QString SerialPortLocation(const QString &name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || IsDevicePath(trimmed))
        return trimmed;
    for (const SerialPortDetails &port : SystemSerialPorts())
        if (port.name.compare(trimmed, Qt::CaseInsensitive) == 0 && !port.location.isEmpty())
            return port.location;
    return trimmed;
}

QList<SerialPortDetails> DescribeSerialPorts() {
    QList<SerialPortDetails> ports;
    const QList<SerialPortDetails> found = SystemSerialPorts();
    // Walks the sorted names to set the order; each name takes the first details entry with
    // exactly that name.
    for (const QString &name : systemPortNames()) {
        for (const SerialPortDetails &port : found) {
            if (port.name == name) {
                ports.append(port);
                break;
            }
        }
    }
    return ports;
}

bool IsProlific2303(const SerialPortDetails &port) {
    return port.hasUsbIds && port.vendorId == 0x067b && port.productId == 0x2303;
}

bool ReadUsbInstanceId(const QString &instanceId, SerialPortDetails &port) {
    // USB\VID_067B&PID_2303\5&1A2B3C4D&0&2 (a serial number of the system's making has '&'),
    // FTDIBUS\VID_0403+PID_6001+A50285BIA\0000 (FTDI's driver puts the serial number here).
    static const QRegularExpression ids(
        QStringLiteral(
            "VID_([0-9A-F]{4})[&+]PID_([0-9A-F]{4})(?:\\+([^\\\\]+))?(?:\\\\([^\\\\]*))?"),
        QRegularExpression::CaseInsensitiveOption);
    // Capture 1 is the vendor, 2 the product, 3 the text after a '+', and 4 the segment after the
    // next backslash.
    const QRegularExpressionMatch m = ids.match(instanceId);
    if (!m.hasMatch())
        return false;
    port.hasUsbIds = true;
    port.vendorId = quint16(m.captured(1).toUInt(nullptr, 16));
    port.productId = quint16(m.captured(2).toUInt(nullptr, 16));
    if (!m.captured(3).isEmpty())
        port.serialNumber = m.captured(3);
    else if (instanceId.startsWith(QLatin1String("USB\\"), Qt::CaseInsensitive) &&
             !m.captured(4).contains(QLatin1Char('&')))
        port.serialNumber = m.captured(4);
    return true;
}
