/*
 * Writes backup data files into one folder and prunes old ones. Keep() builds a name from kind,
 * timestamp and band, adds a numbered suffix while the name is taken, stamps the band into a copy
 * of the header and writes through QSaveFile. Prune() reads the date back out of each *.dat name
 * with the same pattern that FileName() output matches, and removes only matching names older than
 * the keeping period.
 */
#include "Backups.h"

#include "DataFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
const char *const TimeFormat = "yyyy-MM-dd HH-mm-ss";

// Matches exactly the names FileName() builds, with or without the " (n)" suffix that Keep()
// inserts; group 1 is the timestamp in TimeFormat.
const QRegularExpression &namePattern() {
    static const QRegularExpression re(QStringLiteral(
        R"(^(?:read|write) (\d{4}-\d{2}-\d{2} \d{2}-\d{2}-\d{2}) band \d+(?: \(\d+\))?\.dat$)"));
    return re;
}

// AppDataLocation follows the application name; the command-line tool has its own name but
// keeps its backups with the programming application's.
class ApplicationNameAs {
public:
    // Changes the global application name for the object's lifetime; the destructor restores it,
    // so DefaultFolder() leaves the name as it found it.
    explicit ApplicationNameAs(const QString &name) : m_saved(QCoreApplication::applicationName()) {
        QCoreApplication::setApplicationName(name);
    }
    ~ApplicationNameAs() { QCoreApplication::setApplicationName(m_saved); }
    ApplicationNameAs(const ApplicationNameAs &) = delete;
    ApplicationNameAs &operator=(const ApplicationNameAs &) = delete;

private:
    QString m_saved;
};
} // namespace

QString Backups::DefaultFolder() {
    const ApplicationNameAs name(QStringLiteral("Talvora"));
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/backups");
}

Backups::Backups(QString folder) : m_folder(std::move(folder)) {}

QString Backups::FileName(Kind kind, const QDateTime &when, int band) {
    return QStringLiteral("%1 %2 band %3.dat")
        .arg(kind == Kind::Read ? QStringLiteral("read") : QStringLiteral("write"),
             when.toString(QString::fromLatin1(TimeFormat)), QString::number(band));
}

QDateTime Backups::DateOf(const QString &fileName) {
    const auto m = namePattern().match(fileName);
    if (!m.hasMatch())
        return {};
    return QDateTime::fromString(m.captured(1), QString::fromLatin1(TimeFormat));
}

Backups::Result Backups::Keep(Kind kind, const FileHeader &header, const ChannelTable &channels,
                              int band, const QDateTime &when) const {
    Result r;
    QDir dir(m_folder);
    if (!dir.mkpath(QStringLiteral("."))) {
        r.error = QStringLiteral("cannot create %1").arg(QDir::toNativeSeparators(m_folder));
        return r;
    }
    // Two backups within one second (a write and its read-back, a quick retry) must not
    // overwrite each other.
    QString name = FileName(kind, when, band);
    // If "read … band 2.dat" exists, "read … band 2 (2).dat" is tried next, then (3) and so on,
    // always inserted before the four-character ".dat".
    for (int n = 2; dir.exists(name); ++n) {
        name = FileName(kind, when, band);
        name.insert(name.size() - 4, QStringLiteral(" (%1)").arg(n));
    }
    FileHeader h = header;
    // The band argument overrides whatever band the given header carries.
    h.Band = static_cast<std::int16_t>(band);
    const QString path = dir.filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !DataFile::Write(file, h, channels) || !file.commit()) {
        r.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return r;
    }
    r.ok = true;
    r.path = path;
    return r;
}

int Backups::Prune(const QDateTime &now) const {
    const QDateTime limit = now.addDays(-KeepDays);
    QDir dir(m_folder);
    int removed = 0;
    for (const QFileInfo &f : dir.entryInfoList({QStringLiteral("*.dat")}, QDir::Files)) {
        const QDateTime when = DateOf(f.fileName());
        // Names that do not match give an invalid date and are never removed; a failed removal is
        // not counted.
        if (when.isValid() && when < limit && QFile::remove(f.absoluteFilePath()))
            ++removed;
    }
    return removed;
}
