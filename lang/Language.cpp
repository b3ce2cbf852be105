#include "Language.h"

#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

Language::Language(QString programDir, int index)
    : m_programDir(std::move(programDir)), m_index(index) {}

QString Language::filePath() const {
    return m_programDir + QStringLiteral("/language/") +
           (m_index == Chinese ? QStringLiteral("chinese.ini") : QStringLiteral("english.ini"));
}

QString Language::lookup(const QString &section, int key) const {
    const QString path = filePath();
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    if (path != m_cachePath || info.size() != m_cacheSize || info.lastModified() != m_cacheTime) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        m_cacheText = IniFile::DecodeText(f.readAll());
        m_cachePath = path;
        m_cacheSize = info.size();
        m_cacheTime = info.lastModified();
        m_sections.clear();
    }
    const QString name = section.toLower();
    auto it = m_sections.find(name);
    if (it == m_sections.end())
        it = m_sections.insert(name, IniFile::SectionEntries(m_cacheText, section));
    return it->value(QString::number(key)).left(254).trimmed();
}

QString Language::LoadText(int key) const {
    return lookup(QStringLiteral("OTHER"), key);
}

QString Language::LoadMsgText(int key) const {
    return lookup(QStringLiteral("MSG"), key);
}

int Language::IndexFromLocaleId(unsigned lcid) {
    return QString::number(lcid, 16) == QLatin1String("804") ? Chinese : English;
}

unsigned Language::SystemLocaleId() {
    const QLocale l = QLocale::system();
    if (l.language() == QLocale::Chinese) {
        if (l.territory() == QLocale::China)
            return 0x0804;
        if (l.territory() == QLocale::Taiwan)
            return 0x0404;
        if (l.territory() == QLocale::HongKong)
            return 0x0C04;
        if (l.territory() == QLocale::Singapore)
            return 0x1004;
        return l.script() == QLocale::SimplifiedHanScript ? 0x0804 : 0x0404;
    }
    return 0x0409;
}
