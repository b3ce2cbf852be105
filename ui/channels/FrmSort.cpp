/*
 * Asks for the key and direction of a channel sort; key maps the combo position straight onto
 * ChannelTableEditor::SortKey, and ascending is the default.
 */
#include "FrmSort.h"

#include "DialogKit.h"
#include "EditTexts.h"
#include "Language.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FrmSort::FrmSort(const Language &language, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSort"));
    DialogKit::ApplyLanguageFont(this, language);
    setWindowTitle(language.LoadText(EditText::SortTitle));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_key = new QComboBox(this);
    m_key->setObjectName(QStringLiteral("ComboKey"));
    // In the order of ChannelTableEditor::SortKey.
    for (int key :
         {EditText::SortRxFreq, EditText::SortTxFreq, EditText::SortName, EditText::SortTone})
        m_key->addItem(language.LoadText(key));
    form->addRow(language.LoadText(EditText::SortBy), m_key);
    layout->addLayout(form);
    auto *direction = new QHBoxLayout;
    m_ascending = new QRadioButton(language.LoadText(EditText::SortAscending), this);
    m_ascending->setObjectName(QStringLiteral("OptionAscending"));
    m_descending = new QRadioButton(language.LoadText(EditText::SortDescending), this);
    m_descending->setObjectName(QStringLiteral("OptionDescending"));
    // Checking ascending at the start means the dialog opens with a direction already set.
    m_ascending->setChecked(true);
    direction->addWidget(m_ascending);
    direction->addWidget(m_descending);
    layout->addLayout(direction);
    const DialogKit::OkCancel buttons = DialogKit::AddOkCancelRow(this, layout);
    DialogKit::SetOkCancelTexts(buttons.ok, buttons.cancel, language);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
}

ChannelTableEditor::SortKey FrmSort::key() const {
    // An empty combo reports -1; max turns that into key 0, the receive frequency.
    return static_cast<ChannelTableEditor::SortKey>(std::max(0, m_key->currentIndex()));
}

bool FrmSort::ascending() const {
    // Reads the descending button, so anything but a descending choice sorts ascending.
    return !m_descending->isChecked();
}
