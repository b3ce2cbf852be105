#pragma once

#include "FleetResult.h"
#include "FleetStation.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ProgramData;

// Writes the same data to the radios on several ports side by side: one station per port,
// each with its own copy of the data, its own serial line and its own engine, all on the
// one event loop of the thread that owns the runner. A station never waits on another:
// a radio's failure (no answer, wrong band or password, a vanished cable) ends that radio
// only. The programming password is asked at most once per batch, by the first radio
// that wants it; every later radio gets the same answer.
class FleetRunner : public QObject {
    Q_OBJECT
public:
    using PortFactory = FleetStation::PortFactory;
    // Asks the user for the password (showing the current one) and calls the answer, now or
    // later, with the confirmed text or nullopt for a cancel.
    using PasswordAsker = std::function<void(const QString &current,
                                             std::function<void(std::optional<QString>)> answer)>;

    struct Settings {
        bool repeat = false;        // after each radio, wait on the port for the next
        int retries = 0;            // failed requests answered with Retry, per radio
        int probeIntervalMs = 1000; // how often a waiting port is probed
    };

    FleetRunner(PortFactory factory, QObject *parent = nullptr);
    ~FleetRunner() override;

    void setPasswordAsker(PasswordAsker asker) { m_asker = std::move(asker); }

    // Starts a batch of the given data on the given ports. False, with errorText(), when a
    // batch runs already, no port or a port twice is named, or the data cannot be encoded.
    bool start(const ProgramData &data, const QStringList &ports, const Settings &settings);
    // No further radios; the writes that run go on to their end.
    void stop();
    // The writes that run end as cancelled, and no further radios are written.
    void cancel();
    // The user's stop: the writes that run end at once as stopped (a radio in programming
    // mode is sent "END", as when a single write is stopped), and no further radios are
    // written.
    void stopNow();
    // Whether a radio is being written now (stopping it leaves it with part of the data).
    bool isWriting() const;

    bool isRunning() const { return m_running; }
    bool isStopping() const { return m_stopping; }
    const Settings &settings() const { return m_settings; }
    const QString &errorText() const { return m_errorText; }
    const QList<FleetResult> &results() const { return m_results; }
    int succeededCount() const;
    int stationCount() const { return int(m_stations.size()); }
    const FleetStation &station(int index) const { return *m_stations.at(index); }
    // The password after the batch's prompt (or the one the batch started with).
    const QString &password() const { return m_password; }

    // Whether two names lead to the same device (a link and its target, a name and the
    // system location it stands for).
    static bool SamePort(const QString &a, const QString &b);

    // For the stations. The station's radio wants the password: the batch's answer comes
    // through FleetStation::answerPassword, at once when the prompt was answered already.
    void requestPassword(int index, const QString &current);
    void report(const FleetResult &result);
    void stationChangedState(int index);

signals:
    void stationChanged(int index);
    void radioFinished(const FleetResult &result);
    // Every station has finished or stopped.
    void finished();

private:
    void checkFinished();
    void endWrites(FleetResult::Outcome outcome);
    void passwordAnswered(const std::optional<QString> &password);

    PortFactory m_factory;
    PasswordAsker m_asker;
    Settings m_settings;
    std::vector<std::unique_ptr<FleetStation>> m_stations;
    QList<FleetResult> m_results;
    QString m_errorText;
    QString m_password;
    enum class PasswordState { NotAsked, Asking, Answered };
    PasswordState m_passwordState = PasswordState::NotAsked;
    bool m_passwordConfirmed = false;
    QList<int> m_waitingForPassword; // stations whose engine waits for the prompt
    bool m_running = false;
    bool m_stopping = false;
};
