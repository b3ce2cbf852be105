#pragma once

#include "DialogKit.h"

class QComboBox;
class QDialog;
class QLabel;

namespace DialogKit {

// The body of a dialog that offers one list: the label "Label1" and the list "Combo1", side
// by side (the list takes the room), above the OK/Cancel row (AddOkCancelRow). Dress the list
// before adding the buttons, so that Tab reaches the list first and OK and Cancel after it.
class ListBody {
public:
    explicit ListBody(QDialog *dialog);

    QLabel *label() const { return m_label; }
    QComboBox *list() const { return m_list; }

    OkCancel addOkCancel();

private:
    QDialog *m_dialog;
    QLabel *m_label;
    QComboBox *m_list;
};

} // namespace DialogKit
