// Backups, the compare dialog and verified writes as the main window offers them: real
// transfers over a pseudo-terminal against the simulated radio, dialogs answered as a user
// answers them.

#include "Backups.h"
#include "ChannelCodec.h"
#include "DataFile.h"
#include "FrmCompare.h"
#include "FrmProgress.h"
#include "SafeTextKeys.h"
#include "ShellTestKit.h"
#include "SimulatorProcess.h"
#include "TextHelpers.h"
#include "TransferEngine.h"
#include "frmMain.h"

#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>

using namespace ShellTestKit;

class TestSafeWrites : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_config;
    QTemporaryDir m_dataHome;
    QTemporaryDir m_work;
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<ProgramData> m_data;
    std::unique_ptr<frmMain> m_window;

    frmMain &open(const QString &port) {
        m_window.reset();
        m_data = std::make_unique<ProgramData>(m_folder->path());
        m_data->language.setIndex(Language::English);
        m_data->ResetToNew();
        m_data->portName = port;
        m_window = std::make_unique<frmMain>(*m_data);
        m_window->show();
        return *m_window;
    }
    QString text(int key) const { return m_data->language.LoadText(key); }
    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!m_window->engine().isActive(), 30000); }
    QStringList backups(const QString &pattern) const {
        return QDir(Backups::DefaultFolder()).entryList({pattern}, QDir::Files);
    }
    // Reads the radio from the menu, answering the confirmation and the result.
    QStringList readFromMenu() {
        ModalScript script;
        script.button(QMessageBox::Ok).button(QMessageBox::Ok);
        m_window->mnuProRead_Click();
        waitIdle();
        [&] { QTRY_VERIFY(script.finished()); }();
        return script.texts();
    }

private slots:
    void initTestCase() {
        isolateSettings(m_config);
        qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit());
        m_folder = std::make_unique<ProgramFolder>();
    }
    void init() { QDir(Backups::DefaultFolder()).removeRecursively(); }
    void cleanup() {
        if (m_window) {
            m_window->setSafety(SafetySettings());
            m_data->TakeSnapshot();
            m_window->close();
        }
        m_window.reset();
        m_data.reset();
    }

    void readsKeepBackupsUntilSwitchedOff() {
        SimulatorProcess radio({QStringLiteral("--preset"), QStringLiteral("few")});
        frmMain &w = open(radio.path());
        QVERIFY(w.action(QStringLiteral("MnuSetBackupReads"))->isChecked());
        QCOMPARE(readFromMenu().last(), text(2004));
        QCOMPARE(backups(QStringLiteral("read *")).size(), 1);

        w.action(QStringLiteral("MnuSetBackupReads"))->trigger();
        QVERIFY(!w.safety().backupReads);
        QVERIFY(!SafetySettings::Load().backupReads); // kept for the next run
        QCOMPARE(readFromMenu().last(), text(2004));
        QCOMPARE(backups(QStringLiteral("read *")).size(), 1);
    }

    void backupFolderThatCannotBeWrittenLeavesTheReadAlone() {
        const QString folder = Backups::DefaultFolder();
        QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SimulatorProcess radio({QStringLiteral("--preset"), QStringLiteral("few")});
        frmMain &w = open(radio.path());
        const QStringList seen = readFromMenu();
        blocker.remove();
        // No extra dialog: the read ends as it always does, the status bar tells the rest.
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.last(), text(2004));
        QVERIFY(w.statusText().contains(text(SafeText::BackupFailed).section('%', 0, 0)));
        QVERIFY(CountUsedChannels(m_data->channels) > 0);
    }

    void compareWithAFileShowsTheChangedCells() {
        frmMain &w = open(QString());
        const QString path = m_work.filePath(QStringLiteral("other.dat"));
        QVERIFY(m_data->SaveFile(path));
        m_data->channels[1].RxFreq = 433.125;
        m_data->option().SquelchLevel = m_data->option().SquelchLevel == 3 ? 4 : 3;

        int rows = -1;
        QString changed, unchanged, settingsRow;
        bool highlighted = false, plain = false;
        ModalScript script;
        script.file(path).then([&](QWidget *dlgWidget) {
            auto *dlg = qobject_cast<FrmCompare *>(dlgWidget);
            QVERIFY(dlg);
            QTableWidget *t = dlg->table();
            rows = t->rowCount();
            changed = t->item(0, 1)->text();
            highlighted = t->item(0, 1)->background().color() == FrmCompare::ChangedColor();
            unchanged = t->item(0, 3)->text();
            plain = t->item(0, 3)->background().style() == Qt::NoBrush;
            settingsRow = t->item(1, 0)->text();
            dlg->accept();
        });
        w.action(QStringLiteral("MnuFileCompare"))->trigger();
        QTRY_VERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(rows, 2);
        QCOMPARE(changed, QStringLiteral("433.12500 \u2192 ") +
                              FormatRxFreq(DataFile::ReadFile(path).contents.channels[1].RxFreq));
        QVERIFY(highlighted);
        QVERIFY(plain);
        QCOMPARE(settingsRow, QStringLiteral("function settings: squelch level"));
    }

    void compareWithTheSameFileSaysIdentical() {
        frmMain &w = open(QString());
        const QString path = m_work.filePath(QStringLiteral("same.dat"));
        QVERIFY(m_data->SaveFile(path));
        QString heading;
        bool tableShown = true;
        ModalScript script;
        script.then([&](QWidget *dlgWidget) {
            auto *dlg = qobject_cast<FrmCompare *>(dlgWidget);
            QVERIFY(dlg);
            heading = dlg->heading()->text();
            tableShown = dlg->table()->isVisibleTo(dlg);
            dlg->accept();
        });
        QVERIFY(w.CompareWithFile(path));
        QCOMPARE(heading, text(SafeText::Identical));
        QVERIFY(!tableShown);
    }
};

QTEST_MAIN(TestSafeWrites)
#include "tst_safewrites.moc"
