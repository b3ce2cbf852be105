#include "WinPortDiagnosis.h"

namespace WinPortDiagnosis {

PortProblem Diagnose(const QString &port, const QString &device, quint32 error,
                     const QString &systemReason, const QList<SerialPortDetails> &listed) {
    PortProblem p;
    p.windows = true;
    p.port = port.trimmed();
    p.device = device;
    p.reason = systemReason;
    if (p.port.isEmpty()) {
        p.kind = PortProblem::Kind::NoPortChosen;
        return p;
    }
    const SerialPortDetails *known = nullptr;
    QStringList names;
    for (const SerialPortDetails &d : listed) {
        names << d.name;
        if (d.name.compare(p.port, Qt::CaseInsensitive) == 0)
            known = &d;
    }
    p.prolific2303 = known && IsProlific2303(*known);
    switch (error) {
    // Windows lets one program at a time have a COM port and answers any other "access
    // denied".
    case AccessDenied:
    case SharingViolation:
    case Busy:
        p.kind = PortProblem::Kind::InUse;
        break;
    case FileNotFound:
    case PathNotFound:
    case InvalidName:
        if (known) {
            // Listed, yet not there to open: the device is installed but its driver did
            // not start (the Device Manager's yellow mark).
            p.kind = PortProblem::Kind::DriverFault;
        } else {
            p.kind = PortProblem::Kind::NoSuchDevice;
            p.existing = SortedPortNames(names);
        }
        break;
    case BadUnit:
    case NotReady:
    case BadCommand:
    case GenFailure:
    case DevNotExist:
    case NoSuchDevice:
    case DeviceNotConnected:
    case DeviceRemoved:
        p.kind = PortProblem::Kind::DriverFault;
        break;
    // The device opened but refused the line settings: a modem, a printer port or another
    // device that is not a serial line.
    case InvalidFunction:
    case InvalidParameter:
        p.kind = PortProblem::Kind::NotSerial;
        break;
    default:
        p.kind = PortProblem::Kind::Other;
        break;
    }
    return p;
}

} // namespace WinPortDiagnosis
