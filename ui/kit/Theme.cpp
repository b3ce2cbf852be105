/*
 * Saves the user's look as a lower-case word in the per-user settings and applies it to the whole
 * process by swapping the application's style and palette. It also derives the colours the program
 * paints itself from whatever palette is in use. The first Apply call records the platform's style
 * name and palette in one shared record, so that System can put them back later; Current reports
 * the last choice applied. The recorded choice starts as System, so a first Apply(System) records
 * the platform's look and changes nothing.
 */
#include "Theme.h"

#include "ProgramStyle.h"

#include <QApplication>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>

namespace Theme {
namespace {
// Stored and Store both read and write this key inside the "Settings" group.
const char *const Key = "Theme";

// `known` guards the one-time capture of the platform's look; `style` is a name, so that
// QStyleFactory can create the style again later.
struct Platform {
    bool known = false;
    QString style;
    QPalette palette;
    Choice current = Choice::System;
};
// A function-local static gives one record per process, created on first use.
Platform &platform() {
    static Platform p;
    return p;
}

// Each choice's stored spelling; System, and anything outside the switch, falls through to
// "system".
QString Word(Choice c) {
    switch (c) {
    case Choice::Light:
        return QStringLiteral("light");
    case Choice::Dark:
        return QStringLiteral("dark");
    case Choice::System:
        break;
    }
    return QStringLiteral("system");
}

// For a proxy with a base style the base's name is returned, so that the platform style is created
// again rather than the wrapper; a null style gives an empty name.
QString BaseStyleName(const QStyle *style) {
    if (const auto *proxy = qobject_cast<const QProxyStyle *>(style))
        if (proxy->baseStyle())
            return proxy->baseStyle()->name();
    return style ? style->name() : QString();
}
} // namespace

// The value is trimmed and lower-cased, so " Dark " reads as Dark; a missing or unknown value
// gives System.
Choice Stored() {
    QSettings settings(QStringLiteral("Talvora"));
    settings.beginGroup(QStringLiteral("Settings"));
    const QString word = settings.value(QString::fromLatin1(Key)).toString().trimmed().toLower();
    if (word == Word(Choice::Light))
        return Choice::Light;
    if (word == Word(Choice::Dark))
        return Choice::Dark;
    return Choice::System;
}

void Store(Choice choice) {
    QSettings settings(QStringLiteral("Talvora"));
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QString::fromLatin1(Key), Word(choice));
}

Choice Current() {
    return platform().current;
}

// The capture happens before the equality check, so even a first call that changes nothing still
// records the platform's look.
void Apply(Choice choice) {
    Platform &p = platform();
    if (!p.known) {
        p.known = true;
        p.style = BaseStyleName(QApplication::style());
        p.palette = QApplication::palette();
    }
    if (choice == p.current)
        return;
    p.current = choice;
    // The program's own pictures stay, whichever style draws the rest.
    const QString name = choice == Choice::System ? p.style : QStringLiteral("Fusion");
    QStyle *base = QStyleFactory::create(name);
    // QApplication::setStyle owns the new style; every choice is wrapped in ProgramStyle, so its
    // own drawing applies over either base.
    QApplication::setStyle(new ProgramStyle(base));
    switch (choice) {
    case Choice::System:
        QApplication::setPalette(p.palette);
        break;
    case Choice::Light:
        // This reads the style that has just been set, so Light gets Fusion's standard palette;
        // with the order reversed it would get the palette of the style being replaced.
        QApplication::setPalette(QApplication::style()->standardPalette());
        break;
    case Choice::Dark:
        QApplication::setPalette(DarkPalette());
        break;
    }
}

// A setColor call without a group sets every colour group; the Disabled calls at the end then
// override the texts, the base and the highlight for disabled widgets only.
QPalette DarkPalette() {
    const QColor window(45, 47, 51);
    const QColor base(30, 31, 34);
    const QColor text(232, 232, 230);
    const QColor disabledText(128, 130, 134);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(38, 40, 44));
    p.setColor(QPalette::ToolTipBase, QColor(58, 60, 66));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabledText);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(53, 55, 60));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(255, 120, 120));
    p.setColor(QPalette::Light, QColor(72, 75, 80));
    p.setColor(QPalette::Midlight, QColor(62, 64, 70));
    p.setColor(QPalette::Mid, QColor(40, 41, 45));
    p.setColor(QPalette::Dark, QColor(24, 25, 27));
    p.setColor(QPalette::Shadow, QColor(10, 10, 12));
    p.setColor(QPalette::Highlight, QColor(48, 110, 196));
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    p.setColor(QPalette::Link, QColor(122, 170, 255));
    p.setColor(QPalette::LinkVisited, QColor(190, 150, 255));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(70, 74, 80));
    return p;
}

// Only the Base role is checked: the dark base (30, 31, 34) counts as dark, and white (lightness
// 255) does not.
bool IsDark(const QPalette &palette) {
    return palette.color(QPalette::Base).lightness() < 128;
}

// A straight line on each channel, rounded; alpha is dropped, so the result is opaque. For
// example, 0 towards 255 at 0.06 gives qRound(15.3) = 15.
QColor Mix(const QColor &a, const QColor &b, double amount) {
    const auto mix = [amount](int x, int y) { return qRound(x + (y - x) * amount); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

QColor AlternateRow(const QPalette &palette) {
    // A warm tint a little towards the text: on white, the grid's long-standing cream.
    const QColor base = palette.color(QPalette::Base);
    // On white, the olive mixed in at 0.06 gives (250, 250, 240); on a dark base, a pale cream
    // lifts the row a little instead.
    const QColor warm = IsDark(palette) ? QColor(255, 250, 220) : QColor(172, 172, 5);
    return Mix(base, warm, 0.06);
}

// On a light palette the link colour is darkened by a factor of 165 so that it reads on white; on
// a dark palette the link colour is used as it is.
QColor HeaderText(const QPalette &palette) {
    const QColor link = palette.color(QPalette::Link);
    // Whole 8-bit channels: a darker() colour keeps fractions of them.
    const QColor c = IsDark(palette) ? link : link.darker(165);
    return QColor(c.red(), c.green(), c.blue());
}

QColor RowLabelText(const QPalette &palette) {
    return palette.color(QPalette::Link);
}

// Amber over the base; on white at 0.37 this gives (255, 235, 161).
QColor ChangedCell(const QPalette &palette) {
    return Mix(palette.color(QPalette::Base), QColor(255, 200, 0), IsDark(palette) ? 0.35 : 0.37);
}

QColor RefusedText(const QPalette &palette) {
    return IsDark(palette) ? QColor(255, 128, 118) : QColor(170, 0, 0);
}
} // namespace Theme
