/*
 * Lays out a small form on a dialog. Label and field pairs go into a grid on a field container,
 * and m_rows gives each new pair its row. addOkCancel then puts the container above the button row
 * in a new vertical layout on the dialog, so it belongs after the last row and is called once.
 */
#include "FormBody.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace DialogKit {

FormBody::FormBody(QDialog *dialog, int labelGapTwips)
    : m_dialog(dialog), m_fields(new QWidget(dialog)), m_grid(LabelGrid(m_fields, labelGapTwips)) {
    m_grid->setContentsMargins(0, 0, 0, 0);
}

void FormBody::addRow(QLabel *label, QWidget *field) {
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(field);
    m_grid->addWidget(label, m_rows, 0);
    m_grid->addWidget(field, m_rows, 1);
    ++m_rows;
}

LabelledList FormBody::addList(int index) {
    const LabelledList row = MakeLabelledList(m_fields, index);
    // The list widens with its column but keeps its own height.
    row.list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addRow(row.label, row.list);
    return row;
}

OkCancel FormBody::addOkCancel() {
    auto *main = new QVBoxLayout(m_dialog);
    main->addWidget(m_fields);
    main->addSpacing(6);
    return AddOkCancelRow(m_dialog, main);
}

} // namespace DialogKit
