#include "Language.h"

#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

Language::Language(QString programDir, int index)
    : m_programDir(std::move(programDir)), m_index(index) {}

QString Language::languageDir() const {
    return m_languageDir.isEmpty() ? m_programDir + QStringLiteral("/language") : m_languageDir;
}

QString Language::FileName(int index) {
    return index == Chinese ? QStringLiteral("chinese.ini") : QStringLiteral("english.ini");
}

QString Language::filePath() const {
    return languageDir() + QLatin1Char('/') + FileName(m_index);
}

namespace {
// What identifies one version of the language file; cheap enough to ask for every text.
struct FileStamp {
    bool exists = false;
    qint64 size = -1;
    qint64 modifiedNs = 0;
};

FileStamp StampOf(const QString &path) {
    FileStamp stamp;
#ifdef Q_OS_UNIX
    // QFileInfo would turn the time into local time for each text asked for, and that
    // re-reads the time-zone setting each time.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return stamp;
    stamp.exists = true;
    stamp.size = st.st_size;
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    return stamp;
}
} // namespace

QString Language::lookup(const QString &section, int key) const {
    const QString path = filePath();
    const FileStamp stamp = StampOf(path);
    if (!stamp.exists)
        return QString();
    if (path != m_cachePath || stamp.size != m_cacheSize || stamp.modifiedNs != m_cacheTime) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        m_cacheText = IniFile::DecodeText(f.readAll());
        m_cachePath = path;
        m_cacheSize = stamp.size;
        m_cacheTime = stamp.modifiedNs;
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

namespace {
const QString SettingsApplication = QStringLiteral("Talvora");
const QString SettingsKey = QStringLiteral("Settings/Language");
} // namespace

int Language::StoredChoice() {
    const QSettings settings(SettingsApplication);
    bool ok = false;
    const int index = settings.value(SettingsKey).toString().trimmed().toInt(&ok);
    return ok && (index == English || index == Chinese) ? index : 0;
}

void Language::StoreChoice(int index) {
    if (index != English && index != Chinese)
        return;
    QSettings settings(SettingsApplication);
    settings.setValue(SettingsKey, QString::number(index));
}

QLocale Language::locale() const {
    const QLocale system = QLocale::system();
    const QLocale::Language chosen = isChinese() ? QLocale::Chinese : QLocale::English;
    if (system.language() == chosen)
        return system;
    return isChinese() ? QLocale(QLocale::Chinese, QLocale::China)
                       : QLocale(QLocale::English, QLocale::UnitedStates);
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
