#include "TransferEngine.h"
#include "WriteImage.h"

#include "Bands.h"
#include "ChannelCodec.h"
#include "Compare.h"
#include "DealerLayout.h"
#include "FileHeader.h"
#include "Frame.h"
#include "MemoryImage.h"
#include "ProgramData.h"
#include "SettingsCodec.h"
#include "TextHelpers.h"
#include "TransferPlan.h"

#include <algorithm>
#include <utility>

namespace {
constexpr unsigned modeBit(TransferEngine::Mode m) {
    return 1u << static_cast<int>(m);
}
// The read-back of a write or a verify runs as a read: its rows carry a bit of their own.
constexpr unsigned ReadBack = 1u << 8;
constexpr unsigned AnyMode = modeBit(TransferEngine::Mode::Read) |
                             modeBit(TransferEngine::Mode::Write) |
                             modeBit(TransferEngine::Mode::DealerRead) | ReadBack;
constexpr unsigned ReadModes =
    modeBit(TransferEngine::Mode::Read) | modeBit(TransferEngine::Mode::DealerRead) | ReadBack;
constexpr unsigned WriteMode = modeBit(TransferEngine::Mode::Write);

constexpr int HandshakeEcho = 7;
constexpr int IdentEcho = 1;
constexpr int ReadRequestEcho = 4;
constexpr int DataFrameEcho = Frame::BlockLength + 6;
constexpr int EndEcho = 3;

} // namespace

TransferEngine::TransferEngine(ProgramData &data, PortInterface &port, TransferUser &user)
    : m_data(data), m_port(port), m_user(user) {
    m_unitRetries.fill(RetryBudget);
}

// ---------------------------------------------------------------------------------------
// The state machine. A recognised reply runs the row of the current state, reply and mode;
// a reply no row accepts is ignored, so its request times out and is repeated. A tick runs
// the time-out row of the current state: the request's budget is decreased first, and the
// request is repeated while budget is left.

struct TransferEngine::ReplyRow {
    State state;
    Reply reply;
    unsigned modes;
    void (TransferEngine::*action)(const QByteArray &rx);
};

const TransferEngine::ReplyRow TransferEngine::s_replyTable[] = {
    {State::HandshakeSent, Reply::HandshakeAck, AnyMode, &TransferEngine::onHandshakeAck},
    {State::IdentRequested, Reply::Ident, AnyMode, &TransferEngine::onIdentReply},
    {State::PasswordRequested, Reply::PasswordBlock, AnyMode, &TransferEngine::onPasswordBlock},
    {State::BlockTransfer, Reply::DataFrame, ReadModes, &TransferEngine::onDataFrame},
    {State::BlockTransfer, Reply::Ack, WriteMode, &TransferEngine::onUnitAck},
    {State::BlockTransfer, Reply::Resend, WriteMode, &TransferEngine::onResendRequest},
    {State::EndSent, Reply::Ack, AnyMode, &TransferEngine::onEndAck},
};

struct TransferEngine::TimeoutRow {
    State state;
    std::int16_t &(TransferEngine::*budget)(); // nullptr: no budget, the action always runs
    void (TransferEngine::*repeat)();
};

const TransferEngine::TimeoutRow TransferEngine::s_timeoutTable[] = {
    {State::HandshakeSent, &TransferEngine::handshakeBudget, &TransferEngine::SendHandshake},
    {State::IdentRequested, &TransferEngine::identBudget, &TransferEngine::SendIdentRequest},
    {State::PasswordRequested, &TransferEngine::passwordBudget,
     &TransferEngine::SendPasswordRequest},
    {State::BlockTransfer, &TransferEngine::unitBudget, &TransferEngine::resendUnit},
    // "END" unanswered: the radio has taken everything, so silence counts as success.
    {State::EndSent, nullptr, &TransferEngine::onEndTimeout},
};

void TransferEngine::AdvanceTransfer(Reply reply, const QByteArray &rx) {
    for (const ReplyRow &row : s_replyTable) {
        if (row.state == m_state && row.reply == reply && (row.modes & activeModeBit())) {
            m_port.stopTimer();
            (this->*row.action)(rx);
            return;
        }
    }
}

void TransferEngine::timerTick() {
    if (m_question != Question::None)
        return;
    m_port.stopTimer();
    for (const TimeoutRow &row : s_timeoutTable) {
        if (row.state != m_state)
            continue;
        if (row.budget == nullptr || --(this->*row.budget)() > 0)
            (this->*row.repeat)();
        else
            requestFailed();
        return;
    }
}

void TransferEngine::bytesReceived(const QByteArray &bytes) {
    if (m_question != Question::None || m_state == State::Idle)
        return;
    const Reply reply = recognise(bytes);
    if (reply != Reply::None)
        AdvanceTransfer(reply, bytes);
}

// A port lost while a question waits is closed; the answer finds it so. Before the start a
// lost port only shows when the transfer starts.
void TransferEngine::portFailed(const QString &) {
    if (m_state == State::Idle)
        return;
    if (m_question != Question::None) {
        m_port.close();
        return;
    }
    EndTransfer(false);
}

// The recognisers in their fixed order; the first that matches names the reply.
TransferEngine::Reply TransferEngine::recognise(const QByteArray &rx) const {
    // The cable echoes the request before the answer. A reply that does not begin with that
    // echo has stray bytes in front (a late answer to an earlier request): taking it by its
    // length alone could, for instance, read the 0x06 that ends an echoed data frame as the
    // radio's acknowledgement.
    if (!rx.startsWith(m_lastRequest))
        return Reply::None;
    if (Frame::IsAck(rx, m_echoLength))
        return Reply::Ack;
    if (Frame::IsResendRequest(rx, m_echoLength))
        return Reply::Resend;
    if (Frame::IsHandshakeAck(rx, m_echoLength))
        return Reply::HandshakeAck;
    if (Frame::ParseIdentReply(rx, m_echoLength))
        return Reply::Ident;
    if (m_state == State::PasswordRequested && Frame::IsPasswordBlockReply(rx, m_echoLength))
        return Reply::PasswordBlock;
    if (Frame::IsDataFrame(rx, m_echoLength, m_address))
        return Reply::DataFrame;
    return Reply::None;
}

// ---------------------------------------------------------------------------------------
// Reply actions.

unsigned TransferEngine::activeModeBit() const {
    return m_verifying ? ReadBack : modeBit(m_mode);
}

void TransferEngine::onHandshakeAck(const QByteArray &) {
    m_state = State::IdentRequested;
    if (m_mode != Mode::DealerRead && !m_verifying && m_user.progressVisible())
        m_user.setProgress(0);
    SendIdentRequest();
}

void TransferEngine::onIdentReply(const QByteArray &rx) {
    const auto id = Frame::ParseIdentReply(rx, m_echoLength);
    if (!id)
        return;
    m_radio.model = id->model;
    m_radio.bandCode = id->band;
    m_radio.bandText = Bands::BandText(id->band);
    m_radio.version = id->version;
    m_report.radio = m_radio;
    if (const QList<TransferMessage> problems = IdentityProblems(); !problems.isEmpty()) {
        EndTransfer(false, problems);
        return;
    }
    m_state = State::PasswordRequested;
    SendPasswordRequest();
}

void TransferEngine::onPasswordBlock(const QByteArray &rx) {
    const QString radioPassword = Frame::PasswordOf(Frame::DataOf(rx, m_echoLength));
    if (radioPassword == m_data.enteredPassword) {
        beginBlockTransfer();
        return;
    }
    m_port.stopTimer();
    m_radioPassword = radioPassword;
    m_question = Question::Password;
    m_user.askPassword(m_data.enteredPassword);
}

bool TransferEngine::answerPassword(const std::optional<QString> &password) {
    if (m_question != Question::Password)
        return false;
    m_question = Question::None;
    if (password)
        m_data.enteredPassword = CutAtNul(*password);
    // A port lost while the prompt was open leaves nothing sound to continue on.
    if (!password || !m_port.isOpen() || m_radioPassword != m_data.enteredPassword) {
        if (m_port.isOpen())
            m_report.passwordRefused = true;
        EndTransfer(false);
        return true;
    }
    ResetRetries();
    beginBlockTransfer();
    return true;
}

void TransferEngine::onDataFrame(const QByteArray &rx) {
    StoreDataFrame(rx);
    SendNextRead();
}

void TransferEngine::onUnitAck(const QByteArray &) {
    SendNextWrite();
}

// A resend request costs no budget: the radio answered, it only asks again.
void TransferEngine::onResendRequest(const QByteArray &) {
    SendWriteFrame();
}

void TransferEngine::onEndAck(const QByteArray &) {
    sessionEnded();
}

void TransferEngine::onEndTimeout() {
    sessionEnded();
}

// "END" has gone out and was answered (or met silence). A write to be verified goes on with
// its read-back; a read-back is compared; everything else has succeeded.
void TransferEngine::sessionEnded() {
    // A stop by the user ends here, cancelled, whichever session it interrupted.
    if (m_stopping) {
        EndTransfer(true);
        return;
    }
    if (m_verifying) {
        finishVerify();
        return;
    }
    if (m_mode == Mode::Write && m_data.verifyWrites) {
        beginVerify();
        return;
    }
    EndTransfer(true);
}

// A session of its own: the radio left programming mode at "END". Fresh budgets, the write's
// plan, and every unit read into a separate image so that what was sent stays as it was.
void TransferEngine::beginVerify() {
    m_verifying = true;
    m_report.readBackRan = true;
    m_readBack.clear();
    m_report.differingUnits.clear();
    m_pass = 1;
    m_address = -16;
    m_verifyPercent = 0;
    m_resumeAtCurrent = false;
    ResetRetries();
    m_user.verifyStarted();
    RestartHandshake();
}

void TransferEngine::finishVerify() {
    if (m_mode == Mode::Verify) {
        EndTransfer(true);
        return;
    }
    const QList<int> units = Compare::DifferingUnits(m_data.image, m_readBack, m_data.plan);
    if (units.isEmpty()) {
        EndTransfer(true);
        return;
    }
    m_report.differingUnits = units;
    m_report.sent = m_data.image;
    m_report.held = m_readBack;
    EndTransfer(false);
}

MemoryImage TransferEngine::heldImage() const {
    MemoryImage held = m_data.image;
    for (int u = 0; u < TransferPlan::UnitCount; ++u) {
        if (m_data.plan.mark(u) == TransferPlan::Main) {
            const int address = u * MemoryImage::UnitSize;
            held.setBytes(address, m_readBack.bytes(address, MemoryImage::UnitSize));
        }
    }
    return held;
}

std::int16_t &TransferEngine::unitBudget() {
    const int unit = m_address / MemoryImage::UnitSize;
    if (unit < 0 || unit >= MemoryImage::UnitCount) {
        m_noBudget = 0;
        return m_noBudget;
    }
    return m_unitRetries[unit];
}

int TransferEngine::unitRetriesLeft(int unit) const {
    return unit >= 0 && unit < MemoryImage::UnitCount ? m_unitRetries[unit] : 0;
}

void TransferEngine::resendUnit() {
    if (m_mode == Mode::Write && !m_verifying)
        SendWriteFrame();
    else
        SendReadRequest();
}

// A request that used up its budget. A dealer read just ends; a read or write asks whether
// to try again, and Retry restarts at the handshake keeping the plan and its position.
void TransferEngine::requestFailed() {
    if (m_mode == Mode::DealerRead) {
        EndTransfer(false);
        return;
    }
    if (m_state == State::HandshakeSent || m_state == State::IdentRequested)
        m_port.close();
    if (m_state == State::BlockTransfer)
        m_resumeAtCurrent = true;
    m_report.unanswered = describeUnanswered();
    m_question = Question::Retry;
    m_user.askRetry(m_report);
}

bool TransferEngine::answerRetry(bool retry) {
    if (m_question != Question::Retry)
        return false;
    m_question = Question::None;
    if (!retry) {
        EndTransfer(false);
        return true;
    }
    // Whatever happened to the port meanwhile, Retry opens it again.
    ResetRetries();
    RestartHandshake();
    return true;
}

// ---------------------------------------------------------------------------------------
// Identity.

QString TransferEngine::ModelDisplayName(const QString &modelText) {
    return ::ModelDisplayName(modelText);
}

QList<TransferMessage> TransferEngine::IdentityProblems() const {
    QList<TransferMessage> problems;
    if (m_radio.model != QLatin1String(ModelIdentifier))
        problems.append(TransferMessage::ModelMismatch);
    else if (m_radio.version != QLatin1String(ExpectedVersion))
        problems.append(TransferMessage::VersionMismatch);
    if (m_mode == Mode::Write && m_radio.bandCode != m_data.bandCode)
        problems.append(TransferMessage::BandMismatch);
    return problems;
}

// ---------------------------------------------------------------------------------------
// Plan and progress.

int TransferEngine::NextPlannedUnit(const TransferPlan &plan, int candidate, int pass) {
    for (int u = std::max(candidate, 0) / MemoryImage::UnitSize; u < TransferPlan::UnitCount; ++u)
        if (plan.mark(u) == pass)
            return u * MemoryImage::UnitSize;
    return EndOfImage;
}

int TransferEngine::BuildReadPlan(TransferPlan &plan, const MemoryImage &image) {
    plan.MarkUnits(ImageMap::PowerOnText, 32, TransferPlan::Main);
    plan.MarkUnits(ImageMap::SettingsBlock, 16, TransferPlan::Main);
    plan.MarkUnits(ImageMap::ScanSettings, 16, TransferPlan::Main);
    plan.MarkUnits(ImageMap::VfoSlot, ImageMap::SlotSize, TransferPlan::Main);
    for (int n = 1; n < ChannelCount; ++n) {
        if ((image.at(ImageMap::InUseBitmap + (n - 1) / 8) >> ((n - 1) % 8)) & 1)
            plan.MarkUnits(ImageMap::SlotOffset(n), ImageMap::SlotSize, TransferPlan::Main);
    }
    return plan.count(TransferPlan::Main);
}

int TransferEngine::ProgressPercent(int done, int total) {
    if (total <= 0)
        return 0;
    const long long scaled = static_cast<long long>(done) * 100;
    long long q = scaled / total;
    const long long twiceRest = (scaled % total) * 2;
    if (twiceRest > total || (twiceRest == total && q % 2 != 0))
        ++q;
    return static_cast<int>(q);
}

int TransferEngine::ProgressPercent() const {
    const int last = m_address / MemoryImage::UnitSize;
    int done = 0;
    for (int u = 0; u <= last && u < TransferPlan::UnitCount; ++u)
        done += m_data.plan.mark(u) == TransferPlan::Main;
    return ProgressPercent(done, m_mainCount);
}

void TransferEngine::reportProgress() {
    if (m_pass != 1 || m_mode == Mode::DealerRead)
        return;
    const int percent = ProgressPercent();
    if (m_verifying) {
        if (percent >= m_verifyPercent + 1) {
            m_verifyPercent = percent;
            m_user.setVerifyProgress(percent);
        }
        return;
    }
    if (percent < m_lastPercent + 1)
        return;
    m_lastPercent = percent;
    if (m_user.progressVisible())
        m_user.setProgress(percent);
}

void TransferEngine::BuildPlanForMode() {
    m_data.plan.clear();
    m_pass = 2;
    m_address = -16;
    m_mainCount = 0;
    if (m_mode == Mode::Read) {
        m_data.plan.MarkUnits(ImageMap::InUseBitmap, 64, TransferPlan::Preliminary);
    } else if (m_mode == Mode::DealerRead) {
        m_data.plan.MarkUnits(ImageMap::DealerBlock, ImageMap::DealerBlockSize, TransferPlan::Main);
        m_address = ImageMap::DealerBlock - 16;
    }
}

// Moves to the next planned unit. When a pass is exhausted the next pass starts from the
// bottom (a read plans its main pass from the bitmaps first); when the last pass is
// exhausted "END" goes out and false is returned.
bool TransferEngine::advance() {
    for (;;) {
        m_address = NextPlannedUnit(m_data.plan, m_address + 16, m_pass);
        if (m_address < EndOfImage)
            return true;
        if (--m_pass <= 0) {
            SendEnd();
            return false;
        }
        if (m_mode == Mode::Read)
            m_mainCount = BuildReadPlan(m_data.plan, m_data.image);
        m_address = -16;
    }
}

void TransferEngine::beginBlockTransfer() {
    m_state = State::BlockTransfer;
    if (m_resumeAtCurrent && m_address >= 0 && m_address < EndOfImage) {
        m_resumeAtCurrent = false;
        resendUnit();
        return;
    }
    m_resumeAtCurrent = false;
    if (m_mode == Mode::Write && !m_verifying)
        SendNextWrite();
    else
        SendNextRead();
}

// ---------------------------------------------------------------------------------------
// Protocol operations.

void TransferEngine::ResetRetries() {
    m_handshakeRetries = m_identRetries = m_passwordRetries = RetryBudget;
    m_unitRetries.fill(RetryBudget);
}

bool TransferEngine::PreparePort() {
    BuildPlanForMode();
    m_port.stopTimer();
    m_state = State::Idle;
    m_question = Question::None;
    m_encoded = false;
    m_resumeAtCurrent = false;
    m_verifying = false;
    if (m_port.isOpen())
        m_port.close();
    m_port.setPortName(m_data.portName);
    m_port.setThreshold(1);
    ResetRetries();
    if (m_data.portName.trimmed().isEmpty()) {
        m_report.portProblem.kind = PortProblem::Kind::NoPortChosen;
        m_port.close();
        return false;
    }
    if (!m_port.open()) {
        m_report.portProblem = m_port.openProblem();
        m_port.close();
        return false;
    }
    m_lastPercent = 0;
    return true;
}

// Sends one request, always the last step of the event being handled. A port that refuses
// any step ends the transfer as failed; a handshake that cannot go out says so first.
bool TransferEngine::request(int echoLength, int threshold, const QByteArray &frame) {
    m_echoLength = echoLength;
    m_lastRequest = frame;
    m_port.startTimer(ReplyTimeoutMs);
    m_port.setThreshold(threshold);
    if (m_port.isOpen() && m_port.clearBuffers() && m_port.write(frame))
        return true;
    QList<TransferMessage> notices;
    if (m_state == State::HandshakeSent) {
        m_report.portProblem = PortProblem();
        notices.append(TransferMessage::PortError);
    }
    EndTransfer(false, notices);
    return false;
}

void TransferEngine::SendHandshake() {
    m_lastPercent = 0;
    RestartHandshake();
}

void TransferEngine::RestartHandshake() {
    m_state = State::HandshakeSent;
    if (!m_port.isOpen() && !m_port.open()) {
        m_report.portProblem = m_port.openProblem();
        EndTransfer(false, {TransferMessage::PortError});
        return;
    }
    request(HandshakeEcho, HandshakeEcho + 3, Frame::Handshake());
}

void TransferEngine::SendIdentRequest() {
    request(IdentEcho, IdentEcho + 16, Frame::IdentRequest());
}

void TransferEngine::SendPasswordRequest() {
    request(ReadRequestEcho, ReadRequestEcho + DataFrameEcho,
            Frame::ReadRequest(ImageMap::PasswordBlock));
}

void TransferEngine::SendReadRequest() {
    request(ReadRequestEcho, ReadRequestEcho + DataFrameEcho, Frame::ReadRequest(m_address));
}

void TransferEngine::SendNextRead() {
    if (!advance())
        return;
    reportProgress();
    SendReadRequest();
}

void TransferEngine::SendWriteFrame() {
    m_report.dataSent = true;
    const QByteArray data = m_data.image.bytes(m_address, Frame::BlockLength);
    request(DataFrameEcho, DataFrameEcho + 1, Frame::DataFrame(m_address, data));
}

void TransferEngine::SendNextWrite() {
    if (!advance())
        return;
    reportProgress();
    SendWriteFrame();
}

void TransferEngine::SendEnd() {
    m_state = State::EndSent;
    request(EndEcho, EndEcho + 1, Frame::End());
}

void TransferEngine::StoreDataFrame(const QByteArray &rx) {
    (m_verifying ? m_readBack : m_data.image).setBytes(m_address, Frame::DataOf(rx, m_echoLength));
}

// Settles everything first, so that whatever the user side does while it is told (a GUI's
// message boxes run their own event loops) finds the engine idle and the port closed.
void TransferEngine::EndTransfer(bool success, const QList<TransferMessage> &notices) {
    if (m_state == State::Idle && m_mode == Mode::None)
        return;
    const Mode ended = m_mode;
    const bool adopt = m_adopt;
    // A stop by the user ends as cancelled, however the "END" before it fared.
    const bool cancelled = std::exchange(m_stopping, false);
    if (cancelled)
        success = false;
    m_report.outcome = cancelled ? Outcome::Cancelled
                       : success ? Outcome::Succeeded
                                 : Outcome::Failed;
    m_state = State::Idle;
    m_mode = Mode::None;
    m_question = Question::None;
    m_encoded = false;
    m_resumeAtCurrent = false;
    m_verifying = false;
    m_adopt = true;
    m_port.stopTimer();
    if (m_port.isOpen())
        m_port.close();
    if (success && ended == Mode::Read && adopt)
        m_data.AdoptRadioImage(m_radio.bandCode);
    else if (success && ended == Mode::DealerRead)
        m_data.dealer = DecodeDealerBlock(m_data.image);

    // The user side may start the next transfer from what it is told; it is told from a copy.
    const TransferReport report = m_report;
    if (!cancelled) {
        for (const TransferMessage notice : notices)
            m_user.showMessage(notice, report);
    }
    m_user.transferEnded(report);
    m_user.showMessage(TransferMessage::Ended, report);
}

// ---------------------------------------------------------------------------------------
// Commands.

bool TransferEngine::prepare(Mode mode) {
    if (m_state != State::Idle)
        return false;
    m_mode = mode;
    m_stopping = false;
    m_report = TransferReport();
    m_report.mode = mode;
    if (!PreparePort()) {
        m_mode = Mode::None;
        m_report.outcome = Outcome::Failed;
        m_user.showMessage(TransferMessage::PortError, m_report);
        return false;
    }
    return true;
}

bool TransferEngine::PrepareRead(bool adopt) {
    if (!prepare(Mode::Read))
        return false;
    m_adopt = adopt;
    m_report.adopting = adopt;
    return true;
}

bool TransferEngine::PrepareVerify() {
    return prepare(Mode::Verify);
}

bool TransferEngine::StartVerify() {
    if (m_state != State::Idle || m_mode != Mode::Verify || !m_encoded)
        return false;
    beginVerify();
    return isActive();
}

bool TransferEngine::PrepareWrite() {
    return prepare(Mode::Write);
}

bool TransferEngine::startPrepared(Mode mode, bool needsEncoding) {
    if (m_state != State::Idle || m_mode != mode || (needsEncoding && !m_encoded))
        return false;
    if (mode != Mode::Write) // a write sends what EncodeForWrite built
        m_data.image.clear();
    SendHandshake();
    return isActive();
}

bool TransferEngine::StartRead() {
    return startPrepared(Mode::Read, false);
}

bool TransferEngine::StartWrite() {
    return startPrepared(Mode::Write, true);
}

bool TransferEngine::EncodeForWrite() {
    if (m_state != State::Idle || (m_mode != Mode::Write && m_mode != Mode::Verify))
        return false;
    BuildPlanForMode();
    const EncodeFailure failure =
        EncodeRadioImage(m_data.channels, m_data.option(), m_data.image, m_data.plan);
    if (failure != EncodeFailure::None) {
        // Nothing will be sent: leaving the port open and the mode set would only block
        // the port and the next command.
        abandonPrepared();
        m_report.encodeFailure = failure;
        m_report.outcome = Outcome::Failed;
        m_user.showMessage(TransferMessage::EncodeFailed, m_report);
        return false;
    }
    m_mainCount = m_data.plan.count(TransferPlan::Main);
    m_encoded = true;
    return true;
}

bool TransferEngine::StartDealerRead() {
    return prepare(Mode::DealerRead) && startPrepared(Mode::DealerRead, false);
}

bool TransferEngine::Cancel() {
    if (m_mode == Mode::None && m_state == State::Idle)
        return false;
    if (m_state != State::Idle)
        EndTransfer(false);
    else
        abandonPrepared();
    return true;
}

bool TransferEngine::StopByUser() {
    if (m_state == State::Idle)
        return m_mode != Mode::None && Cancel();
    if (m_stopping || m_state == State::EndSent)
        return false;
    m_stopping = true;
    m_question = Question::None;
    // The radio is in programming mode once it has answered the handshake; "END" takes it
    // out. Without a session, or with the port gone, there is nobody to tell.
    const bool session = m_state != State::HandshakeSent && m_port.isOpen();
    if (session)
        SendEnd();
    else
        EndTransfer(false);
    return true;
}

void TransferEngine::abandonPrepared() {
    m_port.stopTimer();
    if (m_port.isOpen())
        m_port.close();
    m_state = State::Idle;
    m_mode = Mode::None;
    m_encoded = false;
    m_adopt = true;
}

// The request that went unanswered.
TransferReport::Unanswered TransferEngine::describeUnanswered() const {
    using Step = TransferReport::Unanswered::Step;
    TransferReport::Unanswered u;
    switch (m_state) {
    case State::HandshakeSent:
        u.step = Step::Handshake;
        break;
    case State::IdentRequested:
        u.step = Step::Identification;
        break;
    case State::PasswordRequested:
        u.step = Step::PasswordBlock;
        break;
    case State::BlockTransfer: {
        const int unit = m_address / MemoryImage::UnitSize;
        for (int v = 0; v <= unit && v < TransferPlan::UnitCount; ++v)
            u.place += m_data.plan.mark(v) == m_pass;
        // The read-back of a verified write reads, so its units go unanswered, not unacknowledged.
        u.step = m_mode == Mode::Write && !m_verifying ? Step::UnitAck : Step::Unit;
        u.address = m_address;
        u.count = m_data.plan.count(m_pass);
        break;
    }
    case State::Idle:
    case State::EndSent:
        break;
    }
    return u;
}
