/*
 * Dresses a form's widgets with texts from the language file, by the keys in their "tag" property
 * and their numeric tooltips. ApplyFormTexts sets the title and the language font, then walks
 * every descendant widget. Menu bars and menus go through DressMenu, which recurses into submenus
 * and records actions in a shared set, so an item reached twice is dressed once. Toolbars get
 * tooltips only, tab widgets take keys from their tab data, and other widgets get a caption and
 * tooltip. A later pass re-reads captions from tags, but a tooltip already replaced keeps its
 * text.
 */
#include "DialogKit.h"

#include "Language.h"
#include "Messages.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QWidget>

namespace DialogKit {
void SetTag(QObject *object, int key) {
    if (object)
        object->setProperty(TagProperty, key);
}

// Surrounding spaces are ignored: " 42 " gives 42; an empty or non-numeric text gives 0, which
// callers treat as no key.
int KeyOf(const QString &text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

namespace {

// *key is written only on success; an absent or non-numeric tag returns false and leaves *key as
// it was.
bool HasNumericTag(const QObject *o, int *key) {
    const QVariant v = o->property(TagProperty);
    if (!v.isValid())
        return false;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    if (ok)
        *key = n;
    return ok;
}

// A menu entry keeps its key in its tag; one designed with its key as caption hands the key
// over to the tag on the first pass.
void DressMenuAction(QAction *action, const Language &language) {
    // Separators have no text to dress.
    if (action->isSeparator())
        return;
    int key = 0;
    if (HasNumericTag(action, &key)) {
        action->setText(language.LoadText(key));
        return;
    }
    // With no tag, a caption that is a number is taken as the key, stored as the tag and replaced
    // by its text, so the next pass takes the tag branch.
    bool ok = false;
    key = action->text().trimmed().toInt(&ok);
    if (!ok)
        return;
    action->setProperty(TagProperty, key);
    action->setText(language.LoadText(key));
}

// The menu's own action is dressed on every call, but items already in done are skipped, which
// ends the recursion when a menu is reached again.
void DressMenu(QMenu *menu, const Language &language, QSet<QAction *> &done) {
    DressMenuAction(menu->menuAction(), language);
    done.insert(menu->menuAction());
    for (QAction *a : menu->actions()) {
        if (done.contains(a))
            continue;
        done.insert(a);
        if (a->menu())
            DressMenu(a->menu(), language, done);
        else
            DressMenuAction(a, language);
    }
}

// Only a tooltip that still holds its key is replaced: a text stays as it is.
void DressToolTip(QObject *o, const Language &language) {
    // Only a positive key replaces the tooltip: "315" does, while "Open" or "0" leave it.
    if (auto *a = qobject_cast<QAction *>(o)) {
        if (const int n = KeyOf(a->toolTip()); n > 0)
            a->setToolTip(language.LoadText(n));
    } else if (auto *w = qobject_cast<QWidget *>(o)) {
        if (const int n = KeyOf(w->toolTip()); n > 0)
            w->setToolTip(language.LoadText(n));
    }
}

// The caption goes where the widget's type keeps it; a widget of none of these types that is not a
// window is left unchanged.
void SetCaption(QWidget *w, const QString &text) {
    if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(text);
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
        b->setText(text);
    else if (auto *g = qobject_cast<QGroupBox *>(w))
        g->setTitle(text);
    else if (w->isWindow())
        w->setWindowTitle(text);
}
} // namespace

void ApplyFormTexts(QWidget *form, const Language &language) {
    if (!form)
        return;
    int key = 0;
    if (HasNumericTag(form, &key))
        form->setWindowTitle(language.LoadText(key));

    // The returned font is reused below for child windows.
    const QFont font = ApplyLanguageFont(form, language);

    QSet<QAction *> dressed;
    // findChildren returns all descendants, not only direct children, so nested widgets and popup
    // menus parented under the form are included.
    const auto widgets = form->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // Popup menus are windows of their own: fonts do not reach them by inheritance.
        if (w->isWindow())
            w->setFont(font);
        if (auto *bar = qobject_cast<QMenuBar *>(w)) {
            for (QAction *a : bar->actions()) {
                if (a->menu())
                    DressMenu(a->menu(), language, dressed);
                else
                    DressMenuAction(a, language);
                // A bar action that owns a menu is that menu's menuAction, already recorded by
                // DressMenu.
                dressed.insert(a);
            }
            continue;
        }
        if (auto *menu = qobject_cast<QMenu *>(w)) {
            DressMenu(menu, language, dressed);
            continue;
        }
        if (auto *tb = qobject_cast<QToolBar *>(w)) {
            for (QAction *a : tb->actions())
                DressToolTip(a, language);
            continue;
        }
        // Tab captions take their key from the tab's data rather than a tag; tooltips from the
        // tab's own tooltip.
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            QTabBar *bar = tabs->tabBar();
            for (int i = 0; i < tabs->count(); ++i) {
                if (const int n = bar->tabData(i).toInt(); n > 0)
                    tabs->setTabText(i, language.LoadText(n));
                if (const int n = KeyOf(tabs->tabToolTip(i)); n > 0)
                    tabs->setTabToolTip(i, language.LoadText(n));
            }
            continue;
        }
        // Tab bars of tab widgets, already handled, and child windows get no caption here; windows
        // got only the font above.
        if (qobject_cast<QTabBar *>(w) || w->isWindow())
            continue;
        // A tag of zero or less sets a caption only on a label; any other widget needs a positive
        // key.
        if (HasNumericTag(w, &key) && (key > 0 || qobject_cast<QLabel *>(w))) {
            // A label always shows its tag's text, even an empty one.
            SetCaption(w, language.LoadText(key));
        }
        DressToolTip(w, language);
    }
}

// Buttons are found by object name anywhere under form; a missing one is skipped.
void SetOkCancelTexts(QWidget *form, const Language &language) {
    if (!form)
        return;
    if (auto *ok = form->findChild<QAbstractButton *>(QStringLiteral("CommandOK")))
        ok->setText(language.LoadText(OkKey));
    if (auto *cancel = form->findChild<QAbstractButton *>(QStringLiteral("CommandCancel")))
        cancel->setText(language.LoadText(CancelKey));
}

// These captions come from the program's message table by language index, not from the language
// file.
void SetCloseHelpTexts(QWidget *form, int languageIndex) {
    if (!form)
        return;
    if (auto *close = form->findChild<QAbstractButton *>(QStringLiteral("CommandClose")))
        close->setText(Msg::Close.text(languageIndex));
    if (auto *help = form->findChild<QAbstractButton *>(QStringLiteral("CommandHelp")))
        help->setText(Msg::Help.text(languageIndex));
}

} // namespace DialogKit
