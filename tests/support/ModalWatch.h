#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// While it lives, looks for the active modal widget every few milliseconds and hands it to
// `seen`: the one way the tests reach the message boxes and dialogs that the code under
// test opens in an event loop of its own. The answerers below build on it.
class ModalWatch : public QObject {
public:
    explicit ModalWatch(std::function<void(QWidget *)> seen, int intervalMs = 5)
        : m_seen(std::move(seen)) {
        m_timer.setInterval(intervalMs);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (QWidget *w = QApplication::activeModalWidget())
                m_seen(w);
        });
        m_timer.start();
    }
    void stop() { m_timer.stop(); }

private:
    std::function<void(QWidget *)> m_seen;
    QTimer m_timer;
};
