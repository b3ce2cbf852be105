// Errors that say what to do: the installed-style command-line tool started as a user
// starts it, against real device nodes, pseudo-terminals, files and the simulated radio.
// Each failure keeps the program's own message as its first line and adds the reason and
// the next step under it, in English and in Chinese.

#include "BuildFolder.h"
#include "SimulatorProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {
const QString Bin = binDir();

struct Run {
    int status = -1;
    QString err;
};

// `asNobody`: started as the unprivileged user "nobody" (the test runs as root).
Run cli(const QStringList &args, bool asNobody = false) {
    QProcess p;
    QStringList all = args;
    QString program = Bin + QStringLiteral("/talvora-cli");
    // With this flag the program is not run directly: it becomes an argument of setpriv, which
    // drops to the user nobody and the group nogroup and clears the supplementary groups, so
    // root's own group memberships cannot open the device for it. Callers check haveNobody()
    // first, because an empty setpriv path makes the start fail and leaves the status at -1.
    if (asNobody) {
        all = QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                          QStringLiteral("--clear-groups"), program} +
              args;
        program = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    }
    p.start(program, all);
    Run r;
    if (!p.waitForStarted(20000))
        return r;
    // Closing standard input means that any read of input by the program ends at end of file at
    // once, instead of waiting until the 60 s limit below.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        r.err = QStringLiteral("(did not finish)");
        return r;
    }
    // A crash yields -1, so the callers' comparison with exit code 1 fails rather than accepting
    // whatever code a crash leaves.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Only standard error is kept; every expected message is checked there, and standard output is
    // ignored.
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Holds the far side of a pseudo-terminal so that its device exists while a row runs.
class Pty {
public:
    Pty() {
        // O_NOCTTY keeps the test from taking the pseudo-terminal as its controlling terminal.
        // grantpt and unlockpt must both succeed before the far side can be opened; if any step
        // fails, m_path stays empty, and portFailures checks for that before it uses the path.
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
            m_path = QString::fromLocal8Bit(ptsname(m_master));
    }
    // Closing the master ends the pseudo-terminal, so the device lives exactly as long as this
    // object.
    ~Pty() {
        if (m_master >= 0)
            ::close(m_master);
    }
    // Copying is disabled because a copy would close the same descriptor a second time.
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;
    const QString &path() const { return m_path; }

private:
    int m_master = -1;
    QString m_path;
};

// Returns the name of the file's group, or the numeric group id when the id has no name, or an
// empty string when stat fails. It fills the %2 placeholder, so for a device chowned to dialout
// the expected line reads "group dialout".
QString groupOf(const QString &path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    const group *g = getgrgid(st.st_gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
}

// The root variants of the permission rows need all three: the user, the group and the setpriv
// program.
bool haveNobody() {
    return getpwnam("nobody") && getgrnam("nogroup") &&
           !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
}

// Every expected line must be a line of the output, in order, the first one first.
void verifyLines(const QString &err, const QStringList &expected) {
    // Blank lines are dropped. Each expected entry is matched as a whole line, and the search for
    // the next entry resumes after the line that matched the previous one. This enforces order but
    // allows unrelated lines in between.
    const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    qsizetype from = 0;
    for (const QString &want : expected) {
        // Entries are regular expressions, so plain text must pass through literal() first; a raw
        // "." in an entry would match any character.
        const QRegularExpression re(QStringLiteral("^") + want + QStringLiteral("$"));
        qsizetype at = -1;
        for (qsizetype i = from; i < lines.size(); ++i)
            if (re.match(lines[i]).hasMatch()) {
                at = i;
                break;
            }
        // A missing line records the failure and returns from this helper only; each caller calls
        // it as its last step.
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("missing line \"%1\" in:\n%2").arg(want, err)));
        from = at + 1;
    }
}

QString literal(const QString &text) {
    return QRegularExpression::escape(text);
}

// This first line is shared by every port row, in the respective language.
const QString PortErrorEn =
    literal("Cannot open the COM port. Please check the port setting and the cable.");
const QString PortErrorZh = literal("无法打开串口，请检查串口设置和编程线。");
} // namespace

class TestGuidance : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString out() const { return m_dir.filePath(QStringLiteral("radio.dat")); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Opening a port: what exists, who may open it, who holds it.
    void portFailures_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("expected"); // %1 the device, %2 its group
        // The line listing the existing ports is a raw pattern with two alternatives, since the
        // ports present differ from machine to machine.
        const QStringList missingEn{
            PortErrorEn, literal("The port %1 does not exist."),
            "(Ports that exist now: .*\\.|No serial port exists now\\.)",
            literal("Check that the programming cable is plugged in, then choose its port.")};
        const QStringList missingZh{PortErrorZh, literal("串口 %1 不存在。"),
                                    "(当前存在的串口：.*。|当前没有任何串口。)",
                                    literal("请检查写频线是否已插好，然后选择它所在的串口。")};
        const QStringList notSerialEn{
            PortErrorEn, literal("%1 is not a serial port."),
            literal("Choose the device of the programming cable, such as /dev/ttyUSB0.")};
        const QStringList notSerialZh{PortErrorZh, literal("%1 不是串口。"),
                                      literal("请选择写频线的设备，例如 /dev/ttyUSB0。")};
        const QStringList busyEn{
            PortErrorEn, literal("The port %1 is in use by another program."),
            literal("Close the other program (another Talvora, a terminal program or a modem "
                    "manager), then try again.")};
        const QStringList busyZh{
            PortErrorZh, literal("串口 %1 正被其他程序占用。"),
            literal("请关闭占用它的程序（另一个 Talvora、终端程序或调制解调器管理程序）后再试。")};
        // literal() also escapes "$USER", so the text is matched as printed, not as an end-of-line
        // anchor.
        const QStringList deniedEn{
            PortErrorEn,
            literal("Permission denied: the port %1 belongs to the group %2, and this user is "
                    "not in it."),
            literal("Join the group with: sudo usermod -aG %2 $USER, then log out and log in "
                    "again.")};
        const QStringList deniedZh{
            PortErrorZh, literal("没有权限：串口 %1 属于用户组 %2，而当前用户不在该组中。"),
            literal("请用命令 sudo usermod -aG %2 $USER 加入该组，然后注销并重新登录。")};
        QTest::newRow("missing, en") << "missing"
                                     << "en" << missingEn;
        QTest::newRow("missing, zh") << "missing"
                                     << "zh" << missingZh;
        QTest::newRow("regular file, en") << "file"
                                          << "en" << notSerialEn;
        QTest::newRow("regular file, zh") << "file"
                                          << "zh" << notSerialZh;
        // /dev/null is a character device but not a terminal, and it must get the same message as
        // a plain file.
        QTest::newRow("not a terminal, en") << "null"
                                            << "en" << notSerialEn;
        QTest::newRow("not a terminal, zh") << "null"
                                            << "zh" << notSerialZh;
        QTest::newRow("busy, en") << "busy"
                                  << "en" << busyEn;
        QTest::newRow("busy, zh") << "busy"
                                  << "zh" << busyZh;
        QTest::newRow("no permission, en") << "denied"
                                           << "en" << deniedEn;
        QTest::newRow("no permission, zh") << "denied"
                                           << "zh" << deniedZh;
    }
    void portFailures() {
        QFETCH(QString, setup);
        QFETCH(QString, lang);
        QFETCH(QStringList, expected);
        // Both the pseudo-terminal and the holder exist in every row, used or not, and stay alive
        // until the CLI has exited. holder is destroyed first, so the port closes before the
        // master does.
        Pty pty;
        QSerialPort holder;
        QString device;
        bool asNobody = false;
        if (setup == QLatin1String("missing")) {
            // This device name is assumed to be absent, so the CLI's open fails.
            device = QStringLiteral("/dev/ttyTalvoraNoSuchPort0");
        } else if (setup == QLatin1String("file")) {
            device = m_dir.filePath(QStringLiteral("plain-file"));
            QFile f(device);
            // f closes when the block ends, leaving an empty regular file at the path.
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (setup == QLatin1String("null")) {
            device = QStringLiteral("/dev/null");
        } else {
            QVERIFY(!pty.path().isEmpty());
            device = pty.path();
            if (setup == QLatin1String("busy")) {
                // Another program's hold on the line: a serial port open in this process.
                holder.setPortName(device);
                // holder lives for the whole function, so the line stays open in this process
                // while the CLI tries to open it.
                QVERIFY2(holder.open(QIODevice::ReadWrite), qPrintable(holder.errorString()));
            } else if (geteuid() == 0) {
                // Root may open anything: the user without permission is "nobody", and the
                // device belongs to dialout as a cable's does.
                if (!haveNobody())
                    QSKIP("no user nobody or no setpriv");
                // A missing dialout group fails the row instead of skipping it.
                const group *dialout = getgrnam("dialout");
                QVERIFY(dialout);
                // Owner root, group dialout, mode 0660 means read and write for root and dialout
                // only. nobody, with its groups cleared, is in neither, and groupOf then reports
                // "dialout" for %2.
                QVERIFY(::chown(QFile::encodeName(device).constData(), 0, dialout->gr_gid) == 0);
                QVERIFY(::chmod(QFile::encodeName(device).constData(), 0660) == 0);
                asNobody = true;
            } else {
                // Without root, mode 0 denies even the owner; %2 then becomes whatever group the
                // pseudo-terminal already has.
                QVERIFY(::chmod(QFile::encodeName(device).constData(), 0) == 0);
            }
        }
        const Run r = cli({QStringLiteral("read"), QStringLiteral("--port"), device,
                           QStringLiteral("--out"), QStringLiteral("/tmp/talvora-guidance.dat"),
                           QStringLiteral("--yes"), QStringLiteral("--lang"), lang},
                          asNobody);
        // Every failure row expects exit code 1, not merely a non-zero code.
        QCOMPARE(r.status, 1);
        QStringList lines;
        // The expected lines are escaped already, their placeholders with them.
        for (const QString &e : expected)
            lines << QString(e)
                         .replace(QStringLiteral("\\%1"), literal(device))
                         .replace(QStringLiteral("\\%2"), literal(groupOf(device)));
        // Placeholders are replaced after escaping, with the device and group escaped in turn, so
        // a path such as /dev/pts/3 is matched literally.
        verifyLines(r.err, lines);
    }

    // No answer: which request, and what to check; a password that differs.
    void radioFailures_data() {
        QTest::addColumn<QStringList>("simulator");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("expected");
        const QString noAnswerEn =
            literal("The radio does not respond. Check the cable and the radio and try again.");
        const QString noAnswerZh = literal("对讲机无响应，请检查编程线和对讲机后重试。");
        const QString checkEn =
            literal("Check that the cable is seated firmly in the radio and in the PC, that the "
                    "radio is switched on, and that the right port is chosen.");
        const QString checkZh = literal(
            "请检查写频线是否在对讲机和电脑两端都已插紧、对讲机是否已开机、所选串口是否正确。");
        // The fault arguments are passed to the simulator; the CLI side is the same in every row.
        QTest::newRow("handshake, en")
            << QStringList{"--fault", "no-handshake"} << "en"
            << QStringList{noAnswerEn, literal("The radio did not answer the handshake."), checkEn};
        QTest::newRow("handshake, zh")
            << QStringList{"--fault", "no-handshake"} << "zh"
            << QStringList{noAnswerZh, literal("对讲机没有响应握手。"), checkZh};
        // Exchanges 4 to 7 read the four units of the in-use and scan bitmaps; the third one
        // goes unanswered three times.
        QTest::newRow("unit, en")
            << QStringList{"--fault", "none-answer@6,7,8"} << "en"
            << QStringList{noAnswerEn,
                           "The radio did not answer the request for unit 0x[0-9A-F]{4} "
                           "\\(3 of 4\\)\\.",
                           checkEn};
        QTest::newRow("unit, zh") << QStringList{"--fault", "none-answer@6,7,8"} << "zh"
                                  << QStringList{noAnswerZh,
                                                 "对讲机没有响应单元 0x[0-9A-F]{4} "
                                                 "的读取请求（第 3 个，共 4 个）。",
                                                 checkZh};
        // Here the simulator gets a programming password, and the CLI is given none, so the two
        // differ. The first expected line is the general read failure, not the no-answer line.
        QTest::newRow("password, en")
            << QStringList{"--password", "1234"} << "en"
            << QStringList{literal("Reading data from the radio failed."),
                           literal("The radio's programming password differs from the one "
                                   "entered."),
                           literal("Enter the radio's programming password when asked "
                                   "(talvora-cli: --password).")};
        QTest::newRow("password, zh")
            << QStringList{"--password", "1234"} << "zh"
            << QStringList{
                   literal("从对讲机读取数据失败！"), literal("对讲机的编程密码与输入的密码不同。"),
                   literal("请在提示时输入对讲机的编程密码（talvora-cli 用 --password）。")};
    }
    void radioFailures() {
        QFETCH(QStringList, simulator);
        QFETCH(QString, lang);
        QFETCH(QStringList, expected);
        // The "few" preset is combined with each row's fault or password arguments.
        SimulatorProcess sim(QStringList{QStringLiteral("--preset"), QStringLiteral("few")} +
                             simulator);
        // An empty path means the simulator gave no port to connect to.
        QVERIFY(!sim.path().isEmpty());
        // "--retries 0" makes the first failure final; the unit rows still expect three unanswered
        // tries of the same request.
        const Run r = cli({QStringLiteral("read"), QStringLiteral("--port"), sim.path(),
                           QStringLiteral("--out"), out(), QStringLiteral("--yes"),
                           QStringLiteral("--retries"), QStringLiteral("0"),
                           QStringLiteral("--lang"), lang, QStringLiteral("--quiet")});
        QCOMPARE(r.status, 1);
        verifyLines(r.err, expected);
        // A failed read must leave no output file. out() is shared by all rows in m_dir, so a file
        // left by one row would also fail every later row.
        QVERIFY(!QFile::exists(out()));
    }

    // Files that cannot be opened or written.
    void fileFailures_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("expected"); // %1 the file
        const QString errEn = literal("file error.");
        const QString errZh = literal("文件错误。");
        QTest::newRow("too short, en")
            << "short"
            << "en"
            << QStringList{errEn, literal("The file is too short: 100 of 19362 bytes."),
                           literal("It is not a complete data file; open a file saved by "
                                   "Talvora.")};
        QTest::newRow("too short, zh")
            << "short"
            << "zh"
            << QStringList{errZh, literal("文件太短：只有 100 字节，应为 19362 字节。"),
                           literal("这不是完整的数据文件；请打开由 Talvora 保存的文件。")};
        QTest::newRow("other model, en")
            << "model"
            << "en"
            << QStringList{literal("File Model Error"),
                           literal("The file is for the model \"XY-99\", not for the MZ-402T."),
                           literal("Open a data file made for the MZ-402T.")};
        QTest::newRow("other model, zh")
            << "model"
            << "zh"
            << QStringList{literal("File Model Error"),
                           literal("该文件属于机型“XY-99”，而不是 MZ-402T。"),
                           literal("请打开为 MZ-402T 制作的数据文件。")};
        QTest::newRow("other version, en")
            << "version"
            << "en"
            << QStringList{literal("File Versuion Error"),
                           literal("The file has the data version \"V200\"; this program reads "
                                   "V100."),
                           literal("Open a file saved by this version of the program.")};
        QTest::newRow("other version, zh")
            << "version"
            << "zh"
            << QStringList{literal("File Versuion Error"),
                           literal("该文件的数据版本为“V200”，本程序读取的是 V100。"),
                           literal("请打开由本版本程序保存的文件。")};
        QTest::newRow("missing, en")
            << "missing"
            << "en"
            << QStringList{errEn, literal("The file cannot be read: No such file or directory."),
                           literal("Check that the file exists and that you may read it.")};
        QTest::newRow("missing, zh")
            << "missing"
            << "zh"
            << QStringList{errZh, literal("无法读取文件：No such file or directory。"),
                           literal("请检查文件是否存在以及您是否有读取权限。")};
        QTest::newRow("no permission, en")
            << "denied"
            << "en"
            << QStringList{errEn, literal("The file cannot be read: Permission denied."),
                           literal("Check that the file exists and that you may read it.")};
        QTest::newRow("no permission, zh")
            << "denied"
            << "zh"
            << QStringList{errZh, literal("无法读取文件：Permission denied。"),
                           literal("请检查文件是否存在以及您是否有读取权限。")};
        QTest::newRow("folder, en") << "folder"
                                    << "en"
                                    << QStringList{errEn, literal("%1 is not a regular file."),
                                                   literal("Choose a data file (.dat).")};
        QTest::newRow("folder, zh") << "folder"
                                    << "zh"
                                    << QStringList{errZh, literal("%1 不是普通文件。"),
                                                   literal("请选择数据文件（.dat）。")};
        QTest::newRow("named pipe, en") << "fifo"
                                        << "en"
                                        << QStringList{errEn, literal("%1 is not a regular file."),
                                                       literal("Choose a data file (.dat).")};
        QTest::newRow("named pipe, zh") << "fifo"
                                        << "zh"
                                        << QStringList{errZh, literal("%1 不是普通文件。"),
                                                       literal("请选择数据文件（.dat）。")};
        QTest::newRow("cannot write, en")
            << "write"
            << "en"
            << QStringList{errEn, literal("The file cannot be written: ") + ".+\\.",
                           literal("Choose a folder you may write to, and check that the disk is "
                                   "not full.")};
        QTest::newRow("cannot write, zh")
            << "write"
            << "zh"
            << QStringList{errZh, literal("无法写入文件：") + ".+。",
                           literal("请选择您有写入权限的文件夹，并检查磁盘是否已满。")};
    }
    void fileFailures() {
        QFETCH(QString, setup);
        QFETCH(QString, lang);
        QFETCH(QStringList, expected);
        // A fresh folder for each row keeps the changed modes, pipes and files of one row from
        // reaching the next.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The bundled initial data file is the valid base, so each row changes just one thing.
        QFile init(Bin + QStringLiteral("/Init/MZ-402T_2.dat"));
        QVERIFY(init.open(QIODevice::ReadOnly));
        QByteArray data = init.readAll();
        // Its size, 19362, is the full length that the "too short" message cites: cutting it to
        // 100 bytes gives "100 of 19362 bytes".
        QCOMPARE(data.size(), 19362);
        QString file = dir.filePath(QStringLiteral("radio.dat"));
        // The default command shows the file; the folder and write rows replace it.
        QStringList args{QStringLiteral("show"), file};
        bool asNobody = false;
        auto write = [&](const QByteArray &bytes) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // f is closed when the lambda returns, so the bytes are on disk before the CLI starts.
            f.write(bytes);
        };
        if (setup == QLatin1String("short")) {
            write(data.left(100));
        } else if (setup == QLatin1String("model")) {
            // The first 8 bytes become "XY-99" padded with spaces to 8; the expected message
            // quotes the name without the padding.
            data.replace(0, 8, "XY-99   ");
            write(data);
        } else if (setup == QLatin1String("version")) {
            // Bytes 10 to 13 become "V200"; the rest of the data is the valid file.
            data.replace(10, 4, "V200");
            write(data);
        } else if (setup == QLatin1String("denied")) {
            write(data);
            if (geteuid() == 0) {
                if (!haveNobody())
                    QSKIP("no user nobody or no setpriv");
                // The folder lets nobody in; the file does not.
                QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
                QVERIFY(::chmod(QFile::encodeName(file).constData(), 0600) == 0);
                asNobody = true;
            } else {
                // Without root, mode 0 takes away even the owner's read.
                QVERIFY(::chmod(QFile::encodeName(file).constData(), 0) == 0);
            }
        } else if (setup == QLatin1String("folder")) {
            // The path given is the temporary folder itself, and %1 is replaced with that folder's
            // path.
            file = dir.path();
            args = QStringList{QStringLiteral("show"), file};
        } else if (setup == QLatin1String("fifo")) {
            // A named pipe at the file's name, with no writer. Opening it for reading would wait,
            // and the 60 s limit in cli() would turn that into a failed row.
            QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
        } else if (setup == QLatin1String("write")) {
            // A memory image to decode into a folder that does not exist.
            const QString image = dir.filePath(QStringLiteral("radio.img"));
            QFile f(image);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A 16384-byte image of 0xFF bytes serves as input. The row aims only at the write of
            // the result, whose folder "no/such/folder" is never created.
            f.write(QByteArray(16384, '\xFF'));
            f.close();
            args = QStringList{QStringLiteral("decode"), image, QStringLiteral("--out"),
                               dir.filePath(QStringLiteral("no/such/folder/radio.dat"))};
        }
        // The language option comes last, after whichever command the row built.
        args << QStringLiteral("--lang") << lang;
        const Run r = cli(args, asNobody);
        QCOMPARE(r.status, 1);
        QStringList lines;
        for (const QString &e : expected)
            lines << QString(e).replace(QStringLiteral("\\%1"), literal(file));
        verifyLines(r.err, lines);
    }

    // The port listing runs wherever there are no ports at all.
    void portListing() {
        // The program is started directly, not through cli(), because this command succeeds and
        // its result is on standard output.
        QProcess p;
        p.start(Bin + QStringLiteral("/talvora-cli"),
                {QStringLiteral("ports"), QStringLiteral("--lang"), QStringLiteral("en")});
        // waitForFinished also returns false when the program never started, so a missing binary
        // fails here.
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString listed = QString::fromUtf8(p.readAllStandardOutput());
        // Even with no ports at all, exit code 0 and a non-blank listing are required.
        QVERIFY2(!listed.trimmed().isEmpty(), "neither ports nor \"No serial ports found.\"");
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestGuidance)
#include "tst_guidance.moc"
