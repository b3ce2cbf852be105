#pragma once

#include "DialogKit.h"

class QDialog;
class QGridLayout;
class QLabel;
class QWidget;

namespace DialogKit {

// The body of a small settings dialog: rows of a right-aligned label and its field, at the
// given gap from each other (LabelGrid), above the OK/Cancel row (AddOkCancelRow). Add the
// rows first and the buttons last, so that Tab goes through the fields from the top and
// reaches OK and Cancel last.
class FormBody {
public:
    FormBody(QDialog *dialog, int labelGapTwips);

    // The parent of the fields and their labels.
    QWidget *fields() const { return m_fields; }
    QGridLayout *grid() const { return m_grid; }

    // A row below the rows so far; the field becomes the label's buddy.
    void addRow(QLabel *label, QWidget *field);
    // A row of a list that takes the room the row has (MakeLabelledList).
    LabelledList addList(int index);

    // The OK/Cancel row, a little apart from the rows.
    OkCancel addOkCancel();

private:
    QDialog *m_dialog;
    QWidget *m_fields;
    QGridLayout *m_grid;
    int m_rows = 0;
};

} // namespace DialogKit
