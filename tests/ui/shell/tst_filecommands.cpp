// New, Open, Save, Save As, the initialise entry, and the print and export entries from the
// main window, with the file dialog and every question answered as a user would.

#include "ChannelGrid.h"
#include "ChannelTableEditor.h"
#include "DataFile.h"
#include "DocumentFile.h"
#include "MainWindowFixture.h"
#include "MenuCaptions.h"
#include "Messages.h"
#include "PdfText.h"
#include "ReportBuilder.h"
#include "ReportCommands.h"
#include "ReportTexts.h"
#include "TextHelpers.h"
#include "frmMain.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace ShellTestKit;

namespace {
// Reads the whole file as UTF-8. A file that cannot be opened gives an empty string, so a missing
// export fails the later contains() checks instead of stopping the test.
QString fileText(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

// Each test opens a fresh main window and queues, in a ModalScript, the answers in the order its
// dialogs should appear. It then runs one command and checks finished(), unexpected(), the box
// texts and the data left behind.
class TestFileCommands : public QObject, private MainWindowFixture {
    Q_OBJECT

private:
    // Opens a window with default options. The tests compare against English texts, and cleanup()
    // closes the window after every test function.
    frmMain &open() { return openWindow({}); }
    // Resolves a file name inside the fixture's folder, so tests never write outside it.
    QString path(const QString &name) const { return m_folder->file(name); }
    // Picks the English half of a message pair, matching the language the windows from open()
    // show.
    QString msg(const TextPair &pair) const { return pair.text(Language::English); }
    // 433.125 is the marker that later checks look for: when it is still in channel 1 the data was
    // kept, when it is gone the data was cleared or reloaded.
    void modify() { m_data->channels[1].RxFreq = 433.125; }

    // A valid data file of the given band with channel 7 at 431 MHz.
    QString writeFile(const QString &name, int band) {
        // A separate ProgramData, so writing the fixture never touches the window's m_data.
        ProgramData other(m_folder->path());
        other.SetBand(band);
        // Starts from the cleared state. Channel 1's record is then copied into slot 7, so the new
        // record is in use and well formed.
        DocumentFile::ResetToNew(other);
        other.channels[7] = other.channels[1];
        // The copied record still carries channel 1's number, so it is renumbered before its
        // frequency is set to 431.0, the value openAdoptsTheFilesBand later reads back as
        // "431.00000".
        other.channels[7].ChNo = 7;
        other.channels[7].RxFreq = 431.0;
        const QString p = path(name);
        // Without the fixture file no check below means anything, so qFatal ends the whole run
        // instead of failing one test.
        if (!DocumentFile::Save(other, p))
            qFatal("cannot write the fixture");
        return p;
    }

private slots:
    // Closing after every test function means each test builds its own window and data from
    // scratch.
    void cleanup() { closeWindow(); }

    // modified decides whether the save question appears. saveAnswer is 0 and unused when it does
    // not. clearAnswer answers the clearing confirmation, and cleared is the expected outcome.
    void newAsksThenClears_data() {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("saveAnswer");
        QTest::addColumn<int>("clearAnswer");
        QTest::addColumn<bool>("cleared");
        // The data is unmodified, so only the clearing confirmation is asked. OK clears and Cancel
        // keeps.
        QTest::newRow("unmodified, OK") << false << 0 << int(QMessageBox::Ok) << true;
        QTest::newRow("unmodified, Cancel") << false << 0 << int(QMessageBox::Cancel) << false;
        // No skips saving and goes on to the confirmation, which OK accepts.
        QTest::newRow("modified, No, OK")
            << true << int(QMessageBox::No) << int(QMessageBox::Ok) << true;
        // Cancel on the save question still reaches the clearing confirmation.
        QTest::newRow("modified, Cancel, OK")
            << true << int(QMessageBox::Cancel) << int(QMessageBox::Ok) << true;
        // Cancel at both questions is the only modified row that leaves the data in place.
        QTest::newRow("modified, Cancel, Cancel")
            << true << int(QMessageBox::Cancel) << int(QMessageBox::Cancel) << false;
    }
    void newAsksThenClears() {
        QFETCH(bool, modified);
        QFETCH(int, saveAnswer);
        QFETCH(int, clearAnswer);
        QFETCH(bool, cleared);
        frmMain &w = open();
        // Puts a used channel 12 and a copied channel in the clipboard, so that clearing shows
        // both as an emptied row and as a paste that is no longer possible.
        m_data->channels[12] = m_data->channels[1];
        m_data->channels[12].ChNo = 12;
        m_data->editor().CopyChannel(1);
        // TakeSnapshot makes the current data, channel 12 included, the unmodified baseline, so no
        // save question is asked.
        if (!modified)
            m_data->TakeSnapshot();
        else
            modify();

        // The answers are queued in the order the boxes appear: the save question first when the
        // data is modified, then the clearing confirmation.
        ModalScript script;
        if (modified)
            script.button(QMessageBox::StandardButton(saveAnswer));
        script.button(QMessageBox::StandardButton(clearAnswer));
        w.mnuFileNew_Click();
        QVERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        // The expected box texts, built in the same order as the queued answers. For example,
        // "modified, Cancel, OK" expects two texts: the message for key 9001, then
        // Msg::NewConfirm.
        QStringList expected;
        if (modified)
            expected << m_data->language.LoadMsgText(9001);
        expected << msg(Msg::NewConfirm);
        QCOMPARE(script.texts(), expected);
        // Both checks compare a boolean with cleared. For example, with Cancel at the confirmation
        // channel 12 stays used and paste stays enabled.
        QCOMPARE(m_data->channels[12].Used == 0, cleared);
        QCOMPARE(!m_data->editor().PasteEnabled(), cleared);
        // A cleared document is unmodified, untitled and named new.dat, and its grid row for
        // channel 12 shows nothing.
        if (cleared) {
            QVERIFY(!m_data->IsModified());
            QCOMPARE(m_data->fileName, QStringLiteral("new.dat"));
            QVERIFY(m_data->untitled);
            QVERIFY(w.grid()->model()->index(12, 0).data().toString().isEmpty());
        }
    }

    // Yes on the save question needs a file name because the document is untitled. The script
    // answers the save dialog with target, then OK on the clearing confirmation.
    void newWithYesSavesFirst() {
        frmMain &w = open();
        modify();
        const QString target = path("before-new.dat");
        ModalScript script;
        script.button(QMessageBox::Yes).file(target).button(QMessageBox::Ok);
        w.mnuFileNew_Click();
        QVERIFY(script.finished());
        // The saved file still holds the modified frequency, while the window's channel 1 has gone
        // back to the default after clearing.
        const auto saved = DataFile::ReadFile(target);
        QCOMPARE(saved.error, DataFile::Error::None);
        QCOMPARE(saved.contents.channels[1].RxFreq, 433.125);
        QCOMPARE(m_data->channels[1].RxFreq, m_data->DefaultRxFreq());
    }

    // answer is 0 and unused in the unmodified row, where no question is asked at all.
    void initialiseEntry_data() {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("unmodified: no question") << false << 0 << true;
        QTest::newRow("No clears") << true << int(QMessageBox::No) << true;
        // Cancel ends the command instead of clearing what the user wanted to keep.
        QTest::newRow("Cancel keeps the data") << true << int(QMessageBox::Cancel) << false;
    }
    // Runs through the menu action, not the handler, so the menu wiring is covered too.
    void initialiseEntry() {
        QFETCH(bool, modified);
        QFETCH(int, answer);
        QFETCH(bool, cleared);
        frmMain &w = open();
        if (modified)
            modify();
        ModalScript script;
        if (modified)
            script.button(QMessageBox::StandardButton(answer));
        w.action("MnuSetInit")->trigger();
        QVERIFY(script.finished());
        // Never the "All data will be cleared." confirmation.
        QCOMPARE(script.unexpected(), 0);
        // One box (the save question) when the data is modified, none otherwise. For example, the
        // row "No clears" sees exactly one.
        QCOMPARE(script.seen().size(), modified ? 1 : 0);
        // The data is cleared exactly when the marker frequency is gone from channel 1.
        QCOMPARE(m_data->channels[1].RxFreq == 433.125, !cleared);
    }

    // Yes asks for a file name, and cancelling that dialog means nothing was saved. The command
    // must then stop, keeping the data and its modified state.
    void initialiseEntryStopsWhenTheSaveIsCancelled() {
        frmMain &w = open();
        modify();
        ModalScript script;
        script.button(QMessageBox::Yes).cancelFile();
        w.MnuSetInit_Click();
        QVERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(m_data->channels[1].RxFreq, 433.125);
        QVERIFY(m_data->IsModified());
    }

    // An untitled save goes through a Save As dialog. The callback checks how that dialog is set
    // up, reads the name it offers, types the target in and accepts it.
    void saveUntitledAsksForANameAndReopensUnmodified() {
        frmMain &w = open();
        modify();
        const QString target = path("first-save.dat");
        // Removing the target first makes the exists check below prove that this save wrote it.
        QFile::remove(target);
        QString preset;
        ModalScript script;
        script.then([&](QWidget *d) {
            auto *dlg = qobject_cast<QFileDialog *>(d);
            QVERIFY(dlg);
            QCOMPARE(dlg->acceptMode(), QFileDialog::AcceptSave);
            // Only Qt's own dialog has the fileNameEdit child that the next lines look up, so the
            // non-native option must be set.
            QVERIFY(dlg->testOption(QFileDialog::DontUseNativeDialog));
            QCOMPARE(dlg->nameFilters(), QStringList{QStringLiteral("Data File (*.dat)")});
            preset = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(target);
            // accept is a slot of QFileDialog, so it can be invoked by name on the dialog being
            // shown.
            QMetaObject::invokeMethod(dlg, "accept");
        });
        QVERIFY(w.mnuFileSave_Click());
        QVERIFY(script.finished());
        // The name offered is the document's own, new.dat.
        QCOMPARE(preset, QStringLiteral("new.dat"));
        QVERIFY(QFile::exists(target));
        QCOMPARE(m_data->fileName, target);
        QVERIFY(!m_data->untitled);
        QVERIFY(!m_data->IsModified());
        // The title ends in ":<path>]", the same form as "[label:new.dat]" for an untitled
        // document.
        QVERIFY(w.windowTitle().endsWith(QLatin1Char(':') + target + QLatin1Char(']')));

        // Opened again it counts as unmodified and shows the same data.
        frmMain &again = open();
        // Reading the saved file back must give data that counts as unmodified and still carries
        // the marker.
        QVERIFY(again.OpenDataFile(target));
        QVERIFY(!m_data->IsModified());
        QCOMPARE(m_data->channels[1].RxFreq, 433.125);
    }

    // OK overwrites and makes the save succeed. Cancel leaves the file and the modified state as
    // they were.
    void saveTitledAsksBeforeOverwriting_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("OK") << int(QMessageBox::Ok) << true;
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
    }
    void saveTitledAsksBeforeOverwriting() {
        QFETCH(int, answer);
        QFETCH(bool, written);
        // A titled document needs a file that already exists; band 2 is simply what writeFile
        // writes here.
        const QString file = writeFile(QStringLiteral("titled.dat"), 2);
        frmMain &w = open();
        QVERIFY(w.OpenDataFile(file));
        modify();
        ModalScript script;
        script.button(QMessageBox::StandardButton(answer));
        QCOMPARE(w.mnuFileSave_Click(), written);
        // The question names the file alone in double quotes, without its folder, followed by
        // Msg::SaveConfirm.
        QCOMPARE(script.texts(),
                 QStringList{QStringLiteral("\"titled.dat\"") + msg(Msg::SaveConfirm)});
        // The file holds the marker only when OK was pressed. IsModified is the inverse of whether
        // the file was written.
        QCOMPARE(DataFile::ReadFile(file).contents.channels[1].RxFreq == 433.125, written);
        QCOMPARE(m_data->IsModified(), !written);
    }

    // The folder does not exist, so the write fails after the file name has been accepted.
    void failedSaveShowsFileErrorAndStaysModified() {
        frmMain &w = open();
        modify();
        const QString target = path("no-such-folder/x.dat");
        ModalScript script;
        // The file name for the Save As dialog, then OK on the error box that follows.
        script.file(target).button(QMessageBox::Ok);
        QVERIFY(!w.mnuFileSaveAs_Click());
        QVERIFY(script.finished());
        // The error box's first line is the program's message, and the system's reason appears
        // further down.
        QCOMPARE(script.texts().last().section(QLatin1Char('\n'), 0, 0), msg(Msg::FileError));
        QVERIFY(script.texts().last().contains(QLatin1String("No such file or directory")));
        QVERIFY(m_data->IsModified());
        // The failed save must not adopt the new name. The document stays untitled as new.dat and
        // the window stays open.
        QVERIFY(m_data->untitled);
        QCOMPARE(m_data->fileName, QStringLiteral("new.dat"));
        QVERIFY(w.isVisible());
    }

    // Cancelling the only dialog leaves the name and the modified state untouched.
    void saveAsCancelledChangesNothing() {
        frmMain &w = open();
        modify();
        ModalScript script;
        script.cancelFile();
        QVERIFY(!w.mnuFileSaveAs_Click());
        QVERIFY(script.finished());
        QCOMPARE(m_data->fileName, QStringLiteral("new.dat"));
        QVERIFY(m_data->IsModified());
    }

    // The file is written in band 4. Opening it must switch the window's band, name, title and
    // grid to the file's contents.
    void openAdoptsTheFilesBand() {
        const QString file = writeFile(QStringLiteral("band4.dat"), 4);
        frmMain &w = open();
        ModalScript script;
        script.file(file);
        w.mnuFileOpen_Click();
        QVERIFY(script.finished());
        // The data is unmodified, so no question comes before the file dialog.
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(m_data->bandCode, 4);
        QCOMPARE(m_data->fileName, file);
        QVERIFY(!m_data->untitled);
        QVERIFY(!m_data->IsModified());
        // The title's receive range follows the band read from the file.
        QVERIFY(w.windowTitle().contains(QStringLiteral("Rx(420 - 449.9950 MHz)")));
        // Model rows are channel numbers and model columns are one less than the ChannelGrid
        // column constants. Here row 7 is the record writeFile placed at 431.0.
        QCOMPARE(w.grid()->model()->index(7, ChannelGrid::ColRxFreq - 1).data().toString(),
                 QStringLiteral("431.00000"));
    }

    // dialogShown is what Cancel and No on the modified-data question decide between: Cancel ends
    // the command, No goes on to the file dialog.
    void openWithModifiedData_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("dialogShown");
        QTest::newRow("Cancel ends before the dialog") << int(QMessageBox::Cancel) << false;
        QTest::newRow("No goes on") << int(QMessageBox::No) << true;
    }
    void openWithModifiedData() {
        QFETCH(int, answer);
        QFETCH(bool, dialogShown);
        frmMain &w = open();
        modify();
        ModalScript script;
        script.button(QMessageBox::StandardButton(answer));
        // When the dialog is reached it is cancelled, so neither row opens any file.
        if (dialogShown)
            script.cancelFile();
        w.mnuFileOpen_Click();
        QVERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(script.texts().first(), msg(Msg::ModifiedData));
        // One box for Cancel, that box plus the file dialog for No.
        QCOMPARE(script.seen().size(), dialogShown ? 2 : 1);
        // A cancelled open changes nothing.
        QCOMPARE(m_data->channels[1].RxFreq, 433.125);
        QCOMPARE(m_data->fileName, QStringLiteral("new.dat"));
    }

    // Each row pairs the bytes written to bad.dat with the first line the error box must show.
    void badFilesAreRefusedAndNothingChanges_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Only used to build a valid serialized file; its folder does not matter here.
        ProgramData good(QStringLiteral("."));
        DocumentFile::ResetToNew(good);
        const QByteArray valid = DataFile::Serialize(good.header, good.channels);
        QByteArray model = valid;
        // Overwriting the first seven bytes changes the model field and gives the model error.
        // Bytes 10 to 13 hold the version and give the version error.
        model.replace(0, 7, "MZ-999X");
        QByteArray version = valid;
        version.replace(10, 4, "V200");
        // These two messages are plain C strings, not language pairs, hence fromLatin1 instead of
        // msg().
        QTest::newRow("model") << model << QString::fromLatin1(Msg::FileModelError);
        QTest::newRow("version") << version << QString::fromLatin1(Msg::FileVersionError);
        // Cut at 5000 bytes the file is too short. Empty has no header at all. Both give the
        // general file error.
        QTest::newRow("truncated") << valid.left(5000) << msg(Msg::FileError);
        QTest::newRow("empty") << QByteArray() << msg(Msg::FileError);
        ProgramData damaged(QStringLiteral("."));
        DocumentFile::ResetToNew(damaged);
        damaged.channels[5].Used = 1;
        // A record marked in use with a NaN frequency must be refused when read, even though it
        // serializes.
        damaged.channels[5].RxFreq = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("frequency not a number")
            << DataFile::Serialize(damaged.header, damaged.channels) << msg(Msg::FileError);
        // The header is right, every record behind it is garbage.
        QByteArray garbage = valid;
        // Every byte after a correct header is overwritten with letters that cycle through 23
        // values, 'A' to 'W'.
        for (int i = DataFile::HeaderSize; i < garbage.size(); ++i)
            garbage[i] = char(0x41 + i % 23);
        QTest::newRow("garbage records") << garbage << msg(Msg::FileError);
        // The same damaged object is reset before each new fault, so every row carries exactly one
        // fault.
        DocumentFile::ResetToNew(damaged);
        // The in-use field holds 0x4141, which is neither 0 nor 1.
        damaged.channels[9].Used = 0x4141;
        QTest::newRow("in-use mark neither 0 nor 1")
            << DataFile::Serialize(damaged.header, damaged.channels) << msg(Msg::FileError);
        DocumentFile::ResetToNew(damaged);
        // 300 does not fit in a byte, so the tone is out of range.
        damaged.channels[1].TxCtcss = 300;
        QTest::newRow("tone beyond a byte")
            << DataFile::Serialize(damaged.header, damaged.channels) << msg(Msg::FileError);
    }
    void badFilesAreRefusedAndNothingChanges() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString file = path(QStringLiteral("bad.dat"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        frmMain &w = open();
        // The snapshot makes the starting data unmodified, and before is kept so the table can be
        // compared in full afterwards.
        m_data->TakeSnapshot();
        const ChannelTable before = m_data->channels;
        ModalScript script;
        // The file dialog gets bad.dat, then the error box is dismissed with OK.
        script.file(file).button(QMessageBox::Ok);
        w.mnuFileOpen_Click();
        QVERIFY(script.finished());
        // The program's own message first, the reason and the next step under it.
        QCOMPARE(script.texts().last().section(QLatin1Char('\n'), 0, 0), message);
        // Exactly two newlines means three lines: message, reason and next step.
        QCOMPARE(script.texts().last().count(QLatin1Char('\n')), 2);
        // The refused file changes nothing: same channels, unmodified, still untitled new.dat,
        // window open.
        QVERIFY(m_data->channels == before);
        QVERIFY(!m_data->IsModified());
        QCOMPARE(m_data->fileName, QStringLiteral("new.dat"));
        QVERIFY(m_data->untitled);
        QVERIFY(w.isVisible());
    }

    // A header that is not ours says so and names the file, whether the file came through
    // the dialog or was named at start; nothing changes.
    void foreignFileIsNoTalvoraDataFile_data() {
        // Each row is exactly DataFile::FileSize bytes, except the text row which can run over, so
        // only the contents are wrong.
        QTest::addColumn<QByteArray>("bytes");
        QByteArray random(DataFile::FileSize, '\0');
        // An xorshift generator from a fixed seed. Each step keeps the top byte, so the test sees
        // the same bytes on every run.
        quint32 x = 0x2545F491u; // the same bytes every run
        for (char &c : random) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = char(x >> 24);
        }
        random[0] = 'K';
        QTest::newRow("random bytes") << random;
        QTest::newRow("zeros") << QByteArray(DataFile::FileSize, '\0');
        QByteArray text;
        // The CSV line repeats until the text reaches at least FileSize bytes.
        while (text.size() < DataFile::FileSize)
            text += "Location,Name,Frequency,Duplex\r\n";
        QTest::newRow("a text file") << text;
    }
    void foreignFileIsNoTalvoraDataFile() {
        QFETCH(QByteArray, bytes);
        const QString file = path(QStringLiteral("foreign.dat"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        frmMain &w = open();
        m_data->TakeSnapshot();
        const ChannelTable before = m_data->channels;
        // The expected second line: text 6900 with the file's path in native separators.
        const QString named = m_data->language.LoadText(6900).arg(QDir::toNativeSeparators(file));
        // The same file is tried first through the dialog, then as a name passed to OpenDataFile,
        // as at start.
        for (const bool atStart : {false, true}) {
            ModalScript script;
            if (atStart) {
                // The name needs no dialog, so only OK on the error box is queued.
                script.button(QMessageBox::Ok);
                QVERIFY(!w.OpenDataFile(file));
            } else {
                script.file(file).button(QMessageBox::Ok);
                w.mnuFileOpen_Click();
            }
            QVERIFY(script.finished());
            // The message says the file is not a data file and names it. The check on "model"
            // keeps a foreign file from being reported as a model mismatch.
            const QStringList lines = script.texts().last().split(QLatin1Char('\n'));
            QCOMPARE(lines.value(0), msg(Msg::FileError));
            QCOMPARE(lines.value(1), named);
            QVERIFY2(!script.texts().last().contains(QLatin1String("model")),
                     qPrintable(script.texts().last()));
        }
        // Checked after both attempts: neither changed the channels or the name.
        QVERIFY(m_data->channels == before);
        QCOMPARE(m_data->fileName, QStringLiteral("new.dat"));
    }

    // A file named at start has no dialog that named it: its message does.
    void fileNamedAtStartIsNamedInItsMessage() {
        // A valid band 2 file whose first seven bytes are overwritten in place. ReadWrite without
        // truncation leaves the rest of the file intact, so only the model differs.
        const QString file = writeFile(QStringLiteral("other-model.dat"), 2);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.write("MZ-999X");
        }
        frmMain &w = open();
        ModalScript script;
        script.button(QMessageBox::Ok);
        // Line one is the model error, line two the file's native path, and line three must quote
        // the model found in the file.
        QVERIFY(!w.OpenDataFile(file));
        const QStringList lines = script.texts().value(0).split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QString::fromLatin1(Msg::FileModelError));
        QCOMPARE(lines.value(1), QDir::toNativeSeparators(file));
        QVERIFY(lines.value(2).contains(QLatin1String("MZ-999X")));
    }

    void unreadableFileIsAFileError() {
        frmMain &w = open();
        ModalScript script;
        script.button(QMessageBox::Ok);
        // The file does not exist, so there is exactly one box with the file error and the
        // system's reason.
        QVERIFY(!w.OpenDataFile(path(QStringLiteral("missing.dat"))));
        QCOMPARE(script.texts().size(), 1);
        QCOMPARE(script.texts().first().section(QLatin1Char('\n'), 0, 0), msg(Msg::FileError));
        QVERIFY(script.texts().first().contains(QLatin1String("No such file or directory")));
        QCOMPARE(m_data->fileName, QStringLiteral("new.dat"));
    }

    void namedPipeIsAFileErrorNotAHang() {
        // Any file left from an earlier run is removed first, because mkfifo fails if the name
        // exists.
        const QString fifo = path(QStringLiteral("pipe.dat"));
        QFile::remove(fifo);
        QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        // A writer that has put a whole valid file into the pipe: were the pipe read, the
        // open would succeed (or wait for more), not fail.
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK);
        // Opening read-write does not wait for a reader. Non-blocking keeps the write from
        // stalling the test, and the compare checks that the whole file went in.
        QVERIFY(writer >= 0);
        ProgramData good(QStringLiteral("."));
        DocumentFile::ResetToNew(good);
        const QByteArray valid = DataFile::Serialize(good.header, good.channels);
        QCOMPARE(::write(writer, valid.constData(), size_t(valid.size())), ssize_t(valid.size()));
        frmMain &w = open();
        ModalScript script;
        script.button(QMessageBox::Ok);
        // The result is taken before the writer closes, so the pipe still holds a complete file
        // while the open looks at it.
        const bool opened = w.OpenDataFile(fifo);
        ::close(writer);
        QVERIFY(!opened);
        QCOMPARE(script.texts().size(), 1);
        QCOMPARE(script.texts().first().section(QLatin1Char('\n'), 0, 0), msg(Msg::FileError));
        // The reason names the path and says it is not a regular file.
        QVERIFY(script.texts().first().contains(fifo + QStringLiteral(" is not a regular file.")));
        QCOMPARE(m_data->fileName, QStringLiteral("new.dat"));
    }

    void pendingCellEditIsSavedWithTheFile() {
        frmMain &w = open();
        // Grid rows sit one above channel numbers: row 3 is channel 2 and row 2 is channel 1.
        w.grid()->setCurrentCell(3, ChannelGrid::ColName); // channel 2
        w.grid()->setCurrentCell(2, ChannelGrid::ColName); // channel 1
        // The editor may open after the call returns, so the test polls until it is open.
        w.grid()->OpenCellEditor();
        QTRY_VERIFY(w.grid()->isEditorOpen());
        QLineEdit *box = nullptr;
        // The last visible line edit under the grid is taken as the cell editor's box.
        for (QLineEdit *e : w.grid()->findChildren<QLineEdit *>())
            if (e->isVisible())
                box = e;
        QVERIFY(box);
        // The text is typed but not committed. Save As must commit it before writing, or the file
        // would keep the old name.
        box->setText(QStringLiteral("HOME"));
        const QString target = path(QStringLiteral("pending.dat"));
        ModalScript script;
        script.file(target);
        QVERIFY(w.mnuFileSaveAs_Click());
        // The stored name is trimmed before comparing, so padding in the record does not matter.
        QCOMPARE(DataFile::ReadFile(target).contents.channels[1].ChName.raw().trimmed(),
                 QStringLiteral("HOME"));
    }

    void reportEntriesInTheFileMenu() {
        frmMain &w = open();
        // Each entry's object name is paired with the text key its caption must match.
        const QList<QPair<const char *, int>> entries{
            {"mnuFilePrintPreview", ReportTexts::MenuPrintPreview},
            {"mnuFilePrintReport", ReportTexts::MenuPrint},
            {"mnuFileExportPdf", ReportTexts::MenuExportPdf},
            {"mnuFileExportHtml", ReportTexts::MenuExportHtml}};
        for (const auto &[name, key] : entries) {
            QAction *a = w.action(QString::fromLatin1(name));
            QVERIFY2(a, name);
            QVERIFY(a->isVisible());
            // Both sides go through MenuCaption, so only the caption as MenuCaption renders it is
            // compared.
            QCOMPARE(MenuCaption(a->text()), MenuCaption(m_data->language.LoadText(key)));
        }
        QCOMPARE(w.action(QStringLiteral("mnuFilePrintReport"))->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_P));
    }

    void exportPdfHoldsThePendingEdit() {
        frmMain &w = open();
        // A used channel 7 at 431.0 gives the report a second row whose frequency the PDF must
        // show as "431.00000".
        m_data->channels[7] = m_data->channels[1];
        m_data->channels[7].ChNo = 7;
        m_data->channels[7].RxFreq = 431.0;
        // Refreshes the grid from the changed data before the cell editor is opened.
        w.ShowListByData();
        w.grid()->setCurrentCell(2, ChannelGrid::ColName); // channel 1
        w.grid()->OpenCellEditor();
        QTRY_VERIFY(w.grid()->isEditorOpen());
        QLineEdit *box = nullptr;
        for (QLineEdit *e : w.grid()->findChildren<QLineEdit *>())
            if (e->isVisible())
                box = e;
        QVERIFY(box);
        // A pending edit, as in the save test: the export must take it in.
        box->setText(QStringLiteral("PLAN"));
        const QString target = path(QStringLiteral("plan.pdf"));
        ModalScript script;
        script.file(target);
        w.action(QStringLiteral("mnuFileExportPdf"))->trigger();
        QVERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        // The PDF's text must hold the pending name, channel 7's frequency and text 1701.
        const QString t = PdfText::Read(target);
        QVERIFY(t.contains(QStringLiteral("PLAN")));
        QVERIFY(t.contains(QStringLiteral("431.00000")));
        QVERIFY(t.contains(m_data->language.LoadText(1701)));
    }

    void exportHtmlNamesTheRadioRead() {
        frmMain &w = open();
        // A read time is set so the report states where the data came from.
        m_data->readFromRadio = QDateTime(QDate(2026, 5, 6), QTime(7, 8));
        const QString target = path(QStringLiteral("read.html"));
        QString preset;
        // Replaces the file dialog. It records the name offered and returns target for HTML only,
        // and an empty name for any other kind.
        w.reportCommands()->setFileChooser([&](ReportCommands::Kind kind, const QString &p) {
            preset = p;
            return kind == ReportCommands::Kind::Html ? target : QString();
        });
        w.action(QStringLiteral("mnuFileExportHtml"))->trigger();
        // The offered name comes from the document, so new.dat is offered as new.html.
        QVERIFY(preset.endsWith(QStringLiteral("new.html")));
        const QString page = fileText(target);
        // The page holds text ReadFromRadio filled with the time as year-month-day hours:minutes,
        // HTML-escaped as the page writes it.
        QVERIFY(page.contains(m_data->language.LoadText(ReportTexts::ReadFromRadio)
                                  .arg(QStringLiteral("2026-05-06 07:08"))
                                  .toHtmlEscaped()));
        // Saving names the file instead.
        QVERIFY(DocumentFile::Save(*m_data, path(QStringLiteral("saved.dat"))));
        QVERIFY(!m_data->readFromRadio.isValid());
        QVERIFY(w.reportCommands()->ExportHtml());
        QVERIFY(fileText(target).contains(QStringLiteral("saved.dat")));
    }

    void exportIntoAMissingFolderIsAFileError() {
        frmMain &w = open();
        // Every export goes into a folder named "no" that does not exist, so each write fails.
        w.reportCommands()->setFileChooser([this](ReportCommands::Kind kind, const QString &) {
            return path(kind == ReportCommands::Kind::Pdf ? QStringLiteral("no/x.pdf")
                                                          : QStringLiteral("no/x.html"));
        });
        ModalScript script;
        // One OK for each of the two error boxes.
        script.button(QMessageBox::Ok).button(QMessageBox::Ok);
        QVERIFY(!w.reportCommands()->ExportPdf());
        QVERIFY(!w.reportCommands()->ExportHtml());
        // Both box texts equal the bare file error message, with nothing after it.
        QCOMPARE(script.texts(), QStringList(2, msg(Msg::FileError)));
    }

    void printPreviewShowsTheReport() {
        frmMain &w = open();
        int pages = 0;
        ModalScript script;
        // The callback counts the preview's pages, checks that it is landscape, then rejects the
        // preview so nothing is printed.
        script.then([&pages](QWidget *dlg) {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(dlg);
            QVERIFY2(preview, "expected the print preview");
            auto *widget = preview->findChild<QPrintPreviewWidget *>();
            QVERIFY(widget);
            pages = widget->pageCount();
            QCOMPARE(preview->printer()->pageLayout().orientation(), QPageLayout::Landscape);
            preview->reject();
        });
        w.action(QStringLiteral("mnuFilePrintPreview"))->trigger();
        QVERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        QVERIFY(pages >= 1);
    }

    void printDialogCancelledPrintsNothing() {
        frmMain &w = open();
        ModalScript script;
        // The print dialog is recognised by its object name and rejected, so nothing is printed.
        script.then([](QWidget *dlg) {
            QCOMPARE(dlg->objectName(), QStringLiteral("dlgPrint"));
            qobject_cast<QDialog *>(dlg)->reject();
        });
        w.action(QStringLiteral("mnuFilePrintReport"))->trigger();
        QVERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
    }

    void printsOnAPrinter() {
        frmMain &w = open();
        // A PDF printer given to PrintTo directly bypasses every dialog.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString target = path(QStringLiteral("printed.pdf"));
        printer.setOutputFileName(target);
        QVERIFY(w.reportCommands()->PrintTo(printer));
        const QString t = PdfText::Read(target);
        // The PDF's text must hold channel 1's frequency as FormatRxFreq writes it, plus text
        // 2400.
        QVERIFY2(t.contains(FormatRxFreq(m_data->channels[1].RxFreq)), qPrintable(t));
        QVERIFY(t.contains(m_data->language.LoadText(2400)));
        // The printer was left in portrait: narrow columns, still on the paper.
        QVERIFY(PdfText::WordsWithinPages(target));
    }
};

QTEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
