/*
 * Runs a two-step conversation over a PortInterface to learn whether a radio answers: the
 * handshake, then the end frame. Replies, timer ticks and port failures arrive through the
 * PortListener callbacks and act according to m_step. Each request sets the port's threshold to
 * the echoed request plus the expected reply. Every reported outcome goes through finish, which
 * closes the port before Done is called.
 */
#include "RadioProbe.h"

#include "Frame.h"

RadioProbe::RadioProbe(PortInterface &port, Done done) : m_port(port), m_done(std::move(done)) {}

bool RadioProbe::start(const QString &portName) {
    // A probe already running is dropped silently, with its port closed and nothing reported.
    abort();
    m_port.setPortName(portName);
    if (portName.trimmed().isEmpty() || !m_port.open()) {
        m_port.close();
        return false;
    }
    m_step = Step::HandshakeSent;
    // The threshold is the handshake's echo plus three reply bytes.
    if (!send(Frame::Handshake(), Frame::Handshake().size() + 3)) {
        m_step = Step::Idle;
        m_port.stopTimer();
        m_port.close();
        return false;
    }
    return true;
}

void RadioProbe::abort() {
    if (m_step == Step::Idle)
        return;
    m_step = Step::Idle;
    m_port.stopTimer();
    m_port.close();
}

bool RadioProbe::send(const QByteArray &frame, int threshold) {
    m_lastRequest = frame;
    m_port.setThreshold(threshold);
    m_port.startTimer(ReplyTimeoutMs);
    return m_port.clearBuffers() && m_port.write(frame);
}

void RadioProbe::bytesReceived(const QByteArray &bytes) {
    // Bytes that do not begin with the echo of the last request are ignored, so the timer runs on
    // and decides.
    if (m_step == Step::Idle || !bytes.startsWith(m_lastRequest))
        return;
    const int echo = int(m_lastRequest.size());
    if (m_step == Step::HandshakeSent && Frame::IsHandshakeAck(bytes, echo)) {
        m_port.stopTimer();
        m_step = Step::EndSent;
        if (!send(Frame::End(), Frame::End().size() + 1))
            finish(Result::Unavailable);
        return;
    }
    if (m_step == Step::EndSent && Frame::IsAck(bytes, echo))
        finish(Result::Answered);
}

void RadioProbe::timerTick() {
    switch (m_step) {
    case Step::HandshakeSent:
        finish(Result::Silent);
        break;
    case Step::EndSent:
        // The handshake was answered; an "END" left unanswered changes nothing about that.
        finish(Result::Answered);
        break;
    case Step::Idle:
        break;
    }
}

void RadioProbe::portFailed(const QString &) {
    if (m_step != Step::Idle)
        finish(Result::Unavailable);
}

void RadioProbe::finish(Result result) {
    // The probe is idle and the port closed before Done runs, so the callback can start another
    // probe at once.
    abort();
    if (m_done)
        m_done(result);
}
