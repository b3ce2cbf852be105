/*
 * Checks the model dialog, which shows the fixed radio type and lets the user pick one of six
 * bands. Most tests run the dialog modally: a zero-time timer picks a band and clicks OK once exec
 * has started, and a MessageBoxAnswer created beforehand gives the button used to answer the
 * band-change warning. The program data are then compared with copies taken before. Only OK in the
 * warning changes the band, and that also resets every channel and option to the new-file defaults
 * of the new band. BandCodeOf and PositionOf convert between combo position and stored band code.
 */
#include "DialogTestKit.h"
#include "DocumentFile.h"
#include "FrmModel.h"
#include "Messages.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace DialogTestKit;

namespace {
// Data that differ from New's defaults everywhere a reset would show.
void makeDirty(ProgramData &data) {
    // Channel 50 is among the channels in use, and okInWarningResetsWithNewLimits checks that it
    // comes back unused after a reset.
    useChannels(data, {1, 2, 50, 199});
    data.channels[50].RxFreq = 440.125;
    data.option().TotIndex = 12;
    data.option().ScanInfo = {1, 3, 49, 1, 6, 2, 3, 4, 5};
    data.option().PowerOnText.setText("HELLO");
}
} // namespace

class TestFrmModel : public QObject {
    Q_OBJECT
private slots:
    void contents_data();
    void contents();
    void positionAndCode_data();
    void positionAndCode();
    void sameBandClosesSilently();
    void cancelInWarningKeepsData();
    void okInWarningResetsWithNewLimits_data();
    void okInWarningResetsWithNewLimits();
    void cancelButtonChangesNothing();
};

void TestFrmModel::contents_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("bandLabel");
    QTest::newRow("english") << 1 << "Model Settings"
                             << "Band";
    QTest::newRow("chinese") << 2 << "机型设置"
                             << "频段";
}

void TestFrmModel::contents() {
    QFETCH(int, language);
    auto data = makeData(language);
    FrmModel dlg(*data);
    QCOMPARE(dlg.windowTitle(), FETCHED(QString, title));
    QCOMPARE(dlg.label(1)->text(), FETCHED(QString, bandLabel));
    QCOMPARE(dlg.combo(0)->count(), 1);
    // The model combo holds one disabled entry, so only the band can be chosen.
    QCOMPARE(dlg.combo(0)->currentText(), QString("Talvora UHF"));
    QVERIFY(!dlg.combo(0)->isEnabled());
    QCOMPARE(dlg.combo(1)->count(), 6);
    // Position 0 covers 400 to 429.995 MHz for both receive and transmit.
    QCOMPARE(dlg.combo(1)->itemText(0), QString("Rx(400 - 429.9950 MHz) Tx(400 - 429.9950 MHz)"));
    QCOMPARE(dlg.combo(1)->currentIndex(), 2); // the start-up band
}

void TestFrmModel::positionAndCode_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("code");
    // Positions 0 to 5 use the band code equal to the position.
    for (int p = 0; p < 6; ++p)
        QTest::addRow("%d", p) << p << p;
    // In the second group the code is the position plus 8, so 8 gives 16 and 11 gives 19.
    QTest::newRow("second group") << 8 << 16;
    QTest::newRow("second group + 3") << 11 << 19;
}

void TestFrmModel::positionAndCode() {
    QFETCH(int, position);
    QFETCH(int, code);
    QCOMPARE(FrmModel::BandCodeOf(position), code);
    // Each row checks that the two conversions undo each other.
    QCOMPARE(FrmModel::PositionOf(code), position);
}

void TestFrmModel::sameBandClosesSilently() {
    auto data = makeData();
    makeDirty(*data);
    const auto channels = data->channels;
    const OptionData option = data->option();
    FrmModel dlg(*data);
    MessageBoxAnswer box(QMessageBox::Cancel);
    // singleShot(0) fires only once exec has entered its event loop, so the click reaches a
    // running modal dialog.
    QTimer::singleShot(0, &dlg, [&dlg] { dlg.okButton()->click(); });
    dlg.exec();
    // Flushes anything still queued, so that a late warning box would be counted before done() is
    // checked.
    QCoreApplication::processEvents();
    // Keeping the same band raises no warning at all.
    QVERIFY(!box.done());
    QVERIFY(!dlg.bandChanged());
    QVERIFY(data->channels == channels);
    QVERIFY(data->option() == option);
    QCOMPARE(data->bandCode, 2);
}

void TestFrmModel::cancelInWarningKeepsData() {
    auto data = makeData();
    makeDirty(*data);
    const auto channels = data->channels;
    const OptionData option = data->option();
    const BandLimits limits = data->limits;
    FrmModel dlg(*data);
    MessageBoxAnswer box(QMessageBox::Cancel);
    QTimer::singleShot(0, &dlg, [&dlg] {
        // Position 4 differs from the start-up band 2, so OK raises the warning.
        dlg.combo(1)->setCurrentIndex(4);
        dlg.okButton()->click();
    });
    dlg.exec();
    QVERIFY(box.done());
    QCOMPARE(box.text, QString(Msg::BandChangeConfirm.english));
    QCOMPARE(box.title, QString(Msg::WarningTitle.english));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QVERIFY(!dlg.isVisible()); // closes anyway
    QVERIFY(!dlg.bandChanged());
    // Cancel in the warning leaves the band code, limits, channels and options exactly as copied
    // before.
    QCOMPARE(data->bandCode, 2);
    QVERIFY(data->limits == limits);
    QVERIFY(data->channels == channels);
    QVERIFY(data->option() == option);
}

void TestFrmModel::okInWarningResetsWithNewLimits_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::newRow("position 4") << 1 << 4 << 420.0 << 449.995;
    QTest::newRow("position 0, chinese") << 2 << 0 << 400.0 << 429.995;
    QTest::newRow("position 5") << 1 << 5 << 430.0 << 439.995;
}

void TestFrmModel::okInWarningResetsWithNewLimits() {
    QFETCH(int, language);
    QFETCH(int, position);
    QFETCH(double, low);
    QFETCH(double, high);
    auto data = makeData(language);
    makeDirty(*data);
    data->option().SquelchLevel = 6; // New keeps the squelch level
    FrmModel dlg(*data);
    MessageBoxAnswer box(QMessageBox::Ok);
    QTimer::singleShot(0, &dlg, [&dlg, position] {
        dlg.combo(1)->setCurrentIndex(position);
        dlg.okButton()->click();
    });
    dlg.exec();
    QVERIFY(box.done());
    // The warning text and title follow the dialog's language, checked here for English and
    // Chinese.
    QCOMPARE(box.text, Msg::BandChangeConfirm.text(language));
    QCOMPARE(box.title, Msg::WarningTitle.text(language));
    QVERIFY(dlg.bandChanged());
    QCOMPARE(data->bandCode, position);
    // bandText takes the combo entry at the chosen position.
    QCOMPARE(data->bandText, dlg.combo(1)->itemText(position));
    QCOMPARE(data->limits.rxLow, low);
    QCOMPARE(data->limits.rxHigh, high);
    QCOMPARE(data->limits.txLow, low);
    QCOMPARE(data->limits.txHigh, high);

    // Every channel and option back at the new-file defaults of the new band.
    auto fresh = makeData(language);
    // The expected state is built the same way: a second data set is switched to the band and then
    // reset with ResetToNew.
    fresh->SetBand(position);
    fresh->option().SquelchLevel = 6;
    DocumentFile::ResetToNew(*fresh);
    QVERIFY(data->channels == fresh->channels);
    QVERIFY(data->option() == fresh->option());
    QCOMPARE(data->channels[50].Used, 0);
    // Channel 1's receive frequency lies inside the new band's limits.
    QVERIFY(data->channels[1].RxFreq >= low && data->channels[1].RxFreq <= high);
    // The reset data count as unmodified and take the new-file name.
    QVERIFY(!data->IsModified());
    QCOMPARE(data->fileName, QString("new.dat"));
}

void TestFrmModel::cancelButtonChangesNothing() {
    auto data = makeData();
    makeDirty(*data);
    const auto channels = data->channels;
    FrmModel dlg(*data);
    showActive(&dlg);
    dlg.combo(1)->setCurrentIndex(0);
    // Escape from the band combo rejects the dialog, so the changed selection never reaches the
    // data.
    QTest::keyClick(dlg.combo(1), Qt::Key_Escape);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(data->bandCode, 2);
    QVERIFY(data->channels == channels);
}

QTEST_MAIN(TestFrmModel)
#include "tst_FrmModel.moc"
