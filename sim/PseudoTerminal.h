#pragma once

#include <QString>

// A pseudo-terminal pair in raw mode. The PC side opens the slave by its path; the
// simulator reads and writes the master. The simulator keeps a slave descriptor of its own
// open, so the master never sees a hang-up when the PC closes the port, and a transfer after
// the next open finds the line as before.
class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool open(QString *error);
    void close();

    int masterFd() const { return m_master; }
    const QString &slavePath() const { return m_path; }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};
