/*
 * On Windows, the console control handler posts a queued call of count to the watch, so
 * interrupted is emitted on the watch's own thread.
 */
#include "InterruptWatch.h"

#include <atomic>

#include <windows.h>

namespace {
std::atomic<InterruptWatch *> g_watch{nullptr};
}

// Runs on a thread the console starts for the event; the count is kept on the event loop.
static BOOL WINAPI onConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    // Returning FALSE passes the event on to the next handler, while TRUE marks it handled.
    InterruptWatch *watch = g_watch;
    if (!watch)
        return FALSE;
    QMetaObject::invokeMethod(watch, "count", Qt::QueuedConnection);
    return TRUE;
}

InterruptWatch::InterruptWatch(QObject *parent) : QObject(parent) {
    InterruptWatch *none = nullptr;
    // Only the first watch takes the slot; a second one stays inactive.
    if (!g_watch.compare_exchange_strong(none, this))
        return;
    m_active = SetConsoleCtrlHandler(onConsoleControl, TRUE) != 0;
    if (!m_active)
        g_watch = nullptr;
}

InterruptWatch::~InterruptWatch() {
    if (!m_active)
        return;
    SetConsoleCtrlHandler(onConsoleControl, FALSE);
    g_watch = nullptr;
}

void InterruptWatch::count() {
    emit interrupted(++m_count);
}
