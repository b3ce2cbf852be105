#pragma once

#include "FaultPlan.h"
#include "MemoryImage.h"

#include <QByteArray>
#include <QList>

// A simulated MZ-402T behind its programming cable, without any I/O: feed it the bytes the
// PC sent, it returns the bytes that come back on the line (the cable's echo of every byte,
// and after each complete request the radio's answer). Requests may arrive in any pieces.
//
// The radio answers only while in programming mode, which "PROGRAM" or "WORKSET" enters
// and "END" leaves; the identification reply is built from the model text and band code of
// its own dealer block and the firmware version it was given.
class SimulatedRadio {
public:
    enum class Request { Handshake, FactoryHandshake, Ident, Read, Write, End };

    struct Exchange {
        int index = 0; // 1, 2, ... in the order the requests completed
        Request kind = Request::Handshake;
        QByteArray request;
        QByteArray answer; // empty when the radio kept silent
        bool faulted = false;
    };

    explicit SimulatedRadio(const MemoryImage &memory = MemoryImage(),
                            const QByteArray &version = QByteArrayLiteral("V100"));

    void setFaults(const FaultPlan &faults) { m_faults = faults; }
    const FaultPlan &faults() const { return m_faults; }

    QByteArray feed(const QByteArray &bytes);

    // A request cut off in the middle: bytes that never became a whole request. A real
    // radio forgets them after a pause; the program calls this after a silent gap.
    bool hasPartialRequest() const { return !m_pending.isEmpty(); }
    void dropPartialRequest() { m_pending.clear(); }

    const MemoryImage &memory() const { return m_memory; }
    MemoryImage &memory() { return m_memory; }
    QByteArray version() const { return m_version; }

    bool inProgrammingMode() const { return m_programming; }
    int exchangeCount() const { return m_exchangeCount; }
    int endCount() const { return m_endCount; }
    // Units written by the PC so far (the numbering of the store faults); a frame repeated
    // for the same unit does not count again.
    int writeCount() const { return m_writeCount; }
    // Once true the radio is gone: it takes and returns nothing more.
    bool vanished() const { return m_vanished; }

    // Answers held back by the "late" fault since the last call; whoever carries the bytes
    // delivers them after the PC's reply time-out.
    QByteArray takeLateBytes();

    // The exchanges since the last call, for logging.
    QList<Exchange> takeExchanges();

    // The 16-byte identification reply the radio sends now.
    QByteArray identReply() const;

private:
    enum class Parse { NeedMore, Garbage, Complete };
    Parse parse(Request &kind, int &length) const;
    QByteArray answer(Request kind, const QByteArray &request, bool &faulted);

    MemoryImage m_memory;
    QByteArray m_version;
    FaultPlan m_faults;
    QByteArray m_pending;
    QByteArray m_late;
    bool m_programming = false;
    bool m_vanished = false;
    int m_exchangeCount = 0;
    int m_endCount = 0;
    int m_writeCount = 0;
    int m_lastWriteAddress = -1;
    QList<Exchange> m_exchanges;
};
