#pragma once

#include "Language.h"

#include <QFont>
#include <QString>

class QBoxLayout;
class QComboBox;
class QDialog;
class QGridLayout;
class QLabel;
class QObject;
class QPushButton;
class QWidget;

// The kit every window of the program is made with, and its entry: a window's texts from the
// language file (its font, captions and tooltips by text key, OK/Cancel/Close/Help), the rows
// and buttons of a dialog, its lists, and what a listener hears. Beside it in kit/: FormBody
// and ListBody (whole dialog bodies from these pieces), MessageBoxes (the program's message
// boxes), Icons, Theme, Twips.
namespace DialogKit {

// --- Texts by key ------------------------------------------------------------------------
// A form is dressed from text keys that its widgets carry: the dynamic property "tag" holds
// the caption key (as the form designer left it), a numeric tooltip holds the tooltip key
// until the first pass replaces it with its text. Menus may also carry their key as their
// caption; the first pass moves it into the tag so that later passes find it there.
inline constexpr const char *TagProperty = "tag";
inline constexpr int OkKey = CommonText::Ok;
inline constexpr int CancelKey = CommonText::Cancel;
inline constexpr int FontNameKey = CommonText::FontName;
inline constexpr int FontSizeKey = CommonText::FontSize;

void SetTag(QObject *object, int key);
// The numeric value of a tag or tooltip text; 0 when it is not a number.
int KeyOf(const QString &text);

// Caption = text of the form's tag; font from keys 20 and 21; then every label, menu entry,
// tab, toolbar button and other control by its tag and tooltip. Every step skips what it
// cannot use and goes on.
void ApplyFormTexts(QWidget *form, const Language &language);

// The font the language file names (key 20: family, key 21: size in points); a missing
// family or a size that is not a positive number leaves that part of the font as it is. A
// form that sets it before making its controls has them measure their text once, in the font
// they keep.
QFont ApplyLanguageFont(QWidget *widget, const Language &language);

// OK = text 101, Cancel = text 102.
void SetOkCancelTexts(QPushButton *ok, QPushButton *cancel, const Language &language);
// The same for the buttons of `form` named "CommandOK" and "CommandCancel".
void SetOkCancelTexts(QWidget *form, const Language &language);
// The buttons named "CommandClose" and "CommandHelp" get the program's own Close and Help
// captions in the current language.
void SetCloseHelpTexts(QWidget *form, int languageIndex);

// --- Rows and buttons --------------------------------------------------------------------

// The buttons that end a settings dialog: "CommandOK" (the default button) and
// "CommandCancel" (rejects the dialog), created after the dialog's other controls so that
// Tab reaches them last, right-aligned in a row added to `layout`, which from then on keeps
// the dialog at the size its contents need. The caller connects OK to its own commit.
struct OkCancel {
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};
OkCancel AddOkCancelRow(QDialog *dialog, QBoxLayout *layout);

// A grid whose labels in column 0 stand right-aligned at gapTwips from their fields in
// column 1: the form rule "label left = field left - label width - gap".
QGridLayout *LabelGrid(QWidget *owner, int gapTwips);

// A list named "Combo1_<index>", as wide as its entries, and its right-aligned label (whose
// buddy it is), both children of owner; the list is made first, so that Tab reaches it in
// the order of the rows.
struct LabelledList {
    QLabel *label = nullptr;
    QComboBox *list = nullptr;
};
LabelledList MakeLabelledList(QWidget *owner, int index);

// Gives `field` the accessible name its label shows (without its "&" and closing colon),
// followed by `suffix` when given, where Qt's own look-up from a buddy label does not reach:
// a field that is not the label's sibling, one of several fields behind one label, a table.
// Call again after the label's text changes.
void NameAfterLabel(QWidget *field, const QLabel *label, const QString &suffix = QString());
// A label's text as a listener should hear it.
QString SpokenCaption(const QString &caption);

// The entry at position, or the first entry when the position is outside the list.
void SelectPosition(QComboBox *combo, int position);
// The entry showing exactly text, or the first entry (nothing in an empty list).
void SelectText(QComboBox *combo, const QString &text);

// A disabled display field whose text stays as dark as an enabled one: display-only
// windows disable their fields, and their content is what the user came to read.
void KeepReadableWhenDisabled(QWidget *field);

// Keeps a dialog at least as wide as its title needs beside the window manager's icon and
// buttons, so that the title bar does not cut the title short. Follows later changes of the
// title until the dialog first shows.
void LeaveRoomForTitle(QDialog *dialog);
// The width LeaveRoomForTitle keeps for a title in the dialog's font.
int TitleRoomWidth(const QWidget *dialog, const QString &title);

} // namespace DialogKit
