#include "StartWindows.h"

#include "ProgramData.h"
#include "frmMain.h"
#include "frmSplash.h"

#include <QEvent>
#include <QTimer>
#include <functional>
#include <utility>

namespace {
constexpr int TextSplashLine = 2101;

// Runs `then` once, on the next turn of the event loop after the widget's first paint.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget *widget, std::function<void()> then)
        : QObject(widget), m_then(std::move(then)) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && m_then) {
            QTimer::singleShot(0, this, std::exchange(m_then, nullptr));
            watched->removeEventFilter(this);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_then;
};
} // namespace

StartWindows::StartWindows(ProgramData &data, PortFactory makePort, QObject *parent)
    : QObject(parent), m_data(data), m_makePort(std::move(makePort)) {}

StartWindows::~StartWindows() {
    // A splash still up when the start is given up goes with it.
    delete m_splash.data();
}

void StartWindows::Start(bool withSplash) {
    if (withSplash) {
        m_splash = new frmSplash(m_data.programDir(), m_data.language.index(),
                                 m_data.language.LoadText(TextSplashLine));
        connect(m_splash, &frmSplash::finished, this, &StartWindows::splashFinished);
        new AfterFirstPaint(m_splash, [this] { emit firstPainted(); });
        m_splash->show();
        if (m_splash)
            m_splash->repaint();
    }
    // Built while the splash is up; its show may already have handed over.
    m_window = std::make_unique<frmMain>(m_data, nullptr, m_makePort);
    new AfterFirstPaint(m_window.get(), [this, withSplash] {
        emit mainPainted();
        if (!withSplash)
            emit firstPainted();
    });
    if (!withSplash || m_splashFinished)
        showMain();
}

void StartWindows::splashFinished() {
    m_splashFinished = true;
    if (m_window)
        showMain();
}

void StartWindows::showMain() {
    if (m_mainShown)
        return;
    m_mainShown = true;
    m_window->show();
    emit mainShown();
}
