/*
 * Emulates the radio's side of the programming protocol in memory. feed takes bytes in any chunks,
 * echoes each one and appends it to m_pending. parse then decides from the leading bytes whether a
 * whole request is there, more bytes are needed, or the first byte is garbage. Each complete
 * request is numbered, answered by answer and logged as an Exchange. answer applies the protocol
 * to m_memory and then the FaultPlan, which counts most faults by m_exchangeCount and the store
 * faults by m_writeCount.
 */
#include "SimulatedRadio.h"

#include "ChannelCodec.h"
#include "DealerLayout.h"
#include "Frame.h"

namespace {
std::uint8_t u8(const QByteArray &b, qsizetype i) {
    return static_cast<std::uint8_t>(b.at(i));
}

// How far the buffer agrees with a fixed word: -1 on a mismatch, else the bytes that match.
int matchWord(const QByteArray &buffer, const QByteArray &word) {
    const qsizetype n = std::min(buffer.size(), word.size());
    for (qsizetype i = 0; i < n; ++i)
        if (buffer.at(i) != word.at(i))
            return -1;
    // For example, "PRO" against "PROGRAM" gives 3, which parse reads as needing more bytes, while
    // "PX" gives -1.
    return static_cast<int>(n);
}
} // namespace

SimulatedRadio::SimulatedRadio(const MemoryImage &memory, const QByteArray &version)
    : m_memory(memory), m_version(version) {}

QByteArray SimulatedRadio::identReply() const {
    const QByteArray model =
        m_memory.bytes(ImageMap::DealerBlock + DealerField::Model, DealerField::ModelLength);
    const std::uint8_t band = m_memory.at(ImageMap::DealerBlock + DealerField::Band);
    // The version is padded with NULs or cut to exactly four bytes: "V1" becomes "V1" plus two
    // NULs, and "V1000" becomes "V100".
    return Frame::IdentReply(model, band, m_version.leftJustified(4, '\0', true));
}

SimulatedRadio::Parse SimulatedRadio::parse(Request &kind, int &length) const {
    if (m_pending.isEmpty())
        return Parse::NeedMore;
    // A partial match asks for more bytes; only a full match completes, and it takes the word's
    // own length.
    auto word = [this, &kind, &length](const QByteArray &w, Request k) {
        const int m = matchWord(m_pending, w);
        if (m < 0)
            return Parse::Garbage;
        if (m < w.size())
            return Parse::NeedMore;
        kind = k;
        length = static_cast<int>(w.size());
        return Parse::Complete;
    };
    switch (m_pending.at(0)) {
    case 'P':
        return word(Frame::Handshake(), Request::Handshake);
    case 'E':
        return word(Frame::End(), Request::End);
    case Frame::IdentByte:
        kind = Request::Ident;
        length = 1;
        return Parse::Complete;
    case 'R':
        // A read request is always four bytes: 'R', address high byte, address low byte, length.
        if (m_pending.size() < 4)
            return Parse::NeedMore;
        kind = Request::Read;
        length = 4;
        return Parse::Complete;
    case 'W': {
        // "WORKSET" and a data frame share the first byte; a data frame's address high
        // byte is never 'O' (0x4F lies beyond the memory), so the second byte decides.
        if (m_pending.size() < 2)
            return Parse::NeedMore;
        if (m_pending.at(1) == 'O') {
            const Parse p = word(Frame::FactoryHandshake(), Request::FactoryHandshake);
            if (p != Parse::Garbage)
                return p;
        }
        if (m_pending.size() < 4)
            return Parse::NeedMore;
        // A data frame is 'W', two address bytes, a length byte, the data, a checksum and a final
        // acknowledge byte, so a 16-byte payload makes 22 bytes.
        const int total = u8(m_pending, 3) + 6;
        if (m_pending.size() < total)
            return Parse::NeedMore;
        kind = Request::Write;
        length = total;
        return Parse::Complete;
    }
    default:
        return Parse::Garbage;
    }
}

QByteArray SimulatedRadio::feed(const QByteArray &bytes) {
    QByteArray out;
    for (char c : bytes) {
        if (m_vanished)
            break;
        // The echo is added before parsing, so it comes ahead of the answer to the request this
        // byte completes.
        out.append(c); // the cable returns every byte as it passes
        m_pending.append(c);
        for (;;) {
            Request kind{};
            int length = 0;
            const Parse p = parse(kind, length);
            if (p == Parse::NeedMore)
                break;
            if (p == Parse::Garbage) {
                // Skip one byte and look for a request starting further on.
                m_pending.remove(0, 1);
                continue;
            }
            const QByteArray request = m_pending.left(length);
            m_pending.remove(0, length);
            Exchange ex;
            // The number is taken before answer runs, and answer reads it as the exchange the
            // faults aim at.
            ex.index = ++m_exchangeCount;
            ex.kind = kind;
            ex.request = request;
            ex.answer = answer(kind, request, ex.faulted);
            // Nobody may be collecting the record (tests, fuzzing): keep only a recent window.
            if (m_exchanges.size() >= 4096)
                m_exchanges.remove(0, 2048);
            m_exchanges.append(ex);
            // After a vanish the answer is dropped and the outer loop stops, so the remaining
            // bytes get no echo.
            if (m_vanished)
                break;
            out.append(ex.answer);
        }
    }
    return out;
}

QByteArray SimulatedRadio::answer(Request kind, const QByteArray &request, bool &faulted) {
    using Kind = FaultPlan::Kind;
    const int n = m_exchangeCount;
    // Vanish is checked before anything else, so it hits any kind of request.
    if (m_faults.hits(Kind::Vanish, n)) {
        m_vanished = true;
        faulted = true;
        return {};
    }

    QByteArray reply;
    bool isDataFrame = false;
    switch (kind) {
    case Request::Handshake:
    case Request::FactoryHandshake:
        m_programming = true;
        // A new session forgets the last written address, so its first frame counts as a new unit
        // even at the same address. Programming mode is entered even when the acknowledgement is
        // then withheld.
        m_lastWriteAddress = -1;
        if (m_faults.hits(Kind::NoHandshake, n)) {
            faulted = true;
            return {};
        }
        reply = QByteArrayLiteral("KV\x06");
        break;
    case Request::Ident:
        // Outside programming mode the radio stays silent and no answer-stage fault is applied.
        if (!m_programming)
            return {};
        reply = identReply();
        break;
    case Request::Read: {
        if (!m_programming)
            return {};
        const int address = u8(request, 1) << 8 | u8(request, 2);
        const int len = u8(request, 3);
        if (address + len > MemoryImage::Size)
            return {}; // nothing there to answer with
        reply = Frame::DataFrame(address, len == 0 ? QByteArray() : m_memory.bytes(address, len));
        isDataFrame = true;
        break;
    }
    case Request::Write: {
        if (!m_programming)
            return {};
        const int address = u8(request, 1) << 8 | u8(request, 2);
        const int len = u8(request, 3);
        const QByteArray data = request.mid(4, len);
        if (address + len > MemoryImage::Size)
            return {};
        if (u8(request, request.size() - 1) != Frame::Ack ||
            u8(request, request.size() - 2) != Frame::Checksum(address, data)) {
            // A frame that fails the check is refused and not stored. This does not count as a
            // fault, though the answer-stage faults below still apply to the refusal.
            reply = QByteArray(1, char(Frame::Resend));
            break;
        }
        // A refused frame returns before the write count, so it takes no unit number.
        if (m_faults.hits(Kind::Resend, n)) {
            faulted = true;
            return QByteArray(1, char(Frame::Resend));
        }
        // A frame sent again for the same unit (a lost acknowledgement) keeps its number.
        if (address != m_lastWriteAddress)
            ++m_writeCount;
        m_lastWriteAddress = address;
        const int written = m_writeCount;
        // The acknowledgement goes out either way: these faults are the radio whose memory
        // does not hold what it confirmed.
        if (m_faults.hits(Kind::StoreNone, written)) {
            faulted = true;
        } else if (m_faults.hits(Kind::StoreCorrupt, written) && !data.isEmpty()) {
            faulted = true;
            QByteArray altered = data;
            // Only the lowest bit of the first byte flips; with empty data the frame falls through
            // to a normal store instead.
            altered[0] = char(u8(altered, 0) ^ 0x01);
            m_memory.setBytes(address, altered);
        } else {
            m_memory.setBytes(address, data);
        }
        reply = QByteArray(1, char(Frame::Ack));
        break;
    }
    case Request::End:
        if (!m_programming)
            return {};
        m_programming = false;
        ++m_endCount;
        if (m_faults.hits(Kind::SilentEnd, n)) {
            faulted = true;
            return {};
        }
        reply = QByteArray(1, char(Frame::Ack));
        break;
    }

    // The answer-stage faults apply in this order, each to the result of the ones before.
    // NoneAnswer silences the reply, then the checksum, Short and Extra faults alter it, and Late
    // holds back the altered reply.
    if (m_faults.hits(Kind::NoneAnswer, n)) {
        faulted = true;
        return {};
    }
    if (isDataFrame && m_faults.hits(Kind::BadChecksum, n)) {
        faulted = true;
        reply[reply.size() - 2] = char(u8(reply, reply.size() - 2) ^ 0x5A);
    }
    if (m_faults.hits(Kind::Short, n)) {
        faulted = true;
        reply.chop(1);
    }
    if (m_faults.hits(Kind::Extra, n)) {
        faulted = true;
        reply.append('\0');
    }
    if (m_faults.hits(Kind::Late, n)) {
        faulted = true;
        // The reply goes into m_late for takeLateBytes to collect, and the exchange itself records
        // an empty answer.
        m_late.append(reply);
        return {};
    }
    return reply;
}

QByteArray SimulatedRadio::takeLateBytes() {
    QByteArray out;
    out.swap(m_late);
    return out;
}

QList<SimulatedRadio::Exchange> SimulatedRadio::takeExchanges() {
    QList<Exchange> out;
    out.swap(m_exchanges);
    return out;
}
