/*
 * Shows message boxes in the current language. A QMessageBox is built, given the language's font,
 * has its standard buttons recaptioned and is widened for its title, then runs modally. OK and
 * Cancel take their text from the language file and fall back to the pairs here when the file has
 * none; Yes, No and Retry always use the pairs.
 */
#include "MessageBoxes.h"

#include "DialogKit.h"
#include "Language.h"
#include "Messages.h"

#include <QAbstractButton>

namespace {
// Captions the platform gives its own message boxes.
constexpr TextPair YesText{"&Yes", "是(&Y)"};
constexpr TextPair NoText{"&No", "否(&N)"};
constexpr TextPair RetryText{"&Retry", "重试(&R)"};
constexpr TextPair OkText{"&OK", "确定(&O)"};
constexpr TextPair CancelText{"&Cancel", "取消(&C)"};

QString FileOr(const Language &language, int key, const TextPair &fallback) {
    const QString text = language.LoadText(key);
    // An empty text from the language file falls back to the pair's text for the language's index.
    return text.isEmpty() ? fallback.text(language.index()) : text;
}
} // namespace

void SetButtonTexts(QMessageBox &box, const Language &language) {
    const int lang = language.index();
    // Only buttons the box actually has are recaptioned; button() returns null for the others.
    if (QAbstractButton *b = box.button(QMessageBox::Ok))
        b->setText(FileOr(language, CommonText::Ok, OkText));
    if (QAbstractButton *b = box.button(QMessageBox::Cancel))
        b->setText(FileOr(language, CommonText::Cancel, CancelText));
    if (QAbstractButton *b = box.button(QMessageBox::Yes))
        b->setText(YesText.text(lang));
    if (QAbstractButton *b = box.button(QMessageBox::No))
        b->setText(NoText.text(lang));
    if (QAbstractButton *b = box.button(QMessageBox::Retry))
        b->setText(RetryText.text(lang));
}

int ShowMessageBox(QWidget *parent, const Language &language, QMessageBox::Icon icon,
                   const QString &text, QMessageBox::StandardButtons buttons,
                   QMessageBox::StandardButton defaultButton, const QString &objectName,
                   const QString &title) {
    // An empty title gives the program's default title.
    QMessageBox box(icon, title.isEmpty() ? QStringLiteral("Talvora") : title, text, buttons,
                    parent);
    if (!objectName.isEmpty())
        box.setObjectName(objectName);
    // With NoButton the box keeps the default that QMessageBox chooses itself.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    DialogKit::ApplyLanguageFont(&box, language);
    SetButtonTexts(box, language);
    DialogKit::LeaveRoomForTitle(&box);
    // exec() returns the StandardButton value of the button pressed.
    return box.exec();
}

void ShowCopyableMessage(QWidget *parent, const Language &language, const QString &text,
                         const QString &objectName) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Talvora"), text, QMessageBox::Ok,
                    parent);
    if (!objectName.isEmpty())
        box.setObjectName(objectName);
    // Mouse and keyboard selection let the user copy the text out of the box.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    DialogKit::ApplyLanguageFont(&box, language);
    SetButtonTexts(box, language);
    DialogKit::LeaveRoomForTitle(&box);
    box.exec();
}
