#pragma once

#include <QColor>
#include <QPalette>

// The look of the program: the platform's own (System), or Qt's Fusion style with a light or
// a dark palette. The choice is the user's, kept in the per-user settings ("Talvora", group
// "Settings", key "Theme"). Every colour the program paints itself comes from here and is
// derived from the palette in use, so that it reads on a light and on a dark background.
namespace Theme {
enum class Choice { System, Light, Dark };

Choice Stored();
void Store(Choice choice);
// Style and palette of the whole program. The first call remembers what the platform gave,
// which System puts back.
void Apply(Choice choice);
Choice Current();

QPalette DarkPalette();
bool IsDark(const QPalette &palette);
// `amount` of `b` over `a`.
QColor Mix(const QColor &a, const QColor &b, double amount);

// The grid: the tint of every other row, the captions of the header and the row labels.
QColor AlternateRow(const QPalette &palette);
QColor HeaderText(const QPalette &palette);
QColor RowLabelText(const QPalette &palette);
// The compare view's changed cells, and the text of a refused row in a report.
QColor ChangedCell(const QPalette &palette);
QColor RefusedText(const QPalette &palette);
} // namespace Theme
