#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// talvora-radiosim as a child process of a benchmark; its pseudo-terminal's device path is
// the first line it prints.
class BenchSimulator {
public:
    BenchSimulator(const QString &bin, const QStringList &args) {
        m_p.start(bin + QStringLiteral("/talvora-radiosim"), args);
        m_p.waitForStarted(10000);
        while (!m_p.canReadLine() && m_p.state() == QProcess::Running)
            m_p.waitForReadyRead(1000);
        path = QString::fromLocal8Bit(m_p.readLine()).trimmed();
    }
    ~BenchSimulator() {
        m_p.terminate();
        if (!m_p.waitForFinished(5000))
            m_p.kill();
        m_p.waitForFinished(5000);
    }
    BenchSimulator(const BenchSimulator &) = delete;
    BenchSimulator &operator=(const BenchSimulator &) = delete;
    QString path;

private:
    QProcess m_p;
};
