// The dealer tool's transfer engine (factory handshake, dealer block read and write) fed
// arbitrary events: replies of every shape, raw bytes in any split, more bytes than its
// accumulator holds, ticks, port failures, new commands in the middle of a transfer, and a
// user whose dialogs let events through. Whatever happens:
//  - a running transfer has its port open and its reply timer armed;
//  - every transfer that ends shows one final message and leaves the port closed and the
//    timer stopped;
//  - a write sends well-formed frames for the tool's own blocks only (0x3D00, 0x3D40,
//    0x3D60..0x3D90), and in the two merged blocks changes only the bytes it owns;
//  - a completed read shows exactly the block it decoded.
#include "FuzzInput.h"

#include "DealerBlock.h"
#include "FakePort.h"
#include "Frame.h"
#include "ModComm.h"

#include <algorithm>

namespace {

using SetO::DealerMessage;
using SetO::ModComm;

class Harness;

// The test's fake port, opened and written as the input says; what the engine asks of it
// is checked.
class FuzzPort : public FakePort {
public:
    explicit FuzzPort(Harness &h) : m_h(h) {}
    QByteArray lastWritten;

    bool open() override;
    bool write(const QByteArray &bytes) override;
    void setThreshold(int count) override {
        FUZZ_REQUIRE(count >= 1 && count <= 64);
        FakePort::setThreshold(count);
    }
    void startTimer(int ms) override {
        FUZZ_REQUIRE(ms == ModComm::ReplyTimeoutMs);
        FakePort::startTimer(ms);
    }

private:
    Harness &m_h;
};

class FuzzUser : public SetO::DealerUser {
public:
    explicit FuzzUser(Harness &h) : m_h(h) {}
    void showMessage(DealerMessage message) override;
    void showData(const DealerInfo &info) override;
    void collectData(DealerInfo &info) override;

private:
    Harness &m_h;
};

class Harness {
public:
    explicit Harness(FuzzInput &in) : in(in), port(*this), user(*this), engine(port, user) {
        port.listener = &engine;
    }

    FuzzInput &in;
    FuzzPort port;
    FuzzUser user;
    ModComm engine;
    int nesting = 0;
    bool showDataSeen = false;
    // The two blocks a write reads before it sends them back merged.
    QByteArray mergeSource[2];
    int messages = 0;

    QByteArray reply() {
        const std::uint8_t choice = in.byte();
        QByteArray r;
        const QByteArray &last = port.lastWritten;
        int kind = choice % 6;
        if (choice < 160) {
            if (last.startsWith("WORKSET"))
                kind = 0;
            else if (last.startsWith('R'))
                kind = 1;
            else
                kind = choice % 32 == 0 ? 3 : 2;
        }
        switch (kind) {
        case 0:
            r = QByteArrayLiteral("KV\x06");
            break;
        case 1: {
            int address =
                last.size() >= 3 ? (std::uint8_t(last[1]) << 8 | std::uint8_t(last[2])) : 0x3D00;
            const std::uint8_t v = in.byte();
            if (v >= 224)
                address = in.range(0, 0xFFFF);
            QByteArray data = in.bytes(16).leftJustified(16, '\0');
            if (address == 0x3D00 && v % 8 != 1)
                data.replace(0, 7, QByteArray("MZ-402T")); // mostly the expected model
            if (v % 16 == 5)
                data = in.bytes(in.byte() % 64); // any length byte
            r = Frame::DataFrame(address, data);
            break;
        }
        case 2:
            r = QByteArray(1, char(Frame::Ack));
            break;
        case 3:
            r = QByteArray(1, char(Frame::Resend));
            break;
        case 4:
            r = in.bytes(in.byte() % 128); // up to more than the accumulator holds
            break;
        default:
            r = QByteArray(1, char(in.byte()));
        }
        switch (in.byte() % 16) {
        case 1:
            r.chop(1);
            break;
        case 2:
            r.append(char(in.byte()));
            break;
        case 3:
            if (r.size() >= 2)
                r[r.size() - 2] = char(r[r.size() - 2] ^ 0x5A);
            break;
        case 4:
            return r;
        default:
            break;
        }
        return last + r;
    }

    void deliver() {
        QByteArray bytes = reply();
        // The handshake acknowledgement may come in pieces (its threshold is 1).
        if (in.byte() % 4 == 0 && bytes.size() > 1) {
            const int cut = 1 + in.byte() % (bytes.size() - 1);
            port.arrive(bytes.left(cut));
            port.arrive(bytes.mid(cut));
        } else {
            port.arrive(bytes);
        }
    }

    void event() {
        switch (in.byte() % 9) {
        case 0:
        case 1:
        case 2:
        case 3:
            deliver();
            break;
        case 4:
            port.arrive(in.bytes(1 + in.byte() % 8));
            break;
        case 5:
            if (port.timerRunning) {
                port.timerRunning = false;
                engine.timerTick();
            }
            break;
        case 6:
            if (port.opened) {
                port.close();
                engine.portFailed(QStringLiteral("gone"));
            }
            break;
        case 7:
            command();
            break;
        default:
            if (in.byte() % 8 == 0)
                engine.Shutdown();
        }
        if (nesting == 0)
            check();
    }

    void check() {
        if (engine.transferMode() != ModComm::None) {
            FUZZ_REQUIRE(port.opened);
            FUZZ_REQUIRE(port.timerRunning);
        }
        FUZZ_REQUIRE(engine.accumulatedCount() >= 0 &&
                     engine.accumulatedCount() <= ModComm::AccumulatorSize);
    }

    void command() {
        const QString name = in.byte() % 16 == 0 ? QString() : QStringLiteral("fuzz");
        mergeSource[0].clear();
        mergeSource[1].clear();
        if (in.flag())
            engine.StartRead(name);
        else
            engine.StartWrite(name);
    }

    void dialog() {
        if (nesting >= 2)
            return;
        ++nesting;
        const int events = in.byte() % 4 == 0 ? 1 + in.byte() % 3 : 0;
        for (int k = 0; k < events; ++k)
            event();
        --nesting;
    }

    // A data frame the engine sends: only the tool's own blocks, well formed, and the two
    // merged blocks changed only where the tool owns the bytes.
    void checkWrite(const QByteArray &frame) {
        if (!frame.startsWith('W') || frame == Frame::FactoryHandshake())
            return;
        FUZZ_REQUIRE(frame.size() == 22);
        const int address = std::uint8_t(frame[1]) << 8 | std::uint8_t(frame[2]);
        FUZZ_REQUIRE(Frame::IsDataFrame(frame, 0, address));
        static const int allowed[] = {0x3D00, 0x3D40, 0x3D60, 0x3D70, 0x3D80, 0x3D90};
        FUZZ_REQUIRE(std::find(std::begin(allowed), std::end(allowed), address) !=
                     std::end(allowed));
        const QByteArray data = frame.mid(4, 16);
        const auto &block = engine.block();
        for (int k = 0; k < 16; ++k)
            FUZZ_REQUIRE(std::uint8_t(data[k]) == block[address - 0x3D00 + k]);
        if (address == 0x3D00 || address == 0x3D40) {
            const QByteArray &source = mergeSource[address == 0x3D00 ? 0 : 1];
            if (source.size() == 16) {
                for (int k = 0; k < 16; ++k) {
                    const int offset = address - 0x3D00 + k;
                    std::uint8_t mask = 0xFF;
                    if (offset == DealerField::Band ||
                        (offset >= DealerField::Password && offset < 0x50))
                        mask = 0x00;
                    else if (offset == DealerField::Flags)
                        mask = std::uint8_t(~0x02);
                    FUZZ_REQUIRE((std::uint8_t(data[k]) & mask) ==
                                 (std::uint8_t(source[k]) & mask));
                }
            }
        }
    }
};

bool FuzzPort::open() {
    opened = m_h.in.byte() >= 8;
    return opened;
}

bool FuzzPort::write(const QByteArray &bytes) {
    FUZZ_REQUIRE(opened);
    m_h.checkWrite(bytes);
    if (m_h.in.byte() == 0xFF)
        return false;
    lastWritten = bytes;
    return true;
}

void FuzzUser::showMessage(DealerMessage message) {
    ++m_h.messages;
    // TALVORA_FUZZ_TRACE=1 shows what an input does, for reading the corpus.
    static const bool trace = qEnvironmentVariableIsSet("TALVORA_FUZZ_TRACE");
    if (trace)
        std::fprintf(stderr, "message %d\n", static_cast<int>(message));
    if (message != DealerMessage::CannotOpenPort) {
        FUZZ_REQUIRE(m_h.engine.transferMode() == ModComm::None);
        FUZZ_REQUIRE(!m_h.port.opened && !m_h.port.timerRunning);
        FUZZ_REQUIRE(m_h.engine.currentAddress() == ModComm::IdleAddress);
    }
    if (message == DealerMessage::ReadComplete)
        FUZZ_REQUIRE(m_h.showDataSeen);
    m_h.showDataSeen = false;
    m_h.dialog();
}

void FuzzUser::showData(const DealerInfo &info) {
    FUZZ_REQUIRE(info == SetO::DecodeDealerBlock(m_h.engine.block()));
    m_h.showDataSeen = true; // the window fills its boxes: no dialog here
}

void FuzzUser::collectData(DealerInfo &info) {
    // The block as read, before the tool's own fields are encoded into it.
    const auto &block = m_h.engine.block();
    m_h.mergeSource[0] = QByteArray(reinterpret_cast<const char *>(block.data()), 16);
    m_h.mergeSource[1] = QByteArray(reinterpret_cast<const char *>(block.data()) + 0x40, 16);
    m_h.dialog();
    FuzzInput &in = m_h.in;
    const std::uint8_t v = in.byte();
    if (v & 1)
        info.BandCode = static_cast<std::int16_t>(in.byte() % 8 == 0 ? in.byte() : in.byte() % 6);
    if (v & 2)
        info.BandSet = static_cast<std::int16_t>(in.byte() % 2); // a check box
    if (v & 4)
        info.ProgramPassword = QString::fromLatin1(in.bytes(in.byte() % 8));
    if (v & 8)
        info.DealerCode = QString::fromUtf8(in.bytes(in.byte() % 24));
    if (v & 16)
        info.Seller = QString::fromLatin1(in.bytes(in.byte() % 24));
    if (v & 32)
        info.SerialNumber = QString::fromLatin1(in.bytes(in.byte() % 24)); // never written
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzInput in(data, size);
    Harness h(in);
    int steps = 0;
    while (!in.empty() && ++steps < 4000)
        h.event();
    // No more input: the radio is silent; the time-out must end whatever runs.
    if (h.engine.transferMode() != ModComm::None) {
        FUZZ_REQUIRE(h.port.timerRunning);
        h.port.timerRunning = false;
        h.engine.timerTick();
    }
    FUZZ_REQUIRE(h.engine.transferMode() == ModComm::None);
    FUZZ_REQUIRE(!h.port.opened && !h.port.timerRunning);
    return 0;
}
