#pragma once

#include "TransferUser.h"

#include <QString>
#include <optional>

class Language;
class QTextStream;
class TransferEngine;

// The user side of a transfer on a console. Messages go to the error stream, except the
// message that reports a successful transfer, which goes to the output stream (and is
// dropped with --quiet). Retry is answered from a budget given on the command line; the
// password prompt reads a line from the input only when that is a terminal. Both are
// answered at once, to the engine set with setEngine.
class ConsoleUser : public TransferUser {
public:
    struct Settings {
        int retries = 0;             // failed requests answered with Retry before Cancel
        bool quiet = false;          // no progress line, no success message
        bool progressLine = false;   // draw the progress line (the output is a terminal)
        bool promptPassword = false; // ask for the password on the input
        QString progressCaption;     // "Read data from radio" / "Write data to radio"
        QString progressLabel;       // "Completion percentage:"
        QString verifyCaption;       // "Verifying"
    };

    // Messages are composed in `language`, which must outlive the user.
    ConsoleUser(QTextStream &out, QTextStream &err, QTextStream &in, const Language &language,
                const Settings &settings);

    void showMessage(TransferMessage message, const TransferReport &report) override;
    void askRetry(const TransferReport &report) override;
    void askPassword(const QString &current) override;
    bool progressVisible() const override { return m_progressShown; }
    void setProgress(int percent) override;
    void verifyStarted() override;
    void setVerifyProgress(int percent) override;
    void transferEnded(const TransferReport &report) override;

    void setEngine(TransferEngine *engine) { m_engine = engine; }
    // Read and write show progress; a dealer-information read does not.
    void setProgressShown(bool shown) { m_progressShown = shown; }

    bool ended() const { return m_ended; }
    bool succeeded() const { return m_ended && m_success; }
    TransferMode endedMode() const { return m_mode; }
    int retriesUsed() const { return m_retriesUsed; }
    int lastPercent() const { return m_lastPercent; }
    int lastVerifyPercent() const { return m_lastVerifyPercent; }

private:
    void finishProgressLine();
    bool retryAnswer(const QString &text);
    std::optional<QString> passwordAnswer();
    static QString consoleText(const QString &text);

    TransferEngine *m_engine = nullptr;

    QTextStream &m_out;
    QTextStream &m_err;
    QTextStream &m_in;
    const Language &m_language;
    Settings m_settings;
    bool m_progressShown = false;
    bool m_lineOpen = false;
    bool m_ended = false;
    bool m_success = false;
    TransferMode m_mode = TransferMode::None;
    int m_retriesUsed = 0;
    int m_lastPercent = -1;
    int m_lastVerifyPercent = -1;
};
