#include "ListBody.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace DialogKit {

ListBody::ListBody(QDialog *dialog)
    : m_dialog(dialog), m_label(new QLabel(dialog)), m_list(new QComboBox(dialog)) {
    m_label->setObjectName(QStringLiteral("Label1"));
    m_list->setObjectName(QStringLiteral("Combo1"));
    // The label names the list to a screen reader (and Alt+its letter reaches it).
    m_label->setBuddy(m_list);
}

OkCancel ListBody::addOkCancel() {
    auto *row = new QHBoxLayout;
    row->addWidget(m_label);
    row->addWidget(m_list, 1);
    auto *layout = new QVBoxLayout(m_dialog);
    layout->addLayout(row);
    layout->addSpacing(8);
    return AddOkCancelRow(m_dialog, layout);
}

} // namespace DialogKit
