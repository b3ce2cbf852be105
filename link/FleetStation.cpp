/*
 * Drives one port of a batch write. It owns its own copy of the data, its port, a RadioProbe that
 * detects a radio, and one TransferEngine per write, and it routes port events to the engine or
 * the probe according to its state. Without repeat, start goes straight to beginWrite. With
 * repeat, it probes until a radio answers, writes that radio, then stays Connected while it still
 * answers and goes back to Waiting for the next. The engine's questions and progress go through
 * the runner's settings and its shared password prompt. transferEnded defers finishRadio to a
 * queued call, which works out the outcome and reports it.
 */
#include "FleetStation.h"

#include "Bands.h"
#include "FileHeader.h"
#include "FleetRunner.h"
#include "ProgramData.h"
#include "TextHelpers.h"
#include "TransferEngine.h"
#include "TransferMessages.h"

#include <algorithm>
#include <utility>

FleetStation::FleetStation(FleetRunner &runner, int index, const QString &portName,
                           const ProgramData &source, const PortFactory &factory)
    : m_runner(runner), m_index(index), m_portName(portName),
      m_data(std::make_unique<ProgramData>(source)) {
    m_data->portName = portName;
    m_port = factory();
    // The station listens to the port itself and passes the events on to the engine or the probe.
    m_port->setListener(this);
    m_probe = std::make_unique<RadioProbe>(*m_port,
                                           [this](RadioProbe::Result result) { onProbe(result); });
    // Single-shot, so each probe is scheduled afresh by scheduleProbe, which subtracts the time
    // the last probe took.
    m_probeTimer.setSingleShot(true);
    connect(&m_probeTimer, &QTimer::timeout, this, &FleetStation::probe);
}

FleetStation::~FleetStation() {
    m_probeTimer.stop();
    // The engine and the probe both work on *m_port, so they are released before the port is
    // closed.
    m_engine.reset();
    m_probe.reset();
    if (m_port)
        m_port->close();
}

void FleetStation::setState(State state) {
    m_state = state;
    // Every state change is passed to the runner, which may end the batch right there.
    m_runner.stationChangedState(m_index);
}

void FleetStation::start() {
    m_stopping = false;
    if (m_runner.settings().repeat) {
        setState(State::Waiting);
        probe();
    } else {
        beginWrite();
    }
}

void FleetStation::stop() {
    m_stopping = true;
    // A running write is left to end by itself; m_stopping then makes finishRadio end in Stopped
    // or Finished instead of waiting for another radio.
    if (m_state == State::Writing)
        return;
    m_probeTimer.stop();
    m_probe->abort();
    // A Finished station keeps its state.
    if (m_state == State::Waiting || m_state == State::Connected || m_state == State::Idle)
        setState(State::Stopped);
}

void FleetStation::cancel(FleetResult::Outcome outcome) {
    stop();
    // This runs only if stop() left the state Writing. m_cancelled is set first so that
    // failureOutcome returns m_cancelOutcome. If StopByUser declines and the engine is no longer
    // active, Cancel ends the write directly.
    if (m_state == State::Writing && m_engine) {
        // As the user's stop of a single write: a radio in programming mode is sent "END".
        // A write already at its "END" ends as it would have.
        m_cancelled = true;
        m_cancelOutcome = outcome;
        if (!m_engine->StopByUser() && !m_engine->isActive())
            m_engine->Cancel();
    }
}

// --- The write ------------------------------------------------------------------------------

void FleetStation::beginWrite() {
    m_probeTimer.stop();
    m_probe->abort();
    // Every per-radio flag is reset, so failureOutcome judges only this radio.
    m_retriesUsed = 0;
    m_retryRefused = m_passwordAsked = m_portWentAway = m_cancelled = m_verifying = false;
    m_detail.clear();
    m_percent = 0;
    // This takes the runner's current password, which may come from a prompt answered for an
    // earlier radio.
    m_data->enteredPassword = m_runner.password();
    // A fresh engine per radio: the identity of the previous radio must not stand in for a
    // radio that never identified itself.
    m_engine = std::make_unique<TransferEngine>(*m_data, *m_port, *this);
    // The clock starts before PrepareWrite, so even a radio that fails there reports its seconds.
    m_writeClock.start();
    setState(State::Writing);
    // This failure and the one below report synchronously through finishRadio, and StartWrite is
    // never reached.
    if (!m_engine->PrepareWrite()) {
        finishRadio(FleetResult::Outcome::PortUnavailable);
        return;
    }
    if (!m_engine->EncodeForWrite()) {
        finishRadio(FleetResult::Outcome::Failed);
        return;
    }
    // A write that ends at once has reported through transferEnded already.
    m_engine->StartWrite();
}

FleetResult::Outcome FleetStation::failureOutcome() const {
    using Outcome = FleetResult::Outcome;
    // Checks run from most to least specific: a user cancel, then a lost port, then a read-back
    // mismatch, then the identity, then a refused retry, then a password prompt. Identity counts
    // only if the radio reported a model; for example, the right model and version with another
    // band code gives WrongBand.
    if (m_cancelled)
        return m_cancelOutcome;
    if (m_portWentAway)
        return Outcome::PortFailed;
    if (!TransferMessages::MismatchPlaces(m_engine->lastReport(), m_data->language).isEmpty())
        return Outcome::VerifyMismatch;
    const TransferEngine::RadioIdentity &id = m_engine->radioIdentity();
    if (!id.model.isEmpty()) {
        if (id.model != QLatin1String(ModelIdentifier))
            return Outcome::WrongModel;
        if (id.version != QLatin1String(TransferEngine::ExpectedVersion))
            return Outcome::WrongVersion;
        if (id.bandCode != m_data->bandCode)
            return Outcome::WrongBand;
    }
    if (m_retryRefused)
        return Outcome::NoAnswer;
    // A password prompt during this write, with no other cause found, counts as a wrong password.
    if (m_passwordAsked)
        return Outcome::WrongPassword;
    return Outcome::Failed;
}

void FleetStation::finishRadio(FleetResult::Outcome outcome) {
    FleetResult result;
    result.time = QDateTime::currentDateTime();
    result.port = m_portName;
    if (m_engine) {
        const TransferEngine::RadioIdentity &id = m_engine->radioIdentity();
        // Identity is copied only when the radio reported something, so a radio that never
        // identified itself leaves those columns empty.
        if (!id.model.isEmpty() || !id.version.isEmpty()) {
            result.model = TrimText(id.model);
            result.bandText = id.bandText;
            result.version = id.version;
        }
    }
    result.outcome = outcome;
    // std::exchange hands the detail to a failed result and clears it in one step.
    if (outcome != FleetResult::Outcome::Written)
        result.detail = std::exchange(m_detail, QStringList());
    // Milliseconds become seconds; for example, 12345 ms gives 12.345.
    result.seconds = m_writeClock.isValid() ? m_writeClock.elapsed() / 1000.0 : 0.0;
    ++m_radiosDone;
    m_verifying = false;
    if (outcome == FleetResult::Outcome::Written)
        m_percent = 100;
    if (m_stopping || !m_runner.settings().repeat) {
        // Stopping with repeat gives Stopped. Stopping without repeat, or a plain single pass,
        // gives Finished.
        m_state = m_stopping && m_runner.settings().repeat ? State::Stopped : State::Finished;
    } else {
        // The radio still on the cable is left alone until it stops answering.
        m_state = State::Connected;
        m_probeClock.start();
        scheduleProbe();
    }
    // The state was set directly rather than through setState, so radioFinished goes out before
    // the single change notice that follows.
    m_runner.report(result);
    m_runner.stationChangedState(m_index);
}

// --- Waiting for the next radio ---------------------------------------------------------------

void FleetStation::probe() {
    // A stopping station, or one in the middle of a write, does not probe; a pending timer that
    // fires then does nothing.
    if (m_stopping || m_state == State::Writing)
        return;
    m_probeClock.start();
    // If the probe cannot start, the result counts as Unavailable, which schedules the next
    // attempt.
    if (!m_probe->start(m_portName))
        onProbe(RadioProbe::Result::Unavailable);
}

void FleetStation::onProbe(RadioProbe::Result result) {
    if (m_stopping)
        return;
    if (result == RadioProbe::Result::Answered && m_state == State::Waiting) {
        // Not from inside the line's own signal: the write opens the port afresh.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_stopping && m_state == State::Waiting)
                    beginWrite();
            },
            Qt::QueuedConnection);
        return;
    }
    // Any result other than Answered ends Connected, so the next radio is awaited. Answered while
    // Connected keeps the station Connected and probing.
    if (result != RadioProbe::Result::Answered && m_state == State::Connected)
        setState(State::Waiting);
    scheduleProbe();
}

void FleetStation::scheduleProbe() {
    // With a 1000 ms interval, a probe that took 300 ms waits 700 ms more. One that took 1500 ms
    // gets 0, so the next probe runs as soon as the event loop allows.
    const qint64 spent = m_probeClock.isValid() ? m_probeClock.elapsed() : 0;
    m_probeTimer.start(int(std::max<qint64>(0, m_runner.settings().probeIntervalMs - spent)));
}

// --- PortListener ---------------------------------------------------------------------------

void FleetStation::bytesReceived(const QByteArray &bytes) {
    // During a write only the engine gets the bytes; otherwise an active probe gets them, and if
    // neither applies they are dropped.
    if (m_state == State::Writing && m_engine)
        m_engine->bytesReceived(bytes);
    else if (m_probe->isActive())
        m_probe->bytesReceived(bytes);
}

void FleetStation::timerTick() {
    if (m_state == State::Writing && m_engine)
        m_engine->timerTick();
    else if (m_probe->isActive())
        m_probe->timerTick();
}

void FleetStation::portFailed(const QString &reason) {
    if (m_state == State::Writing && m_engine) {
        // The flag makes failureOutcome report PortFailed whatever message the engine shows
        // afterwards.
        m_portWentAway = true;
        m_engine->portFailed(reason);
    } else if (m_probe->isActive()) {
        m_probe->portFailed(reason);
    }
}

// --- TransferUser ---------------------------------------------------------------------------

void FleetStation::showMessage(TransferMessage message, const TransferReport &report) {
    // A port error reported only as a message also marks the port as gone.
    if (m_state == State::Writing && message == TransferMessage::PortError)
        m_portWentAway = true;
    if (const auto shown = TransferMessages::Compose(message, report, m_data->language))
        keepDetail(shown->text);
}

// A message's first line is what the outcome names already; the lines under it say why.
void FleetStation::keepDetail(const QString &message) {
    // Detail arriving outside a write, such as while Connected or Waiting, is not kept.
    if (m_state != State::Writing)
        return;
    m_detail += TransferMessages::DetailLines(message);
}

void FleetStation::askRetry(const TransferReport &report) {
    // With retries = 2, the first two unanswered requests are retried and the third is refused and
    // recorded. The count resets for each radio in beginWrite.
    const bool retry = m_retriesUsed < m_runner.settings().retries;
    if (retry) {
        ++m_retriesUsed;
    } else {
        m_retryRefused = true;
        // Which request went unanswered, and what to check.
        keepDetail(TransferMessages::RetryQuestion(report, m_data->language));
    }
    m_engine->answerRetry(retry);
}

void FleetStation::askPassword(const QString &current) {
    m_passwordAsked = true;
    m_runner.requestPassword(m_index, current);
}

void FleetStation::answerPassword(const std::optional<QString> &password) {
    // The answer goes through only while the engine still waits on the password question; an
    // answer that arrives after a cancel or a finished write is dropped.
    if (m_engine && m_engine->question() == TransferEngine::Question::Password)
        m_engine->answerPassword(password);
}

void FleetStation::setProgress(int percent) {
    // With verification the write fills only the first half; for example, 80 shows as 40.
    // setVerifyProgress then maps 0..100 to 50..100, so 30 shows as 65.
    m_percent = m_data->verifyWrites ? percent / 2 : percent;
    m_runner.stationChangedState(m_index);
}

void FleetStation::verifyStarted() {
    m_verifying = true;
    m_percent = 50;
    m_runner.stationChangedState(m_index);
}

void FleetStation::setVerifyProgress(int percent) {
    m_percent = 50 + percent / 2;
    m_runner.stationChangedState(m_index);
}

void FleetStation::transferEnded(const TransferReport &report) {
    // Only the success flag is captured, since the report reference is not used after this call
    // returns.
    const bool success = report.succeeded();
    // The engine is still on the stack: it shows its closing message after this call. A
    // port failure it has not heard of yet arrives before this.
    QMetaObject::invokeMethod(
        this,
        [this, success] {
            // The state check makes sure a write that has already been finished is not reported a
            // second time.
            if (m_state == State::Writing)
                finishRadio(success ? FleetResult::Outcome::Written : failureOutcome());
        },
        Qt::QueuedConnection);
}
