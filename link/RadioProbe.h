#pragma once

#include "PortInterface.h"

#include <QByteArray>
#include <QString>
#include <functional>

// Asks a port quietly whether a radio is behind it: "PROGRAM", and when the radio
// acknowledges, "END" so that it leaves programming mode again. Nothing is shown; the port
// is closed again before the answer is reported. A write that follows opens it afresh.
class RadioProbe : public PortListener {
public:
    enum class Result {
        Answered,   // the handshake was acknowledged
        Silent,     // the port opened, nothing acknowledged the handshake
        Unavailable // the port cannot be opened, or it failed meanwhile
    };
    using Done = std::function<void(Result)>;

    static constexpr int ReplyTimeoutMs = 300;

    RadioProbe(PortInterface &port, Done done);
    RadioProbe(const RadioProbe &) = delete;
    RadioProbe &operator=(const RadioProbe &) = delete;

    // Opens the named port and sends the handshake. The result comes later through Done,
    // except for a port that cannot be opened: then false is returned and Done is not called.
    bool start(const QString &portName);
    // Closes the port; no result is reported.
    void abort();
    bool isActive() const { return m_step != Step::Idle; }

    void bytesReceived(const QByteArray &bytes) override;
    void timerTick() override;
    void portFailed(const QString &reason) override;

private:
    enum class Step { Idle, HandshakeSent, EndSent };
    bool send(const QByteArray &frame, int threshold);
    void finish(Result result);

    PortInterface &m_port;
    Done m_done;
    Step m_step = Step::Idle;
    QByteArray m_lastRequest;
};
