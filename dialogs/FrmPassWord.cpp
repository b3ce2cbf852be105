/*
 * A modal password dialog working on the shared ProgramData. The field starts with the last
 * entered password, selected so that typing replaces it. OK stores the new text back into
 * data.enteredPassword. ask() runs the dialog and returns that text, or nothing when it is not
 * accepted.
 */
#include "FrmPassWord.h"

#include "DialogKit.h"
#include "ProgramData.h"
#include "TextHelpers.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Text keys of the form.
constexpr int TextTitle = 3100;
constexpr int TextPassword = 3101;
constexpr int LabelGapTwips = 50;
} // namespace

FrmPassWord::FrmPassWord(ProgramData &data, QWidget *parent) : QDialog(parent), m_data(data) {
    setObjectName(QStringLiteral("FrmPassWord"));
    // m_shown turns true only at the end of construction; ask() returns nothing if it never did.
    m_shown = false;
    const Language &lang = m_data.language;
    DialogKit::ApplyLanguageFont(this, lang);

    auto *fields = new QWidget(this);
    QGridLayout *grid = DialogKit::LabelGrid(fields, LabelGapTwips);
    grid->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(fields);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text1 = new QLineEdit(fields);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setEchoMode(QLineEdit::Password);
    Text1->setMaxLength(MaxLength);
    // The style's own mask character varies; this program has always masked with "*".
    Text1->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    // The field is made wide enough for about eight 'W' characters in its own font.
    Text1->setMinimumWidth(Text1->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 8);
    Label1->setBuddy(Text1);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Text1, 0, 1);
    grid->setColumnStretch(1, 1);

    auto *main = new QVBoxLayout(this);
    main->addWidget(fields);
    main->addSpacing(6);
    const DialogKit::OkCancel ends = DialogKit::AddOkCancelRow(this, main);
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
    // Anything from the first NUL on is dropped before the text is stored.
    m_data.enteredPassword = CutAtNul(Text1->text());
    accept();
}

std::optional<QString> FrmPassWord::ask(ProgramData &data, QWidget *parent) {
    FrmPassWord dlg(data, parent);
    // Cancel, Escape and closing the window all give a result other than Accepted.
    if (dlg.exec() != QDialog::Accepted || !dlg.shown())
        return std::nullopt;
    return data.enteredPassword;
}
