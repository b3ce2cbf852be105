#pragma once

#include "PortProblem.h"

#include <QByteArray>
#include <QString>

class PortListener;

// What a protocol engine asks of the serial line and its one-shot reply timer. The Qt
// binding implements it with QSerialPort and QTimer; unit tests with a scripted fake.
// Engines never block: bytes and ticks come back through PortListener.
class PortInterface {
public:
    virtual ~PortInterface() = default;
    // "COM3", "ttyUSB0" or a device path; open() uses the name set last.
    virtual void setPortName(const QString &) {}
    virtual bool open() = 0; // "9600,N,8,1", no flow control
    // Why the last open() failed, for the user; Kind::None when it did not fail or the port
    // cannot tell.
    virtual PortProblem openProblem() const { return {}; }
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool clearBuffers() = 0;
    virtual bool write(const QByteArray &bytes) = 0;
    // The listener hears bytesReceived once at least this many bytes are waiting.
    virtual void setThreshold(int count) = 0;
    virtual void startTimer(int milliseconds) = 0;
    virtual void stopTimer() = 0;
    // Where bytes, ticks and failures go: set by the owner once the engine exists (an engine
    // is made with its port), and cleared before the engine goes.
    virtual void setListener(PortListener *listener) = 0;
};

class PortListener {
public:
    virtual ~PortListener() = default;
    // The whole input buffer, once it holds at least the threshold count of bytes.
    virtual void bytesReceived(const QByteArray &bytes) = 0;
    virtual void timerTick() = 0;
    // The port failed while open (vanished, read or write error); reported once.
    virtual void portFailed(const QString &reason) = 0;
};
