#pragma once

#include <QHash>
#include <QString>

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
} // namespace IniFile
