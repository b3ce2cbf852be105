#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <functional>

// Answers every modal message box that opens while it lives: records the box's text, title
// and icon and presses the button the policy picks (OK when there is no policy).
class ModalAnswerer : public QObject {
public:
    struct Seen {
        QString text;
        QString title;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QStringList buttonTexts;
    };
    QList<Seen> seen;
    std::function<QMessageBox::StandardButton(const QString &text)> policy;

    ModalAnswerer() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

    QStringList texts() const {
        QStringList t;
        for (const Seen &s : seen)
            t << s.text;
        return t;
    }

private:
    void poll() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        QStringList buttonTexts;
        for (QAbstractButton *b : box->buttons())
            buttonTexts << b->text();
        buttonTexts.sort();
        seen.append(
            {box->text(), box->windowTitle(), box->icon(), box->standardButtons(), buttonTexts});
        const QMessageBox::StandardButton choice = policy ? policy(box->text()) : QMessageBox::Ok;
        if (QAbstractButton *b = box->button(choice))
            b->click();
        else
            box->reject();
    }

    QTimer m_timer;
};
