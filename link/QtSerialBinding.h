#pragma once

#include "PortInterface.h"

#include <QObject>
#include <QSerialPort>
#include <QTimer>

// The serial line of a real radio: one QSerialPort at 9600 8N1 without flow control, and
// one single-shot reply timer. It hands its listener the whole input buffer once at least
// the threshold count of bytes is waiting (readyRead comes in batches of any size), and
// reports a port that fails while open once, on the next turn of the event loop, after
// closing it at once (a pseudo-terminal whose far side closed raises ReadError endlessly).
class QtSerialBinding : public QObject, public PortInterface {
    Q_OBJECT
public:
    explicit QtSerialBinding(QObject *parent = nullptr);
    explicit QtSerialBinding(PortListener *listener, QObject *parent = nullptr);
    ~QtSerialBinding() override;

    void setListener(PortListener *listener) override { m_listener = listener; }

    void setPortName(const QString &name) override { m_name = name; }
    const QString &portName() const { return m_name; }
    bool open() override;
    PortProblem openProblem() const override { return m_problem; }
    void close() override;
    bool isOpen() const override;
    bool clearBuffers() override;
    bool write(const QByteArray &bytes) override;
    void setThreshold(int count) override;
    void startTimer(int milliseconds) override;
    void stopTimer() override;

    int threshold() const { return m_threshold; }
    bool timerActive() const { return m_timer.isActive(); }
    // The bytes that have arrived and wait for the threshold.
    qint64 bytesWaiting() const { return m_port.isOpen() ? m_port.bytesAvailable() : 0; }
    // Why the last open failed or why the port failed; empty when nothing did.
    const QString &errorText() const { return m_errorText; }

private:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);

    PortListener *m_listener = nullptr;
    QSerialPort m_port;
    QTimer m_timer;
    QString m_name;
    QString m_errorText;
    PortProblem m_problem;
    int m_threshold = 1;
    bool m_opening = false;
    // Counts opens, so that a failure report queued for a port that has since been closed
    // and opened again is dropped.
    quint64 m_generation = 0;
    bool m_failed = false;
};
