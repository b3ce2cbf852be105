// Saving and opening data files when the disk misbehaves: a read-only folder, a read-only
// file system, a full disk, a file size limit, a folder that is not there, and a file that
// vanishes or breaks between the file dialog and the read. Every case must leave the old
// file byte for byte as it was, leave no stray file behind, and keep the current data
// counted as modified, so the user can still save them elsewhere.
//
// Each case runs in a child process, because some need what a test must not do to itself:
// drop root privileges (root ignores folder permissions), limit the file size, or mount a
// small file system in a private mount namespace (which vanishes with the child).
#include "DataFile.h"
#include "DocumentFile.h"
#include "Messages.h"
#include "ProgramData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Fault {
    ReadOnlyFolder,
    ReadOnlyFileSystem,
    DiskFull,
    FileSizeLimit,
    ParentIsAFile,
    FolderVanished,
};

// What the child saw; plain data, so it can cross the pipe.
struct Report {
    bool skipped = false;
    char skipReason[120] = {};
    bool setupFailed = false;
    bool saved = false;
    bool expectedError = false;
    bool oldFileIntact = false;
    bool noStrayFiles = false;
    bool stillModified = false;
    bool nameAndFlagsKept = false;
    bool snapshotKept = false;
};

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() &&
           f.flush();
}

// Data as a user has them after editing an opened file: titled, with one change.
void makeModifiedData(ProgramData &d, const QString &fileName) {
    DocumentFile::ResetToNew(d);
    d.fileName = fileName;
    d.untitled = false;
    d.TakeSnapshot();
    d.channels[1].RxFreq = 446.125;
    d.channels[2].Used = 1;
    d.channels[2].RxFreq = 431.0;
}

// Runs body in a child process and returns its report.
template <typename Body> Report inChild(Body body) {
    int fds[2];
    if (pipe(fds) != 0)
        qFatal("pipe failed");
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Report r = body();
        const ssize_t n = write(fds[1], &r, sizeof r);
        _exit(n == static_cast<ssize_t>(sizeof r) ? 0 : 1);
    }
    close(fds[1]);
    Report r;
    const ssize_t n = read(fds[0], &r, sizeof r);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (n != static_cast<ssize_t>(sizeof r) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        r = Report{};
        r.setupFailed = true;
        std::snprintf(r.skipReason, sizeof r.skipReason, "child ended abnormally (status %d)",
                      status);
    }
    return r;
}

Report skip(const char *reason) {
    Report r;
    r.skipped = true;
    std::snprintf(r.skipReason, sizeof r.skipReason, "%s", reason);
    return r;
}

// A private mount namespace with a small tmpfs on dir; false when not permitted here.
bool mountTmpfs(const QString &dir, const char *options) {
    if (unshare(CLONE_NEWNS) != 0)
        return false;
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    return mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, options) == 0;
}

bool remountReadOnly(const QString &dir) {
    return mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                 nullptr) == 0;
}

// The user "nobody", so that folder permissions count even when the tests run as root.
bool dropRoot() {
    if (geteuid() != 0)
        return true;
    return setgid(65534) == 0 && setuid(65534) == 0;
}

} // namespace

class tst_DiskFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void saveFails_data();
    void saveFails();
    void openFails_data();
    void openFails();
    void messageText();

private:
    QTemporaryDir m_root;
    QByteArray m_oldFile;
};

void tst_DiskFaults::initTestCase() {
    QVERIFY(m_root.isValid());
    // Everything below the temporary folder must be reachable by an unprivileged child.
    QVERIFY(QFile::setPermissions(
        m_root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                           QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                           QFileDevice::ExeGroup));
    // The old file: a real data file with content that differs from what will be saved.
    ProgramData old;
    DocumentFile::ResetToNew(old);
    old.channels[5].Used = 1;
    old.channels[5].RxFreq = 438.5;
    const QString path = m_root.filePath(QStringLiteral("template.dat"));
    QVERIFY(DocumentFile::Save(old, path));
    m_oldFile = readAll(path);
    QCOMPARE(m_oldFile.size(), DataFile::FileSize);
}

void tst_DiskFaults::saveFails_data() {
    QTest::addColumn<Fault>("fault");
    QTest::newRow("read-only folder") << Fault::ReadOnlyFolder;
    QTest::newRow("read-only file system") << Fault::ReadOnlyFileSystem;
    QTest::newRow("disk full") << Fault::DiskFull;
    QTest::newRow("file size limit") << Fault::FileSizeLimit;
    QTest::newRow("parent is a regular file") << Fault::ParentIsAFile;
    QTest::newRow("folder vanished") << Fault::FolderVanished;
}

void tst_DiskFaults::saveFails() {
    QFETCH(Fault, fault);
    const QString dir = m_root.filePath(
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
    QVERIFY(QDir().mkpath(dir));
    const QByteArray oldFile = m_oldFile;

    const Report r = inChild([&]() -> Report {
        QString target = QDir(dir).filePath(QStringLiteral("radio.dat"));
        switch (fault) {
        case Fault::ReadOnlyFolder:
            if (!writeAll(target, oldFile) || chmod(QFile::encodeName(dir), 0555) != 0)
                return skip("cannot prepare the folder");
            if (!dropRoot())
                return skip("cannot drop root privileges");
            break;
        case Fault::ReadOnlyFileSystem:
            if (!mountTmpfs(dir, "size=256k"))
                return skip("mounting a tmpfs is not permitted here");
            if (!writeAll(target, oldFile) || !remountReadOnly(dir))
                return skip("cannot remount read-only");
            break;
        case Fault::DiskFull:
            // Eight pages: the old file takes five, so a second copy cannot fit.
            if (!mountTmpfs(dir, "size=32k"))
                return skip("mounting a tmpfs is not permitted here");
            if (!writeAll(target, oldFile))
                return skip("cannot write the old file");
            break;
        case Fault::FileSizeLimit: {
            if (!writeAll(target, oldFile))
                return skip("cannot write the old file");
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{8192, 8192};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return skip("cannot set a file size limit");
            break;
        }
        case Fault::ParentIsAFile:
            target = QDir(dir).filePath(QStringLiteral("radio.dat/inner.dat"));
            if (!writeAll(QDir(dir).filePath(QStringLiteral("radio.dat")), oldFile))
                return skip("cannot write the old file");
            break;
        case Fault::FolderVanished:
            target = QDir(dir).filePath(QStringLiteral("gone/radio.dat"));
            break;
        }

        ProgramData d;
        makeModifiedData(d, QStringLiteral("earlier.dat"));
        const FileHeader snapshotHeader = d.snapshotHeader;
        const ChannelTable snapshotChannels = d.snapshotChannels;

        Report rep;
        rep.saved = DocumentFile::Save(d, target);
        const QString oldPath = QDir(dir).filePath(QStringLiteral("radio.dat"));
        rep.oldFileIntact = fault == Fault::FolderVanished || readAll(oldPath) == oldFile;
        const QStringList left = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                     QDir::Hidden | QDir::System);
        rep.noStrayFiles = fault == Fault::FolderVanished
                               ? left.isEmpty()
                               : left == QStringList{QStringLiteral("radio.dat")};
        rep.stillModified = d.IsModified();
        rep.nameAndFlagsKept = d.fileName == QLatin1String("earlier.dat") && !d.untitled;
        rep.snapshotKept =
            d.snapshotHeader == snapshotHeader && d.snapshotChannels == snapshotChannels;
        return rep;
    });

    chmod(QFile::encodeName(dir), 0755); // so that the temporary folder can be removed
    if (r.skipped)
        QSKIP(r.skipReason);
    QVERIFY2(!r.setupFailed, r.skipReason);
    QVERIFY(!r.saved);
    QVERIFY(r.oldFileIntact);
    QVERIFY(r.noStrayFiles);
    QVERIFY(r.stillModified);
    QVERIFY(r.nameAndFlagsKept);
    QVERIFY(r.snapshotKept);
}

void tst_DiskFaults::openFails_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<DataFile::Error>("error");
    QTest::newRow("deleted") << "delete" << DataFile::Error::Unreadable;
    QTest::newRow("replaced by a folder") << "folder" << DataFile::Error::NotRegularFile;
    QTest::newRow("cut short") << "truncate" << DataFile::Error::TooShort;
    QTest::newRow("emptied") << "empty" << DataFile::Error::TooShort;
    QTest::newRow("no read permission") << "unreadable" << DataFile::Error::Unreadable;
    // Reading the start of a process's own memory fails with an I/O error.
    QTest::newRow("read error") << "readerror" << DataFile::Error::Unreadable;
}

void tst_DiskFaults::openFails() {
    QFETCH(QString, change);
    QFETCH(DataFile::Error, error);
    const QString dir = m_root.filePath(QStringLiteral("open_") + change);
    QVERIFY(QDir().mkpath(dir));
    QString chosen = QDir(dir).filePath(QStringLiteral("chosen.dat"));
    QVERIFY(writeAll(chosen, m_oldFile));

    // The file dialog has returned this name; now the file changes under it.
    bool unprivileged = false;
    if (change == QLatin1String("delete")) {
        QVERIFY(QFile::remove(chosen));
    } else if (change == QLatin1String("folder")) {
        QVERIFY(QFile::remove(chosen));
        QVERIFY(QDir().mkdir(chosen));
    } else if (change == QLatin1String("truncate")) {
        QVERIFY(QFile::resize(chosen, DataFile::FileSize / 2));
    } else if (change == QLatin1String("empty")) {
        QVERIFY(QFile::resize(chosen, 0));
    } else if (change == QLatin1String("unreadable")) {
        QVERIFY(chmod(QFile::encodeName(chosen), 0000) == 0);
        unprivileged = true;
    } else if (change == QLatin1String("readerror")) {
        chosen = QStringLiteral("/proc/self/mem");
        if (!QFile::exists(chosen))
            QSKIP("no /proc/self/mem here");
    }

    const Report r = inChild([&]() -> Report {
        if (unprivileged && !dropRoot())
            return skip("cannot drop root privileges");
        ProgramData d;
        makeModifiedData(d, QStringLiteral("earlier.dat"));
        const FileHeader header = d.header, snapshotHeader = d.snapshotHeader;
        const ChannelTable channels = d.channels, snapshotChannels = d.snapshotChannels;
        const int band = d.bandCode;

        Report rep;
        rep.expectedError = DocumentFile::Open(d, chosen) == error;
        rep.stillModified = d.IsModified();
        rep.nameAndFlagsKept = d.fileName == QLatin1String("earlier.dat") && !d.untitled;
        rep.snapshotKept = d.snapshotHeader == snapshotHeader &&
                           d.snapshotChannels == snapshotChannels && d.header == header &&
                           d.channels == channels && d.bandCode == band;
        return rep;
    });
    if (r.skipped)
        QSKIP(r.skipReason);
    QVERIFY2(!r.setupFailed, r.skipReason);
    QVERIFY2(r.expectedError, "OpenFile did not report the expected error");
    QVERIFY(r.stillModified);
    QVERIFY(r.nameAndFlagsKept);
    QVERIFY(r.snapshotKept);
}

// What the main window shows for both failures.
void tst_DiskFaults::messageText() {
    QCOMPARE(Msg::FileError.text(1), QStringLiteral("file error."));
    QCOMPARE(Msg::FileError.text(2), QStringLiteral("文件错误。"));
}

QTEST_GUILESS_MAIN(tst_DiskFaults)
#include "tst_diskfaults.moc"
