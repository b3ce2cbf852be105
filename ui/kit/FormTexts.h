#pragma once

#include "Language.h"

#include <QFont>
#include <QString>

class Language;
class QAction;
class QObject;
class QWidget;

// A form is dressed from text keys that its widgets carry: the dynamic property "tag" holds
// the caption key (as the form designer left it), a numeric tooltip holds the tooltip key
// until the first pass replaces it with its text. Menus may also carry their key as their
// caption; the first pass moves it into the tag so that later passes find it there.
namespace FormTexts {
inline constexpr const char *TagProperty = "tag";
inline constexpr int OkKey = CommonText::Ok;
inline constexpr int CancelKey = CommonText::Cancel;
inline constexpr int FontNameKey = CommonText::FontName;
inline constexpr int FontSizeKey = CommonText::FontSize;

void SetTag(QObject *object, int key);
// The numeric value of a tag or tooltip text; 0 when it is not a number.
int KeyOf(const QString &text);
} // namespace FormTexts

// Caption = text of the form's tag; font from keys 20 and 21; then every label, menu entry,
// tab, toolbar button and other control by its tag and tooltip. Every step skips what it
// cannot use and goes on.
void ApplyFormTexts(QWidget *form, const Language &language);
// Only the font step of ApplyFormTexts. A form that sets it before making its controls has
// them measure their text once, in the font they keep.
QFont ApplyFormFont(QWidget *form, const Language &language);

// The buttons named "CommandOK" and "CommandCancel" get the texts of keys 101 and 102.
void SetOkCancelTexts(QWidget *form, const Language &language);
// The buttons named "CommandClose" and "CommandHelp" get the program's own Close and Help
// captions in the current language.
void SetCloseHelpTexts(QWidget *form, int languageIndex);
