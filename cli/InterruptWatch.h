#pragma once

#include <QObject>
#include <csignal>
#include <memory>

class QSocketNotifier;

// Ctrl+C (SIGINT) as a signal of the event loop while an object of this class lives: the
// handler only writes a byte to a pipe, which the event loop reads. The previous handler is
// restored when the object goes. At most one may exist at a time. On Windows the console's
// Ctrl+C and Ctrl+Break handler (which runs on a thread of its own) posts to the event loop.
class InterruptWatch : public QObject {
    Q_OBJECT
public:
    explicit InterruptWatch(QObject *parent = nullptr);
    ~InterruptWatch() override;

    bool isActive() const { return m_active; }
    int count() const { return m_count; }

signals:
    void interrupted(int count);

private:
    Q_INVOKABLE void count();
#ifndef Q_OS_WIN
    static void onSignal(int);
    void drain();

    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previous {};
#endif
    bool m_active = false;
    int m_count = 0;
};
