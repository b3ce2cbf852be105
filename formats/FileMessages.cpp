/*
 * Builds the multi-line messages shown for a data file that could not be opened or saved. BaseText
 * gives the first line. OpenFailure picks, for each error, a detail text and an advice text from
 * the language and fills their placeholders, and under joins the lines while skipping empty ones.
 * IsForeignHeader decides whether a model error is worded as "not a data file" or as "a file for
 * another model".
 */
#include "FileMessages.h"

#include "FileHeader.h"
#include "Language.h"
#include "Messages.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace {
// The message, then the reason and the next step; a text missing from the language file
// leaves no empty line.
QString under(const QString &base, const QString &what, const QString &todo) {
    QString out = base;
    // Example: a base with an empty detail and an advice text gives two lines, not three with a
    // blank in the middle.
    for (const QString &line : {what, todo})
        if (!line.isEmpty())
            out += QLatin1Char('\n') + line;
    return out;
}

// A text from a damaged header can hold anything; show what can be read of it.
QString printable(const QString &text) {
    QString out;
    // Control characters and other characters that cannot be printed each become '?'.
    for (const QChar c : text)
        out += c.isPrint() ? c : QChar(u'?');
    return out;
}
} // namespace

bool FileMessages::IsForeignHeader(const DataFile::ParseResult &r) {
    if (r.error != DataFile::Error::ModelError)
        return false;
    // Ours name a model in plain characters and carry a data version "V" and three digits.
    static const QRegularExpression model(QStringLiteral("^[\\x21-\\x7e][\\x20-\\x7e]*$"));
    static const QRegularExpression version(QStringLiteral("^V[0-9]{3}$"));
    return !model.match(r.foundModel).hasMatch() || !version.match(r.foundVersion).hasMatch();
}

QString FileMessages::BaseText(DataFile::Error error, int languageIndex) {
    switch (error) {
    case DataFile::Error::None:
        return QString();
    case DataFile::Error::ModelError:
        return QString::fromLatin1(Msg::FileModelError);
    case DataFile::Error::VersionError:
        return QString::fromLatin1(Msg::FileVersionError);
    case DataFile::Error::Unreadable:
    case DataFile::Error::TooShort:
    case DataFile::Error::Damaged:
    case DataFile::Error::NotRegularFile:
        break;
    }
    // Unreadable, TooShort, Damaged and NotRegularFile share the language's file-error text, while
    // model and version errors use fixed Latin-1 texts.
    return Msg::FileError.text(languageIndex);
}

QString FileMessages::OpenFailure(const DataFile::ParseResult &r, const QString &path,
                                  const Language &language) {
    // A missing text stays missing rather than showing its bare placeholders.
    auto text = [&](int key) { return language.LoadText(key); };
    auto filled = [&](int key, const QStringList &args) {
        QString t = text(key);
        for (const QString &a : args)
            if (!t.isEmpty())
                t = t.arg(a);
        return t;
    };
    const QString base = BaseText(r.error, language.index());
    const QString model = QString::fromLatin1(ModelIdentifier);
    switch (r.error) {
    case DataFile::Error::None:
        return QString();
    case DataFile::Error::Unreadable:
        return under(base, filled(CannotRead, {r.reason}), text(CheckReadable));
    case DataFile::Error::TooShort:
        return under(
            base, filled(TooShort, {QString::number(r.size), QString::number(DataFile::FileSize)}),
            text(OpenSavedFile));
    case DataFile::Error::ModelError:
        if (IsForeignHeader(r))
            return under(Msg::FileError.text(language.index()),
                         filled(NotADataFile, {QDir::toNativeSeparators(path)}),
                         text(ChooseDataFile));
        return under(base, filled(OtherModel, {printable(r.foundModel), model}),
                     filled(OpenModelFile, {model}));
    case DataFile::Error::VersionError:
        return under(base,
                     filled(OtherVersion, {printable(r.foundVersion).trimmed(),
                                           QString::fromLatin1(DataVersion)}),
                     text(OpenVersionFile));
    case DataFile::Error::Damaged:
        return under(base, text(Damaged), text(OpenOlderCopy));
    case DataFile::Error::NotRegularFile:
        return under(base, filled(NotRegularFile, {QDir::toNativeSeparators(path)}),
                     text(ChooseDataFile));
    }
    return base;
}

QString FileMessages::WriteFailure(const QString &reason, const Language &language) {
    QString what = language.LoadText(CannotWrite);
    // The reason is filled in only when the language has the text, so a missing text never shows a
    // bare placeholder.
    if (!what.isEmpty())
        what = what.arg(reason);
    return under(Msg::FileError.text(language.index()), what, language.LoadText(CheckWritable));
}
