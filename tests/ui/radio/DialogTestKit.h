#pragma once

#include "ModalWatch.h"
#include "ProgramDataFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

namespace DialogTestKit {

using ProgramDataFixture::binDir;
using ProgramDataFixture::makeData;
using ProgramDataFixture::useChannels;

// While it lives, answers the first modal widget of type T that comes up (a message box or
// dialog opened by the code under test) by running the action on it once.
template <typename T> class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(T *)> action) : m_action(std::move(action)) {}
    bool done() const { return m_done; }

private:
    std::function<void(T *)> m_action;
    bool m_done = false;
    ModalWatch m_watch{[this](QWidget *modal) {
                           if (auto *w = qobject_cast<T *>(modal)) {
                               m_watch.stop();
                               m_done = true;
                               m_action(w);
                           }
                       },
                       10};
};

// Clicks the message box button with the given role, noting the box's text and title.
struct MessageBoxAnswer {
    explicit MessageBoxAnswer(QMessageBox::StandardButton which)
        : answer([this, which](QMessageBox *box) {
              text = box->text();
              title = box->windowTitle();
              icon = box->icon();
              if (QAbstractButton *b = box->button(which))
                  b->click();
              else
                  box->reject();
          }) {}
    bool done() const { return answer.done(); }
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ModalAnswer<QMessageBox> answer;
};

// Shown and holding the keyboard focus. Without a window manager (a bare X server) the
// platform never activates a window by itself, so the application is told directly.
inline void showActive(QWidget *w) {
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QTRY_COMPARE(QApplication::activeWindow(), w);
}

} // namespace DialogTestKit
