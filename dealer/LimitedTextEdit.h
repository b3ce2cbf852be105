#pragma once

#include <QPlainTextEdit>

namespace SetO {

// A several-line text box with a length limit for what the user types or pastes. Text set
// by the program may be longer (a radio's field can hold more than the box lets one type);
// the user can then shorten it but never lengthen it.
class LimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LimitedTextEdit(int maxLength, QWidget *parent = nullptr);

    int maxLength() const { return m_maxLength; }
    void setText(const QString &text);
    QString text() const { return toPlainText(); }

private:
    void enforceLimit();

    int m_maxLength;
    int m_allowed;
    bool m_enforcing = false;
};

} // namespace SetO
