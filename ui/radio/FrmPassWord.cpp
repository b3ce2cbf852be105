/*
 * Asks for the programming password in one masked box limited to MaxLength characters, prefilled
 * from data.enteredPassword and fully selected so typing replaces it. Only commit writes back,
 * storing the box text cut at a NUL. ask runs the dialog modally and returns the stored password
 * only after an accepted run in which the constructor finished.
 */
#include "FrmPassWord.h"

#include "DialogKit.h"
#include "FormBody.h"
#include "ProgramData.h"
#include "TextHelpers.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Text keys of the form.
constexpr int TextTitle = 3100;
constexpr int TextPassword = 3101;
constexpr int LabelGapTwips = 50;
} // namespace

FrmPassWord::FrmPassWord(ProgramData &data, QWidget *parent) : QDialog(parent), m_data(data) {
    setObjectName(QStringLiteral("FrmPassWord"));
    // Becomes true only at the end of the constructor, once the box holds the current password;
    // ask returns nothing without it.
    m_shown = false;
    const Language &lang = m_data.language;
    DialogKit::ApplyLanguageFont(this, lang);

    DialogKit::FormBody body(this, LabelGapTwips);
    Label1 = new QLabel(body.fields());
    Text1 = new QLineEdit(body.fields());
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setEchoMode(QLineEdit::Password);
    Text1->setMaxLength(MaxLength);
    // The style's own mask character varies; this program has always masked with "*".
    Text1->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    // At least eight 'W' advances wide, whatever the font.
    Text1->setMinimumWidth(Text1->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 8);
    body.addRow(Label1, Text1);
    body.grid()->setColumnStretch(1, 1);
    const DialogKit::OkCancel ends = body.addOkCancel();
    CommandOK = ends.ok;
    CommandCancel = ends.cancel;
    connect(CommandOK, &QPushButton::clicked, this, &FrmPassWord::commit);

    setWindowTitle(lang.LoadText(TextTitle));
    Label1->setText(lang.LoadText(TextPassword));
    DialogKit::SetOkCancelTexts(CommandOK, CommandCancel, lang);
    Text1->setText(m_data.enteredPassword);
    Text1->selectAll();
    Text1->setFocus();
    m_shown = true;
}

void FrmPassWord::commit() {
    // Written only on OK; Cancel and Escape go straight to reject and keep the old value.
    m_data.enteredPassword = CutAtNul(Text1->text());
    accept();
}

std::optional<QString> FrmPassWord::ask(ProgramData &data, QWidget *parent) {
    FrmPassWord dlg(data, parent);
    if (dlg.exec() != QDialog::Accepted || !dlg.shown())
        return std::nullopt;
    return data.enteredPassword;
}
