#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class PortInterface;
class ProgramData;
class frmMain;
class frmSplash;

// The windows of a start: the splash, and the main window built while the splash is up. The
// splash's first show runs the event loop while the display takes it on, so its time can run
// out (or the user click it away) before the main window exists: the main window is shown
// once both have happened, whichever comes last.
class StartWindows : public QObject {
    Q_OBJECT
public:
    using PortFactory = std::function<std::unique_ptr<PortInterface>()>;
    // `data` must outlive this object, which owns the main window. `makePort` is the main
    // window's port factory (empty: the system's serial port).
    explicit StartWindows(ProgramData &data, PortFactory makePort = {}, QObject *parent = nullptr);
    ~StartWindows() override;

    // Shows the splash (unless `withSplash` is false) and builds the main window; without the
    // splash the main window shows at once.
    void Start(bool withSplash);
    frmMain *window() const { return m_window.get(); }

signals:
    // On the turn after the first window of the start (the splash, else the main window)
    // has painted. Without the splash it follows mainPainted() on the same turn.
    void firstPainted();
    // Right after the main window was shown.
    void mainShown();
    // On the turn after the main window's first paint.
    void mainPainted();

private:
    void splashFinished();
    void showMain();

    ProgramData &m_data;
    PortFactory m_makePort;
    std::unique_ptr<frmMain> m_window;
    QPointer<frmSplash> m_splash;
    bool m_splashFinished = false;
    bool m_mainShown = false;
};
