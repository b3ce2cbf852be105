// The programming application's transfer engine (read, write, dealer-information read) fed
// arbitrary events: replies of every shape (right, wrong, short, long, without echo, with a
// stray byte in front), raw bytes, timer ticks, port failures, cancels and commands at any
// moment, and a user who answers the questions at random, at once or some events later,
// and whose dialogs let the line's events through as a modal dialog's event loop would.
// Whatever happens:
//  - every started transfer ends exactly once, and then the engine is idle, the port
//    closed and the reply timer stopped;
//  - a running transfer always has its reply timer armed or waits for an answer (else it
//    would wait forever);
//  - commands during a transfer are refused and change nothing;
//  - progress stays within 0..100 and never goes backwards except to the 0 of a restart;
//  - a failed transfer leaves the program's data as they were; a successful read leaves
//    them unmodified and untitled.
#include "DocumentFile.h"
#include "FuzzInput.h"

#include "ChannelCodec.h"
#include "DealerLayout.h"
#include "FakePort.h"
#include "Frame.h"
#include "MemoryImage.h"
#include "ProgramData.h"
#include "SettingsCodec.h"
#include "TransferEngine.h"
#include "TransferPlan.h"
#include "TransferUser.h"

#include <cstring>

namespace {

using Engine = TransferEngine;

// TALVORA_FUZZ_TRACE=1 shows what an input does, for reading the corpus and findings.
bool tracing() {
    static const bool trace = qEnvironmentVariableIsSet("TALVORA_FUZZ_TRACE");
    return trace;
}

// The test's fake port, opened and written as the input says; what the engine asks of it
// is checked.
class FuzzPort : public FakePort {
public:
    explicit FuzzPort(FuzzInput &in) : m_in(in) {}
    QByteArray lastWritten;

    bool open() override {
        opened = m_in.byte() >= 8; // now and then the port cannot be opened
        return opened;
    }
    bool write(const QByteArray &bytes) override {
        FUZZ_REQUIRE(opened);
        if (m_in.byte() == 0xFF)
            return false; // a write error
        lastWritten = bytes;
        if (tracing())
            std::fprintf(stderr, "  PC   %s\n", bytes.toHex(' ').constData());
        return true;
    }
    void setThreshold(int count) override {
        FUZZ_REQUIRE(count >= 1 && count <= 64);
        FakePort::setThreshold(count);
    }
    void startTimer(int ms) override {
        FUZZ_REQUIRE(ms == Engine::ReplyTimeoutMs);
        FakePort::startTimer(ms);
    }

    QByteArray arrive(const QByteArray &bytes) {
        if (opened && listener && tracing())
            std::fprintf(stderr, "  RX   %s\n", bytes.toHex(' ').constData());
        return FakePort::arrive(bytes);
    }
    void tick() {
        if (timerRunning && listener && tracing())
            std::fprintf(stderr, "  tick\n");
        FakePort::tick();
    }
    void fail() {
        if (opened && listener) {
            close();
            listener->portFailed(QStringLiteral("gone"));
        }
    }

private:
    FuzzInput &m_in;
};

class Harness;

class FuzzUser : public TransferUser {
public:
    explicit FuzzUser(Harness &h) : m_h(h) {}
    int endings = 0;
    int lastProgress = 0;
    bool progressShown = true;

    void showMessage(TransferMessage, const TransferReport &) override;
    void askRetry(const TransferReport &) override;
    void askPassword(const QString &current) override;
    bool progressVisible() const override { return progressShown; }
    void setProgress(int percent) override {
        FUZZ_REQUIRE(percent >= 0 && percent <= 100);
        FUZZ_REQUIRE(percent == 0 || percent > lastProgress);
        lastProgress = percent;
    }
    void transferEnded(const TransferReport &report) override;

private:
    Harness &m_h;
};

// The program's data before a transfer, to tell that a failed one changed nothing.
struct Saved {
    FileHeader header, snapshotHeader;
    ChannelTable channels, snapshotChannels;
    DealerInfo dealer;
    int band = 0;
    QString fileName;
    bool untitled = false;
};

class Harness {
public:
    explicit Harness(FuzzInput &in) : in(in), port(in), user(*this), engine(data, port, user) {
        port.listener = &engine;
        data.portName = QStringLiteral("fuzz");
    }

    FuzzInput &in;
    ProgramData data{QString()};
    FuzzPort port;
    FuzzUser user;
    Engine engine;
    int expectedEndings = 0;
    int nesting = 0;
    Saved saved;
    Engine::Mode runningMode = Engine::Mode::None;
    // Per unit of the running transfer: taken by the engine (a read's data frame stored, a
    // write's frame acknowledged), and for a read the bytes that frame carried.
    std::array<bool, MemoryImage::UnitCount> unitDone{};
    MemoryImage received;

    Saved save() const {
        return {data.header, data.snapshotHeader, data.channels, data.snapshotChannels,
                data.dealer, data.bandCode,       data.fileName, data.untitled};
    }

    // The reply a radio would send now, in one of its good or broken shapes.
    QByteArray reply() {
        const std::uint8_t choice = in.byte();
        QByteArray r;
        int kind = choice % 8;
        if (choice < 160) { // mostly what the current state waits for
            switch (engine.state()) {
            case Engine::State::HandshakeSent:
                kind = 0;
                break;
            case Engine::State::IdentRequested:
                kind = 1;
                break;
            case Engine::State::PasswordRequested:
                kind = 2;
                break;
            case Engine::State::BlockTransfer:
                kind = engine.mode() == Engine::Mode::Write ? (choice % 16 == 0 ? 5 : 4) : 3;
                break;
            default:
                kind = 4;
            }
        }
        switch (kind) {
        case 0:
            r = QByteArrayLiteral("KV\x06");
            break;
        case 1: {
            const std::uint8_t v = in.byte();
            const QByteArray model = v < 240 ? QByteArray("MZ-402T") : in.bytes(7);
            const QByteArray version = v % 16 != 1 ? QByteArray("V100") : in.bytes(4);
            const int band = v % 8 == 7 ? in.byte() : data.bandCode;
            r = Frame::IdentReply(model, static_cast<std::uint8_t>(band), version);
            break;
        }
        case 2: {
            QByteArray block(16, '\0');
            const std::uint8_t v = in.byte();
            if (v % 4 == 1)
                block.replace(12, 4, data.enteredPassword.toLatin1().leftJustified(4, '\0', true));
            else if (v % 4 == 2)
                block.replace(12, 4, in.bytes(4).leftJustified(4, '\0', true));
            else if (v % 4 == 3)
                block.fill('\xFF');
            r = Frame::DataFrame(0x3D40, block);
            break;
        }
        case 3: {
            const std::uint8_t v = in.byte();
            const int address = v < 224 ? engine.currentAddress() : in.range(0, 0xFFFF);
            r = Frame::DataFrame(address, in.bytes(16).leftJustified(16, '\0'));
            break;
        }
        case 4:
            r = QByteArray(1, char(Frame::Ack));
            break;
        case 5:
            r = QByteArray(1, char(Frame::Resend));
            break;
        case 6:
            r = in.bytes(in.byte() % 32);
            break;
        default:
            r = QByteArray(1, char(in.byte()));
        }
        // Broken shapes.
        const std::uint8_t damage = in.byte();
        switch (damage % 16) {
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
            return r; // no echo
        case 5:
            return char(in.byte()) + port.lastWritten + r; // a stray byte in front
        default:
            break;
        }
        return port.lastWritten + r;
    }

    // One event as it reaches the engine from the event loop, or from a modal dialog's loop
    // while a dialog is open (no command comes from the user then).
    void event() {
        if (nesting == 0 && engine.question() != Engine::Question::None && in.byte() % 4 == 0) {
            answer();
            return;
        }
        switch (in.byte() % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
            deliver(reply());
            break;
        case 4:
            deliver(in.bytes(1 + in.byte() % 8));
            break;
        case 5:
        case 6:
            port.tick();
            break;
        case 7:
            port.fail();
            break;
        case 8:
            engine.Cancel();
            break;
        default:
            if (nesting == 0)
                command();
        }
        if (nesting == 0)
            checkRunning();
    }

    // Bytes arriving, noting which unit the engine took with them: in the block transfer
    // only a data frame (read) or an acknowledgement (write) moves the engine on from its
    // unit. What counts is the buffer the engine was handed, which may have filled up from
    // several pieces.
    void deliver(const QByteArray &bytes) {
        const Engine::State state = engine.state();
        const Engine::Mode mode = engine.mode();
        const int address = engine.currentAddress();
        const bool transferring =
            state == Engine::State::BlockTransfer && address >= 0 && address < MemoryImage::Size;
        const QByteArray rx = port.arrive(bytes);
        const bool moved =
            engine.state() != state || engine.currentAddress() != address || engine.mode() != mode;
        if (!transferring || !moved || engine.mode() == Engine::Mode::None || rx.isEmpty())
            return;
        if (mode == Engine::Mode::Write && rx.size() == 23 && rx.endsWith(char(Frame::Ack))) {
            unitDone[address / 16] = true;
        } else if (mode != Engine::Mode::Write && Frame::IsDataFrame(rx, 4, address)) {
            unitDone[address / 16] = true;
            received.setBytes(address, Frame::DataOf(rx, 4));
        }
    }

    // The user's answer to the question the engine waits on.
    void answer() {
        if (engine.question() == Engine::Question::Retry) {
            const bool retry = in.flag();
            if (tracing())
                std::fprintf(stderr, "  Retry dialog: %s\n", retry ? "Retry" : "Cancel");
            FUZZ_REQUIRE(engine.answerRetry(retry));
        } else if (engine.question() == Engine::Question::Password) {
            std::optional<QString> password;
            switch (in.byte() % 4) {
            case 0:
                break;
            case 1:
                password = data.enteredPassword;
                break;
            default:
                password = QString::fromLatin1(in.bytes(in.byte() % 6));
            }
            FUZZ_REQUIRE(engine.answerPassword(password));
        }
    }

    // While a transfer runs nothing may leave it waiting without its timer, unless it waits
    // for an answer.
    void checkRunning() {
        if (engine.isActive() && engine.question() == Engine::Question::None) {
            FUZZ_REQUIRE(port.timerRunning);
            FUZZ_REQUIRE(port.opened);
        }
        FUZZ_REQUIRE(engine.currentAddress() >= -16 && engine.currentAddress() <= 0x4000);
    }

    void command() {
        const Engine::State state = engine.state();
        const Engine::Mode mode = engine.mode();
        const int address = engine.currentAddress();
        const bool busy = engine.isActive() || nesting > 0;
        const int endings = user.endings;
        bool accepted = false;
        switch (in.byte() % 4) {
        case 0:
            accepted = startRead();
            break;
        case 1:
            accepted = startWrite();
            break;
        case 2:
            accepted = startDealerRead();
            break;
        default:
            accepted = engine.StartRead() || engine.StartWrite() || engine.EncodeForWrite();
        }
        if (busy) {
            FUZZ_REQUIRE(!accepted);
            FUZZ_REQUIRE(engine.state() == state && engine.mode() == mode);
            FUZZ_REQUIRE(engine.currentAddress() == address);
            FUZZ_REQUIRE(user.endings == endings);
        }
    }

    void beginRun(Engine::Mode mode) {
        saved = save();
        unitDone.fill(false);
        received.clear();
        runningMode = mode;
        user.lastProgress = 0;
        user.progressShown = in.byte() % 8 != 0;
    }
    // Around a start command: a transfer that runs, or that ended already inside the
    // command, is one that has to be ended exactly once.
    int beforeStart() {
        ++expectedEndings;
        return user.endings;
    }
    bool started(int endingsBefore) {
        if (engine.isActive() || user.endings > endingsBefore)
            return true;
        --expectedEndings;
        return false;
    }

    bool startRead() {
        if (!engine.PrepareRead())
            return false;
        if (in.byte() % 16 == 0) { // the confirmation answered with Cancel
            engine.Cancel();
            return false;
        }
        beginRun(Engine::Mode::Read);
        const int before = beforeStart();
        engine.StartRead();
        return started(before);
    }
    bool startWrite() {
        if (!engine.PrepareWrite())
            return false;
        if (in.byte() % 16 == 0) {
            engine.Cancel();
            return false;
        }
        if (!engine.EncodeForWrite())
            return false;
        beginRun(Engine::Mode::Write);
        // A write fills the DCS work fields: compare against that.
        MemoryImage scratch;
        TransferPlan plan;
        EncodeChannels(saved.channels, scratch, plan);
        const int before = beforeStart();
        engine.StartWrite();
        return started(before);
    }
    bool startDealerRead() {
        if (engine.isActive() || nesting > 0)
            return engine.StartDealerRead();
        beginRun(Engine::Mode::DealerRead);
        const int before = beforeStart();
        engine.StartDealerRead();
        return started(before);
    }

    void ended(int mode, bool success) {
        FUZZ_REQUIRE(user.endings <= expectedEndings);
        FUZZ_REQUIRE(mode == static_cast<int>(runningMode));
        FUZZ_REQUIRE(!engine.isActive() && engine.mode() == Engine::Mode::None);
        FUZZ_REQUIRE(!port.opened && !port.timerRunning);
        if (!success) {
            FUZZ_REQUIRE(data.header == saved.header && data.channels == saved.channels);
            FUZZ_REQUIRE(data.snapshotHeader == saved.snapshotHeader);
            FUZZ_REQUIRE(data.snapshotChannels == saved.snapshotChannels);
            FUZZ_REQUIRE(data.dealer == saved.dealer && data.bandCode == saved.band);
            FUZZ_REQUIRE(data.fileName == saved.fileName && data.untitled == saved.untitled);
        } else if (mode == static_cast<int>(Engine::Mode::Read)) {
            FUZZ_REQUIRE(data.untitled && data.fileName == QLatin1String("new.dat"));
            FUZZ_REQUIRE(!data.IsModified());
        } else if (mode == static_cast<int>(Engine::Mode::DealerRead)) {
            FUZZ_REQUIRE(data.dealer == DecodeDealerBlock(data.image));
        }
        // Success means every planned unit went across: a read holds exactly the bytes the
        // radio sent for each, a write had each acknowledged.
        if (success) {
            for (int u = 0; u < TransferPlan::UnitCount; ++u) {
                if (data.plan.mark(u) == TransferPlan::None)
                    continue;
                FUZZ_REQUIRE(unitDone[u]);
                if (mode != static_cast<int>(Engine::Mode::Write))
                    FUZZ_REQUIRE(data.image.bytes(u * 16, 16) == received.bytes(u * 16, 16));
            }
        }
        runningMode = Engine::Mode::None;
    }

    // A dialog: the user may take a while, and events keep coming meanwhile.
    void dialog() {
        if (nesting >= 2)
            return;
        ++nesting;
        const int events = in.byte() % 4 == 0 ? 1 + in.byte() % 3 : 0;
        for (int k = 0; k < events; ++k)
            event();
        --nesting;
    }
};

void FuzzUser::showMessage(TransferMessage, const TransferReport &) {
    m_h.dialog();
}
// A question is answered at once (after what happens while the dialog is up) or left
// waiting for a later event.
void FuzzUser::askRetry(const TransferReport &) {
    m_h.dialog();
    if (m_h.in.flag())
        m_h.answer();
}
void FuzzUser::askPassword(const QString &) {
    m_h.dialog();
    if (m_h.in.flag())
        m_h.answer();
}
void FuzzUser::transferEnded(const TransferReport &report) {
    const int mode = int(report.mode);
    const bool success = report.succeeded();
    ++endings;
    if (tracing())
        std::fprintf(stderr, "transfer ended: mode %d, %s, state %d\n", mode,
                     success ? "success" : "failure", static_cast<int>(m_h.engine.state()));
    m_h.ended(mode, success);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzInput in(data, size);
    Harness h(in);

    // The data a write would send: the defaults plus channels shaped by the input (some may
    // not fit the radio, which the write must refuse before sending anything).
    DocumentFile::ResetToNew(h.data);
    const int extra = in.byte() % 6;
    for (int k = 0; k < extra; ++k) {
        FreData &r = h.data.channels[in.range(0, ChannelCount - 1)];
        const std::uint8_t v = in.byte();
        r.Used = v % 8 == 7 ? std::int16_t(in.byte()) : 1;
        r.RxFreq = 400.0 + in.byte() * 0.35;
        r.Power = v % 16 == 15 ? std::int16_t(in.byte() * 3) : 1;
    }
    h.data.enteredPassword = in.byte() % 4 == 0 ? QStringLiteral("12") : QString();
    h.data.TakeSnapshot();

    int steps = 0;
    while (!in.empty() && ++steps < 4000)
        h.event();

    // The input is used up: from here the radio is silent and the user answers Cancel, so
    // every transfer must come to its end through its time-outs.
    for (int ticks = 0; h.engine.isActive() && ticks < 20000; ++ticks) {
        if (h.engine.question() == Engine::Question::Retry) {
            FUZZ_REQUIRE(h.engine.answerRetry(false));
            continue;
        }
        if (h.engine.question() == Engine::Question::Password) {
            FUZZ_REQUIRE(h.engine.answerPassword(std::nullopt));
            continue;
        }
        FUZZ_REQUIRE(h.port.timerRunning);
        h.port.tick();
    }
    FUZZ_REQUIRE(!h.engine.isActive());
    FUZZ_REQUIRE(h.user.endings == h.expectedEndings);
    FUZZ_REQUIRE(!h.port.opened || h.engine.mode() != Engine::Mode::None);
    return 0;
}
