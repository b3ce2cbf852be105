#pragma once

#include "ModalWatch.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QStringList>
#include <functional>

// Answers every modal message box that opens while it lives: records the box's text, title
// and icon and presses the button the policy picks (OK when there is no policy).
class ModalAnswerer {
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

    QStringList texts() const {
        QStringList t;
        for (const Seen &s : seen)
            t << s.text;
        return t;
    }

private:
    void answer(QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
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

    ModalWatch m_watch{[this](QWidget *w) { answer(w); }};
};
