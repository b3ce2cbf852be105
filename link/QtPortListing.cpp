/*
 * Lists the serial ports QSerialPortInfo reports, in its order, copying each port's names and
 * descriptions into SerialPortDetails.
 */
#include "SerialPorts.h"

#include <QSerialPortInfo>

QList<SerialPortDetails> SystemSerialPorts() {
    QList<SerialPortDetails> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        SerialPortDetails d;
        d.name = info.portName();
        d.location = info.systemLocation();
        d.description = info.description();
        d.manufacturer = info.manufacturer();
        d.serialNumber = info.serialNumber();
        // hasUsbIds is set only when Qt reports both identifiers; the two ids are copied either
        // way.
        d.hasUsbIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
        d.vendorId = info.vendorIdentifier();
        d.productId = info.productIdentifier();
        ports.append(d);
    }
    return ports;
}
