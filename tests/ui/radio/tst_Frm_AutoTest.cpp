/*
 * Tests the factory export dialog, which is available only when testMode is set and lets the user
 * tick the items to export before writing an EPM file. The file name comes from a provider that
 * setFileNameProvider can replace, or else from a QFileDialog answered through ModalAnswer, and an
 * empty name ends the export quietly. A successful export re-encodes the memory image, writes the
 * file, stores the ticked items and accepts the dialog. An encoding or write failure shows a
 * message box and leaves the dialog open with no file written.
 */
#include "DialogTestKit.h"
#include "Frm_AutoTest.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>

using namespace DialogTestKit;

namespace {
// Data with testMode set and channels 1 to 3 in use, the setup that every test except
// onlyInFactoryTestMode needs.
std::unique_ptr<ProgramData> factoryData(int language = Language::English) {
    auto data = makeData(language);
    data->testMode = true;
    useChannels(*data, {1, 2, 3});
    return data;
}

// Returns the file's bytes, or an empty array when the file cannot be opened.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestFrmAutoTest : public QObject {
    Q_OBJECT
private slots:
    void onlyInFactoryTestMode();
    void itemsStartFromTheProgramsFlags();
    void cancelledSaveDialogEndsSilently();
    void saveDialogOffersEpmFiles();
    void exportWritesFileAndCloses();
    void writeFailureShowsMessageAndStaysOpen_data();
    void writeFailureShowsMessageAndStaysOpen();
    void encodeFailureWritesNothing();
    void cancelButtonKeepsItems();
};

void TestFrmAutoTest::onlyInFactoryTestMode() {
    auto data = makeData();
    QVERIFY(!Frm_AutoTest::available(*data));
    {
        Frm_AutoTest dlg(*data);
        ModalAnswer<Frm_AutoTest> close([](Frm_AutoTest *d) { d->reject(); });
        // Without testMode, exec returns Rejected and the dialog never becomes modal, so the
        // callback never runs.
        QCOMPARE(dlg.exec(), int(QDialog::Rejected));
        QVERIFY(!close.done()); // never shown
    }

    data->testMode = true;
    QVERIFY(Frm_AutoTest::available(*data));
    Frm_AutoTest shown(*data);
    ModalAnswer<Frm_AutoTest> closeShown([](Frm_AutoTest *d) { d->reject(); });
    shown.exec();
    QVERIFY(closeShown.done());
}

// New data starts with only item 0 ticked, and after SetExportItems each box must mirror its
// stored flag.
void TestFrmAutoTest::itemsStartFromTheProgramsFlags() {
    auto data = factoryData(Language::Chinese);
    {
        Frm_AutoTest dlg(*data);
        QCOMPARE(dlg.windowTitle(), QString("电调生产频设置"));
        QCOMPARE(dlg.check(0)->text(), QString("信道"));
        QCOMPARE(dlg.check(11)->text(), QString("信道扫描信息"));
        QCOMPARE(dlg.exportButton()->text(), QString("导出"));
        for (int i = 0; i < Frm_AutoTest::ItemCount; ++i)
            QCOMPARE(dlg.check(i)->isChecked(), i == 0); // the run starts with channels only
    }
    data->SetExportItems({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1});
    Frm_AutoTest dlg(*data);
    for (int i = 0; i < Frm_AutoTest::ItemCount; ++i)
        QCOMPARE(dlg.check(i)->isChecked(), data->exportItems()[i] == 1);
}

void TestFrmAutoTest::cancelledSaveDialogEndsSilently() {
    auto data = factoryData();
    // The image is filled with one byte value so that any re-encoding shows as a difference.
    data->image.fill(0xAB);
    const MemoryImage before = data->image;
    Frm_AutoTest dlg(*data);
    showActive(&dlg);
    // An empty name, as a cancelled save dialog gives, must end the export with no message, the
    // dialog still open and the image untouched, yet the ticked item must already be stored.
    dlg.setFileNameProvider([] { return QString(); });
    dlg.check(4)->setChecked(true);
    MessageBoxAnswer box(QMessageBox::Ok);
    dlg.exportButton()->click();
    // processEvents lets any queued message box appear before done() is checked.
    QCoreApplication::processEvents();
    QVERIFY(!box.done());
    QVERIFY(dlg.isVisible());
    QVERIFY(data->image == before);      // nothing re-encoded
    QCOMPARE(data->exportItems()[4], 1); // the choice is kept for the run all the same
}

void TestFrmAutoTest::saveDialogOffersEpmFiles() {
    auto data = factoryData(Language::Chinese);
    Frm_AutoTest dlg(*data);
    showActive(&dlg);
    QStringList filters;
    QString suffix;
    // With no provider set, the real QFileDialog opens; the callback records its filters and
    // default suffix and rejects it, after which the export dialog must still be open.
    ModalAnswer<QFileDialog> files([&](QFileDialog *f) {
        filters = f->nameFilters();
        suffix = f->defaultSuffix();
        f->reject();
    });
    dlg.exportButton()->click();
    QVERIFY(files.done());
    QCOMPARE(filters, QStringList{"电调生产频 (*.EPM)"});
    QCOMPARE(suffix, QString("EPM"));
    QVERIFY(dlg.isVisible());
}

void TestFrmAutoTest::exportWritesFileAndCloses() {
    QTemporaryDir dir;
    const QString path = dir.filePath("line7.EPM");
    auto data = factoryData();
    data->image.fill(0xAB);
    Frm_AutoTest dlg(*data);
    showActive(&dlg);
    dlg.setFileNameProvider([path] { return path; });
    dlg.check(4)->setChecked(true);
    dlg.exportButton()->click();
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.startsWith("3,9\r\n\""));
    // The expected line count is the sum the test fixes: one first line plus 27, 1024 and 16384
    // more, each ending in CRLF.
    QCOMPARE(bytes.count("\r\n"), 1 + 27 + 1024 + 16384);
    // The image is left re-encoded, as after a write.
    QCOMPARE(data->image.at(0x3240), 0x07);
    QCOMPARE(data->image.at(0x2000), 0x00);
    // Item 0 was ticked from the start and item 4 by the test, and export stores both.
    QCOMPARE(data->exportItems()[0], 1);
    QCOMPARE(data->exportItems()[4], 1);
}

void TestFrmAutoTest::writeFailureShowsMessageAndStaysOpen_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    QTest::newRow("chinese") << 2 << "错误！文件无法操作！";
    QTest::newRow("english") << 1 << "Error! The file cannot be written!";
}

void TestFrmAutoTest::writeFailureShowsMessageAndStaysOpen() {
    QFETCH(int, language);
    QTemporaryDir dir;
    auto data = factoryData(language);
    Frm_AutoTest dlg(*data);
    showActive(&dlg);
    // The folders on this path do not exist, so the write must fail and leave no file.
    const QString path = dir.filePath("no/such/folder/x.EPM");
    dlg.setFileNameProvider([path] { return path; });
    MessageBoxAnswer box(QMessageBox::Ok);
    dlg.exportButton()->click();
    QVERIFY(box.done());
    QCOMPARE(box.text, FETCHED(QString, message));
    QVERIFY(dlg.isVisible());
    QVERIFY(!QFile::exists(path));
}

void TestFrmAutoTest::encodeFailureWritesNothing() {
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.EPM");
    auto data = factoryData();
    data->channels[2].Bandwidth = 300; // beyond its bits
    Frm_AutoTest dlg(*data);
    showActive(&dlg);
    dlg.setFileNameProvider([path] { return path; });
    MessageBoxAnswer box(QMessageBox::Ok);
    dlg.exportButton()->click();
    QVERIFY(box.done());
    // The message is this fixed text, and the bad channel leaves no file at the path.
    QCOMPARE(box.text, QString("SetCommDataByFrequencyError"));
    QVERIFY(!QFile::exists(path));
    QVERIFY(dlg.isVisible());
}

void TestFrmAutoTest::cancelButtonKeepsItems() {
    auto data = factoryData();
    Frm_AutoTest dlg(*data);
    showActive(&dlg);
    // Cancel closes the dialog but stores none of the box changes: item 0 stays 1 and item 7 stays
    // 0.
    dlg.check(0)->setChecked(false);
    dlg.check(7)->setChecked(true);
    dlg.cancelButton()->click();
    QVERIFY(!dlg.isVisible());
    QCOMPARE(data->exportItems()[0], 1);
    QCOMPARE(data->exportItems()[7], 0);
}

QTEST_MAIN(TestFrmAutoTest)
#include "tst_Frm_AutoTest.moc"
