/*
 * Shared helpers for the program's dialogs. They set fonts and button texts from the Language text
 * table, build an OK/Cancel row and a grid spaced in twips, and run message boxes in the chosen
 * language. They also cover small text and palette fixes. Texts 101 and 102 label OK and Cancel;
 * in message boxes they replace the labels only when not empty.
 */
#include "DialogKit.h"

#include "Twips.h"
#include "FileHeader.h"
#include "Language.h"

#include <QBoxLayout>
#include <QDialog>
#include <QGridLayout>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace DialogKit {

// Text 20 names the font family and text 21 its point size. An empty family, or a size that is not
// a positive number, leaves that part of the widget's font as it was.
void ApplyLanguageFont(QWidget *widget, const Language &language) {
    QFont font = widget->font();
    const QString family = language.LoadText(20);
    if (!family.isEmpty())
        font.setFamilies({family});
    bool ok = false;
    const int size = language.LoadText(21).toInt(&ok);
    if (ok && size > 0)
        font.setPointSize(size);
    widget->setFont(font);
}

// Only Cancel is wired, to reject; the caller connects OK to its own commit. The fixed-size
// constraint makes the dialog take its layout's size, so it cannot be resized.
OkCancel AddOkCancelRow(QDialog *dialog, QBoxLayout *layout) {
    OkCancel b;
    b.ok = new QPushButton(dialog);
    b.ok->setObjectName(QStringLiteral("CommandOK"));
    b.ok->setDefault(true);
    b.cancel = new QPushButton(dialog);
    b.cancel->setObjectName(QStringLiteral("CommandCancel"));
    QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(b.ok);
    row->addWidget(b.cancel);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return b;
}

void SetOkCancelTexts(QPushButton *ok, QPushButton *cancel, const Language &language) {
    ok->setText(language.LoadText(101));
    cancel->setText(language.LoadText(102));
}

QGridLayout *LabelGrid(QWidget *owner, int gapTwips) {
    auto *grid = new QGridLayout(owner);
    grid->setHorizontalSpacing(Twips::ToPixels(gapTwips, owner));
    return grid;
}

// The text is cut at its first NUL and trimmed before comparing, so a padded model field still
// matches.
QString RadioTypeDisplayName(const QString &modelText) {
    const QString model = CutAtNul(modelText).trimmed();
    return model == QLatin1String(ModelIdentifier) ? QStringLiteral("Talvora UHF") : model;
}

namespace {
// Returns the button code that exec() gives. Escape maps to Cancel only when the box has a Cancel
// button.
int runBox(QWidget *parent, const Language &language, QMessageBox::Icon icon, const QString &title,
           const QString &text, bool withCancel) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    ApplyLanguageFont(&box, language);
    if (const QString ok = language.LoadText(101); !ok.isEmpty())
        box.button(QMessageBox::Ok)->setText(ok);
    if (withCancel) {
        box.addButton(QMessageBox::Cancel);
        if (const QString cancel = language.LoadText(102); !cancel.isEmpty())
            box.button(QMessageBox::Cancel)->setText(cancel);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec();
}
} // namespace

bool AskOkCancel(QWidget *parent, const Language &language, QMessageBox::Icon icon,
                 const QString &title, const QString &text) {
    return runBox(parent, language, icon, title, text, true) == QMessageBox::Ok;
}

void ShowOk(QWidget *parent, const Language &language, QMessageBox::Icon icon, const QString &title,
            const QString &text) {
    runBox(parent, language, icon, title, text, false);
}

// Copies the active colours of the three text roles into the disabled group, so a disabled field's
// text looks the same as when it is enabled.
void KeepReadableWhenDisabled(QWidget *field) {
    QPalette p = field->palette();
    for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
    field->setPalette(p);
}

QString CutAtNul(const QString &text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

} // namespace DialogKit
