#include "WinSerialBinding.h"

#include "SerialPorts.h"
#include "WinPortDiagnosis.h"

#include <windows.h>

namespace {
// How long the reader rests after a read that found nothing waiting: the longest a byte
// waits in the driver before it is handed on.
constexpr DWORD IdleMilliseconds = 5;
// A write at 9600 baud of the longest frame takes some 25 ms; a line that takes this long
// is stuck (a driver holding the output for a handshake line nobody drives).
constexpr DWORD WriteLimitMilliseconds = 2000;

QString systemText(DWORD error) {
    return qt_error_string(int(error));
}

// "COM3" and "COM12" as the device namespace needs them (COM10 and up are found only there);
// a name already in it is kept.
QString devicePath(const QString &location) {
    if (location.startsWith(QLatin1String("\\\\")))
        return location;
    return QStringLiteral("\\\\.\\") + location;
}
} // namespace

WinSerialBinding::WinSerialBinding(QObject *parent) : WinSerialBinding(nullptr, parent) {}

WinSerialBinding::WinSerialBinding(PortListener *listener, QObject *parent)
    : QObject(parent), m_listener(listener) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_listener)
            m_listener->timerTick();
    });
}

WinSerialBinding::~WinSerialBinding() {
    m_listener = nullptr;
    m_timer.stop();
    close();
}

bool WinSerialBinding::open() {
    if (m_handle)
        return true;
    m_errorText.clear();
    m_problem = PortProblem();
    m_problem.windows = true;
    const QString location = SerialPortLocation(m_name);
    if (location.isEmpty()) {
        m_errorText = tr("No serial port configured");
        m_problem.kind = PortProblem::Kind::NoPortChosen;
        return false;
    }
    const QString path = devicePath(location);
    HANDLE h =
        CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                    0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        failOpen(nullptr, GetLastError());
        return false;
    }
    SetupComm(h, 4096, 4096);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(h, &dcb)) {
        failOpen(h, GetLastError());
        return false;
    }
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    // DTR and RTS stay as the driver raises them on open (some cables draw their power from
    // them); only their use as handshake lines goes.
    if (dcb.fDtrControl == DTR_CONTROL_HANDSHAKE)
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
    if (dcb.fRtsControl == RTS_CONTROL_HANDSHAKE || dcb.fRtsControl == RTS_CONTROL_TOGGLE)
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
    if (!SetCommState(h, &dcb)) {
        failOpen(h, GetLastError());
        return false;
    }
    // A read returns at once with what is waiting, also nothing. The "wait up to N ms for the
    // first byte" setting (interval and multiplier MAXDWORD, a constant) would spare the
    // reader its rests, but wine's overlapped reads on a pseudo-terminal then return neither
    // when bytes arrive nor after N ms, only at hang-up; with this setting wine waits for the
    // first bytes instead of returning empty, which the reader takes as well.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.WriteTotalTimeoutConstant = WriteLimitMilliseconds;
    if (!SetCommTimeouts(h, &timeouts)) {
        failOpen(h, GetLastError());
        return false;
    }
    m_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_stopEvent) {
        failOpen(h, GetLastError());
        return false;
    }
    PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR);
    m_handle = h;
    m_input.clear();
    ++m_generation;
    m_stop = false;
    m_reader = std::thread(&WinSerialBinding::readLoop, this, h, m_generation);
    return true;
}

void WinSerialBinding::failOpen(void *handle, unsigned long error) {
    if (handle)
        CloseHandle(handle);
    m_errorText = systemText(error);
    m_problem = WinPortDiagnosis::Diagnose(m_name, devicePath(SerialPortLocation(m_name)), error,
                                           m_errorText, SystemSerialPorts());
}

void WinSerialBinding::stopReader() {
    m_stop = true;
    if (m_stopEvent)
        SetEvent(m_stopEvent);
    if (m_reader.joinable())
        m_reader.join();
    if (m_stopEvent) {
        CloseHandle(m_stopEvent);
        m_stopEvent = nullptr;
    }
}

void WinSerialBinding::close() {
    if (!m_handle)
        return;
    stopReader();
    CloseHandle(m_handle);
    m_handle = nullptr;
    m_input.clear();
}

bool WinSerialBinding::clearBuffers() {
    if (!m_handle)
        return false;
    ++m_epoch;
    m_input.clear();
    return PurgeComm(m_handle, PURGE_RXCLEAR | PURGE_TXCLEAR) != 0;
}

bool WinSerialBinding::write(const QByteArray &bytes) {
    if (!m_handle)
        return false;
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!ov.hEvent)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(m_handle, bytes.constData(), DWORD(bytes.size()), &written, &ov);
    if (!ok && GetLastError() == ERROR_IO_PENDING) {
        // A driver that ignores the write time-out (wine's) must not hold the program.
        if (WaitForSingleObject(ov.hEvent, 2 * WriteLimitMilliseconds) != WAIT_OBJECT_0)
            CancelIoEx(m_handle, &ov);
        ok = GetOverlappedResult(m_handle, &ov, &written, TRUE);
    }
    CloseHandle(ov.hEvent);
    return ok && written == DWORD(bytes.size());
}

void WinSerialBinding::setThreshold(int count) {
    m_threshold = count < 1 ? 1 : count;
}

void WinSerialBinding::startTimer(int milliseconds) {
    m_timer.start(milliseconds);
}

void WinSerialBinding::stopTimer() {
    m_timer.stop();
}

// On the worker thread: touches nothing of the binding but the stop flag, the stop event and
// the clear count, and hands everything else to the event loop. A read either returns at once
// (Windows) or waits for bytes (wine); a stop ends a waiting read, which the reader cancels
// itself.
void WinSerialBinding::readLoop(void *handle, quint64 generation) {
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE stopEvent = m_stopEvent;
    if (!ov.hEvent) {
        const DWORD error = GetLastError();
        QMetaObject::invokeMethod(
            this, [this, generation, error] { readFailed(generation, error); },
            Qt::QueuedConnection);
        return;
    }
    char buffer[4096];
    while (!m_stop) {
        ResetEvent(ov.hEvent);
        DWORD count = 0;
        BOOL ok = ReadFile(handle, buffer, sizeof buffer, &count, &ov);
        DWORD error = ok ? 0 : GetLastError();
        if (!ok && error == ERROR_IO_PENDING) {
            const HANDLE events[] = {ov.hEvent, stopEvent};
            if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0)
                CancelIoEx(handle, &ov);
            ok = GetOverlappedResult(handle, &ov, &count, TRUE);
            error = ok ? 0 : GetLastError();
        }
        if (m_stop)
            break;
        // Aborted: a close (checked above); a time-out: a driver that keeps one anyway.
        if (!ok && error != ERROR_OPERATION_ABORTED && error != ERROR_TIMEOUT) {
            QMetaObject::invokeMethod(
                this, [this, generation, error] { readFailed(generation, error); },
                Qt::QueuedConnection);
            break;
        }
        if (count > 0) {
            // Taken when the read ends, not when it starts: under wine a read waits for its
            // bytes, and bytes that come after a clear belong to the next answer.
            const quint64 epoch = m_epoch;
            const QByteArray bytes(buffer, int(count));
            QMetaObject::invokeMethod(
                this, [this, generation, epoch, bytes] { received(generation, epoch, bytes); },
                Qt::QueuedConnection);
        } else {
            WaitForSingleObject(stopEvent, IdleMilliseconds);
        }
    }
    CloseHandle(ov.hEvent);
}

void WinSerialBinding::received(quint64 generation, quint64 epoch, const QByteArray &bytes) {
    if (generation != m_generation || !m_handle || epoch != m_epoch)
        return;
    m_input += bytes;
    if (m_input.size() < m_threshold)
        return;
    const QByteArray all = std::exchange(m_input, QByteArray());
    if (m_listener)
        m_listener->bytesReceived(all);
}

void WinSerialBinding::readFailed(quint64 generation, unsigned long error) {
    if (generation != m_generation || !m_handle)
        return;
    m_errorText = systemText(error);
    m_timer.stop();
    close();
    if (m_listener)
        m_listener->portFailed(m_errorText);
}
