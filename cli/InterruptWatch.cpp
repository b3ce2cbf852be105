/*
 * Turns SIGINT into the Qt signal interrupted through a pipe. The handler writes one byte, a
 * socket notifier on the read end wakes the event loop, and drain emits once per byte with a
 * running count.
 */
#include "InterruptWatch.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
}

InterruptWatch::InterruptWatch(QObject *parent) : QObject(parent) {
    // A pipe that is already open means another watch lives, so this one stays inactive.
    if (g_pipe[0] >= 0 || ::pipe(g_pipe) != 0)
        return;
    // Both ends are non-blocking, so the handler's write never stalls and drain's loop stops once
    // the pipe is empty.
    for (int fd : g_pipe) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    struct sigaction sa {};
    sa.sa_handler = &InterruptWatch::onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, &m_previous);
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InterruptWatch::drain);
    m_active = true;
}

InterruptWatch::~InterruptWatch() {
    if (!m_notifier)
        return;
    // The previous handler is restored before the pipe closes, so no SIGINT can write to a closed
    // end.
    sigaction(SIGINT, &m_previous, nullptr);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void InterruptWatch::onSignal(int) {
    // errno is restored because the handler may run in the middle of any call that sets it.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds an unread interrupt; nothing else can be done here.
    if (g_pipe[1] >= 0 && ::write(g_pipe[1], &byte, 1) < 0)
        errno = saved;
    errno = saved;
}

void InterruptWatch::drain() {
    char buffer[64];
    ssize_t n = 0;
    // Two Ctrl+C presses before the loop runs give two bytes, so drain emits counts 1 and 2.
    while ((n = ::read(g_pipe[0], buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < n; ++i)
            count();
    }
}

void InterruptWatch::count() {
    emit interrupted(++m_count);
}
