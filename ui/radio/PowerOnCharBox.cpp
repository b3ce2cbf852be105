/*
 * A one-character line edit for the power-on text, with two filters. A validator handles pasted or
 * dropped text and programmatic edits. keyPressEvent handles typing, so that a key replaces the
 * character and moves the focus on. Both paths go through Accepted, which turns lower-case letters
 * into upper case and rejects everything else.
 */
#include "PowerOnCharBox.h"

#include <QKeyEvent>
#include <QTimer>
#include <QValidator>

namespace {
class PowerOnCharValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Input longer than one character, as from a paste, is rejected whole. Empty input stays
    // acceptable so that Backspace can clear the box. A lower-case letter is rewritten in place,
    // so a pasted "q" becomes "Q".
    State validate(QString &input, int &) const override {
        if (input.size() > 1)
            return Invalid;
        if (input.isEmpty())
            return Acceptable;
        const QChar c = PowerOnCharBox::Accepted(input.at(0));
        if (c.isNull())
            return Invalid;
        input[0] = c;
        return Acceptable;
    }
};
} // namespace

PowerOnCharBox::PowerOnCharBox(QWidget *parent) : QLineEdit(parent) {
    setMaxLength(1);
    setAlignment(Qt::AlignCenter);
    setValidator(new PowerOnCharValidator(this));
    setAttribute(Qt::WA_InputMethodEnabled, false); // composed input is never ASCII
}

QChar PowerOnCharBox::Accepted(QChar c) {
    const char16_t u = c.unicode();
    if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || u == u'-')
        return c;
    if (u >= u'a' && u <= u'z')
        return QChar(char16_t(u - u'a' + u'A'));
    return {};
}

void PowerOnCharBox::keyPressEvent(QKeyEvent *event) {
    // Clipboard keys would bring in text the radio cannot show.
    if (event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Copy) ||
        event->matches(QKeySequence::Paste)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        focusNextChild();
        return;
    }
    const QString text = event->text();
    if (text.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const char16_t u = text.at(0).unicode();
        if (u > 127) {
            event->accept();
            return;
        }
        // A printable key replaces the whole text instead of inserting, so the one-character limit
        // never blocks typing over a filled box. A rejected key is swallowed.
        if (u >= 32 && u <= 126) {
            event->accept();
            const QChar c = Accepted(text.at(0));
            if (!c.isNull()) {
                setText(QString(c));
                focusNextChild();
            }
            return;
        }
    }
    QLineEdit::keyPressEvent(event); // Backspace, Delete, arrows, Tab, Escape
}

void PowerOnCharBox::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    // After a mouse click the press would undo an immediate selection.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}
