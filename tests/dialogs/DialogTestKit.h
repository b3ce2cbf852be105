#pragma once

#include "ProgramData.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <initializer_list>
#include <memory>

// The value of a data column inside an expression (QFETCH declares a variable).
#define FETCHED(Type, name) (*static_cast<Type *>(QTest::qData(#name, ::qMetaTypeId<Type>())))

namespace DialogTestKit {

// The program folder as the build lays it out: language files and initial data beside it.
inline QString binDir() {
    const QByteArray home = qgetenv("TALVORA_HOME");
    return QString::fromUtf8(home.isEmpty() ? QByteArray(TALVORA_BIN_DIR) : home);
}

inline std::unique_ptr<ProgramData> makeData(int languageIndex = Language::English) {
    auto data = std::make_unique<ProgramData>(binDir());
    data->language.setIndex(languageIndex);
    data->ResetToNew();
    return data;
}

// Exactly the given memory channels in use (the VFO stays as it is).
inline void useChannels(ProgramData &data, std::initializer_list<int> numbers) {
    for (int i = 1; i < ChannelCount; ++i)
        data.channels[i].Used = 0;
    for (int n : numbers)
        data.channels[n].Used = 1;
}

// Runs the action on the next modal widget once it is up (a message box opened by the code
// under test), so a test can answer it.
inline void onNextModal(std::function<void(QWidget *)> action) {
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(w);
        }
    });
    timer->start();
}

// Clicks the message box button with the given role.
inline void answerMessageBox(QMessageBox::StandardButton which, QString *seenText = nullptr,
                             QString *seenTitle = nullptr) {
    onNextModal([=](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box) {
            w->close();
            return;
        }
        if (seenText)
            *seenText = box->text();
        if (seenTitle)
            *seenTitle = box->windowTitle();
        if (QAbstractButton *b = box->button(which))
            b->click();
        else
            box->reject();
    });
}

inline void showActive(QWidget *w) {
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

} // namespace DialogTestKit
