#pragma once

#include "MemoryImage.h"
#include "PortInterface.h"
#include "TransferReport.h"
#include "TransferUser.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

class ProgramData;
class TransferPlan;

// The read, write and dealer-information transfers of the programming application as a
// state machine without I/O. It acts through a PortInterface (which reports back through
// the PortListener side of this class) and a TransferUser; time enters only as timer ticks.
//
// A command runs in two steps so that the user can be asked in between (TransferSequence
// runs these steps for the window and the command-line tool alike):
//   read:        PrepareRead(), confirm, StartRead()                 (or Cancel())
//   write:       PrepareWrite(), confirm, EncodeForWrite(), StartWrite() (or Cancel())
//   dealer read: StartDealerRead()
//   verify:      PrepareVerify(), EncodeForWrite(), StartVerify()
//   compare:     PrepareRead(false), StartRead() (a read that leaves the data alone)
//
// With ProgramData::verifyWrites a write does not end at its "END": the same machine runs a
// second session (handshake, identification, password, then a read of exactly the units
// sent) and the write succeeds only when every unit reads back as it was sent. A verify
// transfer is that second session alone.
// A started transfer always ends through TransferUser::transferEnded, exactly once.
// What happened is kept as data (lastReport(): the outcome, the request left unanswered, the
// port's problem, the places a read-back found different); the engine writes no words of its
// own, it names the message due and its users compose it (TransferMessages).
//
// When a request has used up its budget, or the radio's programming password differs from
// the one entered, the engine asks its user (askRetry, askPassword) and waits: no request
// is open, bytes and ticks are ignored, until answerRetry or answerPassword comes, at once
// from inside the question or later from the event loop. Misuse (a command in the wrong
// state, an answer to a question not asked) returns false and changes nothing. Every other
// call to the user is made with the engine idle or with its port closed and timer stopped.
class TransferEngine : public PortListener {
public:
    using Mode = TransferMode;
    enum class State : int {
        Idle = 0,
        HandshakeSent = 1,
        IdentRequested = 2,
        PasswordRequested = 3,
        BlockTransfer = 4,
        EndSent = 69
    };
    enum class Reply { None, Ack, Resend, HandshakeAck, Ident, PasswordBlock, DataFrame };
    // The question the engine waits to have answered.
    enum class Question { None, Retry, Password };
    // How the last started transfer ended.
    using Outcome = TransferReport::Outcome;

    static constexpr int ReplyTimeoutMs = 300;
    static constexpr int RetryBudget = 3;
    static constexpr int EndOfImage = 0x4000;
    static constexpr const char *ExpectedVersion = "V100";

    using RadioIdentity = TransferReport::RadioIdentity;

    TransferEngine(ProgramData &data, PortInterface &port, TransferUser &user);
    TransferEngine(const TransferEngine &) = delete;
    TransferEngine &operator=(const TransferEngine &) = delete;

    // --- Commands -----------------------------------------------------------------------
    // Transfer mode 1 and the port prepared; false (TransferMessage::PortError shown, mode 0)
    // when the port cannot be opened or no port is configured.
    // adopt false: a read for a comparison; the data, band and snapshot stay as they are and
    // no success message is shown (the image holds what was read).
    bool PrepareRead(bool adopt = true);
    // After the confirmation: clears the image and sends the handshake. True while the
    // transfer runs; false on misuse, or when it ended at once (transferEnded was called).
    bool StartRead();
    bool PrepareWrite();
    // Clears the image and plan and encodes channels then settings into them. On failure
    // TransferMessage::EncodeFailed is shown, the port closed and the mode returns to 0.
    bool EncodeForWrite();
    bool StartWrite();
    // Prepares and starts at once, with no confirmation and no progress display.
    bool StartDealerRead();
    // Reads back the units EncodeForWrite planned, without writing anything.
    bool PrepareVerify();
    bool StartVerify();
    // Before the start: closes the port and returns to mode 0 silently. During a transfer,
    // also while a question waits: ends it as failed (a later answer is refused).
    bool Cancel();
    // The user stops the transfer (the progress dialog's Cancel, Ctrl+C in the console).
    // Before the start: as Cancel. A radio in programming mode is sent "END" first, and its
    // answer or the time-out ends the transfer; a radio that has not answered the handshake
    // ends it at once. Nothing received is taken over, the port is closed, and the one
    // message says the transfer was cancelled (for a write that has sent data: that the
    // radio holds only part of it). False when nothing runs or the transfer is ending anyway.
    bool StopByUser();

    // --- Answers ------------------------------------------------------------------------
    // Retry starts again at the handshake, keeping the plan and its position and opening
    // the port again if it was lost; Cancel ends the transfer as failed.
    bool answerRetry(bool retry);
    // The password the user confirmed (cut at its first NUL and kept as the entered
    // password), or nullopt for a cancelled prompt. Only the radio's password goes on; any
    // other answer, or a port lost while the prompt was open, ends the transfer as failed.
    bool answerPassword(const std::optional<QString> &password);

    // --- Observers ----------------------------------------------------------------------
    Mode mode() const { return m_mode; }
    State state() const { return m_state; }
    bool isActive() const { return m_state != State::Idle; }
    Question question() const { return m_question; }
    // Set from StopByUser until the transfer has ended.
    bool stopping() const { return m_stopping; }
    Outcome lastOutcome() const { return m_report.outcome; }
    // What the last transfer came to; begun afresh when a transfer is prepared.
    const TransferReport &lastReport() const { return m_report; }
    int currentAddress() const { return m_address; }
    int pass() const { return m_pass; }
    int mainUnitCount() const { return m_mainCount; }
    int lastReportedPercent() const { return m_lastPercent; }
    int unitRetriesLeft(int unit) const;
    const RadioIdentity &radioIdentity() const { return m_radio; }
    // True while the read-back session of a write or a verify runs.
    bool verifying() const { return m_verifying; }
    // What the last read-back received (units outside the plan stay 0x00).
    const MemoryImage &readBack() const { return m_readBack; }
    // The image as the radio holds it after the last read-back: the image sent, with every
    // planned unit as it was read back.
    MemoryImage heldImage() const;

    // --- Pure helpers -------------------------------------------------------------------
    // The core's ModelDisplayName: the text trimmed (TrimText); "Talvora UHF" for the
    // expected model.
    static QString ModelDisplayName(const QString &modelText);
    // done * 100 / total rounded to the nearest integer, halves to even; 0 when total is 0.
    static int ProgressPercent(int done, int total);
    // The address of the first unit from candidate div 16 on whose mark equals pass, or
    // EndOfImage.
    static int NextPlannedUnit(const TransferPlan &plan, int candidate, int pass);
    // Marks the main pass of a read from the bitmaps in the image; returns the number of
    // main-pass units.
    static int BuildReadPlan(TransferPlan &plan, const MemoryImage &image);
    // The percentage of the main pass up to and including the current unit.
    int ProgressPercent() const;

    // --- PortListener -------------------------------------------------------------------
    void bytesReceived(const QByteArray &bytes) override;
    void timerTick() override;
    void portFailed(const QString &reason) override;

private:
    struct ReplyRow;
    struct TimeoutRow;
    static const ReplyRow s_replyTable[];
    static const TimeoutRow s_timeoutTable[];

    // Protocol operations.
    bool PreparePort();
    void BuildPlanForMode();
    void SendHandshake();
    void RestartHandshake();
    void SendIdentRequest();
    void SendPasswordRequest();
    void SendReadRequest();
    void SendNextRead();
    void SendWriteFrame();
    void SendNextWrite();
    void SendEnd();
    void ResetRetries();
    void StoreDataFrame(const QByteArray &rx);
    QList<TransferMessage> IdentityProblems() const;
    void EndTransfer(bool success, const QList<TransferMessage> &notices = {});
    void AdvanceTransfer(Reply reply, const QByteArray &rx);

    Reply recognise(const QByteArray &rx) const;
    bool advance();
    void reportProgress();
    bool request(int echoLength, int threshold, const QByteArray &frame);
    void requestFailed();
    void beginBlockTransfer();
    void resendUnit();
    void abandonPrepared();
    bool startPrepared(Mode mode, bool needsEncoding);
    bool prepare(Mode mode);
    TransferReport::Unanswered describeUnanswered() const;

    // Reply actions (rows of the reply table).
    void onHandshakeAck(const QByteArray &rx);
    void onIdentReply(const QByteArray &rx);
    void onPasswordBlock(const QByteArray &rx);
    void onDataFrame(const QByteArray &rx);
    void onUnitAck(const QByteArray &rx);
    void onResendRequest(const QByteArray &rx);
    void onEndAck(const QByteArray &rx);
    void onEndTimeout();
    void sessionEnded();
    void beginVerify();
    void finishVerify();
    unsigned activeModeBit() const;

    // Budgets of the time-out table.
    std::int16_t &handshakeBudget() { return m_handshakeRetries; }
    std::int16_t &identBudget() { return m_identRetries; }
    std::int16_t &passwordBudget() { return m_passwordRetries; }
    std::int16_t &unitBudget();

    ProgramData &m_data;
    PortInterface &m_port;
    TransferUser &m_user;

    Mode m_mode = Mode::None;
    State m_state = State::Idle;
    int m_address = -16;
    int m_pass = 2;
    int m_echoLength = 0;
    QByteArray m_lastRequest;
    int m_mainCount = 0;
    int m_lastPercent = 0;
    std::int16_t m_handshakeRetries = RetryBudget;
    std::int16_t m_identRetries = RetryBudget;
    std::int16_t m_passwordRetries = RetryBudget;
    std::array<std::int16_t, 1024> m_unitRetries{};
    std::int16_t m_noBudget = 0; // the budget of an address outside the image
    RadioIdentity m_radio;

    bool m_encoded = false;
    bool m_stopping = false;
    TransferReport m_report;
    // Set when a unit's request failed and the user chose Retry: the block transfer then
    // resumes with that unit instead of skipping it.
    bool m_resumeAtCurrent = false;
    Question m_question = Question::None;
    QString m_radioPassword; // what the radio holds, while the password question waits
    bool m_adopt = true;     // a read takes over what it read
    bool m_verifying = false;
    MemoryImage m_readBack;
    int m_verifyPercent = 0;
};
