#pragma once

#include "FleetResult.h"
#include "PortInterface.h"
#include "RadioProbe.h"
#include "TransferUser.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class FleetRunner;
class ProgramData;
class TransferEngine;

// One port of a batch write: its own copy of the data, its own serial line and a transfer
// engine per radio. It answers the engine as the user side would, without holding up the
// other stations: Retry from the batch's budget at once, the password from the batch's one
// prompt (its engine waits meanwhile), messages kept only as the reason of a failure. With repeat
// it probes the port once a second for the next radio, and writes a radio that answers unless it is
// the one just written.
class FleetStation : public QObject, public PortListener, public TransferUser {
    Q_OBJECT
public:
    enum class State {
        Idle,      // not started yet
        Waiting,   // probing the port for a radio
        Writing,   // a write runs
        Connected, // the radio just written (or refused) still answers
        Finished,  // the write is over and no further radio is awaited
        Stopped    // stopped before its next radio
    };
    using PortFactory = std::function<std::unique_ptr<PortInterface>()>;

    FleetStation(FleetRunner &runner, int index, const QString &portName, const ProgramData &source,
                 const PortFactory &factory);
    ~FleetStation() override;

    void start();
    // No further radio; a running write goes on to its end.
    void stop();
    // A running write ends at once with `outcome` (Cancelled or Stopped); a radio in
    // programming mode is sent "END" first.
    void cancel(FleetResult::Outcome outcome = FleetResult::Outcome::Cancelled);

    int index() const { return m_index; }
    const QString &portName() const { return m_portName; }
    State state() const { return m_state; }
    bool isBusy() const {
        return m_state == State::Idle || m_state == State::Waiting || m_state == State::Writing ||
               m_state == State::Connected;
    }
    // Of the whole radio: when writes are verified, the write fills the first half and the
    // read-back the second.
    int percent() const { return m_percent; }
    // The running write has gone on to read back what it sent.
    bool isVerifying() const { return m_state == State::Writing && m_verifying; }
    // The batch's answer to the password prompt this station's radio asked for.
    void answerPassword(const std::optional<QString> &password);
    int radiosDone() const { return m_radiosDone; }

    // PortListener: the line reports to the engine while a write runs, else to the probe.
    void bytesReceived(const QByteArray &bytes) override;
    void timerTick() override;
    void portFailed(const QString &reason) override;

    // TransferUser.
    void showMessage(TransferMessage message, const TransferReport &report) override;
    void askRetry(const TransferReport &report) override;
    void askPassword(const QString &current) override;
    bool progressVisible() const override { return m_state == State::Writing; }
    void setProgress(int percent) override;
    void verifyStarted() override;
    void setVerifyProgress(int percent) override;
    void transferEnded(const TransferReport &report) override;

private:
    void setState(State state);
    void beginWrite();
    void finishRadio(FleetResult::Outcome outcome);
    FleetResult::Outcome failureOutcome() const;
    void probe();
    void onProbe(RadioProbe::Result result);
    void scheduleProbe();

    FleetRunner &m_runner;
    const int m_index;
    const QString m_portName;
    // Declared so that the engine goes first, then the probe and the port it drives, and the
    // data last.
    std::unique_ptr<ProgramData> m_data;
    std::unique_ptr<PortInterface> m_port;
    std::unique_ptr<RadioProbe> m_probe;
    std::unique_ptr<TransferEngine> m_engine;
    QTimer m_probeTimer;
    QElapsedTimer m_probeClock;
    QElapsedTimer m_writeClock;

    State m_state = State::Idle;
    bool m_stopping = false;
    int m_percent = 0;
    int m_radiosDone = 0;

    // What happened during the current radio's write, for the reason of a failure.
    int m_retriesUsed = 0;
    bool m_retryRefused = false;
    bool m_passwordAsked = false;
    bool m_portWentAway = false;
    bool m_cancelled = false;
    FleetResult::Outcome m_cancelOutcome = FleetResult::Outcome::Cancelled;
    bool m_verifying = false;
    QStringList m_detail; // the lines under the messages of the radio's write
    void keepDetail(const QString &message);
};
