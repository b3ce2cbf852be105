#pragma once

#include "Frame.h"

#include <QByteArray>
#include <QList>
#include <array>
#include <cstdint>
#include <functional>

// A scripted radio for the engine tests: its own dealer block, the answers of the factory
// mode, and a hook that can replace any answer. Answers come without the cable's echo.
struct DealerRadio {
    std::array<std::uint8_t, 256> block{};
    QList<QByteArray> requests;
    // Called with the exchange number (1, 2, ...) and the request; returns the answer, or
    // nullopt for the normal answer.
    std::function<std::optional<QByteArray>(int, const QByteArray &)> override;

    DealerRadio() {
        block.fill(0xFF);
        setText(0x00, 7, "MZ-402T");
    }

    void setText(int offset, int length, const QByteArray &text) {
        for (int k = 0; k < length; ++k)
            block[offset + k] = k < text.size() ? std::uint8_t(text[k]) : 0x00;
    }
    QByteArray bytes(int offset, int length) const {
        QByteArray b;
        for (int k = 0; k < length; ++k)
            b.append(char(block[offset + k]));
        return b;
    }

    QByteArray normalAnswer(const QByteArray &request) {
        if (request == "WORKSET")
            return QByteArrayLiteral("KV\x06");
        if (request == "END")
            return QByteArray(1, '\x06');
        if (request.size() == 4 && request[0] == 'R') {
            const int address = std::uint8_t(request[1]) << 8 | std::uint8_t(request[2]);
            return Frame::DataFrame(address, bytes(address - 0x3D00, 16));
        }
        if (request.size() == 22 && request[0] == 'W') {
            const int address = std::uint8_t(request[1]) << 8 | std::uint8_t(request[2]);
            for (int k = 0; k < 16; ++k)
                block[address - 0x3D00 + k] = std::uint8_t(request[4 + k]);
            return QByteArray(1, '\x06');
        }
        return {};
    }

    // What the line carries back: the echo, then the answer.
    QByteArray answer(const QByteArray &request) {
        requests.append(request);
        if (override) {
            if (auto a = override(int(requests.size()), request))
                return request + *a;
        }
        return request + normalAnswer(request);
    }
};
