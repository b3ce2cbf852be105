#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

class Language;
class QMenuBar;

// Alt+letter for menu entries in both languages. The language files hold the captions as
// they are written; the letters are added here whenever the captions are set. An English
// caption gets "&" before its letter ("E&xit"); a caption in other characters gets the
// English caption's letter appended, as Chinese programs write it ("新建(&N)"), so that the
// same key does the same thing in either language.
namespace Mnemonics {
// The caption as it is read aloud or shown outside a menu: without "(&X)", without the "&"
// that marks a letter, "&&" as one "&".
QString Plain(const QString &caption);
// The letter a caption's "&" names, in upper case; null when it names none.
QChar LetterOf(const QString &caption);
// One letter per caption of one menu, from its English caption: a letter the caption
// already names, then the usual one for a few well-known commands, then the first free
// initial of a word, capital, letter or digit. Null where every candidate is taken.
QList<QChar> Choose(const QStringList &english);
// The caption showing the letter; a shortcut text after a tab and a closing "..." stay at
// the end. A null letter, or a caption that already names one, leaves the caption as it is.
QString WithLetter(const QString &caption, QChar letter);

// Every menu of the bar (its own entries and those of every menu below it) gets its
// letters, chosen from the English captions (english.ini beside the current language's
// file, by the entries' text keys). A menu chooses again when one of its captions is set
// anew as the program runs (Undo with the step it undoes) and when it opens. Called again
// after the captions were set anew (another language), it replaces what it did before.
void Apply(QMenuBar *bar, const Language &language);

// A dynamic property naming the text key whose English caption picks the letter of an entry
// that carries no text key of its own (its caption is made as the program runs).
inline constexpr const char *KeyProperty = "mnemonicKey";
} // namespace Mnemonics
