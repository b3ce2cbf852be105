#pragma once

#include <QObject>
#include <csignal>
#include <memory>

class QSocketNotifier;

// Ctrl+C (SIGINT) as a signal of the event loop while an object of this class lives: the
// handler only writes a byte to a pipe, which the event loop reads. The previous handler is
// restored when the object goes. At most one may exist at a time.
class InterruptWatch : public QObject {
    Q_OBJECT
public:
    explicit InterruptWatch(QObject *parent = nullptr);
    ~InterruptWatch() override;

    bool isActive() const { return m_notifier != nullptr; }
    int count() const { return m_count; }

signals:
    void interrupted(int count);

private:
    static void onSignal(int);
    void drain();

    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previous {};
    int m_count = 0;
};
