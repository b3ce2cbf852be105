#include "StartWindows.h"

#include "ProgramData.h"
#include "frmMain.h"
#include "frmSplash.h"

#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QTimer>
#include <functional>
#include <utility>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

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
    if (m_storePages.joinable())
        m_storePages.join();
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
    prepareFirstPaint();
    emit mainShown();
}

// The first paint fills the window's backing store, a new shared memory segment as large as
// the window (8 MB for a full HD screen), and each of its pages costs a fault the first time
// it is written: about 2 ms of a window's first paint. The display server takes a few
// milliseconds to map the window before it asks for that paint; the backing store is made
// now and its pages are put in place on a second thread meanwhile. The kernel maps them
// without writing to them, so the paint may start before the thread is done.
void StartWindows::prepareFirstPaint() {
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    QBackingStore *store = m_window->backingStore();
    if (!store || m_storePages.joinable())
        return;
    store->resize(m_window->size());
    const auto *image = dynamic_cast<const QImage *>(store->paintDevice());
    if (!image || image->isNull())
        return;
    const auto pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<uintptr_t>(image->constBits());
    const uintptr_t begin = first & ~(pageSize - 1);
    const uintptr_t end = first + static_cast<uintptr_t>(image->sizeInBytes());
    // Advice only: where the kernel does not know it, the paint faults the pages in as before.
    m_storePages = std::thread([begin, end] {
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
    });
#endif
}
