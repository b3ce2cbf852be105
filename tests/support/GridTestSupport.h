#pragma once

// Shared by the grid and clipboard tests: a program state with a known channel table and a
// helper that answers the modal warning box.

#include "BuildFolder.h"
#include "KnownChannels.h"
#include "ModalWatch.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

// Watches for modal message boxes while alive, records their texts and presses their
// default (or first) button.
class MessageBoxAnswerer {
public:
    QStringList texts;

private:
    void answer(QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return;
        texts.append(box->text());
        if (QAbstractButton *b = box->defaultButton())
            b->click();
        else if (!box->buttons().isEmpty())
            box->buttons().first()->click();
        else
            box->reject();
    }

    ModalWatch m_watch{[this](QWidget *w) { answer(w); }};
};
