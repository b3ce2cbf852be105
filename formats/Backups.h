#pragma once

#include "FileHeader.h"
#include "FreData.h"

#include <QDateTime>
#include <QString>

// The backups folder: every completed read from a radio and the data of every write are
// kept there as a data file named by kind, date, time and band
// ("read 2026-12-12 23-45-07 band 2.dat"). Files are written through QSaveFile, so the
// folder never holds a half-written backup, and pruning removes only files this class
// named whose date lies more than the keeping period back.
class Backups {
public:
    enum class Kind { Read, Write };
    static constexpr int KeepDays = 365;

    // The folder in the user's data location of the programming application (the
    // command-line tool shares it).
    static QString DefaultFolder();

    explicit Backups(QString folder = DefaultFolder());
    const QString &folder() const { return m_folder; }

    struct Result {
        bool ok = false;
        QString path;  // the backup written
        QString error; // why not, for the user
    };
    Result Keep(Kind kind, const FileHeader &header, const ChannelTable &channels, int band,
                const QDateTime &when = QDateTime::currentDateTime()) const;

    // Removes the backups dated more than KeepDays before `now`; returns how many went.
    int Prune(const QDateTime &now = QDateTime::currentDateTime()) const;

    static QString FileName(Kind kind, const QDateTime &when, int band);
    // The date and time a backup's name carries; invalid for any other name.
    static QDateTime DateOf(const QString &fileName);

private:
    QString m_folder;
};
