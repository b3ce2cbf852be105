// The installed programs as a user gets them: cmake --install into a staging folder, the
// installed files checked by the desktop's own validators, the installed programs started,
// and the Debian package built twice from the same sources.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Build folder and version text come from compile definitions. The version is checked against both
// --version output and the package's Version field.
const QString Build = QStringLiteral(TALVORA_BUILD_DIR);
const QString Version = QStringLiteral(TALVORA_VERSION_TEXT);
// These are exactly the programs expected in usr/bin. The list also drives the man page checks and
// the --version and --help rows.
const QStringList Programs{"Talvora", "Talvora_SetO", "talvora-cli", "talvora-radiosim"};

// Status -1 and crashed false stay as they are when the process did not start or did not finish;
// err then says which of the two happened.
struct Run {
    int status = -1;
    bool crashed = false;
    QString out;
    QString err;
};

// Starts the program, waiting up to 20 s for it to start. It closes stdin so a program reading
// input sees the end at once, then waits timeoutMs (120 s by default). On a timeout it kills the
// process, waits up to 5 s more, and returns "did not finish" with status -1.
Run run(const QString &program, const QStringList &args, const QProcessEnvironment &env,
        int timeoutMs = 120000) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    if (!p.waitForStarted(20000)) {
        r.err = QStringLiteral("did not start: ") + p.errorString();
        return r;
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        r.err = QStringLiteral("did not finish");
        return r;
    }
    // A crash counts as an exit status other than NormalExit; the exit code is recorded either
    // way.
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.status = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Returns the hex SHA-256 of the whole file, or an empty array when the file cannot be opened.
QByteArray sha256(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// Collects every file under root, hidden and system ones included, as paths relative to root,
// leaving directories out. The list is sorted so two listings compare directly.
QStringList filesUnder(const QString &root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Returns the path of the only .deb in the folder, or an empty string when there is none or more
// than one.
QString debIn(const QString &dir) {
    const QStringList debs = QDir(dir).entryList({QStringLiteral("*.deb")}, QDir::Files);
    return debs.size() == 1 ? QDir(dir).filePath(debs.first()) : QString();
}
} // namespace

// m_dir holds everything the tests create: the staging root, home, config and runtime folders, the
// test's MIME database and the package outputs. QTemporaryDir removes it when the object goes
// away.
class TestPackage : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_root;   // the DESTDIR
    QString m_prefix; // DESTDIR + /usr
    QProcessEnvironment m_env;

    // Maps a path relative to /usr onto the staging folder, so "bin/Talvora" becomes m_root +
    // "/usr/bin/Talvora".
    QString installed(const QString &relative) const {
        return m_prefix + QLatin1Char('/') + relative;
    }

    // A user's session without a display and without the test's own TALVORA_HOME: the
    // installed programs must find everything by themselves.
    QProcessEnvironment userEnv() const {
        // Starts from the system environment and drops the display variables and TALVORA_HOME. It
        // then points HOME, the config folder and the runtime folder into m_dir, so the installed
        // programs write nothing into the real user's folders.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"TALVORA_HOME", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        return env;
    }

private slots:
    // Qt Test runs this once before all other tests. The install here is what every later test
    // reads.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The data-file type is looked up in one database of the system's types and the
        // installed one, as the package's trigger builds it; the list of folders is read
        // once, at the first lookup.
        QDir().mkpath(m_dir.filePath(QStringLiteral("mime-share/mime/packages")));
        // Only the test's own folder is listed, so lookups do not use the system's database
        // directly. dataFileType later copies the system's package files into this folder.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_dir.filePath(QStringLiteral("mime-share"))));
        m_root = m_dir.filePath(QStringLiteral("root"));
        m_prefix = m_root + QStringLiteral("/usr");
        QDir().mkpath(m_dir.filePath(QStringLiteral("runtime")));
        // The runtime folder gets owner-only permissions. Qt prints a warning for a runtime folder
        // with other permissions, and that warning would add a line to the stderr that noDisplay
        // counts.
        QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), m_root);
        // With DESTDIR set and prefix /usr, every file lands under m_root/usr, as the package will
        // place it under /usr.
        const Run r = run(QStringLiteral(TALVORA_CMAKE),
                          {QStringLiteral("--install"), Build, QStringLiteral("--prefix"),
                           QStringLiteral("/usr")},
                          env);
        QVERIFY2(r.status == 0, qPrintable(r.out + r.err));
    }

    void fileList() {
        const QStringList files = filesUnder(m_root);
        QStringList programs;
        for (const QString &f : files)
            if (f.startsWith(QLatin1String("usr/bin/")))
                programs << f.mid(8);
        programs.sort();
        QStringList expected = Programs;
        expected.sort();
        // Only the programs: no test, benchmark or build tool beside them.
        QCOMPARE(programs, expected);

        QStringList wanted{
            "usr/share/talvora/language/english.ini",
            "usr/share/talvora/language/chinese.ini",
            "usr/share/applications/org.talvora.Talvora.desktop",
            "usr/share/applications/org.talvora.Talvora_SetO.desktop",
            "usr/share/mime/packages/talvora.xml",
            "usr/share/metainfo/org.talvora.Talvora.metainfo.xml",
            "usr/share/icons/hicolor/scalable/apps/talvora.svg",
            "usr/share/icons/hicolor/scalable/apps/talvora-seto.svg",
            "usr/share/doc/talvora/changelog.gz",
            "usr/share/doc/talvora/copyright",
        };
        // Six initial data files, one per band from 0 to 5.
        for (int band = 0; band <= 5; ++band)
            wanted << QStringLiteral("usr/share/talvora/Init/MZ-402T_%1.dat").arg(band);
        // Eight PNG sizes for each of the two icons: 16 files in all.
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            for (const char *icon : {"talvora", "talvora-seto"})
                wanted << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png")
                              .arg(size)
                              .arg(QLatin1String(icon));
        for (const QString &p : Programs)
            wanted << QStringLiteral("usr/share/man/man1/%1.1.gz").arg(p);
        // The check runs both ways. Every wanted file must be installed, and every installed file
        // outside usr/bin must be wanted.
        for (const QString &w : wanted)
            QVERIFY2(files.contains(w), qPrintable(w + QStringLiteral(" is not installed")));
        for (const QString &f : files)
            QVERIFY2(wanted.contains(f) || f.startsWith(QLatin1String("usr/bin/")),
                     qPrintable(f + QStringLiteral(" is installed but not expected")));
    }

    void desktopFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("Talvora") << "org.talvora.Talvora.desktop";
        QTest::newRow("Talvora_SetO") << "org.talvora.Talvora_SetO.desktop";
    }
    // The test is skipped rather than failed when the validator is not installed.
    void desktopFiles() {
        QFETCH(QString, file);
        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed (scripts/setup.sh installs it)");
        const QString path = installed(QStringLiteral("share/applications/") + file);
        const Run r = run(validator, {path}, QProcessEnvironment::systemEnvironment());
        // Hints are suggestions only (it suggests a third category beside HamRadio).
        QVERIFY2(r.status == 0 && !r.out.contains(QLatin1String("error:")) &&
                     !r.out.contains(QLatin1String("warning:")),
                 qPrintable(r.out + r.err));
        // The menu entry must start an installed program.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.contains(QLatin1String("Categories=Utility;HamRadio;")));
        // The leading newline limits the search to an Exec key at the start of a line.
        const qsizetype exec = text.indexOf(QLatin1String("\nExec="));
        QVERIFY(exec >= 0);
        // Skips the six characters of "\nExec=" and keeps the first word of that line. A line
        // "Exec=Talvora" followed by arguments gives "Talvora".
        const QString program =
            text.mid(exec + 6).section(QLatin1Char('\n'), 0, 0).section(' ', 0, 0);
        QVERIFY2(QFile::exists(installed(QStringLiteral("bin/") + program)), qPrintable(program));
    }

    // Validates the installed metainfo with appstreamcli without network access; only its exit
    // status decides.
    void metainfo() {
        const QString validator = QStandardPaths::findExecutable("appstreamcli");
        if (validator.isEmpty())
            QSKIP("appstreamcli is not installed (scripts/setup.sh installs it)");
        const Run r =
            run(validator,
                {QStringLiteral("validate"), QStringLiteral("--no-net"),
                 installed(QStringLiteral("share/metainfo/org.talvora.Talvora.metainfo.xml"))},
                QProcessEnvironment::systemEnvironment());
        QVERIFY2(r.status == 0, qPrintable(r.out + r.err));
    }

    // The data-file type, as the desktop's file managers see it: by the header, whatever
    // the name, and not for other files that happen to end in ".dat".
    void dataFileType_data() {
        // Each row gives file contents, a file name, and whether the type should be the program's
        // data type.
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ours");
        QFile init(installed(QStringLiteral("share/talvora/Init/MZ-402T_2.dat")));
        QVERIFY(init.open(QIODevice::ReadOnly));
        const QByteArray data = init.readAll();
        // The installed file must be exactly 19362 bytes. The other rows use the same size, so
        // size alone cannot decide the type.
        QCOMPARE(data.size(), 19362);
        QTest::newRow("data file") << data << "radio.dat" << true;
        // Its "MZ" would make it a DOS program to a database without the type.
        QTest::newRow("data file, other name") << data << "radio.bin" << true;
        // The right size and a .dat ending, but not the data file's contents: it must not match.
        QTest::newRow("other .dat") << QByteArray(19362, 'x') << "other.dat" << false;
        QByteArray otherVersion = data;
        // Overwriting the four bytes at offset 10 must stop the match, so the rule depends on
        // those bytes.
        otherVersion.replace(10, 4, "V200");
        QTest::newRow("other version") << otherVersion << "old.dat" << false;
    }
    void dataFileType() {
        QFETCH(QByteArray, contents);
        QFETCH(QString, name);
        QFETCH(bool, ours);
        const QString mimeTool = QStandardPaths::findExecutable("update-mime-database");
        if (mimeTool.isEmpty())
            QSKIP("update-mime-database is not installed (shared-mime-info)");
        // The system's types and the installed one (copied: the staging folder stays as
        // installed), built into one database.
        const QString share = m_dir.filePath(QStringLiteral("mime-share"));
        // The database is built only once: the first row creates mime.cache, and later rows reuse
        // it.
        if (!QFile::exists(share + QStringLiteral("/mime/mime.cache"))) {
            const QString packages = share + QStringLiteral("/mime/packages/");
            const QDir system(QStringLiteral("/usr/share/mime/packages"));
            for (const QString &xml : system.entryList({QStringLiteral("*.xml")}, QDir::Files))
                QFile::copy(system.filePath(xml), packages + xml);
            QVERIFY(QFile::copy(installed(QStringLiteral("share/mime/packages/talvora.xml")),
                                packages + QStringLiteral("talvora.xml")));
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Turns off update-mime-database's fsync calls.
            env.insert(QStringLiteral("PKGSYSTEM_ENABLE_FSYNC"), QStringLiteral("0"));
            const Run r = run(mimeTool, {share + QStringLiteral("/mime")}, env);
            // "rror" matches both "Error" and "error" in the tool's stderr.
            QVERIFY2(r.status == 0 && !r.err.contains(QLatin1String("rror")),
                     qPrintable(r.out + r.err));
        }
        const QString file = m_dir.filePath(name);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
        f.close();
        // The lookup runs in this process, so it reads the XDG_DATA_DIRS set in initTestCase.
        const QString type = QMimeDatabase().mimeTypeForFile(file).name();
        QCOMPARE(type == QLatin1String("application/x-talvora-data"), ours);
    }

    // Two rows per program: one for --version and one for --help.
    void versionAndHelpWithoutDisplay_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("option");
        for (const QString &p : Programs) {
            QTest::newRow(qPrintable(p + QStringLiteral(" --version"))) << p << "--version";
            QTest::newRow(qPrintable(p + QStringLiteral(" --help"))) << p << "--help";
        }
    }
    void versionAndHelpWithoutDisplay() {
        QFETCH(QString, program);
        QFETCH(QString, option);
        const Run r = run(installed(QStringLiteral("bin/") + program), {option}, userEnv());
        // All four programs must answer without a display, with status 0 and no crash.
        QVERIFY2(r.status == 0 && !r.crashed, qPrintable(r.err));
        // --version must print exactly the program name, a space and the version; --help need only
        // mention --version.
        if (option == QLatin1String("--version"))
            QCOMPARE(r.out.trimmed(), program + QLatin1Char(' ') + Version);
        else
            QVERIFY2(r.out.contains(QLatin1String("--version")), qPrintable(r.out));
    }

    // Only the two window programs are run: once with DISPLAY unset and once pointing at :97,
    // where no server listens.
    void noDisplay_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("says");
        for (const char *p : {"Talvora", "Talvora_SetO"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, no DISPLAY").arg(QLatin1String(p))))
                << QString::fromLatin1(p) << QString() << "no display";
            QTest::newRow(
                qPrintable(QStringLiteral("%1, DISPLAY of no server").arg(QLatin1String(p))))
                << QString::fromLatin1(p) << ":97"
                << "cannot connect to the display \":97\"";
        }
    }
    void noDisplay() {
        QFETCH(QString, program);
        QFETCH(QString, display);
        QFETCH(QString, says);
        QProcessEnvironment env = userEnv();
        // An empty display leaves DISPLAY unset, since userEnv removed it.
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        const Run r = run(installed(QStringLiteral("bin/") + program), {}, env);
        QVERIFY2(!r.crashed, qPrintable(r.err));
        // Exit status 1 is expected, with stderr of exactly one line starting with the program's
        // name and a colon.
        QCOMPARE(r.status, 1);
        // One sentence, nothing of the toolkit's own messages.
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(r.err.startsWith(program + QStringLiteral(": ")) && r.err.contains(says),
                 qPrintable(r.err));
    }

    // Runs the installed command-line tool on the installed initial data file, with English texts.
    void cliShowsInstalledInitialData() {
        const Run r = run(installed(QStringLiteral("bin/talvora-cli")),
                          {QStringLiteral("show"), QStringLiteral("--lang"), QStringLiteral("en"),
                           installed(QStringLiteral("share/talvora/Init/MZ-402T_2.dat"))},
                          userEnv());
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // The channel lines carry the grid's texts from the installed language files.
        QVERIFY2(r.out.contains(QLatin1String("VFO")) && r.out.contains(QLatin1String("445.00000")),
                 qPrintable(r.out));
    }

    // The installed Talvora starts from the menu as a user's program: it finds its data in
    // ../share/talvora and keeps its setup file in the user's configuration folder, never
    // in the installed data.
    void talvoraStartsAndShows() {
        // The offscreen platform lets the window program start without a display. The run counts
        // only when stdout contains "shown".
        QProcessEnvironment env = userEnv();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const Run r =
            run(installed(QStringLiteral("bin/Talvora")),
                {QStringLiteral("--no-splash"), QStringLiteral("--exit-when-shown")}, env);
        QVERIFY2(r.status == 0 && r.out.contains(QLatin1String("shown")), qPrintable(r.err));
        // The setup file is created under XDG_CONFIG_HOME/Talvora, and never next to the installed
        // language files or programs.
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("config/Talvora/mysetup.ini"))));
        QVERIFY(!QFile::exists(installed(QStringLiteral("share/talvora/language/mysetup.ini"))));
        QVERIFY(!QFile::exists(installed(QStringLiteral("bin/mysetup.ini"))));
    }

    // Builds the package twice, into deb1 and deb2, and requires the two files to be identical
    // byte for byte.
    void debianPackage() {
        if (QStandardPaths::findExecutable("dpkg-shlibdeps").isEmpty())
            QSKIP("dpkg-shlibdeps is not installed (dpkg-dev)");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A fixed SOURCE_DATE_EPOCH gives both builds the same timestamps.
        env.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("1765497600"));
        QStringList debs;
        for (const char *name : {"deb1", "deb2"}) {
            const QString out = m_dir.filePath(QLatin1String(name));
            // Each build may take up to 280 s.
            const Run r =
                run(QStringLiteral(TALVORA_CPACK),
                    {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                     Build + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"), out},
                    env, 280000);
            QVERIFY2(r.status == 0, qPrintable(r.out + r.err));
            debs << debIn(out);
            QVERIFY2(!debs.last().isEmpty(), qPrintable(r.out));
        }
        QCOMPARE(sha256(debs[0]), sha256(debs[1]));

        const QString deb = debs[0];
        // Reads one control field of the package through dpkg-deb -f.
        auto field = [&](const char *name) {
            return run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QLatin1String(name)},
                       QProcessEnvironment::systemEnvironment())
                .out.trimmed();
        };
        QCOMPARE(field("Section"), QStringLiteral("hamradio"));
        QCOMPARE(field("Version"), Version);
        const QString depends = field("Depends");
        QVERIFY2(depends.contains(QLatin1String("libqt6core6")) &&
                     depends.contains(QLatin1String("libqt6widgets6")) &&
                     depends.contains(QLatin1String("libqt6serialport6")) &&
                     depends.contains(QLatin1String("libc6")),
                 qPrintable(depends));

        const Run list = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb},
                             QProcessEnvironment::systemEnvironment());
        QCOMPARE(list.status, 0);
        // The package holds what cmake --install put in the staging folder, nothing more.
        QStringList packaged;
        // dpkg-deb -c lists entries like tar -tv, where directory lines start with 'd'. The part
        // after "./" is the path, so a line ending "./usr/bin/Talvora" gives "usr/bin/Talvora".
        for (const QString &line : list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!line.startsWith(QLatin1Char('d')))
                packaged << line.section(QLatin1String("./"), 1);
        packaged.sort();
        // The package must contain exactly the files cmake --install put in the staging folder.
        QCOMPARE(packaged, filesUnder(m_root));

        // Debian's own check of a package: no error and no warning.
        const QString lintian = QStandardPaths::findExecutable("lintian");
        // This skip comes after the build, reproducibility, field and content checks, so those
        // have already run.
        if (lintian.isEmpty())
            QSKIP("lintian is not installed (scripts/setup.sh installs it)");
        // --fail-on error,warning gives a non-zero status on any error or warning, and a display
        // limit of 0 shows every tag in the output.
        const Run lint = run(lintian,
                             {QStringLiteral("--fail-on"), QStringLiteral("error,warning"),
                              QStringLiteral("--tag-display-limit"), QStringLiteral("0"), deb},
                             QProcessEnvironment::systemEnvironment(), 120000);
        QVERIFY2(lint.status == 0, qPrintable(lint.out + lint.err));
    }
};

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
