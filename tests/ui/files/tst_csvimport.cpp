// File > Import CSV... and File > Export CSV... from the main window: the mode choice, the
// report shown before anything is applied, Cancel, and files that are not channel lists.

#include "ChannelCodec.h"
#include "ChannelGrid.h"
#include "CliProcess.h"
#include "CsvReportModel.h"
#include "DataFile.h"
#include "DocumentFile.h"
#include "FileCommands.h"
#include "FrmCsvImport.h"
#include "MainWindowFixture.h"
#include "TextHelpers.h"
#include "frmMain.h"

#include <QAbstractItemModelTester>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using namespace ShellTestKit;

// m_data and m_folder come from MainWindowFixture; each test opens a window through open(), and
// cleanup() closes it again.
class TestCsvImport : public QObject, private MainWindowFixture {
    Q_OBJECT

private:
    // Defaults to English; the Chinese checks pass Language::Chinese.
    frmMain &open(int language = Language::English) { return openWindow({.language = language}); }
    QString path(const QString &name) const { return m_folder->file(name); }
    // Writes the fixture bytes into the test folder and returns their path. A failed open or a
    // short write ends the whole run through qFatal.
    QString write(const QString &name, const QByteArray &bytes) const {
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write the fixture");
        return path(name);
    }
    // The file dialog answered with `file`, whatever it was asked.
    void chooser(frmMain &w, const QString &file, FileCommands::DialogMode *asked = nullptr) {
        // Replaces the window's file dialog. Every request returns file, and if asked is given it
        // receives the mode the window requested, so that pointer must outlive the window's use of
        // the chooser.
        w.files().setFileChooser([file, asked](FileCommands::DialogMode mode, const QString &) {
            if (asked)
                *asked = mode;
            return file;
        });
    }
    static FrmCsvImport *importDialog(QWidget *w) {
        // qobject_cast yields null when the modal widget is some other kind, such as a message
        // box. The class name is logged and null is returned, so the caller's QVERIFY fails.
        auto *dlg = qobject_cast<FrmCsvImport *>(w);
        if (!dlg)
            qWarning("expected the import dialog, got %s", w->metaObject()->className());
        return dlg;
    }

    // Three rows with CRLF line ends, for Locations 3, 4 and 5. Location 3 has duplex + with a 5
    // MHz offset, so its TX is 431 + 5 = 436; Location 4's lower-case name is expected to arrive
    // as FOUR; Location 5's 600 MHz is expected to be refused.
    const QByteArray m_list = "Location,Name,Frequency,Duplex,Offset,Power\r\n"
                              "3,THREE,431.000000,+,5.000000,1.0W\r\n"
                              "4,four,432.000000,,,5.0W\r\n"
                              "5,BAD,600.000000,,,\r\n";

private slots:
    void cleanup() { closeWindow(); }

    void menuEntriesInBothLanguages() {
        frmMain &w = open();
        QCOMPARE(w.action(QStringLiteral("mnuFileImportCsv"))->text(),
                 QStringLiteral("Import CSV..."));
        QCOMPARE(w.action(QStringLiteral("mnuFileExportCsv"))->text(),
                 QStringLiteral("Export CSV..."));
        frmMain &zh = open(Language::Chinese);
        QCOMPARE(zh.action(QStringLiteral("mnuFileImportCsv"))->text(),
                 QStringLiteral("导入 CSV..."));
        QCOMPARE(zh.action(QStringLiteral("mnuFileExportCsv"))->text(),
                 QStringLiteral("导出 CSV..."));
    }

    // The report is there before anything is applied; Cancel leaves the data as they were.
    void cancelChangesNothing() {
        frmMain &w = open();
        const ChannelTable before = m_data->channels;
        // Starting from Open means the comparison with ImportCsv later only passes if the chooser
        // was actually called.
        FileCommands::DialogMode asked = FileCommands::DialogMode::Open;
        chooser(w, write(QStringLiteral("list.csv"), m_list), &asked);
        int reportRows = -1;
        QString summary;
        ModalScript script;
        script.then([&](QWidget *widget) {
            FrmCsvImport *dlg = importDialog(widget);
            QVERIFY(dlg);
            // The tester checks the report model's consistency while it lives. Values are copied
            // out here because the lambda runs inside the dialog's modal loop, and they are
            // checked after it closes.
            QAbstractItemModelTester tester(dlg->reportView()->model());
            reportRows = dlg->reportView()->model()->rowCount();
            summary = dlg->findChild<QLabel *>(QStringLiteral("lblSummary"))->text();
            dlg->reject();
        });
        w.action(QStringLiteral("mnuFileImportCsv"))->trigger();
        QTRY_VERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(asked, FileCommands::DialogMode::ImportCsv);
        // Line 3's name is fitted, line 4's frequency refused.
        QCOMPARE(reportRows, 2);
        QCOMPARE(summary,
                 QStringLiteral("2 of 3 rows will be taken, 1 of them changed; 1 refused."));
        QVERIFY(m_data->channels == before);
        QVERIFY(!m_data->IsModified());
    }

    // The expected used channels assume a new document holding only channel 1. Merge keeps channel
    // 1 and adds Locations 3 and 4; replace keeps only 3 and 4; append places the two taken rows
    // after channel 1, at 2 and 3, whatever their Locations.
    void okAppliesTheModeChosen_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QList<int>>("used");
        QTest::newRow("merge") << "optMerge" << QList<int>{1, 3, 4};
        QTest::newRow("replace") << "optReplace" << QList<int>{3, 4};
        QTest::newRow("append") << "optAppend" << QList<int>{1, 2, 3};
    }
    void okAppliesTheModeChosen() {
        QFETCH(QString, mode);
        QFETCH(QList<int>, used);
        frmMain &w = open();
        chooser(w, write(QStringLiteral("list.csv"), m_list));
        ModalScript script;
        bool okEnabled = false;
        script.then([&](QWidget *widget) {
            FrmCsvImport *dlg = importDialog(widget);
            QVERIFY(dlg);
            dlg->findChild<QRadioButton *>(mode)->click();
            okEnabled = dlg->okButton()->isEnabled();
            dlg->okButton()->click();
        });
        // The slot is called directly instead of triggering the menu action; both paths are meant
        // to open the same dialog.
        w.mnuFileImportCsv_Click();
        QTRY_VERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        QVERIFY(okEnabled);
        QList<int> programmed;
        for (int i = 1; i < ChannelCount; ++i)
            if (m_data->channels[i].Used == 1)
                programmed << i;
        QCOMPARE(programmed, used);
        QVERIFY(m_data->IsModified());
        // The grid shows what was taken.
        const int row = mode == QLatin1String("optAppend") ? 2 : 3;
        QCOMPARE(w.grid()->model()->index(row, ChannelGrid::ColRxFreq - 1).data().toString(),
                 QStringLiteral("431.00000"));
        QCOMPARE(w.grid()->model()->index(row, ChannelGrid::ColTxFreq - 1).data().toString(),
                 QStringLiteral("436.00000"));
        QCOMPARE(TrimText(m_data->channels[row + 1].ChName.raw()), QStringLiteral("FOUR"));
        // The import marks the data modified but keeps the document's file name.
        QVERIFY(w.windowTitle().contains(QLatin1String("new.dat")));
    }

    // Files that are no channel list say why, naming the line, and change nothing.
    void unreadableFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray() << "line 1: the file is empty";
        QTest::newRow("no Frequency column")
            << QByteArray("Location,Name\n1,A\n") << "line 1: the header has no Frequency column";
        // The explicit length of 22 (19 header bytes plus 3 binary ones) keeps the NUL bytes,
        // which would otherwise end the literal at the first NUL.
        QTest::newRow("binary") << QByteArray("Location,Frequency\n\x00\x01\x02", 22)
                                << "line 2: the file holds binary data, not text";
    }
    void unreadableFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        frmMain &w = open();
        const ChannelTable before = m_data->channels;
        chooser(w, write(QStringLiteral("bad.csv"), bytes));
        ModalScript script;
        // Answers the expected message box with Ok and records its text.
        script.button(QMessageBox::Ok);
        w.mnuFileImportCsv_Click();
        QTRY_VERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(script.texts(),
                 QStringList{message + QStringLiteral("\nNothing in this file can be taken.")});
        QVERIFY(m_data->channels == before);
    }

    // Nothing to take leaves only Cancel; ten thousand rows are listed and the first 199
    // Locations taken.
    void nothingToTakeAndManyRows() {
        frmMain &w = open();
        // The only row has a 999 frequency and is refused, so there is nothing to take.
        chooser(w, write(QStringLiteral("none.csv"), "Location,Frequency\n1,999\n"));
        ModalScript script;
        script.then([](QWidget *widget) {
            FrmCsvImport *dlg = importDialog(widget);
            QVERIFY(dlg);
            QVERIFY(!dlg->okButton()->isEnabled());
            dlg->reject();
        });
        w.mnuFileImportCsv_Click();
        QTRY_VERIFY(script.finished());

        QByteArray many = "Location,Frequency\n";
        // Ten thousand rows, Locations 1 to 10000, all on 440 MHz. After the OK below, only 199
        // channels are expected to be used, and the other 9801 rows are expected in the report.
        for (int i = 1; i <= 10000; ++i)
            many += QByteArray::number(i) + ",440.000000\n";
        chooser(w, write(QStringLiteral("many.csv"), many));
        int listed = 0;
        script.then([&](QWidget *widget) {
            FrmCsvImport *dlg = importDialog(widget);
            QVERIFY(dlg);
            listed = dlg->reportView()->model()->rowCount();
            dlg->okButton()->click();
        });
        w.mnuFileImportCsv_Click();
        QTRY_VERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(listed, 10000 - 199);
        QCOMPARE(CountUsedChannels(m_data->channels), 199);
    }

    // What Export writes, Import puts back as it was.
    void exportThenImport() {
        frmMain &w = open();
        // Thirteen channels, i = 2, 5, …, 38, are copied from channel 1 and varied; i = 2 gives
        // RxFreq (43000000 + 2500) / 100000 = 430.025.
        for (int i = 2; i < 40; i += 3) {
            m_data->channels[i] = m_data->channels[1];
            m_data->channels[i].ChNo = static_cast<std::int16_t>(i);
            m_data->channels[i].RxFreq = (43000000.0 + i * 1250) / 100000.0;
            m_data->channels[i].ShiftDir = static_cast<std::int16_t>(i % 3);
            m_data->channels[i].Offset = i % 3 ? 5.0 : 0.0;
            m_data->channels[i].TxToneType = static_cast<std::int16_t>(i % 3);
            m_data->channels[i].ChName.setText(QStringLiteral("CH%1").arg(i));
        }
        const ChannelTable saved = m_data->channels;
        FileCommands::DialogMode asked = FileCommands::DialogMode::Open;
        chooser(w, path(QStringLiteral("out.csv")), &asked);
        w.mnuFileExportCsv_Click();
        // Export has to ask the chooser in ExportCsv mode and write the file before the data are
        // reset.
        QCOMPARE(asked, FileCommands::DialogMode::ExportCsv);
        QVERIFY(QFile::exists(path(QStringLiteral("out.csv"))));

        // Clears the data to a new document and redraws the grid, so the import has to rebuild
        // every channel from the file.
        DocumentFile::ResetToNew(*m_data);
        w.ShowListByData();
        ModalScript script;
        script.then([](QWidget *widget) {
            FrmCsvImport *dlg = importDialog(widget);
            QVERIFY(dlg);
            dlg->findChild<QRadioButton *>(QStringLiteral("optReplace"))->click();
            // The empty report is the point of the round trip: in cancelChangesNothing the report
            // held the changed and the refused rows, so here none of either is expected.
            QCOMPARE(dlg->reportView()->model()->rowCount(), 0);
            dlg->okButton()->click();
        });
        w.mnuFileImportCsv_Click();
        QTRY_VERIFY(script.finished());
        for (int i = 1; i < ChannelCount; ++i)
            QVERIFY2(m_data->channels[i] == saved[i], qPrintable(QString::number(i)));
    }

    // The window (through its undo history) and talvora-cli import-csv take a list into the
    // same file the same way: the saved files are the same bytes. The base file holds a
    // channel the replace empties while the work channel and a priority channel point at it.
    void windowAndCommandLineWriteTheSameFile_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("mode");
        QTest::newRow("merge") << "optMerge"
                               << "merge";
        QTest::newRow("replace") << "optReplace"
                                 << "replace";
        QTest::newRow("append") << "optAppend"
                                << "append";
    }
    void windowAndCommandLineWriteTheSameFile() {
        QFETCH(QString, option);
        QFETCH(QString, mode);
        frmMain &w = open();
        // Channels 2, 6 and 9 are copied from channel 1, renamed and moved to 440.025, 440.075 and
        // 440.1125 MHz.
        for (int i : {2, 6, 9}) {
            m_data->channels[i] = m_data->channels[1];
            m_data->channels[i].ChNo = static_cast<std::int16_t>(i);
            m_data->channels[i].RxFreq = 440.0 + i * 0.0125;
            m_data->channels[i].ChName.setText(QStringLiteral("BASE%1").arg(i));
        }
        m_data->option().WorkChannel = 8;                     // channel 9
        m_data->option().ScanInfo[ScanByte::PriorityCh1] = 5; // channel 6
        const QString base = path(QStringLiteral("base.dat"));
        // The base file is saved and then opened, so the window and the command line start from
        // the same bytes on disk.
        QVERIFY(DocumentFile::Save(*m_data, base));
        QVERIFY(w.OpenDataFile(base));

        const QString list = write(QStringLiteral("list.csv"), m_list);
        // Import reads the list, and any other request, here the Save As below, gets window.dat.
        // list is captured by reference and has to outlive this test's use of the chooser.
        w.files().setFileChooser([&](FileCommands::DialogMode m, const QString &) {
            return m == FileCommands::DialogMode::ImportCsv ? list
                                                            : path(QStringLiteral("window.dat"));
        });
        ModalScript script;
        script.then([&](QWidget *widget) {
            FrmCsvImport *dlg = importDialog(widget);
            QVERIFY(dlg);
            dlg->findChild<QRadioButton *>(option)->click();
            dlg->okButton()->click();
        });
        w.mnuFileImportCsv_Click();
        QTRY_VERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        QVERIFY(w.mnuFileSaveAs_Click());

        const CliResult cli =
            RunTalvoraCli({QStringLiteral("import-csv"), list, QStringLiteral("--into"), base,
                           QStringLiteral("--mode"), mode, QStringLiteral("--out"),
                           path(QStringLiteral("cli.dat"))});
        QCOMPARE(cli.status, 3); // one row refused, the others taken
        const auto bytes = [this](const char *name) {
            QFile f(path(QString::fromLatin1(name)));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // Checks that the import changed the file, so that the equality on the next line is not
        // met trivially.
        QVERIFY(bytes("window.dat") != bytes("base.dat"));
        QCOMPARE(bytes("window.dat"), bytes("cli.dat"));
    }

    void exportToAFolderThatIsNotThere() {
        frmMain &w = open();
        // The folder nowhere does not exist, so the export cannot create the file and has to
        // report an error.
        chooser(w, path(QStringLiteral("nowhere/out.csv")));
        ModalScript script;
        script.button(QMessageBox::Ok);
        w.mnuFileExportCsv_Click();
        QTRY_VERIFY(script.finished());
        QCOMPARE(script.texts(), QStringList{QStringLiteral("file error.")});
    }
};

QTEST_MAIN(TestCsvImport)
#include "tst_csvimport.moc"
