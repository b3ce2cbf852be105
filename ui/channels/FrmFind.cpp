/*
 * Asks for a search text, starting from the previous one, and gives it back trimmed.
 */
#include "FrmFind.h"

#include "DialogKit.h"
#include "EditTexts.h"
#include "Language.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FrmFind::FrmFind(const Language &language, const QString &text, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmFind"));
    DialogKit::ApplyLanguageFont(this, language);
    setWindowTitle(language.LoadText(EditText::FindTitle));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_text = new QLineEdit(text, this);
    m_text->setObjectName(QStringLiteral("TextFind"));
    // With the old text selected, typing replaces it, while OK alone searches for it again.
    m_text->selectAll();
    form->addRow(language.LoadText(EditText::FindLabel), m_text);
    layout->addLayout(form);
    const DialogKit::OkCancel buttons = DialogKit::AddOkCancelRow(this, layout);
    DialogKit::SetOkCancelTexts(buttons.ok, buttons.cancel, language);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString FrmFind::text() const {
    // Leading and trailing spaces are dropped, so a text of only spaces comes back empty.
    return m_text->text().trimmed();
}
