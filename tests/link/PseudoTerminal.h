#pragma once

// The far side of a pseudo-terminal for tests of the serial binding: the binding opens the
// device path with a real QSerialPort, the test reads and writes the master side.

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

class PseudoTerminal {
public:
    PseudoTerminal() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
            closeMaster();
            return;
        }
        const char *name = ptsname(m_master);
        m_path = name ? QString::fromLocal8Bit(name) : QString();
        termios t{};
        if (tcgetattr(m_master, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(m_master, TCSANOW, &t);
        }
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal() { closeMaster(); }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool isValid() const { return m_master >= 0 && !m_path.isEmpty(); }
    const QString &path() const { return m_path; }
    int masterFd() const { return m_master; }

    bool send(const QByteArray &bytes) {
        return m_master >= 0 &&
               ::write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    // Everything waiting on the master side now.
    QByteArray take() {
        QByteArray all;
        char buf[512];
        for (;;) {
            const ssize_t n = m_master >= 0 ? ::read(m_master, buf, sizeof buf) : -1;
            if (n <= 0)
                break;
            all.append(buf, n);
        }
        return all;
    }
    // The far side goes away, as a cable pulled out.
    void closeMaster() {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    QString m_path;
};
