#include "Mnemonics.h"

#include "DialogKit.h"
#include "Language.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include <memory>

namespace {
bool IsAsciiLetterOrDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

// What a mnemonic may be: a key of the keyboard every user has, whatever the language.
QChar KeyLetter(QChar c) {
    return IsAsciiLetterOrDigit(c) ? c.toUpper() : QChar();
}

// The caption before its shortcut text ("Save\tCtrl+S").
QString Head(const QString &caption) {
    const qsizetype tab = caption.indexOf(u'\t');
    return tab < 0 ? caption : caption.left(tab);
}

// Latin script: such a caption can take its "&" in place. Any other letter (Chinese,
// Cyrillic...) means the letter goes after the caption in brackets.
bool WrittenInLatin(const QString &caption) {
    bool latin = false;
    for (const QChar c : caption) {
        if (c.isLetter() && c.unicode() >= 0x0250)
            return false;
        latin = latin || IsAsciiLetterOrDigit(c);
    }
    return latin;
}

// Positions of a caption's possible letters, best first: the initials of its words, then
// capitals ("P&DF"), then every other letter or digit.
QList<qsizetype> Candidates(const QString &caption) {
    QList<qsizetype> initials, capitals, others;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (!IsAsciiLetterOrDigit(c))
            continue;
        if (i == 0 || !caption.at(i - 1).isLetterOrNumber())
            initials << i;
        else if (c.isUpper())
            capitals << i;
        else
            others << i;
    }
    return initials + capitals + others;
}

// Letters users know from every other program, where the first letter would not be it.
QChar Customary(const QString &caption) {
    static const struct {
        const char *word;
        char letter;
    } known[] = {{"exit", 'X'}, {"cut", 'T'}};
    const QString first = caption.section(u' ', 0, 0).toLower();
    for (const auto &k : known)
        if (first == QLatin1String(k.word) &&
            caption.contains(QLatin1Char(k.letter), Qt::CaseInsensitive))
            return QLatin1Char(k.letter);
    return {};
}

// What an entry showed before a letter was added here: a caption set since (a new
// language, Undo's next step) replaces it.
constexpr const char *OriginalProperty = "mnemonicOriginal";
constexpr const char *ShownProperty = "mnemonicShown";

QString Original(const QAction *a) {
    const QVariant shown = a->property(ShownProperty);
    if (shown.isValid() && shown.toString() == a->text())
        return a->property(OriginalProperty).toString();
    return a->text();
}

int KeyOf(const QAction *a) {
    for (const char *property : {DialogKit::TagProperty, Mnemonics::KeyProperty}) {
        const QVariant v = a->property(property);
        if (!v.isValid())
            continue;
        bool ok = false;
        const int key = v.toString().trimmed().toInt(&ok);
        if (ok && key > 0)
            return key;
    }
    return 0;
}

// Both languages choose from the same English captions, so that they agree on the letters;
// an entry without a text key chooses from its own caption when that is English.
QString EnglishOf(const QAction *a, const QString &caption, const Language &english) {
    if (const int key = KeyOf(a)) {
        const QString text = english.LoadText(key);
        if (!text.isEmpty())
            return text;
    }
    return WrittenInLatin(Head(caption)) ? caption : QString();
}

void LetterEntries(const QList<QAction *> &actions, const Language &english) {
    QList<QAction *> entries;
    QStringList captions, sources;
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        entries << a;
        captions << Original(a);
        sources << EnglishOf(a, captions.back(), english);
    }
    const QList<QChar> letters = Mnemonics::Choose(sources);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QAction *a = entries[i];
        const QString shown = Mnemonics::WithLetter(captions[i], letters[i]);
        a->setProperty(OriginalProperty, captions[i]);
        a->setProperty(ShownProperty, shown);
        if (a->text() != shown)
            a->setText(shown);
    }
}

constexpr const char *KeeperName = "mnemonicKeeper";

void LetterMenus(const QList<QAction *> &actions, QObject *keeper,
                 const std::shared_ptr<Language> &english) {
    LetterEntries(actions, *english);
    for (QAction *a : actions) {
        QMenu *menu = a->menu();
        if (!menu)
            continue;
        const auto again = [menu, english] { LetterEntries(menu->actions(), *english); };
        // Entries added since, and captions set anew (Undo's next step), choose again.
        QObject::connect(menu, &QMenu::aboutToShow, keeper, again);
        for (QAction *entry : menu->actions()) {
            QObject::connect(entry, &QAction::changed, keeper, [entry, again] {
                if (entry->text() != entry->property(ShownProperty).toString())
                    again();
            });
        }
        LetterMenus(menu->actions(), keeper, english);
    }
}
} // namespace

namespace Mnemonics {
QString Plain(const QString &caption) {
    // "(&N)" as Chinese captions append it, also in full-width brackets, with the space before
    // it. Read by hand: a regular expression compiled for it cost every start 0.1-0.3 ms at
    // the first toolbar button the window names.
    const auto opens = [](QChar c) { return c == u'(' || c == u'\xFF08'; };
    const auto closes = [](QChar c) { return c == u')' || c == u'\xFF09'; };
    const auto appendedAt = [&](qsizetype i) {
        return i + 3 < caption.size() && opens(caption.at(i)) && caption.at(i + 1) == u'&' &&
               caption.at(i + 2) != u'&' && !caption.at(i + 2).isSpace() &&
               closes(caption.at(i + 3));
    };
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const qsizetype bracket = caption.at(i).isSpace() && appendedAt(i + 1) ? i + 1 : i;
        if (appendedAt(bracket)) {
            i = bracket + 3;
            continue;
        }
        if (caption.at(i) == u'&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&')
                plain += caption.at(++i);
            continue;
        }
        plain += caption.at(i);
    }
    return plain;
}

QChar LetterOf(const QString &caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return KeyLetter(caption.at(i + 1));
    }
    return {};
}

QList<QChar> Choose(const QStringList &english) {
    QList<QChar> letters(english.size());
    QSet<QChar> used;
    const auto take = [&](qsizetype i, QChar c) {
        if (c.isNull() || used.contains(c))
            return false;
        letters[i] = c;
        used.insert(c);
        return true;
    };
    for (qsizetype i = 0; i < english.size(); ++i)
        take(i, LetterOf(english[i]));
    for (qsizetype i = 0; i < english.size(); ++i)
        if (letters[i].isNull())
            take(i, Customary(Plain(Head(english[i]))));
    for (qsizetype i = 0; i < english.size(); ++i) {
        if (!letters[i].isNull() || !LetterOf(english[i]).isNull())
            continue;
        const QString caption = Plain(Head(english[i]));
        for (const qsizetype at : Candidates(caption))
            if (take(i, KeyLetter(caption.at(at))))
                break;
    }
    return letters;
}

QString WithLetter(const QString &caption, QChar letter) {
    if (letter.isNull() || !LetterOf(caption).isNull())
        return caption;
    // An "&" the caption means as itself ("COM & LPT") would name a letter once the caption
    // has one: it is written as "&&", which shows as one.
    QString head;
    const QString written = Head(caption);
    for (qsizetype i = 0; i < written.size(); ++i) {
        head += written.at(i);
        if (written.at(i) != u'&')
            continue;
        if (i + 1 < written.size() && written.at(i + 1) == u'&')
            head += written.at(++i);
        else
            head += u'&';
    }
    const QString tail = caption.mid(written.size());
    if (WrittenInLatin(head)) {
        for (const qsizetype at : Candidates(head)) {
            if (KeyLetter(head.at(at)) == letter.toUpper()) {
                head.insert(at, u'&');
                return head + tail;
            }
        }
    }
    // After the caption, before a closing "..." and the blanks in front of the shortcut.
    qsizetype end = head.size();
    while (end > 0 && head.at(end - 1).isSpace())
        --end;
    for (const QString &dots : {QStringLiteral("..."), QStringLiteral("\u2026")}) {
        if (head.left(end).endsWith(dots)) {
            end -= dots.size();
            break;
        }
    }
    head.insert(end, QStringLiteral("(&%1)").arg(letter.toUpper()));
    return head + tail;
}

void Apply(QMenuBar *bar, const Language &language) {
    if (!bar)
        return;
    // The menus' connections to an earlier pass go with its keeper.
    delete bar->findChild<QObject *>(QLatin1String(KeeperName), Qt::FindDirectChildrenOnly);
    auto *keeper = new QObject(bar);
    keeper->setObjectName(QLatin1String(KeeperName));
    auto english = std::make_shared<Language>(language);
    english->setIndex(Language::English);
    LetterMenus(bar->actions(), keeper, english);
}
} // namespace Mnemonics
