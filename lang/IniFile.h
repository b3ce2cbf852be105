#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

// A small ini reader/writer for the language and setup files. A missing file, section or
// key reads as the empty text; writing creates the file, section or key when absent and
// leaves every other line as it was. Files are read as UTF-8, or as GBK when they are not
// valid UTF-8 (language files saved on a Chinese system).
namespace IniFile {
QString Read(const QString &path, const QString &section, const QString &key);
bool Write(const QString &path, const QString &section, const QString &key, const QString &value);
// Decodes ini text bytes (UTF-8, else GBK, else Latin-1).
QString DecodeText(const QByteArray &bytes);
// Looks a key up in already decoded ini text.
QString Lookup(const QString &text, const QString &section, const QString &key);
// Every key of a section as Lookup finds it (the first of repeated keys), keyed by the
// key in lower case: many lookups in one text then cost one pass.
QHash<QString, QString> SectionEntries(const QString &text, const QString &section);

// Lookup's reading of a section over views of the text, which SectionEntries and the
// language file's cache share: lines end at CR LF, CR or LF; a key is the trimmed text
// before the first '='; the section's name is compared without case. Calls
// `entry(key, value)` with trimmed views into `text` for every entry of the section,
// repeated keys included, in file order.
template <typename Entry> void ForEachEntry(QStringView text, QStringView section, Entry &&entry) {
    bool inSection = false;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos <= n) {
        qsizetype end = pos;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = text.sliced(pos, end - pos);
        pos = (end + 1 < n && text[end] == u'\r' && text[end + 1] == u'\n') ? end + 2 : end + 1;

        const QStringView t = line.trimmed();
        if (t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']')) {
            inSection =
                t.sliced(1, t.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            entry(line.first(eq).trimmed(), line.sliced(eq + 1).trimmed());
    }
}
} // namespace IniFile
