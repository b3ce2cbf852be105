/*
 * Runs one batch write across several ports. start checks the port list and the data, then builds
 * one FleetStation per port and starts each one. The stations call back into report,
 * stationChangedState and requestPassword. The runner collects their results, relays them as
 * signals, and emits finished once checkFinished finds no station busy. stop lets running writes
 * reach their end, while cancel and stopNow go through endWrites to cut them short with an
 * outcome. The password prompt moves NotAsked → Asking → Answered; stations that ask while it is
 * open are queued, and later askers get the stored answer at once.
 */
#include "FleetRunner.h"
#include "WriteImage.h"

#include "ChannelCodec.h"
#include "MemoryImage.h"
#include "ProgramData.h"
#include "SerialPorts.h"
#include "SettingsCodec.h"
#include "TransferPlan.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

FleetRunner::FleetRunner(PortFactory factory, QObject *parent)
    : QObject(parent), m_factory(std::move(factory)) {}

FleetRunner::~FleetRunner() {
    // The stations close their ports; nothing is reported any more.
    blockSignals(true);
    // Clearing here, while every member is still intact, runs each station's destructor while the
    // runner it refers to is still whole.
    m_stations.clear();
}

bool FleetRunner::SamePort(const QString &a, const QString &b) {
    // On Windows a "\\.\COM3" prefix is dropped and case folded, so "\\.\com3" gives "COM3".
    // Elsewhere the canonical path makes a link and its target match, and a name with no file
    // behind it keeps its location string.
    auto key = [](const QString &name) {
        const QString location = SerialPortLocation(name.trimmed());
#ifdef Q_OS_WIN
        // Windows' port names are no files and ignore case: "com3", "COM3" and "\\.\COM3"
        // are one port.
        const QLatin1String device("\\\\.\\");
        return (location.startsWith(device) ? location.mid(device.size()) : location).toUpper();
#else
        const QString canonical = QFileInfo(location).canonicalFilePath();
        return canonical.isEmpty() ? location : canonical;
#endif
    };
    return key(a) == key(b);
}

bool FleetRunner::start(const ProgramData &data, const QStringList &ports,
                        const Settings &settings) {
    m_errorText.clear();
    if (m_running) {
        m_errorText = QStringLiteral("a batch runs already");
        return false;
    }
    if (ports.isEmpty()) {
        m_errorText = QStringLiteral("no port");
        return false;
    }
    // Each port is compared with every earlier one, so the error names the later of the two
    // duplicates.
    for (qsizetype i = 0; i < ports.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            if (SamePort(ports.at(i), ports.at(j))) {
                m_errorText = QStringLiteral("the port %1 is named twice").arg(ports.at(i));
                return false;
            }
        }
    }
    // Every station encodes the same data; what cannot be encoded is refused once, here.
    {
        // The image and plan are thrown away; this encode only checks that the data can be
        // encoded.
        MemoryImage image;
        TransferPlan plan;
        if (const auto failure = EncodeRadioImage(data.channels, data.option(), image, plan);
            failure != EncodeFailure::None) {
            m_errorText = QString::fromLatin1(EncodeFailureText(failure));
            return false;
        }
    }

    // State is reset only after every check has passed, so a refused start leaves the previous
    // batch's results and settings readable.
    m_settings = settings;
    m_stations.clear();
    m_results.clear();
    // The batch begins with the data's entered password; a confirmed prompt answer replaces it for
    // every later radio.
    m_password = data.enteredPassword;
    m_passwordState = PasswordState::NotAsked;
    m_waitingForPassword.clear();
    m_running = true;
    m_stopping = false;
    for (int i = 0; i < ports.size(); ++i)
        m_stations.push_back(
            std::make_unique<FleetStation>(*this, i, ports.at(i), data, m_factory));
    // Every station exists before any is started, since a start may already call back into the
    // runner, which walks m_stations.
    for (const auto &s : m_stations)
        s->start();
    // Covers a batch in which no station reported a change during start. Once m_running is false,
    // checkFinished returns at once, so calling it again does no harm.
    checkFinished();
    return true;
}

void FleetRunner::stop() {
    if (!m_running)
        return;
    // m_stopping only prevents further radios; the check below ends the batch at once if no
    // station is busy.
    m_stopping = true;
    for (const auto &s : m_stations)
        s->stop();
    checkFinished();
}

void FleetRunner::cancel() {
    endWrites(FleetResult::Outcome::Cancelled);
}

void FleetRunner::stopNow() {
    endWrites(FleetResult::Outcome::Stopped);
}

bool FleetRunner::isWriting() const {
    return std::any_of(m_stations.cbegin(), m_stations.cend(),
                       [](const auto &s) { return s->state() == FleetStation::State::Writing; });
}

void FleetRunner::endWrites(FleetResult::Outcome outcome) {
    if (!m_running)
        return;
    m_stopping = true;
    // The radios waiting on the open prompt end with their writes; a later answer is not
    // taken.
    if (m_passwordState == PasswordState::Asking) {
        m_passwordConfirmed = false;
        m_passwordState = PasswordState::Answered;
        m_waitingForPassword.clear();
    }
    for (const auto &s : m_stations)
        s->cancel(outcome);
    checkFinished();
}

int FleetRunner::succeededCount() const {
    return int(std::count_if(m_results.cbegin(), m_results.cend(),
                             [](const FleetResult &r) { return r.succeeded(); }));
}

void FleetRunner::requestPassword(int index, const QString &current) {
    // Once the prompt is answered, a station gets the result at once: the batch password if it was
    // confirmed, nullopt if it was cancelled.
    if (m_passwordState == PasswordState::Answered) {
        m_stations.at(size_t(index))
            ->answerPassword(m_passwordConfirmed ? std::optional<QString>(m_password)
                                                 : std::nullopt);
        return;
    }
    // The other stations go on while the prompt is open; a second radio that wants the
    // password meanwhile waits for the same answer.
    m_waitingForPassword.append(index);
    if (m_passwordState == PasswordState::Asking)
        return;
    m_passwordState = PasswordState::Asking;
    // The state check means a late answer, or a second call of the same callback, changes nothing
    // after the first answer or after endWrites closed the prompt.
    auto answer = [this](std::optional<QString> text) {
        if (m_passwordState == PasswordState::Asking)
            passwordAnswered(text);
    };
    // Without an asker the prompt counts as cancelled at once, and passwordAnswered hands nullopt
    // to this station, which was queued just above.
    if (m_asker)
        m_asker(current, answer);
    else
        answer(std::nullopt);
}

void FleetRunner::passwordAnswered(const std::optional<QString> &password) {
    m_passwordState = PasswordState::Answered;
    m_passwordConfirmed = password.has_value();
    if (password)
        m_password = *password;
    // The queue is emptied before any station is answered, so the stations' callbacks cannot alter
    // the list being walked.
    const QList<int> waiting = std::exchange(m_waitingForPassword, {});
    for (int index : waiting)
        m_stations.at(size_t(index))->answerPassword(password);
}

void FleetRunner::report(const FleetResult &result) {
    // Results are kept in the order radios finish, not in port order.
    m_results.append(result);
    emit radioFinished(result);
}

void FleetRunner::stationChangedState(int index) {
    emit stationChanged(index);
    checkFinished();
}

void FleetRunner::checkFinished() {
    if (!m_running)
        return;
    // A single busy station keeps the batch running; finished is emitted once only, because
    // m_running is cleared first.
    for (const auto &s : m_stations)
        if (s->isBusy())
            return;
    m_running = false;
    emit finished();
}
