/*
 * Implements the dialog helpers: fonts from the language file, the OK/Cancel row, label grids,
 * list selection and the names screen readers announce. The title-width rule works through
 * TitleRoom, an event filter parented to the dialog, which puts a spacer in the dialog's own
 * layout and resizes it when the title, font or polish changes, so that the layout keeps the
 * dialog wide enough. AddOkCancelRow fixes the layout's size and then calls LeaveRoomForTitle,
 * which installs at most one TitleRoom per dialog, found by object name.
 */
#include "DialogKit.h"

#include "Language.h"
#include "Twips.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QWidget>

namespace DialogKit {

// The widget's font is copied, changed only where the language gives a usable value, set back and
// returned so callers can pass it to popups. E.g. a size text of "9" gives 9 points, while "", "0"
// or "x" keep the old size.
QFont ApplyLanguageFont(QWidget *widget, const Language &language) {
    QFont font = widget->font();
    const QString family = language.LoadText(FontNameKey);
    if (!family.isEmpty())
        font.setFamilies({family});
    bool ok = false;
    const int size = language.LoadText(FontSizeKey).toInt(&ok);
    if (ok && size > 0)
        font.setPointSize(size);
    widget->setFont(font);
    return font;
}

// Only Cancel is connected here. SetFixedSize keeps the dialog at its layout's size hint, which is
// why the title room must sit in the layout as a spacer.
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
    LeaveRoomForTitle(dialog);
    return b;
}

void SetOkCancelTexts(QPushButton *ok, QPushButton *cancel, const Language &language) {
    ok->setText(language.LoadText(OkKey));
    cancel->setText(language.LoadText(CancelKey));
}

QGridLayout *LabelGrid(QWidget *owner, int gapTwips) {
    auto *grid = new QGridLayout(owner);
    // The gap is converted from twips to pixels for owner's screen.
    grid->setHorizontalSpacing(Twips::ToPixels(gapTwips, owner));
    return grid;
}

// Copies the Active colours of the three text roles into the Disabled group, so a disabled field
// draws its text in the enabled colours.
void KeepReadableWhenDisabled(QWidget *field) {
    QPalette p = field->palette();
    for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
    field->setPalette(p);
}

namespace {
// A spacer in the dialog's own layout sets the width: dialogs of a fixed size and message
// boxes both take their width from their layout, so a minimum width alone would be lost.
class TitleRoom : public QObject {
public:
    // The object name LeaveRoomForTitle looks for among the dialog's direct children.
    static inline const QString Name = QStringLiteral("TitleRoom");
    // Parented to the dialog, so it is deleted with it; the first update does nothing while the
    // dialog has no layout.
    explicit TitleRoom(QDialog *dialog) : QObject(dialog), m_dialog(dialog) {
        setObjectName(Name);
        dialog->installEventFilter(this);
        update();
    }
    // Events are only watched: the base call lets each one go on to the dialog.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_dialog &&
            (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::Polish ||
             event->type() == QEvent::FontChange))
            update();
        return QObject::eventFilter(watched, event);
    }

private:
    void update() {
        QLayout *layout = m_dialog->layout();
        if (!layout)
            return;
        const int width = TitleRoomWidth(m_dialog, m_dialog->windowTitle());
        // A message box builds a new layout for some changes; the spacer went with the old.
        if (m_layout != layout) {
            m_layout = layout;
            m_spacer = nullptr;
        }
        // First call for this layout: a grid gets the spacer in a new row spanning all its columns
        // (at least one), a box layout gets it at its end.
        if (!m_spacer) {
            m_spacer = new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
            if (auto *grid = qobject_cast<QGridLayout *>(layout))
                grid->addItem(m_spacer, grid->rowCount(), 0, 1, qMax(1, grid->columnCount()));
            else if (auto *box = qobject_cast<QBoxLayout *>(layout))
                box->addItem(m_spacer);
            else
                layout->addItem(m_spacer);
        } else {
            // Later calls only resize the spacer to the new title width.
            m_spacer->changeSize(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        }
        // The layout must recompute its size hint so the new minimum width takes effect.
        layout->invalidate();
    }

    QDialog *m_dialog;
    // A QPointer turns null when the layout is deleted, so a replacement layout is noticed even if
    // it reuses the old address.
    QPointer<QLayout> m_layout;
    QSpacerItem *m_spacer = nullptr; // owned by m_layout
};
} // namespace

// E.g. a title 200 px wide in a bold font 16 px high gives 200 + 5 * (16 + 8) = 320 px.
int TitleRoomWidth(const QWidget *dialog, const QString &title) {
    QFont font = dialog->font();
    font.setBold(true);
    const QFontMetrics fm(font);
    // Title bars differ by window manager; the icon and three buttons take about five
    // times the height of a title line.
    return fm.horizontalAdvance(title) + 5 * (fm.height() + 8);
}

void LeaveRoomForTitle(QDialog *dialog) {
    if (dialog && !dialog->findChild<QObject *>(TitleRoom::Name, Qt::FindDirectChildrenOnly))
        new TitleRoom(dialog);
}

LabelledList MakeLabelledList(QWidget *owner, int index) {
    LabelledList row;
    row.list = new QComboBox(owner);
    row.list->setObjectName(QStringLiteral("Combo1_%1").arg(index));
    row.list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    row.label = new QLabel(owner);
    row.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.label->setBuddy(row.list);
    return row;
}

// An '&' is dropped and the next character kept, so "&&" gives one '&'; a "(&X)" group goes whole,
// its '(' chopped. Then spaces are collapsed and trailing colons, ASCII or full-width, removed:
// "File &name:" gives "File name".
QString SpokenCaption(const QString &caption) {
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size()) {
            // "(&F)" after a Chinese caption is only the accelerator.
            if (i > 0 && caption.at(i - 1) == QLatin1Char('(') && i + 2 < caption.size() &&
                caption.at(i + 2) == QLatin1Char(')')) {
                text.chop(1);
                i += 2;
                continue;
            }
            ++i;
        }
        text += caption.at(i);
    }
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A)))
        text.chop(1);
    return text.trimmed();
}

void NameAfterLabel(QWidget *field, const QLabel *label, const QString &suffix) {
    if (!field || !label)
        return;
    QString name = SpokenCaption(label->text());
    if (!suffix.isEmpty())
        name += QLatin1Char(' ') + suffix;
    field->setAccessibleName(name);
}

void SelectPosition(QComboBox *combo, int position) {
    // A negative or too-large position falls back to index 0.
    combo->setCurrentIndex(position >= 0 && position < combo->count() ? position : 0);
}

void SelectText(QComboBox *combo, const QString &text) {
    const int i = combo->findText(text, Qt::MatchExactly);
    // Text not found falls back to the first entry, or to -1 (no selection) in an empty list.
    combo->setCurrentIndex(i >= 0 ? i : (combo->count() > 0 ? 0 : -1));
}

} // namespace DialogKit
