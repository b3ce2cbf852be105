#pragma once

#include "DealerBlock.h"
#include "PortInterface.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace SetO {

enum class DealerMessage {
    CannotOpenPort,
    CommunicationError,
    ModelTypeError,
    ReadComplete,
    WriteComplete
};

// What the engine asks of the window. Every call may run a nested event loop (a message box
// or the band question); the engine has settled its own state before it calls.
class DealerUser {
public:
    virtual ~DealerUser() = default;
    virtual void showMessage(DealerMessage message) = 0;
    // ShowByData after a completed read.
    virtual void showData(const DealerInfo &info) = 0;
    // GetDataByShow before a write is encoded; info.BandCode holds the radio's own band.
    virtual void collectData(DealerInfo &info) = 0;
};

// The dealer tool's transfer engine: the factory handshake and the dealer block only, no
// retries, one 500 ms reply time-out. It does no I/O of its own: the port carries out its
// requests and hands back received bytes, timer ticks and port failures.
class ModComm : public PortListener {
public:
    enum Mode : std::int16_t { None = 0, Read = 1, Write = 2 };
    // The states of a read and of a write, by the numbers readState() and writeState() give.
    enum State : std::int16_t {
        Idle = 0,
        HandshakeSent = 1,
        HeadRequested = 3,       // read: block 0x3D00 requested, its model to be checked
        BlockTransfer = 4,       // read: the later blocks; write: 0x3D40 requested
        WritingBlocks = 5,       // write: the merged blocks going out
        WriteHeadRequested = 41, // write: block 0x3D00 requested to merge into
        EndSent = 69,
        ModelErrorEndSent = 70, // "END" after a wrong model, which then fails the transfer
    };
    // The request a transfer that ran out of time left unanswered, for the message that
    // says which; Step::None when the last transfer ended otherwise.
    struct Unanswered {
        enum class Step { None, Handshake, Identification, PasswordBlock, Block, BlockAck };
        Step step = Step::None;
        int address = 0; // Block and BlockAck: the block, and its place among the
        int place = 0;   // transfer's blocks (from 1) of
        int count = 0;   // this many
    };
    static constexpr int ReplyTimeoutMs = 500;
    static constexpr int AccumulatorSize = 101;
    static constexpr int IdleAddress = 0x3CF0;

    ModComm(PortInterface &port, DealerUser &user);

    // Command1 and Command2: a command during a running transfer starts over.
    void StartRead(const QString &portName);
    void StartWrite(const QString &portName);
    // Closing the window: the port is closed and any transfer dropped without a message.
    void Shutdown();

    void bytesReceived(const QByteArray &bytes) override;
    void timerTick() override;
    void portFailed(const QString &reason) override;

    DealerInfo &info() { return m_info; }
    const DealerInfo &info() const { return m_info; }
    DealerBlock &block() { return m_block; }
    const DealerBlock &block() const { return m_block; }

    std::int16_t transferMode() const { return m_mode; }
    std::int16_t readState() const { return m_readState; }
    std::int16_t writeState() const { return m_writeState; }
    std::int16_t savedState() const { return m_savedState; }
    int currentAddress() const { return m_address; }
    int echoLength() const { return m_echoLength; }
    int accumulatedCount() const { return m_count; }
    const Unanswered &unanswered() const { return m_unanswered; }

private:
    enum class Action;
    struct Transition;

    void start(Mode mode, const QString &portName);
    bool PreparePort(const QString &portName);
    void send(const QByteArray &frame, int threshold);
    void SendHandshake();
    void SendReadRequest(int address);
    void SendEnd();
    void ReadNextBlock();
    void WriteNextBlock();
    void advance();
    void run(Action action);
    void storeDataFrame(const QByteArray &rx);
    bool modelIsExpected() const;
    void finish(DealerMessage message);
    void fail(DealerMessage message);
    void reset();
    std::int16_t &state();
    Unanswered describeUnanswered();

    PortInterface &m_port;
    DealerUser &m_user;

    DealerInfo m_info;
    DealerBlock m_block{};

    std::int16_t m_mode = None;
    std::int16_t m_readState = 0;
    std::int16_t m_writeState = 0;
    std::int16_t m_savedState = 0;
    std::int16_t m_noState = 0; // what state() gives between transfers
    int m_address = IdleAddress;
    int m_echoLength = 0;
    std::array<std::uint8_t, AccumulatorSize> m_accumulator{};
    int m_count = 0;

    // The request last sent, so that a resend request repeats exactly that frame.
    QByteArray m_lastFrame;
    int m_lastThreshold = 1;
    bool m_requestOutstanding = false;
    bool m_handshakeOutstanding = false;
    Unanswered m_unanswered;

    // Bumped whenever a transfer starts or ends, so that code resuming after a user call
    // can tell that the transfer it belonged to is gone.
    unsigned m_generation = 0;
};

} // namespace SetO
