#include "DialogKit.h"

#include "../editor/Twips.h"
#include "FileHeader.h"
#include "Language.h"

#include <QGridLayout>
#include <QPushButton>
#include <QWidget>

namespace DialogKit {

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

void SetOkCancelTexts(QPushButton *ok, QPushButton *cancel, const Language &language) {
    ok->setText(language.LoadText(101));
    cancel->setText(language.LoadText(102));
}

QGridLayout *LabelGrid(QWidget *owner, int gapTwips) {
    auto *grid = new QGridLayout(owner);
    grid->setHorizontalSpacing(Twips::ToPixels(gapTwips, owner));
    return grid;
}

QString RadioTypeDisplayName(const QString &modelText) {
    const QString model = CutAtNul(modelText).trimmed();
    return model == QLatin1String(ModelIdentifier) ? QStringLiteral("Talvora UHF") : model;
}

QString CutAtNul(const QString &text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

} // namespace DialogKit
