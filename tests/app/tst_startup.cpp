// The start routine and its options: setup file, port check, language, defaults, the
// decimal separator for the run, the test-mode marker; the splash that hands over.

#include "BuildFolder.h"
#include "ChannelTableEditor.h"
#include "FrmLanguage.h"
#include "IniFile.h"
#include "SetupFile.h"
#include "ShellTestKit.h"
#include "StartRoutine.h"
#include "StartWindows.h"
#include "frmMain.h"
#include "frmSplash.h"

#include <QSettings>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using namespace ShellTestKit;

// Exercises the start sequence piece by piece, in process. ParseStartOptions turns the argument
// list into StartOptions. RunStartRoutine fills ProgramData from the setup file mysetup.ini, a
// supplied list of present ports and the language, then rewrites the setup file. frmMain,
// frmSplash and StartWindows are then checked for what a user sees afterwards. Most tests work on
// a fresh ProgramFolder and set o.programDir to it before the routine runs. Settings go to an
// isolated folder set up once, and tests that change TALVORA_HOME or the stored language choice
// put them back before they end.
class TestStartup : public QObject {
    Q_OBJECT

private:
    // Folder that isolateSettings takes in initTestCase for the run's settings, including the
    // stored language choice.
    QTemporaryDir m_config;

    // Reads one key of the [language] section of the folder's setup file.
    static QString setupValue(const ProgramFolder &f, const char *key) {
        return IniFile::Read(f.file(QStringLiteral("language/mysetup.ini")),
                             QStringLiteral("language"), QString::fromLatin1(key));
    }
    // Rewrites the setup file from scratch. A null argument leaves its key out, while an empty
    // string still writes the key.
    static void writeSetup(const ProgramFolder &f, const QString &firstRun, const QString &port) {
        const QString p = f.file(QStringLiteral("language/mysetup.ini"));
        QFile::remove(p);
        if (!firstRun.isNull())
            IniFile::Write(p, QStringLiteral("language"), QStringLiteral("IsFirstRun"), firstRun);
        if (!port.isNull())
            IniFile::Write(p, QStringLiteral("language"), QStringLiteral("comPort"), port);
    }

    // True while any visible top-level widget is a frmSplash.
    static bool splashStillUp() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmSplash *>(w) && w->isVisible())
                return true;
        return false;
    }

private slots:
    void initTestCase() { isolateSettings(m_config); }

    void options_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<bool>("splash");
        // Without --home the program folder is the executable folder passed in, here "/exe". A
        // data file in the arguments is taken as it stands, and --no-splash turns the splash off.
        QTest::newRow("nothing") << QStringList{} << true << "/exe"
                                 << ""
                                 << "" << false << true;
        QTest::newRow("home") << QStringList{"--home", "/data/t"} << true << "/data/t"
                              << ""
                              << "" << false << true;
        QTest::newRow("home=") << QStringList{"--home=/data/u"} << true << "/data/u"
                               << ""
                               << "" << false << true;
        QTest::newRow("everything")
            << QStringList{"--demo", "--port", "/dev/pts/7", "--no-splash", "radio.dat"} << true
            << "/exe"
            << "/dev/pts/7"
            << "radio.dat" << true << false;
        QTest::newRow("port=") << QStringList{"--port=COM3"} << true << "/exe"
                               << "COM3"
                               << "" << false << true;
        // An unknown option, --home with no folder after it, and a second data file are each
        // refused with an error text.
        QTest::newRow("unknown option") << QStringList{"--fast"} << false << ""
                                        << ""
                                        << "" << false << true;
        QTest::newRow("home without folder") << QStringList{"--home"} << false << ""
                                             << ""
                                             << "" << false << true;
        QTest::newRow("two files") << QStringList{"a.dat", "b.dat"} << false << ""
                                   << ""
                                   << "" << false << true;
    }
    void options() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, ok);
        // The argument list starts with the program name, as a real command line does.
        arguments.prepend(QStringLiteral("Talvora"));
        // TALVORA_HOME is removed for the parse, so "/exe" is what decides the program folder. It
        // is then set back to binDir(), where later ProgramFolder copies are taken from.
        qunsetenv("TALVORA_HOME");
        StartOptions o;
        QString error;
        const bool parsed = ParseStartOptions(arguments, QStringLiteral("/exe"), o, &error);
        qputenv("TALVORA_HOME", binDir().toLocal8Bit());
        QCOMPARE(parsed, ok);
        if (!ok) {
            QVERIFY(!error.isEmpty());
            return;
        }
        QTEST(o.programDir, "home");
        QTEST(o.port, "port");
        QTEST(o.dataFile, "file");
        QTEST(o.demo, "demo");
        QTEST(o.splash, "splash");
    }

    // With no --home, TALVORA_HOME takes the place of the executable folder.
    void homeFromTheEnvironment() {
        // The program folder the later tests copy from comes from the same variable.
        const QByteArray bin = binDir().toLocal8Bit();
        qputenv("TALVORA_HOME", "/from/env");
        StartOptions o;
        QVERIFY(ParseStartOptions({QStringLiteral("Talvora")}, QStringLiteral("/exe"), o, nullptr));
        qputenv("TALVORA_HOME", bin);
        QCOMPARE(o.programDir, QStringLiteral("/from/env"));
    }

    // The stored port goes from number to name as in these rows: stored "7" with COM4 and COM1
    // present gives COM4, then stored "4". No ports give an empty port and "0". A name without
    // such a number, such as ttyUSB0, is stored whole, and an unusable "COMx" is replaced by the
    // first present port.
    void setupFileAndPortCheck_data() {
        QTest::addColumn<QString>("firstRun"); // null: key absent
        QTest::addColumn<QString>("stored");   // null: key absent
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("storedAfter");
        QTest::newRow("first run, port present") << "1"
                                                 << "4" << QStringList{"COM1", "COM4"} << "COM4"
                                                 << "4";
        QTest::newRow("stored port gone: first present")
            << "0"
            << "7" << QStringList{"COM4", "COM1"} << "COM4"
            << "4";
        QTest::newRow("no ports at all") << "0"
                                         << "3" << QStringList{} << ""
                                         << "0";
        QTest::newRow("no setup file: first run, first port")
            << QString() << QString() << QStringList{"ttyUSB0"} << "ttyUSB0"
            << "ttyUSB0";
        QTest::newRow("garbage port value") << "True"
                                            << "COMx" << QStringList{"ttyS0"} << "ttyS0"
                                            << "ttyS0";
    }
    void setupFileAndPortCheck() {
        QFETCH(QString, firstRun);
        QFETCH(QString, stored);
        QFETCH(QStringList, present);
        QFETCH(QString, port);
        QFETCH(QString, storedAfter);
        ProgramFolder folder;
        // The routine gets its port list from the lambda instead of the machine, so each row's
        // list of present ports is exact.
        writeSetup(folder, firstRun, stored);
        ProgramData data(folder.path());
        StartOptions o;
        o.programDir = folder.path();
        RunStartRoutine(
            data, o, [present] { return present; }, Language::English);
        QCOMPARE(data.portName, port);
        QCOMPARE(setupValue(folder, "comPort"), storedAfter);
        // A first run is over once the program has started; "comPort" is rewritten each time.
        QCOMPARE(setupValue(folder, "IsFirstRun"), QStringLiteral("0"));
    }

    // A stored port that is an existing file path is kept, even though the port list only offers
    // ttyS0.
    void aDevicePathThatExistsIsKept() {
        ProgramFolder folder;
        const QString device = folder.file(QStringLiteral("fake-tty"));
        QFile(device).open(QIODevice::WriteOnly);
        writeSetup(folder, QStringLiteral("0"), device);
        ProgramData data(folder.path());
        StartOptions o;
        o.programDir = folder.path();
        RunStartRoutine(data, o, [] { return QStringList{QStringLiteral("ttyS0")}; });
        QCOMPARE(data.portName, device);
    }

    // A port from the options is used as given. It is not checked against the list and not written
    // over the stored "5", but the first run is still marked over.
    void portForTheRunIsNeitherCheckedNorStored() {
        ProgramFolder folder;
        writeSetup(folder, QStringLiteral("1"), QStringLiteral("5"));
        ProgramData data(folder.path());
        StartOptions o;
        o.programDir = folder.path();
        o.port = QStringLiteral("/dev/pts/99");
        RunStartRoutine(data, o, [] { return QStringList{QStringLiteral("COM1")}; });
        QCOMPARE(data.portName, QStringLiteral("/dev/pts/99"));
        QCOMPARE(setupValue(folder, "comPort"), QStringLiteral("5"));
        QCOMPARE(setupValue(folder, "IsFirstRun"), QStringLiteral("0"));
    }

    // Band, clipboard and channel 1 are changed before the routine runs, to show that it resets
    // them: band code 2 with its text, an untitled, unmodified "new.dat", paste disabled, and
    // channel 1 used at 445.0.
    void defaultsAfterStart() {
        ProgramFolder folder;
        ProgramData data(folder.path());
        data.SetBand(4);
        data.editor().CopyChannel(1);
        StartOptions o;
        o.programDir = folder.path();
        RunStartRoutine(
            data, o, [] { return QStringList{}; }, Language::Chinese);
        QCOMPARE(data.language.index(), int(Language::Chinese));
        QCOMPARE(data.bandCode, 2);
        QCOMPARE(data.bandText, QStringLiteral("Rx(400 - 489.9950 MHz) Tx(400 - 489.9950 MHz)"));
        QCOMPARE(data.fileName, QStringLiteral("new.dat"));
        QVERIFY(data.untitled);
        QVERIFY(!data.editor().PasteEnabled());
        QVERIFY(!data.IsModified());
        QCOMPARE(data.channels[1].Used, std::int16_t(1));
        QCOMPARE(data.channels[1].RxFreq, 445.0);
        QVERIFY(!data.testMode);
    }

    // Without a language argument and with nothing stored, the language index follows the system
    // locale.
    void languageFromTheSystemLocale() {
        ProgramFolder folder;
        ProgramData data(folder.path());
        StartOptions o;
        o.programDir = folder.path();
        RunStartRoutine(data, o, [] { return QStringList{}; });
        QCOMPARE(data.language.index(), Language::IndexFromLocaleId(Language::SystemLocaleId()));
    }

    void chosenLanguageIsRememberedForTheNextStart() {
        ProgramFolder folder;
        StartOptions o;
        o.programDir = folder.path();
        const int fromLocale = Language::IndexFromLocaleId(Language::SystemLocaleId());
        // Language indexes here are 1 and 2, so 3 minus the locale's index is always the other
        // one.
        const int other = 3 - fromLocale;
        // StoredChoice returns 0 while no language is stored.
        QCOMPARE(Language::StoredChoice(), 0);
        {
            ProgramData data(folder.path());
            RunStartRoutine(data, o, [] { return QStringList{}; });
            QCOMPARE(data.language.index(), fromLocale);
            frmMain w(data);
            ModalScript script;
            script.then([other](QWidget *d) {
                auto *dlg = qobject_cast<FrmLanguage *>(d);
                QVERIFY(dlg);
                // The combo box lists languages from index 0, so language n sits at n - 1.
                dlg->Combo1->setCurrentIndex(other - 1);
                dlg->findChild<QAbstractButton *>("CommandOK")->click();
            });
            w.MnuSetLanguage_Click();
            QVERIFY(script.finished());
            QCOMPARE(data.language.index(), other);
        }
        // The next start takes the choice, not the locale.
        {
            ProgramData data(folder.path());
            RunStartRoutine(data, o, [] { return QStringList{}; });
            QCOMPARE(data.language.index(), other);
            // Cancel in the dialog stores nothing new.
            frmMain w(data);
            ModalScript script;
            script.then([fromLocale](QWidget *d) {
                auto *dlg = qobject_cast<FrmLanguage *>(d);
                dlg->Combo1->setCurrentIndex(fromLocale - 1);
                dlg->findChild<QAbstractButton *>("CommandCancel")->click();
            });
            w.MnuSetLanguage_Click();
            QVERIFY(script.finished());
        }
        // Only the OK in the first dialog stored a choice; the cancelled one left it as it was.
        QCOMPARE(Language::StoredChoice(), other);
        // A language given by the caller still decides for its run.
        {
            ProgramData data(folder.path());
            RunStartRoutine(
                data, o, [] { return QStringList{}; }, fromLocale);
            QCOMPARE(data.language.index(), fromLocale);
        }
        // A stored value that is no language leaves the choice to the locale.
        QSettings(QStringLiteral("Talvora")).setValue(QStringLiteral("Settings/Language"), "7");
        QCOMPARE(Language::StoredChoice(), 0);
        QSettings(QStringLiteral("Talvora")).remove(QStringLiteral("Settings/Language"));
    }

    void missingLanguageFiles_data() {
        QTest::addColumn<bool>("besideTheProgram");
        QTest::newRow("files beside the program") << true;
        QTest::newRow("no files anywhere") << false;
    }
    void missingLanguageFiles() {
        QFETCH(bool, besideTheProgram);
        QTemporaryDir home; // a folder without language files
        QTemporaryDir nowhere;
        StartOptions o;
        o.programDir = home.path();
        const QString programBeside = binDir();
        // executableDir is where the routine falls back for language files: the real build folder,
        // or an empty temporary one.
        o.executableDir = besideTheProgram ? programBeside : nowhere.path();
        ProgramData data(home.path());
        RunStartRoutine(
            data, o, [] { return QStringList{}; }, Language::English);
        const QString missing = home.path() + QStringLiteral("/language/english.ini");
        // The routine records the language file it could not find in the program folder and shows
        // it once, when the main window first appears.
        QCOMPARE(data.missingLanguageFile, missing);
        if (besideTheProgram) {
            QCOMPARE(data.language.languageDir(), programBeside + QStringLiteral("/language"));
            QVERIFY(!data.language.LoadText(1000).isEmpty());
        } else {
            QVERIFY(data.language.LoadText(1000).isEmpty());
        }

        frmMain w(data);
        ModalScript script;
        QString shown;
        script.then([&](QWidget *d) {
            auto *box = qobject_cast<QMessageBox *>(d);
            QVERIFY(box);
            shown = box->text();
            box->accept();
        });
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(script.finished(), 10000);
        // The message names the missing file with native separators, and names the fallback folder
        // only when files were found there.
        QVERIFY2(shown.contains(QDir::toNativeSeparators(missing)), qPrintable(shown));
        QCOMPARE(shown.contains(QDir::toNativeSeparators(programBeside + "/language")),
                 besideTheProgram);
        // The routine clears the recorded path once the message has been shown, so it appears only
        // once.
        QVERIFY(data.missingLanguageFile.isEmpty()); // said once
        if (besideTheProgram)
            QCOMPARE(w.action("mnuFile")->text(), data.language.LoadText(1000));
        w.close();
    }

    void testModeMarkerShowsTheExportEntry() {
        ProgramFolder folder;
        {
            QFile marker(folder.file(QStringLiteral("TestData.ini")));
            QVERIFY(marker.open(QIODevice::WriteOnly));
            QByteArray record(FactoryMarker);
            // The marker record is FactoryMarker padded with spaces to a fixed 128 bytes.
            record.append(QByteArray(128 - record.size(), ' '));
            marker.write(record);
        }
        ProgramData data(folder.path());
        StartOptions o;
        o.programDir = folder.path();
        RunStartRoutine(
            data, o, [] { return QStringList{}; }, Language::English);
        // A marker in TestData.ini switches test mode on, and the main window then shows its
        // automatic test entry.
        QVERIFY(data.testMode);
        frmMain w(data);
        QVERIFY(w.action(QStringLiteral("MnuHelpAutoTest"))->isVisible());
        data.TakeSnapshot();
    }

    void numbersUseAPointForTheRun() {
        const QLocale before = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        {
            // While the guard lives, the default locale uses '.', so 438.5 with five decimals
            // prints as "438.50000" and "438.5125" parses. The German ',' it saved comes back when
            // the guard goes out of scope.
            DecimalSeparatorGuard guard;
            QCOMPARE(guard.savedSeparator(), QLatin1Char(','));
            QCOMPARE(QLocale().decimalPoint(), QStringLiteral("."));
            QCOMPARE(QLocale().toString(438.5, 'f', 5), QStringLiteral("438.50000"));
            bool ok = false;
            QCOMPARE(QLocale().toDouble(QStringLiteral("438.5125"), &ok), 438.5125);
            QVERIFY(ok);
        }
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
        QLocale::setDefault(before);
    }

    void splashHandsOverOnce() {
        // A folder with no pictures leaves the splash without a picture but with its 2000 ms timer
        // running.
        frmSplash splash(QStringLiteral("/nonexistent"), Language::English, QStringLiteral("x"));
        QVERIFY(!splash.hasPicture());
        QCOMPARE(splash.Timer1.interval(), 2000);
        QVERIFY(splash.Timer1.isActive());
        QSignalSpy finished(&splash, &frmSplash::finished);
        splash.show();
        // A click finishes the splash and stops its timer. A later Finish() does not emit finished
        // a second time.
        QTest::mouseClick(&splash, Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!splash.Timer1.isActive());
        splash.Finish();
        QCOMPARE(finished.count(), 1);
    }

    void splashPictureByLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("picture");
        QTest::newRow("English") << 1 << "StartE.jpg";
        QTest::newRow("Chinese") << 2 << "StartC.jpg";
    }
    // The picture is chosen by language index: 1 takes StartE.jpg and 2 takes StartC.jpg, and the
    // splash takes the picture's 40×30 size. With only one file present, the other index finds no
    // picture.
    void splashPictureByLanguage() {
        QFETCH(int, language);
        QFETCH(QString, picture);
        QTemporaryDir dir;
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(dir.filePath(picture), "JPG"));
        frmSplash splash(dir.path(), language, QString());
        QVERIFY(splash.hasPicture());
        QCOMPARE(splash.size(), QSize(40, 30));
        // The other language's picture is not taken.
        frmSplash other(dir.path(), 3 - language, QString());
        QVERIFY(!other.hasPicture());
    }

    void splashEndsByItselfAfterTwoSeconds() {
        frmSplash splash(QStringLiteral("/nonexistent"), Language::English, QString());
        QSignalSpy finished(&splash, &frmSplash::finished);
        splash.show();
        // Waits up to 5000 ms, well past the 2000 ms timer, for the splash to end without input.
        QVERIFY(finished.wait(5000));
    }

    // A display slow to take the splash on (X11 forwarding, a loaded machine): its first show
    // runs the event loop, and here the splash's time runs out, or the user clicks it away,
    // before the main window has been built.
    void mainWindowShowsAfterASlowFirstSplash_data() {
        QTest::addColumn<bool>("clicked");
        QTest::newRow("splash time runs out") << false;
        QTest::newRow("splash clicked away") << true;
    }
    void mainWindowShowsAfterASlowFirstSplash() {
        QFETCH(bool, clicked);
        ProgramFolder folder;
        ProgramData data(folder.path());
        StartOptions o;
        o.programDir = folder.path();
        // The routine runs first so the data hold a language and defaults before StartWindows
        // builds anything.
        RunStartRoutine(
            data, o, [] { return QStringList{}; }, Language::English);

        // Application-wide event filter that acts on the first Show event of a frmSplash only. It
        // either queues Finish() as a click would, or sleeps past DisplayMilliseconds by 300 ms so
        // the splash timer is overdue. It then runs pending events inside the show, so the splash
        // can end before the main window exists.
        class SlowFirstShow : public QObject {
        public:
            bool clicked = false;
            bool met = false;
            bool eventFilter(QObject *watched, QEvent *event) override {
                auto *splash = qobject_cast<frmSplash *>(watched);
                if (event->type() == QEvent::Show && !met && splash) {
                    met = true;
                    if (clicked)
                        QMetaObject::invokeMethod(splash, &frmSplash::Finish, Qt::QueuedConnection);
                    else
                        QThread::msleep(frmSplash::DisplayMilliseconds + 300);
                    QCoreApplication::processEvents();
                }
                // Returning false lets the Show event go on to the splash as usual.
                return false;
            }
        } slow;
        slow.clicked = clicked;
        qApp->installEventFilter(&slow);
        StartWindows windows(data);
        QSignalSpy painted(&windows, &StartWindows::mainPainted);
        windows.Start(true);
        // The filter is removed once Start returns, so no later splash is slowed.
        qApp->removeEventFilter(&slow);
        QVERIFY(slow.met);
        QVERIFY(windows.window());
        // The wait allows four splash periods plus 5000 ms for the main window to be painted after
        // the early hand-over. The splash must then be gone.
        QVERIFY(painted.wait(4 * frmSplash::DisplayMilliseconds + 5000));
        QVERIFY(windows.window()->isVisible());
        QVERIFY(!splashStillUp());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
