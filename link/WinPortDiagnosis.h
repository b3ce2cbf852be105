#pragma once

#include "PortProblem.h"
#include "SerialPorts.h"

// Why Windows refused to open or set up a COM port, from the system's error code (GetLastError
// of CreateFile, GetCommState or SetCommState) and the ports listed now. Plain data in and
// out, so that it is checked on every system; the Win32 binding calls it.
namespace WinPortDiagnosis {
// The Windows error codes it tells apart (winerror.h).
enum Error : quint32 {
    InvalidFunction = 1,
    FileNotFound = 2,
    PathNotFound = 3,
    AccessDenied = 5,
    BadUnit = 20,
    NotReady = 21,
    BadCommand = 22,
    GenFailure = 31,
    SharingViolation = 32,
    DevNotExist = 55,
    InvalidParameter = 87,
    InvalidName = 123,
    Busy = 170,
    NoSuchDevice = 433,
    DeviceNotConnected = 1167,
    DeviceRemoved = 1617,
};

PortProblem Diagnose(const QString &port, const QString &device, quint32 error,
                     const QString &systemReason, const QList<SerialPortDetails> &listed);
} // namespace WinPortDiagnosis
