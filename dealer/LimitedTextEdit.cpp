/*
 * Keeps a several-line box within a character limit: setText raises the allowance for longer
 * program text, and enforceLimit, run on each change, removes excess just typed before the cursor
 * and lowers the allowance as the text shortens.
 */
#include "LimitedTextEdit.h"

#include <QTextCursor>

namespace SetO {

LimitedTextEdit::LimitedTextEdit(int maxLength, QWidget *parent)
    : QPlainTextEdit(parent), m_maxLength(maxLength), m_allowed(maxLength) {
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &LimitedTextEdit::enforceLimit);
}

void LimitedTextEdit::setText(const QString &text) {
    m_allowed = std::max<int>(m_maxLength, int(text.size()));
    // The flag stops enforceLimit from cutting this program-set text.
    m_enforcing = true;
    setPlainText(text);
    m_enforcing = false;
}

void LimitedTextEdit::enforceLimit() {
    if (m_enforcing)
        return;
    const QString t = toPlainText();
    if (t.size() <= m_allowed) {
        m_allowed = std::max<int>(m_maxLength, int(t.size()));
        return;
    }
    // Take back the characters just inserted beyond the limit, where the cursor stands.
    QTextCursor c = textCursor();
    // With allowance 64 and 67 characters after a paste ending at position 40, positions 37 to 40
    // are removed.
    const int excess = int(t.size()) - m_allowed;
    const int end = c.position();
    m_enforcing = true;
    c.setPosition(std::max(0, end - excess));
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    setTextCursor(c);
    m_enforcing = false;
}

} // namespace SetO
