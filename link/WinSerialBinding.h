#pragma once

#include "PortInterface.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

// The serial line of a real radio on Windows, over the Win32 API: a COM port at 9600 8N1
// without flow control, and one single-shot reply timer. The engine sees what it sees from
// the Qt binding elsewhere: the whole input once at least the threshold count of bytes is
// waiting, and a port that fails while open reported once, after it was closed.
//
// A worker thread reads (overlapped reads that return what is waiting, resting a few
// milliseconds between empty ones) and hands what it read to the event loop; a read that waits
// ends when the binding stops the reader. It never waits
// for line events with WaitCommEvent: a driver without modem status (wine on a
// pseudo-terminal) never wakes such a waiter.
class WinSerialBinding : public QObject, public PortInterface {
    Q_OBJECT
public:
    explicit WinSerialBinding(QObject *parent = nullptr);
    explicit WinSerialBinding(PortListener *listener, QObject *parent = nullptr);
    ~WinSerialBinding() override;

    void setListener(PortListener *listener) override { m_listener = listener; }

    void setPortName(const QString &name) override { m_name = name; }
    const QString &portName() const { return m_name; }
    bool open() override;
    PortProblem openProblem() const override { return m_problem; }
    void close() override;
    bool isOpen() const override { return m_handle != nullptr; }
    bool clearBuffers() override;
    bool write(const QByteArray &bytes) override;
    void setThreshold(int count) override;
    void startTimer(int milliseconds) override;
    void stopTimer() override;

    int threshold() const { return m_threshold; }
    bool timerActive() const { return m_timer.isActive(); }
    // Why the last open failed or why the port failed; empty when nothing did.
    const QString &errorText() const { return m_errorText; }

private:
    void failOpen(void *handle, unsigned long error);
    void readLoop(void *handle, quint64 generation);
    void received(quint64 generation, quint64 epoch, const QByteArray &bytes);
    void readFailed(quint64 generation, unsigned long error);
    void stopReader();

    PortListener *m_listener = nullptr;
    void *m_handle = nullptr;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    // Set when the reader is to end; it waits for it beside its read, so that a stop that
    // comes just before a read starts still ends it (a cancel then would find nothing).
    void *m_stopEvent = nullptr;
    // Counts buffer clears: bytes the reader took before a clear are not handed on after it.
    std::atomic<quint64> m_epoch{0};
    QTimer m_timer;
    QByteArray m_input;
    QString m_name;
    QString m_errorText;
    PortProblem m_problem;
    int m_threshold = 1;
    // Counts opens, so that news from the reader of a port since closed is dropped.
    quint64 m_generation = 0;
};
