#pragma once

#include "BuildFolder.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// talvora-radiosim as a child process; the device path of its pseudo-terminal is the first
// line it prints. Stopping it with SIGTERM makes it write its memory dump (--dump).
class SimulatorProcess {
public:
    explicit SimulatorProcess(const QStringList &args) {
        m_process.setProgram(binDir() + QStringLiteral("/talvora-radiosim"));
        m_process.setArguments(args);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return;
        while (!m_process.canReadLine() && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(1000);
        m_path = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    ~SimulatorProcess() { stop(); }
    SimulatorProcess(const SimulatorProcess &) = delete;
    SimulatorProcess &operator=(const SimulatorProcess &) = delete;

    const QString &path() const { return m_path; }
    bool running() const { return m_process.state() == QProcess::Running; }
    bool waitForExit(int ms) { return m_process.waitForFinished(ms); }
    int exitCode() const { return m_process.exitCode(); }
    void stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QProcess m_process;
    QString m_path;
};
