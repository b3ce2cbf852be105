#pragma once

#include <QHash>
#include <QLocale>
#include <QString>

// The current language and the display texts of its language file.
// Keys of texts every form uses, in section OTHER of the language files.
namespace CommonText {
inline constexpr int FontName = 20;
inline constexpr int FontSize = 21;
inline constexpr int Ok = 101;
inline constexpr int Cancel = 102;
} // namespace CommonText

class Language {
public:
    enum Index : int { English = 1, Chinese = 2 };

    explicit Language(QString programDir = QString(), int index = English);

    int index() const { return m_index; }
    void setIndex(int index) {
        m_index = index;
        m_pathKnown = false;
    }
    bool isChinese() const { return m_index == Chinese; }

    const QString &programDir() const { return m_programDir; }
    void setProgramDir(const QString &dir) {
        m_programDir = dir;
        m_pathKnown = false;
    }

    // The folder of the language files: program folder + "/language" unless another one
    // was set (the files beside the program, when the program folder has none).
    QString languageDir() const;
    void setLanguageDir(const QString &dir) {
        m_languageDir = dir;
        m_pathKnown = false;
    }
    // languageDir() + "/" + "chinese.ini" (index 2) or "english.ini" (any other).
    QString filePath() const;
    static QString FileName(int index);

    // Section OTHER, key in decimal; at most 254 characters, surrounding blanks removed;
    // empty for a missing file or key.
    QString LoadText(int key) const;
    // Section MSG.
    QString LoadMsgText(int key) const;

    // Dates and times are written in this locale: the user's own while the system speaks
    // the chosen language, else the chosen language's own.
    QLocale locale() const;

    // 2 when the locale identifier written in hexadecimal reads "804", else 1.
    static int IndexFromLocaleId(unsigned lcid);
    // The Windows locale identifier of the system's default locale (0x0804 for Chinese,
    // PRC), derived from the system locale elsewhere.
    static unsigned SystemLocaleId();

    // The language the user chose in the language dialog, kept in the per-user settings
    // (application "Talvora", group "Settings", key "Language"); 0 until the user has
    // chosen, so that until then the system locale decides.
    static int StoredChoice();
    static void StoreChoice(int index);

private:
    enum Section : int { Other, Msg, SectionCount };
    QString lookup(Section section, int key) const;

    QString m_programDir;
    QString m_languageDir;
    int m_index;

    // filePath() and its name in the file system's encoding, made again after a setter.
    mutable bool m_pathKnown = false;
    mutable QString m_path;
    mutable QByteArray m_nativePath;

    // Every lookup must see the file as it is now; the parsed text is reused only while
    // the file's path, size and modification time stay the same.
    mutable QString m_cachePath;
    mutable qint64 m_cacheSize = -1;
    mutable qint64 m_cacheTime = 0; // modification time in nanoseconds
    mutable QString m_cacheText;
    // Where each numbered text of a section lies in the cached text (start, length), by
    // its key; a section is read at its first lookup.
    struct Span {
        qsizetype start = 0;
        qsizetype length = 0;
    };
    mutable bool m_sectionRead[SectionCount] = {};
    mutable QHash<int, Span> m_sections[SectionCount];
};
