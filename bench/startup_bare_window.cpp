// The yardstick of the start-up benchmark: an empty Qt main window, started and shown the way
// Talvora is (same toolkit, same screen-sized window), that says "shown" after its first paint.
// With --text the window shows a line of text and a status bar message, so that the cost any
// window with text pays (reading the font configuration, loading a font) can be told apart.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {
class Probe : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, qApp, [] {
                std::fputs("shown\n", stdout);
                // CPU time up to the first paint, as Talvora reports it.
                rusage usage{};
                if (getrusage(RUSAGE_SELF, &usage) == 0)
                    std::printf("cpu-ms %.2f\n",
                                (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};
} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    if (QCoreApplication::arguments().contains(QStringLiteral("--text"))) {
        window.setCentralWidget(new QLabel(QStringLiteral("A window with a line of text")));
        window.statusBar()->showMessage(QStringLiteral("Status"));
    }
    if (const QScreen *s = QGuiApplication::primaryScreen())
        window.setGeometry(s->availableGeometry());
    Probe probe;
    window.installEventFilter(&probe);
    window.show();
    return app.exec();
}
