/*
 * Lets the user pick between two languages. The list rows follow the language's 1-based index, so
 * row r stands for index r+1. OK stores the chosen index and emits languageChanged.
 */
#include "FrmLanguage.h"

#include "DialogKit.h"
#include "Language.h"
#include "ListBody.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int EnglishKey = 1501;
constexpr int ChineseKey = 1502;
constexpr int CaptionKey = 1503;
} // namespace

FrmLanguage::FrmLanguage(Language &language, QWidget *parent)
    : QDialog(parent), m_language(language) {
    setObjectName(QStringLiteral("FrmLanguage"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    DialogKit::ListBody body(this);
    Label1 = body.label();
    Combo1 = body.list();
    Combo1->setMinimumContentsLength(16);
    const DialogKit::OkCancel ends = body.addOkCancel();
    CommandOK = ends.ok;
    CommandCancel = ends.cancel;
    connect(CommandOK, &QPushButton::clicked, this, &FrmLanguage::CommandOK_Click);

    setWindowTitle(m_language.LoadText(CaptionKey));
    Label1->setText(m_language.LoadText(CaptionKey));
    DialogKit::SetOkCancelTexts(this, m_language);
    Combo1->clear();
    Combo1->addItem(m_language.LoadText(EnglishKey));
    Combo1->addItem(m_language.LoadText(ChineseKey));
    // An index of 2 selects row 1. An index outside the two rows falls back to the first row.
    const int current = m_language.index() - 1;
    Combo1->setCurrentIndex(current >= 0 && current < Combo1->count() ? current : 0);
}

void FrmLanguage::CommandOK_Click() {
    const int position = Combo1->currentIndex();
    // With no current row (-1) the language is left as it was, but the dialog still closes as
    // accepted.
    if (position >= 0) {
        m_language.setIndex(position + 1);
        emit languageChanged();
    }
    accept();
}
