#pragma once

#include "PortInterface.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A port that records what the engine asks of it; the test plays the radio by calling the
// listener itself.
class FakePort : public PortInterface {
public:
    QString name;
    bool openSucceeds = true;
    bool writeSucceeds = true;
    bool opened = false;
    int opens = 0;
    int threshold = 0;
    int timerMs = 0;
    bool timerRunning = false;
    QList<QByteArray> writes;
    QList<int> thresholds; // the threshold in force at each write

    void setPortName(const QString &n) override { name = n; }
    void setListener(PortListener *) override {}
    bool open() override {
        ++opens;
        opened = openSucceeds;
        return opened;
    }
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }
    bool clearBuffers() override { return true; }
    bool write(const QByteArray &bytes) override {
        if (!opened || !writeSucceeds)
            return false;
        writes.append(bytes);
        thresholds.append(threshold);
        return true;
    }
    void setThreshold(int count) override { threshold = count; }
    void startTimer(int ms) override {
        timerMs = ms;
        timerRunning = true;
    }
    void stopTimer() override { timerRunning = false; }
};
