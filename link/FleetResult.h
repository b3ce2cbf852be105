#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// What became of one radio in a batch write.
struct FleetResult {
    enum class Outcome {
        Written,
        PortUnavailable, // the port could not be opened
        NoAnswer,        // a request stayed unanswered through its retries
        WrongModel,
        WrongVersion,
        WrongBand,
        WrongPassword, // the radio's password differs from the batch's
        PortFailed,    // the cable or port went away during the write
        Cancelled,
        VerifyMismatch, // the read-back differs from what was written
        Failed,         // anything else
        Stopped         // the user stopped the write part-way (the radio was sent "END")
    };

    QDateTime time; // when the radio finished
    QString port;
    QString model; // as the radio reported it; empty when it never identified itself
    QString bandText;
    QString version;
    Outcome outcome = Outcome::Failed;
    double seconds = 0;
    // For a failure, what the engine said under its messages: which request went unanswered,
    // which places the read-back found different, what the system said of the port.
    QStringList detail;

    bool succeeded() const { return outcome == Outcome::Written; }
    // Ended by the user rather than by the radio: stopped, or cancelled with the batch.
    bool stoppedByUser() const {
        return outcome == Outcome::Stopped || outcome == Outcome::Cancelled;
    }
    // The language text (section OTHER) that names the outcome.
    static int TextKey(Outcome outcome);
};

// Texts of the batch write (section OTHER of the language files).
namespace FleetText {
constexpr int MenuEntry = 6400;
constexpr int WindowTitle = 6401;
constexpr int PortsLabel = 6402;
constexpr int RepeatBox = 6403;
constexpr int StartButton = 6404;
constexpr int StopButton = 6405;
constexpr int SaveLogButton = 6406;
constexpr int AddPortButton = 6407;
constexpr int ColumnTime = 6408;
constexpr int ColumnPort = 6409;
constexpr int ColumnModel = 6410;
constexpr int ColumnBand = 6411;
constexpr int ColumnVersion = 6412;
constexpr int ColumnResult = 6413;
constexpr int ColumnSeconds = 6414;
constexpr int CloseButton = 6415;

constexpr int StatusIdle = 6420;
constexpr int StatusWaiting = 6421;
constexpr int StatusWriting = 6422;
constexpr int StatusConnected = 6423;
constexpr int StatusStopped = 6424;
constexpr int StatusStopping = 6425;
constexpr int StatusVerifying = 6426;

constexpr int OutcomeWritten = 6430;
constexpr int OutcomePortUnavailable = 6431;
constexpr int OutcomeNoAnswer = 6432;
constexpr int OutcomeWrongModel = 6433;
constexpr int OutcomeWrongVersion = 6434;
constexpr int OutcomeWrongBand = 6435;
constexpr int OutcomeWrongPassword = 6436;
constexpr int OutcomePortFailed = 6437;
constexpr int OutcomeCancelled = 6438;
constexpr int OutcomeVerifyMismatch = 6439;
constexpr int OutcomeFailed = 6440;

// "%1 radios: %2 written, %3 failed"
constexpr int Summary = 6450;
constexpr int WaitingForRadios = 6451;
constexpr int FinishingRunning = 6452;
constexpr int NoPortChosen = 6453;
constexpr int LogNotWritten = 6454;
// The window's column of why a radio failed, and its closing line
// "%1 radios: %2 written, %3 failed, %4 stopped".
constexpr int ColumnReason = 6873;
// The single write's question before a write is stopped part-way; the window asks it too.
constexpr int StopWriteQuestion = 6704;
constexpr int WindowSummary = 6874;
} // namespace FleetText
