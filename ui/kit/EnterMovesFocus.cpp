/*
 * Swallows a plain Enter or Return keypress in each widget that watch() has installed this filter
 * on, and moves the focus to the next widget of the same window that takes Tab focus and is
 * enabled and visible.
 */
#include "EnterMovesFocus.h"

#include <QKeyEvent>
#include <QWidget>

void EnterMovesFocus::watch(QWidget *widget) {
    widget->installEventFilter(this);
}

namespace {
// QWidget::focusNextChild is protected; the window's focus chain is what it walks.
void moveFocusOn(QWidget *from) {
    QWidget *next = from->nextInFocusChain();
    // The focus chain is circular, so arriving back at `from` means no other widget qualifies; the
    // loop stops there and the focus stays where it is.
    while (next && next != from &&
           (!(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled() || !next->isVisible() ||
            next->window() != from->window()))
        next = next->nextInFocusChain();
    if (next && next != from)
        next->setFocus(Qt::TabFocusReason);
}
} // namespace

bool EnterMovesFocus::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (auto *w = qobject_cast<QWidget *>(watched))
                moveFocusOn(w);
            // The key is consumed even when the watched object is not a widget, so the dialog
            // never sees it.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
