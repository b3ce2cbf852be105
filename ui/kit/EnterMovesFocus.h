#pragma once

#include <QObject>

// Enter or Return in a watched control moves the focus on to the next control of its window
// and goes no further, so it never triggers the dialog's default button.
class EnterMovesFocus : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void watch(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
