#pragma once

#include "TransferReport.h"

#include <QString>

// The side of a transfer that faces the user. The GUI answers with message boxes and the
// progress dialog, the command-line tool with console output and its flags, the batch write
// with a radio's result, tests with a script. The engine names what to tell and hands over
// its report; the words come from TransferMessages. The two questions are answered through
// the engine (TransferEngine::answerRetry, TransferEngine::answerPassword), at once from
// inside the call or later; the engine waits in between. The other calls return before the
// engine goes on.
class TransferUser {
public:
    enum class Icon { None, Information, Question, Exclamation, Critical };

    virtual ~TransferUser() = default;

    // A message with an OK button: `message` with what `report` says so far.
    virtual void showMessage(TransferMessage message, const TransferReport &report) = 0;
    // A failed request (report.unanswered names it): Retry and Cancel buttons.
    virtual void askRetry(const TransferReport &report) = 0;
    // The programming password prompt, showing the password entered so far; answered with
    // the text the user confirmed, or nullopt when the prompt was cancelled.
    virtual void askPassword(const QString &current) = 0;
    // Whether the progress display is showing; progress is only passed on while it is.
    virtual bool progressVisible() const = 0;
    virtual void setProgress(int percent) = 0;
    // A write's read-back has begun: a second session that reads the units the write sent
    // (also the whole of a verify transfer). Its progress has a display of its own.
    virtual void verifyStarted() {}
    virtual void setVerifyProgress(int percent) { (void)percent; }
    // Once per started transfer, after the port is closed and, on success, the received data
    // have been taken over (a read's channels and settings, a dealer read's DealerInfo), and
    // before the closing message (TransferMessage::Ended) is shown. The progress display
    // closes here; a GUI refreshes its grid, or shows the dealer information after a dealer
    // read.
    virtual void transferEnded(const TransferReport &report) = 0;
};
