/*
 * Opens a pseudo-terminal pair, puts both ends into raw mode and makes the master non-blocking for
 * the simulator. open takes its steps in order and, on any failure, stores the step's name with
 * the system error text, then calls close so no half-opened pair is left behind. releaseSlave
 * followed by waitForHangUp lets the simulator wait for the PC to close its side, because the
 * master reports a hang-up only once no slave descriptor is open.
 */
#include "PseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminal::~PseudoTerminal() {
    close();
}

namespace {
bool makeRaw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return false;
    cfmakeraw(&t);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &t) == 0;
}
} // namespace

bool PseudoTerminal::open(QString *error) {
    auto fail = [this, error](const char *what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QLatin1String(what),
                                                  QString::fromLocal8Bit(std::strerror(errno)));
        close();
        return false;
    };
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        return fail("posix_openpt");
    if (grantpt(m_master) != 0)
        return fail("grantpt");
    if (unlockpt(m_master) != 0)
        return fail("unlockpt");
    const char *name = ptsname(m_master);
    if (!name)
        return fail("ptsname");
    m_path = QString::fromLocal8Bit(name);
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave < 0)
        return fail("open slave");
    // No line discipline between the two ends: no echo, no CR/LF mapping, no signals.
    if (!makeRaw(m_slave) || !makeRaw(m_master))
        return fail("cfmakeraw");
    // With the master non-blocking, a read with nothing waiting returns at once instead of
    // stalling the simulator.
    const int flags = fcntl(m_master, F_GETFL);
    if (flags < 0 || fcntl(m_master, F_SETFL, flags | O_NONBLOCK) != 0)
        return fail("fcntl");
    return true;
}

void PseudoTerminal::releaseSlave() {
    if (m_slave >= 0)
        ::close(m_slave);
    m_slave = -1;
}

void PseudoTerminal::waitForHangUp(int milliseconds) {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        // Elapsed milliseconds come from the monotonic clock, so changes to the wall clock do not
        // alter the wait; whatever is left of the budget becomes the poll timeout.
        const long elapsed =
            (t.tv_sec - start.tv_sec) * 1000 + (t.tv_nsec - start.tv_nsec) / 1000000;
        if (elapsed >= milliseconds || m_master < 0)
            return;
        pollfd p{m_master, POLLIN, 0};
        if (poll(&p, 1, int(milliseconds - elapsed)) < 0 && errno != EINTR)
            return;
        if (p.revents & (POLLHUP | POLLERR))
            return;
        if (p.revents & POLLIN) {
            char buffer[256];
            // An EIO from the master ends the wait as a hang-up would; any other bytes are read
            // and dropped.
            if (::read(m_master, buffer, sizeof buffer) < 0 && errno == EIO)
                return;
        }
    }
}

void PseudoTerminal::close() {
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = m_master = -1;
}
