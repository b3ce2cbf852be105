/*
 * Joins a PortInterface user to a SimulatedRadio in the same process. write feeds the radio at
 * once and collects its echo and answers in m_input. deliver, run on a later event-loop turn or
 * from the late-reply timer, hands the whole buffer to the listener once it reaches the threshold.
 */
#include "SimulatedPort.h"

SimulatedPort::SimulatedPort(SimulatedRadio &radio, QObject *parent)
    : QObject(parent), m_radio(radio) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_listener)
            m_listener->timerTick();
    });
}

bool SimulatedPort::open() {
    if (m_openFails || m_radio.vanished())
        return false;
    m_open = true;
    m_failed = false;
    m_input.clear();
    ++m_opens;
    return true;
}

void SimulatedPort::close() {
    m_open = false;
    m_input.clear();
}

bool SimulatedPort::clearBuffers() {
    m_input.clear();
    return m_open;
}

bool SimulatedPort::write(const QByteArray &bytes) {
    if (!m_open)
        return false;
    ++m_writes;
    m_input += m_radio.feed(bytes);
    const QByteArray late = m_radio.takeLateBytes();
    if (!late.isEmpty()) {
        // Past the reply time-out, as a radio that answers too slowly.
        QTimer::singleShot(400, this, [this, late] {
            if (!m_open)
                return;
            m_input += late;
            deliver();
        });
    }
    // Only one deliver is queued per event-loop turn, so several writes in the same turn reach the
    // listener as one block.
    if (!m_deliveryQueued) {
        m_deliveryQueued = true;
        QMetaObject::invokeMethod(this, &SimulatedPort::deliver, Qt::QueuedConnection);
    }
    return true;
}

void SimulatedPort::setThreshold(int count) {
    m_threshold = std::max(1, count);
}

void SimulatedPort::startTimer(int milliseconds) {
    m_timer.start(milliseconds);
}

void SimulatedPort::stopTimer() {
    m_timer.stop();
}

void SimulatedPort::deliver() {
    m_deliveryQueued = false;
    if (!m_open)
        return;
    // A vanished radio is reported once and the port is closed; later deliver calls stop at the
    // open check.
    if (m_radio.vanished()) {
        if (!m_failed) {
            m_failed = true;
            m_open = false;
            if (m_listener)
                m_listener->portFailed(QStringLiteral("The device vanished"));
        }
        return;
    }
    // Input below the threshold waits for the next deliver call, which comes from a later write or
    // a late reply.
    if (m_input.size() < m_threshold)
        return;
    const QByteArray bytes = m_input;
    m_input.clear();
    if (m_listener)
        m_listener->bytesReceived(bytes);
}
