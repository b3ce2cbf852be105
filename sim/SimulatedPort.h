#pragma once

#include "PortInterface.h"
#include "SimulatedRadio.h"

#include <QObject>
#include <QTimer>

// A port wired straight to a SimulatedRadio, for engine-level tests and measurements
// without a pseudo-terminal. It behaves like the serial binding: bytes arrive after the
// request went out (on a later turn of the event loop), the listener hears the whole
// input once the threshold is reached, and the reply timer is a real single-shot timer.
class SimulatedPort : public QObject, public PortInterface {
    Q_OBJECT
public:
    explicit SimulatedPort(SimulatedRadio &radio, QObject *parent = nullptr);

    void setPortName(const QString &name) override { m_name = name; }
    bool open() override;
    void close() override;
    bool isOpen() const override { return m_open; }
    bool clearBuffers() override;
    bool write(const QByteArray &bytes) override;
    void setThreshold(int count) override;
    void startTimer(int milliseconds) override;
    void stopTimer() override;
    void setListener(PortListener *listener) override { m_listener = listener; }

    // Refuse open() from now on, as a port name that does not exist.
    void setOpenFails(bool fails) { m_openFails = fails; }
    const QString &portName() const { return m_name; }
    int writes() const { return m_writes; }
    int opens() const { return m_opens; }

private:
    void deliver();

    SimulatedRadio &m_radio;
    PortListener *m_listener = nullptr;
    QTimer m_timer;
    QByteArray m_input;
    QString m_name;
    int m_threshold = 1;
    bool m_open = false;
    bool m_openFails = false;
    bool m_failed = false;
    bool m_deliveryQueued = false;
    int m_writes = 0;
    int m_opens = 0;
};
