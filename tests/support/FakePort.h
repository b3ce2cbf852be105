#pragma once

#include "PortInterface.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// The serial line for unit tests of the engines: it records what is asked of it; its input
// buffer hands over everything waiting once the threshold count is reached, as the Qt
// binding does; its timer ticks only when the test says so. Set up to fail to open, it is
// a port that is never there; left alone, a radio that never answers.
class FakePort : public PortInterface {
public:
    PortListener *listener = nullptr;
    // Called with every frame written; the radio queues its answer.
    std::function<void(const QByteArray &)> onWrite;

    QString portName;
    bool openSucceeds = true;
    bool writeSucceeds = true;
    bool opened = false;
    bool timerRunning = false;
    int timerMs = 0;
    int threshold = 1;
    int openCount = 0;
    QByteArray buffer;
    QList<QByteArray> written;
    QList<int> thresholds; // the threshold in force at each write

    void setPortName(const QString &name) override { portName = name; }
    bool open() override {
        ++openCount;
        opened = openSucceeds;
        return opened;
    }
    void close() override {
        opened = false;
        buffer.clear();
    }
    bool isOpen() const override { return opened; }
    bool clearBuffers() override {
        buffer.clear();
        return opened;
    }
    bool write(const QByteArray &bytes) override {
        if (!opened || !writeSucceeds)
            return false;
        written << bytes;
        thresholds << threshold;
        if (onWrite)
            onWrite(bytes);
        return true;
    }
    void setThreshold(int count) override { threshold = count; }
    void startTimer(int ms) override {
        timerRunning = true;
        timerMs = ms;
    }
    void stopTimer() override { timerRunning = false; }
    void setListener(PortListener *l) override { listener = l; }

    // The port vanishes when the next bytes would arrive: closed, and reported (twice, as
    // a flood of errors would).
    bool failAtNextArrival = false;

    // Bytes landing in the input buffer. Returns what was handed over (a reply may have
    // filled up from several pieces).
    QByteArray arrive(const QByteArray &bytes) {
        if (failAtNextArrival && opened) {
            failAtNextArrival = false;
            close();
            if (listener) {
                listener->portFailed(QStringLiteral("gone"));
                listener->portFailed(QStringLiteral("gone"));
            }
            return {};
        }
        if (!opened)
            return {};
        buffer += bytes;
        if (buffer.size() < threshold || !listener)
            return {};
        const QByteArray all = buffer;
        buffer.clear();
        listener->bytesReceived(all);
        return all;
    }
    bool tick() {
        if (!timerRunning || !listener)
            return false;
        timerRunning = false;
        listener->timerTick();
        return true;
    }
};
