#pragma once

// The serial line of this system, chosen by the build: the Win32 binding on Windows (Qt's
// serial port module is not built there), QSerialPort elsewhere. Both have the same members.
#ifdef Q_OS_WIN
#include "WinSerialBinding.h"
using SerialBinding = WinSerialBinding;
#else
#include "QtSerialBinding.h"
using SerialBinding = QtSerialBinding;
#endif
