#include "SerialPorts.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>

namespace {
// "ttyUSB10" -> ("ttyUSB", 10); a name without a trailing number has number -1.
std::pair<QString, long long> sortKey(const QString &name) {
    qsizetype digits = name.size();
    while (digits > 0 && name.at(digits - 1).isDigit())
        --digits;
    const QString tail = name.mid(digits);
    bool ok = false;
    const long long number = tail.left(18).toLongLong(&ok);
    return {name.left(digits).toLower(), ok ? number : -1};
}

QStringList systemPortNames() {
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        if (!info.portName().isEmpty() && !names.contains(info.portName()))
            names << info.portName();
    return SortedPortNames(names);
}
} // namespace

bool IsDevicePath(const QString &name) {
    return name.contains(QLatin1Char('/')) || name.startsWith(QLatin1String("\\\\.\\"));
}

QStringList SortedPortNames(QStringList names) {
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
    return listed.isEmpty() ? QString() : listed.constFirst();
}

QString ValidateStoredPort(const QString &stored) {
    return ValidateStoredPort(stored, systemPortNames());
}

QString SerialPortLocation(const QString &name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || IsDevicePath(trimmed))
        return trimmed;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        if (info.portName().compare(trimmed, Qt::CaseInsensitive) == 0)
            return info.systemLocation();
    return trimmed;
}

QList<SerialPortDetails> DescribeSerialPorts() {
    QList<SerialPortDetails> ports;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QString &name : systemPortNames()) {
        for (const QSerialPortInfo &info : infos) {
            if (info.portName() != name)
                continue;
            SerialPortDetails d;
            d.name = name;
            d.location = info.systemLocation();
            d.description = info.description();
            d.manufacturer = info.manufacturer();
            d.serialNumber = info.serialNumber();
            d.hasUsbIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
            d.vendorId = info.vendorIdentifier();
            d.productId = info.productIdentifier();
            ports.append(d);
            break;
        }
    }
    return ports;
}
