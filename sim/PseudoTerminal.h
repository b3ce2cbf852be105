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
    // Gives up the simulator's own slave descriptor: from then on the master sees a hang-up
    // once the PC side has closed the device too.
    void releaseSlave();
    // Waits up to the given time for the PC side to close the device (after releaseSlave),
    // reading and dropping whatever still arrives.
    void waitForHangUp(int milliseconds);

    int masterFd() const { return m_master; }
    const QString &slavePath() const { return m_path; }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};
