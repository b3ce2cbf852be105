/*
 * Plays the user's part in a transfer on a console: the engine calls in with messages, progress
 * and questions, and this class writes to the output and error streams. It answers questions at
 * once through the engine set with setEngine. A progress line is redrawn in place with a carriage
 * return and is closed with a line break before any other text. transferEnded records the outcome,
 * which decides which stream the closing message goes to.
 */
#include "ConsoleUser.h"

#include "Language.h"
#include "TransferEngine.h"
#include "TransferMessages.h"

#include <QTextStream>

ConsoleUser::ConsoleUser(QTextStream &out, QTextStream &err, QTextStream &in,
                         const Language &language, const Settings &settings)
    : m_out(out), m_err(err), m_in(in), m_language(language), m_settings(settings) {}

// Turns CR LF line ends in composed messages into plain line breaks.
QString ConsoleUser::consoleText(const QString &text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

void ConsoleUser::finishProgressLine() {
    if (!m_lineOpen)
        return;
    m_out << '\n';
    m_out.flush();
    m_lineOpen = false;
}

void ConsoleUser::showMessage(TransferMessage message, const TransferReport &report) {
    const auto shown = TransferMessages::Compose(message, report, m_language);
    if (!shown)
        return;
    const QString &text = shown->text;
    finishProgressLine();
    // Only a message that comes after a successful end goes to the output. Messages during a
    // transfer and after a failure go to the error stream.
    if (m_ended && m_success) {
        if (!m_settings.quiet) {
            m_out << consoleText(text) << '\n';
            m_out.flush();
        }
        return;
    }
    m_err << consoleText(text) << '\n';
    m_err.flush();
}

void ConsoleUser::askRetry(const TransferReport &report) {
    const bool retry = retryAnswer(TransferMessages::RetryQuestion(report, m_language));
    // The answer is computed even with no engine set, so the retry budget is still spent.
    if (m_engine)
        m_engine->answerRetry(retry);
}

void ConsoleUser::askPassword(const QString &) {
    const std::optional<QString> password = passwordAnswer();
    if (m_engine)
        m_engine->answerPassword(password);
}

bool ConsoleUser::retryAnswer(const QString &text) {
    finishProgressLine();
    m_err << consoleText(text) << '\n';
    // With a budget of 2, the first two requests get Retry, showing "Retry (1 of 2)" and then
    // "Retry (2 of 2)", and the third gets Cancel.
    if (m_retriesUsed < m_settings.retries) {
        ++m_retriesUsed;
        m_err << QStringLiteral("Retry (%1 of %2)").arg(m_retriesUsed).arg(m_settings.retries)
              << '\n';
        m_err.flush();
        return true;
    }
    m_err.flush();
    return false;
}

std::optional<QString> ConsoleUser::passwordAnswer() {
    finishProgressLine();
    if (!m_settings.promptPassword)
        return std::nullopt;
    m_err << QStringLiteral("Password: ");
    m_err.flush();
    const QString line = m_in.readLine();
    // A null line means the input has ended, which counts as no answer. Only the first four
    // characters are kept, so "123456" gives "1234".
    if (line.isNull())
        return std::nullopt;
    return line.left(4);
}

// The percent is kept for lastPercent even when nothing is drawn.
void ConsoleUser::setProgress(int percent) {
    m_lastPercent = percent;
    if (!m_settings.progressLine || m_settings.quiet)
        return;
    m_out << '\r' << m_settings.progressCaption << "  " << m_settings.progressLabel << ' '
          << percent << '%';
    m_out.flush();
    m_lineOpen = true;
}

void ConsoleUser::verifyStarted() {
    finishProgressLine();
    m_lastVerifyPercent = 0;
    setVerifyProgress(0);
}

void ConsoleUser::setVerifyProgress(int percent) {
    m_lastVerifyPercent = percent;
    if (!m_settings.progressLine || m_settings.quiet)
        return;
    m_out << '\r' << m_settings.verifyCaption << "  " << m_settings.progressLabel << ' ' << percent
          << '%';
    m_out.flush();
    m_lineOpen = true;
}

void ConsoleUser::transferEnded(const TransferReport &report) {
    finishProgressLine();
    // After the end, progressVisible reports false until setProgressShown is called again.
    m_progressShown = false;
    m_ended = true;
    m_success = report.succeeded();
    m_mode = report.mode;
}
