/*
 * Serves numbered display texts from the chosen language file. The decoded file is cached with the
 * position of each key in every section, and the file is read again whenever its size or
 * modification time changes. The setters only clear m_pathKnown; lookup rebuilds the path and its
 * native form on its next call. Also keeps the user's language choice in QSettings and maps the
 * system locale to a language and a Windows locale identifier.
 */
#include "Language.h"

#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <limits>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

Language::Language(QString programDir, int index)
    : m_programDir(std::move(programDir)), m_index(index) {}

QString Language::languageDir() const {
    return m_languageDir.isEmpty() ? m_programDir + QStringLiteral("/language") : m_languageDir;
}

// Any index other than Chinese, including invalid ones, names the English file.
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

// On Unix, stat gives nanoseconds, and a path that is not a regular file counts as missing;
// elsewhere the millisecond time is scaled to nanoseconds.
FileStamp StampOf([[maybe_unused]] const QString &path,
                  [[maybe_unused]] const QByteArray &nativePath) {
    FileStamp stamp;
#ifdef Q_OS_UNIX
    // QFileInfo would turn the time into local time for each text asked for, and that
    // re-reads the time-zone setting each time.
    struct stat st {};
    if (::stat(nativePath.constData(), &st) != 0 || !S_ISREG(st.st_mode))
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

// The key a text's line names, when it reads exactly as QString::number writes that key
// (the key is compared with QString::number of the key asked for): an optional '-', then
// decimal digits without a leading zero.
std::optional<int> NumberKey(QStringView key) {
    // Rejecting "07", "-0" and "+7" keeps lookups exact: a line keyed "007" is never returned for
    // key 7. Ten digits still pass the length test, so "9999999999" is rejected only by the int
    // range check.
    const bool negative = key.startsWith(u'-');
    const QStringView digits = negative ? key.sliced(1) : key;
    if (digits.isEmpty() || digits.size() > 10 || (digits.size() > 1 && digits[0] == u'0') ||
        (negative && digits == u"0"))
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}
} // namespace

QString Language::lookup(Section section, int key) const {
    if (!m_pathKnown) {
        m_path = filePath();
        m_nativePath = QFile::encodeName(m_path);
        m_pathKnown = true;
    }
    const FileStamp stamp = StampOf(m_path, m_nativePath);
    // A missing file gives empty text but keeps the old cache, which a changed stamp replaces
    // later.
    if (!stamp.exists)
        return QString();
    // A new path, size or time reads the file again and clears both sections, because their spans
    // point into the old text.
    if (m_path != m_cachePath || stamp.size != m_cacheSize || stamp.modifiedNs != m_cacheTime) {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        m_cacheText = IniFile::DecodeText(f.readAll());
        m_cachePath = m_path;
        m_cacheSize = stamp.size;
        m_cacheTime = stamp.modifiedNs;
        for (int s = 0; s < SectionCount; ++s) {
            m_sectionRead[s] = false;
            m_sections[s].clear();
        }
    }
    if (!m_sectionRead[section]) {
        // Kept as positions in the text: the file is read whole when the program starts,
        // and making a text of every line cost more than the lookups.
        const QStringView name = section == Msg ? QStringView(u"MSG") : QStringView(u"OTHER");
        QHash<int, Span> &entries = m_sections[section];
        const QStringView all(m_cacheText);
        IniFile::ForEachEntry(all, name, [&entries, all](QStringView key, QStringView value) {
            const std::optional<int> number = NumberKey(key);
            // The first of repeated keys wins, matching IniFile::Lookup.
            if (!number || entries.contains(*number))
                return;
            // An empty value's data pointer need not point into the text, so its span is stored as
            // start 0 and length 0.
            entries.insert(*number,
                           Span{value.isEmpty() ? 0 : value.data() - all.data(), value.size()});
        });
        m_sectionRead[section] = true;
    }
    const auto it = m_sections[section].constFind(key);
    if (it == m_sections[section].cend())
        return QString();
    // The value is already trimmed; trimming again removes blanks that the 254-character cut
    // leaves at the end.
    return QStringView(m_cacheText).sliced(it->start, it->length).left(254).trimmed().toString();
}

QString Language::LoadText(int key) const {
    return lookup(Other, key);
}

QString Language::LoadMsgText(int key) const {
    return lookup(Msg, key);
}

namespace {
const QString SettingsApplication = QStringLiteral("Talvora");
const QString SettingsKey = QStringLiteral("Settings/Language");
} // namespace

int Language::StoredChoice() {
    const QSettings settings(SettingsApplication);
    bool ok = false;
    const int index = settings.value(SettingsKey).toString().trimmed().toInt(&ok);
    // A missing, non-numeric or unknown stored value reads as 0.
    return ok && (index == English || index == Chinese) ? index : 0;
}

void Language::StoreChoice(int index) {
    // Values other than 1 or 2 are ignored and nothing is stored.
    if (index != English && index != Chinese)
        return;
    QSettings settings(SettingsApplication);
    settings.setValue(SettingsKey, QString::number(index));
}

QLocale Language::locale() const {
    const QLocale system = QLocale::system();
    const QLocale::Language chosen = isChinese() ? QLocale::Chinese : QLocale::English;
    // With English chosen, an English (UK) system keeps en_GB; with Chinese chosen, the same
    // system gets zh_CN.
    if (system.language() == chosen)
        return system;
    return isChinese() ? QLocale(QLocale::Chinese, QLocale::China)
                       : QLocale(QLocale::English, QLocale::UnitedStates);
}

int Language::IndexFromLocaleId(unsigned lcid) {
    // Compares the hexadecimal text, so 0x0804 gives Chinese while 0x0404 or 0x0C04 give English.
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
        // Another Chinese territory is decided by script: simplified gives 0x0804, anything else
        // 0x0404.
        return l.script() == QLocale::SimplifiedHanScript ? 0x0804 : 0x0404;
    }
    return 0x0409;
}
