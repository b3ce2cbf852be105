#pragma once

#include "DealerRadio.h"
#include "FakePort.h"
#include "ModComm.h"

#include <functional>

struct FakeUser : SetO::DealerUser {
    QList<SetO::DealerMessage> messages;
    QList<DealerInfo> shown;
    int collects = 0;
    int bandAtCollect = -1;
    std::function<void(DealerInfo &)> onCollect;
    std::function<void(SetO::DealerMessage)> onMessage;

    void showMessage(SetO::DealerMessage m) override {
        messages.append(m);
        if (onMessage)
            onMessage(m);
    }
    void showData(const DealerInfo &info) override { shown.append(info); }
    void collectData(DealerInfo &info) override {
        ++collects;
        bandAtCollect = info.BandCode;
        if (onCollect)
            onCollect(info);
    }
};

// The engine, a fake port and a scripted radio. pump() answers every request the engine
// sends, the way the serial binding hands bytes over: pieces of `chunk` bytes (0: all at
// once) gather until the threshold is reached, then the whole buffer goes to the engine.
struct EngineHarness {
    FakePort port;
    FakeUser user;
    DealerRadio radio;
    SetO::ModComm engine{port, user};
    int answered = 0;
    int chunk = 0;

    void pump(int maxExchanges = 200) {
        for (int n = 0; n < maxExchanges && answered < port.written.size() && port.opened; ++n) {
            const QByteArray request = port.written[answered++];
            const QByteArray line = radio.answer(request);
            deliver(line);
        }
    }

    void deliver(const QByteArray &line) {
        QByteArray pending;
        const int step = chunk > 0 ? chunk : int(line.size());
        for (qsizetype at = 0; at < line.size(); at += step) {
            pending += line.mid(at, step);
            if (pending.size() >= port.threshold && port.opened) {
                const QByteArray handed = pending;
                pending.clear();
                engine.bytesReceived(handed);
            }
        }
    }

    // The requests on the wire, as readable text: "WORKSET", "R3D00", "W3D40", "END".
    QStringList wire() const {
        QStringList out;
        for (const QByteArray &w : port.written) {
            if (w == "WORKSET" || w == "END")
                out << QString::fromLatin1(w);
            else if (w.size() >= 4)
                out << QStringLiteral("%1%2%3")
                           .arg(QLatin1Char(w[0]))
                           .arg(int(std::uint8_t(w[1])), 2, 16, QLatin1Char('0'))
                           .arg(int(std::uint8_t(w[2])), 2, 16, QLatin1Char('0'))
                           .toUpper();
            else
                out << QString::fromLatin1(w.toHex());
        }
        return out;
    }
};
