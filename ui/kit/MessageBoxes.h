#pragma once

#include <QMessageBox>

class Language;

// A message box of the programming application: titled "Talvora" unless a title is given
// (a dialog's own question under the dialog's title), in the language file's font, its
// buttons captioned in the current language (OK and Cancel from the language file, Yes, No
// and Retry from the program's own pairs), and wide enough for its title. Returns the
// button pressed.
int ShowMessageBox(QWidget *parent, const Language &language, QMessageBox::Icon icon,
                   const QString &text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                   const QString &objectName = QString(), const QString &title = QString());

// An information box with OK whose text the user can select and copy (a folder to type in
// elsewhere); otherwise as ShowMessageBox.
void ShowCopyableMessage(QWidget *parent, const Language &language, const QString &text,
                         const QString &objectName = QString());

// Captions the standard buttons of a box in the current language.
void SetButtonTexts(QMessageBox &box, const Language &language);
