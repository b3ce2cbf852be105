#include "ModComm.h"

#include "Frame.h"

#include <algorithm>

namespace SetO {

namespace {
constexpr int DealerBase = ImageMap::DealerBlock;
constexpr int FirstBlock = DealerBase;
constexpr int LastReadBlock = DealerBase + 0xF0;
constexpr int LastWriteBlock = DealerBase + DealerField::Seller;
constexpr int HeadBlock = DealerBase + DealerField::Model; // model, versions, band, flags
constexpr int PasswordBlock = ImageMap::PasswordBlock;     // manufacture and user code, password

constexpr int HandshakeThreshold = 1;
constexpr int ReadThreshold = 4 + Frame::BlockLength + 6;
constexpr int WriteThreshold = Frame::BlockLength + 6 + 1;
constexpr int EndThreshold = 4;

// The block a write sends after `address`: the blocks between hold fields the tool never
// writes. Past LastWriteBlock the write is done.
int nextWriteBlock(int address) {
    address += 16;
    if (address == DealerBase + 0x10)
        return PasswordBlock;
    if (address == DealerBase + DealerField::MaintainDate)
        return DealerBase + DealerField::Dealer;
    return address;
}

std::uint8_t byteAt(const QByteArray &b, qsizetype i) {
    return static_cast<std::uint8_t>(b.at(i));
}

// A data frame as the tool accepts it: 'W', at least a full block, the exact length its
// length byte gives, a trailing 0x06 and a correct checksum. The address is not compared
// with the request.
bool isDataFrame(const QByteArray &rx, int echo) {
    if (rx.size() < echo + 22 || byteAt(rx, echo) != 'W')
        return false;
    const int length = byteAt(rx, echo + 3);
    if (rx.size() != echo + length + 6 || byteAt(rx, rx.size() - 1) != Frame::Ack)
        return false;
    const int address = byteAt(rx, echo + 1) << 8 | byteAt(rx, echo + 2);
    return byteAt(rx, rx.size() - 2) == Frame::Checksum(address, rx.mid(echo + 4, length));
}
} // namespace

enum class ModComm::Action {
    ReadNext,        // read the block after the current address, or "END"
    RequestHead,     // write: read 0x3D00 to merge into
    RequestPassword, // write: read 0x3D40 to merge into
    CheckModelRead,
    CheckModelWrite,
    WriteNext,
    ModelError,
    ReadDone,
    WriteDone,
};

// One row per state a reply can be accepted in; next is the state entered before the
// action runs, or Decides when the action decides.
struct ModComm::Transition {
    std::int16_t mode;
    std::int16_t state;
    std::int16_t next;
    Action action;
};

namespace {
constexpr ModComm::Mode R = ModComm::Read;
constexpr ModComm::Mode W = ModComm::Write;
constexpr std::int16_t Decides = -1;
} // namespace

void ModComm::advance() {
    static constexpr Transition table[] = {
        // read
        {R, HandshakeSent, HeadRequested, Action::ReadNext},           // handshake acknowledged
        {R, HeadRequested, Decides, Action::CheckModelRead},           // block 0x3D00 received
        {R, BlockTransfer, BlockTransfer, Action::ReadNext},           // any later block received
        {R, ModelErrorEndSent, ModelErrorEndSent, Action::ModelError}, // "END" acknowledged
        {R, EndSent, EndSent, Action::ReadDone},                       // "END" acknowledged
        // write
        {W, HandshakeSent, WriteHeadRequested, Action::RequestHead},     // handshake acknowledged
        {W, WriteHeadRequested, BlockTransfer, Action::RequestPassword}, // 0x3D00 received
        {W, BlockTransfer, Decides, Action::CheckModelWrite},            // 0x3D40 received
        {W, WritingBlocks, WritingBlocks, Action::WriteNext},            // block acknowledged
        {W, ModelErrorEndSent, ModelErrorEndSent, Action::ModelError},
        {W, EndSent, EndSent, Action::WriteDone},
    };
    const auto row = std::find_if(std::begin(table), std::end(table), [this](const Transition &t) {
        return t.mode == m_mode && t.state == state();
    });
    if (row == std::end(table))
        return; // nobody waits for this reply; the time-out decides
    m_savedState = state();
    m_port.stopTimer();
    m_requestOutstanding = false;
    m_handshakeOutstanding = false;
    if (row->next != Decides)
        state() = row->next;
    run(row->action);
}

void ModComm::run(Action action) {
    switch (action) {
    case Action::ReadNext:
        ReadNextBlock();
        break;
    case Action::RequestHead:
        SendReadRequest(HeadBlock);
        break;
    case Action::RequestPassword:
        SendReadRequest(PasswordBlock);
        break;
    case Action::CheckModelRead:
        if (modelIsExpected()) {
            state() = BlockTransfer;
            ReadNextBlock();
        } else {
            state() = ModelErrorEndSent;
            SendEnd();
        }
        break;
    case Action::CheckModelWrite:
        if (modelIsExpected()) {
            state() = WritingBlocks;
            const unsigned generation = m_generation;
            m_user.collectData(m_info);
            if (generation != m_generation)
                return; // the transfer ended while the user was asked
            EncodeDealerBlock(m_info, m_block);
            WriteNextBlock();
        } else {
            state() = ModelErrorEndSent;
            SendEnd();
        }
        break;
    case Action::WriteNext:
        WriteNextBlock();
        break;
    case Action::ModelError:
        fail(DealerMessage::ModelTypeError);
        break;
    case Action::ReadDone:
        finish(DealerMessage::ReadComplete);
        break;
    case Action::WriteDone:
        finish(DealerMessage::WriteComplete);
        break;
    }
}

ModComm::ModComm(PortInterface &port, DealerUser &user) : m_port(port), m_user(user) {}

std::int16_t &ModComm::state() {
    if (m_mode == Read)
        return m_readState;
    if (m_mode == Write)
        return m_writeState;
    m_noState = Idle;
    return m_noState;
}

void ModComm::StartRead(const QString &portName) {
    start(Read, portName);
}
void ModComm::StartWrite(const QString &portName) {
    start(Write, portName);
}

void ModComm::start(Mode mode, const QString &portName) {
    ++m_generation;
    m_port.stopTimer();
    m_requestOutstanding = false;
    m_handshakeOutstanding = false;
    m_mode = mode;
    state() = Idle;
    m_savedState = Idle;
    m_unanswered = Unanswered();
    if (!PreparePort(portName)) {
        m_mode = None;
        m_user.showMessage(DealerMessage::CannotOpenPort);
        return;
    }
    m_address = IdleAddress;
    state() = HandshakeSent;
    SendHandshake();
}

bool ModComm::PreparePort(const QString &portName) {
    if (m_port.isOpen())
        m_port.close();
    if (portName.isEmpty())
        return false;
    m_port.setPortName(portName);
    m_port.setThreshold(HandshakeThreshold);
    return m_port.open();
}

void ModComm::send(const QByteArray &frame, int threshold) {
    m_lastFrame = frame;
    m_lastThreshold = threshold;
    m_echoLength = static_cast<int>(frame.size());
    m_count = 0;
    m_port.setThreshold(threshold);
    m_port.clearBuffers();
    m_requestOutstanding = true;
    m_port.startTimer(ReplyTimeoutMs);
    if (!m_port.write(frame))
        fail(DealerMessage::CommunicationError);
}

void ModComm::SendHandshake() {
    send(Frame::FactoryHandshake(), HandshakeThreshold);
    m_handshakeOutstanding = m_requestOutstanding;
}

void ModComm::SendReadRequest(int address) {
    send(Frame::ReadRequest(address), ReadThreshold);
}

void ModComm::SendEnd() {
    send(Frame::End(), EndThreshold);
}

void ModComm::ReadNextBlock() {
    m_address += 16;
    if (m_address > LastReadBlock) {
        state() = EndSent;
        SendEnd();
        return;
    }
    SendReadRequest(m_address);
}

void ModComm::WriteNextBlock() {
    m_address = nextWriteBlock(m_address);
    if (m_address > LastWriteBlock) {
        state() = EndSent;
        SendEnd();
        return;
    }
    const int offset = m_address - DealerBase;
    QByteArray data(Frame::BlockLength, '\0');
    for (int k = 0; k < Frame::BlockLength; ++k)
        data[k] = static_cast<char>(m_block[offset + k]);
    send(Frame::DataFrame(m_address, data), WriteThreshold);
}

void ModComm::bytesReceived(const QByteArray &bytes) {
    if (m_mode == None || !m_requestOutstanding)
        return; // nothing is waiting for bytes: a late reply or line noise
    bool overflow = false;
    for (const char c : bytes) {
        if (m_count < AccumulatorSize)
            m_accumulator[m_count++] = static_cast<std::uint8_t>(c);
        else
            overflow = true;
    }
    if (overflow)
        return; // more than any exchange brings: not a reply
    if (m_handshakeOutstanding && m_count >= 3 && m_accumulator[m_count - 3] == 'K' &&
        m_accumulator[m_count - 2] == 'V' && m_accumulator[m_count - 1] == Frame::Ack) {
        advance();
    } else if (Frame::IsAck(bytes, m_echoLength)) {
        advance();
    } else if (Frame::IsResendRequest(bytes, m_echoLength)) {
        send(m_lastFrame, m_lastThreshold); // the refused request again, unchanged
    } else if (isDataFrame(bytes, m_echoLength)) {
        storeDataFrame(bytes);
        advance();
    }
}

void ModComm::storeDataFrame(const QByteArray &rx) {
    const int length = byteAt(rx, m_echoLength + 3);
    const QByteArray data = rx.mid(m_echoLength + 4, length);
    const int address = byteAt(rx, m_echoLength + 1) << 8 | byteAt(rx, m_echoLength + 2);
    int offset = -1;
    if (m_mode == Write && m_savedState == HandshakeSent)
        offset = 0; // the write's first request was for 0x3D00, whatever the reply says
    else if (address >= FirstBlock && address <= LastReadBlock)
        offset = address - DealerBase;
    if (offset < 0)
        return;
    // A length byte above a block can carry more than the rest of the block holds.
    for (int k = 0; k < data.size() && offset + k < ImageMap::DealerBlockSize; ++k)
        m_block[offset + k] = byteAt(data, k);
    if (m_mode == Write && m_savedState == HandshakeSent)
        m_info.BandCode = m_block[DealerField::Band];
}

bool ModComm::modelIsExpected() const {
    return ModelTextOf(m_block) == QLatin1String(ExpectedModel);
}

// Ends whatever runs: the port closed, nothing outstanding, the engine idle. Code resuming
// after a user call sees the generation changed.
void ModComm::reset() {
    ++m_generation;
    m_port.stopTimer();
    m_port.close();
    m_mode = None;
    m_address = IdleAddress;
    m_requestOutstanding = false;
    m_handshakeOutstanding = false;
}

void ModComm::finish(DealerMessage message) {
    const bool read = m_mode == Read;
    reset();
    if (read) {
        m_info = DecodeDealerBlock(m_block);
        m_user.showData(m_info);
    }
    m_user.showMessage(message);
}

void ModComm::fail(DealerMessage message) {
    reset();
    m_user.showMessage(message);
}

void ModComm::timerTick() {
    m_port.stopTimer();
    if (m_mode == None) {
        m_port.close();
        return;
    }
    m_unanswered = describeUnanswered();
    fail(DealerMessage::CommunicationError);
}

ModComm::Unanswered ModComm::describeUnanswered() {
    using Step = Unanswered::Step;
    Unanswered u;
    if (m_handshakeOutstanding) {
        u.step = Step::Handshake;
        return u;
    }
    switch (state()) {
    case HeadRequested:      // read: the block that names the model
    case WriteHeadRequested: // write: the same, to merge into
        u.step = Step::Identification;
        break;
    case BlockTransfer:
        if (m_mode == Write) {
            u.step = Step::PasswordBlock; // 0x3D40, read to merge into
            break;
        }
        u.step = Step::Block;
        u.address = m_address;
        u.place = (m_address - FirstBlock) / 16 + 1;
        u.count = (LastReadBlock - FirstBlock) / 16 + 1;
        break;
    case WritingBlocks:
        u.step = Step::BlockAck;
        u.address = m_address;
        for (int a = nextWriteBlock(IdleAddress); a <= LastWriteBlock; a = nextWriteBlock(a)) {
            ++u.count;
            if (a <= m_address)
                ++u.place;
        }
        break;
    default: // the closing "END": everything was transferred
        break;
    }
    return u;
}

void ModComm::portFailed(const QString &) {
    if (m_mode == None) {
        m_port.close();
        return;
    }
    fail(DealerMessage::CommunicationError);
}

void ModComm::Shutdown() {
    reset();
}

} // namespace SetO
