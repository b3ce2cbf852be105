#pragma once

// A window as an assistive technology meets it through Qt's accessibility interfaces: the
// controls a listener could act on, with the name it would hear.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QStringList>
#include <QWidget>

namespace AccessibleWalk {

// Roles a user acts on or reads as a whole: each needs a name of its own.
inline bool NeedsName(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Slider:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::ProgressBar:
    case QAccessible::ToolBar:
        return true;
    default:
        return false;
    }
}

// What a listener hears as the control's name. A list box's own name is its current entry
// on Linux (Qt leaves the label to the "labelled by" relation, which screen readers read
// first), so for a list box that is its label.
inline QString HeardName(QAccessibleInterface *i) {
    if (i->role() != QAccessible::ComboBox)
        return i->text(QAccessible::Name);
    QStringList labels;
    for (const auto &[label, relation] : i->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    const QString byLabel = labels.join(QLatin1Char(' '));
    return byLabel.trimmed().isEmpty() ? QString() : byLabel;
}

inline QString Describe(QAccessibleInterface *i) {
    const QObject *o = i->object();
    return QStringLiteral("%1 %2 (role 0x%3)")
        .arg(o ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("-"),
             o ? o->objectName() : QString(), QString::number(i->role(), 16));
}

// Every control below `root` (menus' popups included, a table's cells left out: the model
// answers for those) that would be announced without a name. Controls that are not shown
// count too: a menu lists its hidden entries to the bridge.
inline QStringList Unnamed(QAccessibleInterface *root, int depth = 0) {
    QStringList found;
    if (!root || depth > 40)
        return found;
    // A list box's popup list and a box's own edit field speak through the box.
    const QAccessibleInterface *parent = root->parent();
    const bool partOfBox = parent && parent->role() == QAccessible::ComboBox;
    if (NeedsName(root->role()) && !partOfBox && HeardName(root).trimmed().isEmpty())
        found << Describe(root);
    const QAccessible::Role role = root->role();
    if (role == QAccessible::Table || role == QAccessible::Tree || role == QAccessible::List)
        return found;
    for (int c = 0; c < root->childCount(); ++c)
        found << Unnamed(root->child(c), depth + 1);
    return found;
}

inline QStringList Unnamed(QWidget *window) {
    return Unnamed(QAccessible::queryAccessibleInterface(window));
}

} // namespace AccessibleWalk
