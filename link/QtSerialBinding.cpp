#include "QtSerialBinding.h"

#include "SerialPorts.h"

#include <QPointer>

QtSerialBinding::QtSerialBinding(QObject *parent) : QtSerialBinding(nullptr, parent) {}

QtSerialBinding::QtSerialBinding(PortListener *listener, QObject *parent)
    : QObject(parent), m_listener(listener) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_listener)
            m_listener->timerTick();
    });
    connect(&m_port, &QSerialPort::readyRead, this, &QtSerialBinding::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &QtSerialBinding::onError);
}

QtSerialBinding::~QtSerialBinding() {
    m_listener = nullptr;
    m_timer.stop();
    if (m_port.isOpen())
        m_port.close();
}

bool QtSerialBinding::open() {
    if (m_port.isOpen())
        return true;
    m_errorText.clear();
    m_problem = PortProblem();
    const QString location = SerialPortLocation(m_name);
    if (location.isEmpty()) {
        m_errorText = tr("No serial port configured");
        m_problem = DiagnosePortOpen(m_name, location, false, m_errorText, {});
        return false;
    }
    m_port.setPortName(location);
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_opening = true;
    const bool opened = m_port.open(QIODevice::ReadWrite);
    m_opening = false;
    if (!opened) {
        m_errorText = m_port.errorString();
        // The toolkit reports a line locked by another program as a permission error; the
        // diagnosis tells that apart from a device this user may not open.
        const bool busy = m_port.error() == QSerialPort::PermissionError ||
                          m_port.error() == QSerialPort::ResourceError;
        m_port.clearError();
        m_problem = DiagnosePortOpen(m_name, location, busy, m_errorText, ListSerialPorts());
        return false;
    }
    ++m_generation;
    m_failed = false;
    return true;
}

void QtSerialBinding::close() {
    if (m_port.isOpen())
        m_port.close();
}

bool QtSerialBinding::isOpen() const {
    return m_port.isOpen();
}

bool QtSerialBinding::clearBuffers() {
    if (!m_port.isOpen())
        return false;
    m_port.clear(QSerialPort::AllDirections);
    return m_port.isOpen();
}

bool QtSerialBinding::write(const QByteArray &bytes) {
    if (!m_port.isOpen())
        return false;
    if (m_port.write(bytes) != bytes.size())
        return false;
    // Hand the bytes to the driver now rather than on the next turn of the event loop.
    m_port.flush();
    return m_port.isOpen();
}

void QtSerialBinding::setThreshold(int count) {
    m_threshold = count < 1 ? 1 : count;
}

void QtSerialBinding::startTimer(int milliseconds) {
    m_timer.start(milliseconds);
}

void QtSerialBinding::stopTimer() {
    m_timer.stop();
}

void QtSerialBinding::onReadyRead() {
    if (!m_port.isOpen() || m_port.bytesAvailable() < m_threshold)
        return;
    const QByteArray bytes = m_port.readAll();
    if (m_listener)
        m_listener->bytesReceived(bytes);
}

void QtSerialBinding::onError(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::NoError:
    // Waits are never used; modem-line and similar requests that a device (a pseudo-terminal)
    // does not support are not failures of the line.
    case QSerialPort::TimeoutError:
    case QSerialPort::UnsupportedOperationError:
    case QSerialPort::NotOpenError:
        return;
    default:
        break;
    }
    // Errors raised while opening are answered by open() itself.
    if (m_opening || !m_port.isOpen() || m_failed)
        return;
    m_failed = true;
    m_errorText = m_port.errorString();
    m_timer.stop();
    m_port.close();
    m_port.clearError();
    // The listener hears it after this signal has unwound: it may be inside a write() of its
    // own right now.
    const quint64 generation = m_generation;
    const QString reason = m_errorText;
    QMetaObject::invokeMethod(
        this,
        [this, generation, reason] {
            if (generation == m_generation && !m_port.isOpen() && m_listener)
                m_listener->portFailed(reason);
        },
        Qt::QueuedConnection);
}
