#pragma once

#include <QLineEdit>

// One character of the power-on display text. Only digits, letters (taken as upper case)
// and "-" get in, by typing, pasting or dropping alike; an accepted character or Enter
// moves the focus on, so the boxes of a row fill left to right.
class PowerOnCharBox : public QLineEdit {
    Q_OBJECT
public:
    explicit PowerOnCharBox(QWidget *parent = nullptr);

    // The character the radio can show for c, or a null QChar when it shows none.
    static QChar Accepted(QChar c);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
};
