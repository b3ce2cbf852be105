/*
 * Reads and rewrites ini text. Decoding tries UTF-8, then GBK, then Latin-1. A lookup scans the
 * lines for the section's header and then for the key, both compared without case. Write re-reads
 * the whole file, replaces or inserts one line, and saves everything back as UTF-8 with CR LF line
 * ends.
 */
#include "IniFile.h"

#include "Gbk.h"

#include <QFile>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>

namespace {

QString sectionName(const QString &line) {
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return QString();
}

bool isSectionLine(const QString &line) {
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
}

// CR LF is turned into a line feed first, so it counts as one line break, not two.
QStringList splitLines(const QString &text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

} // namespace

QString IniFile::DecodeText(const QByteArray &bytes) {
    QByteArray b = bytes;
    // A UTF-8 byte order mark is dropped before any decoding, whichever code page wins.
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString s = utf8.decode(b);
        if (!utf8.hasError())
            return s;
    }
    if (std::optional<QString> s = Gbk::Decode(b))
        return *s;
    // Latin-1 maps every byte, so decoding always gives some text.
    return QString::fromLatin1(b);
}

QString IniFile::Lookup(const QString &text, const QString &section, const QString &key) {
    bool inSection = false;
    for (const QString &line : splitLines(text)) {
        if (isSectionLine(line)) {
            // Each header line switches the state, so a section repeated later in the file is
            // searched again.
            inSection = sectionName(line).compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines without '=' and lines that begin with '=' (an empty key) are skipped.
        if (eq <= 0)
            continue;
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return QString();
}

QHash<QString, QString> IniFile::SectionEntries(const QString &text, const QString &section) {
    // Walked over views of the text: the language file is read whole when a program starts,
    // and copying each of its lines cost more than the lookups that follow.
    QHash<QString, QString> entries;
    ForEachEntry(text, section, [&entries](QStringView keyView, QStringView value) {
        const QString key = keyView.toString().toLower();
        if (!entries.contains(key))
            entries.insert(key, value.toString());
    });
    return entries;
}

QString IniFile::Read(const QString &path, const QString &section, const QString &key) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return Lookup(DecodeText(f.readAll()), section, key);
}

bool IniFile::Write(const QString &path, const QString &section, const QString &key,
                    const QString &value) {
    QStringList lines;
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            lines = splitLines(DecodeText(f.readAll()));
    }
    // Trailing empty lines are dropped so that an appended section or key does not land after
    // blank lines; the join below adds one final line end.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    const QString entry = key + QLatin1Char('=') + value;
    int sectionStart = -1;
    int insertAt = -1;
    bool done = false;
    // The loop stops at the first header after the target section. insertAt follows the section's
    // last non-blank line, so a new key lands after its last entry and before any blank lines that
    // part it from the next section.
    for (int i = 0; i < lines.size() && !done; ++i) {
        if (isSectionLine(lines[i])) {
            if (sectionStart >= 0)
                break;
            if (sectionName(lines[i]).compare(section, Qt::CaseInsensitive) == 0) {
                sectionStart = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
        if (!lines[i].trimmed().isEmpty())
            insertAt = i + 1;
        // Only the first matching key is replaced; later duplicates stay as they were.
        if (eq > 0 && lines[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = entry;
            done = true;
        }
    }
    if (!done) {
        if (sectionStart < 0) {
            lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
        } else {
            lines.insert(insertAt, entry);
        }
    }

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write keeps the old file.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The whole file is written as UTF-8 even when it was read as GBK.
    out.write((lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8());
    return out.commit();
}
