/*
 * Tests the scan settings dialog, which edits the nine ScanInfo bytes of the option data through
 * combo boxes numbered by label position. Combos 0, 1, 2, 4, 6, 7, 8, 9 and 10 hold bytes 0 to 8
 * in that order, and positions 3 and 5 have no combo. The dialog works on its own copy (scanCopy)
 * and writes it back only on OK, while Cancel and Escape leave the option data as it was. A
 * priority mode change in combo 1 rebuilds the revert list in combo 6 from an eight-entry master
 * table, and the scan mode in combo 0 enables or greys out the other combos.
 */
#include "DialogTestKit.h"
#include "FrmScan.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace DialogTestKit;
using ScanBytes = FrmScan::ScanBytes;

// Registers ScanBytes so it can be a QTest data column.
Q_DECLARE_METATYPE(ScanBytes)

namespace {
// Collects a combo's entry texts in order, so a whole list can be compared in one QCOMPARE.
QStringList items(const QComboBox *c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// The eight revert entries in master order. The byte a combo-6 choice stores is its index here,
// not its row in the combo, as revertKeptWhenNewModeOffersIt shows.
QString englishMaster(int m) {
    static const QStringList master{"Selected",
                                    "Selected + Talkback",
                                    "Priority CH1",
                                    "Priority CH2",
                                    "Last Called",
                                    "Last Used",
                                    "Priority CH1 + Talkback",
                                    "Priority CH2 + Talkback"};
    // Callers pass only 0 to 7.
    return master[m];
}
} // namespace

class TestFrmScan : public QObject {
    Q_OBJECT
private slots:
    void captionsAndFixedLists();
    void chineseTexts();
    void revertEntriesPerPriorityMode_data();
    void revertEntriesPerPriorityMode();
    void channelListsSortedNumerically();
    void emptyChannelListsStoreZero();
    void priorityChannelNotInUseShowsLowest();
    void okWithoutChangesKeepsBytes_data();
    void okWithoutChangesKeepsBytes();
    void revertSwitchesWhenModeDropsIt();
    void revertKeptWhenNewModeOffersIt();
    void unofferedStoredRevert_data();
    void unofferedStoredRevert();
    void scanModeRule_data();
    void scanModeRule();
    void scanModeOffStillStoresShownValues();
    void selectionsReachTheBytesOnOk();
    void escapeCancels();
    void missingLanguageTextsKeepRevertPositions();
};

void TestFrmScan::captionsAndFixedLists() {
    auto data = makeData();
    FrmScan dlg(*data);
    QCOMPARE(dlg.windowTitle(), QString("Scan Settings"));
    QCOMPARE(dlg.label(0)->text(), QString("Scan Mode"));
    QCOMPARE(dlg.label(4)->text(), QString("Priority Channel 2"));
    QCOMPARE(dlg.label(10)->text(), QString("TX Resume Delay (s)"));
    // Positions 3 and 5 have labels but no list, so combo() returns null for them.
    QVERIFY(!dlg.combo(3) && !dlg.combo(5));
    QCOMPARE(items(dlg.combo(0)), (QStringList{"OFF", "ON"}));
    QCOMPARE(items(dlg.combo(1)),
             (QStringList{"OFF", "Priority CH1", "Priority CH2", "Priority CH1 + Priority CH2"}));
    for (int m = 0; m < 8; ++m)
        QCOMPARE(dlg.revertMasterTable().at(m), englishMaster(m));
    // Combos 7 and 8 run from 0.5 to 5.0 in steps of 0.1, which makes 46 entries, and the stored
    // byte is the entry index.
    for (int i : {7, 8}) {
        QCOMPARE(dlg.combo(i)->count(), 46);
        QCOMPARE(dlg.combo(i)->itemText(0), QString("0.5"));
        QCOMPARE(dlg.combo(i)->itemText(45), QString("5.0"));
    }
    // Combos 9 and 10 run from 0.1 to 5.0, which makes 50 entries, so entry 9 is 1.0.
    for (int i : {9, 10}) {
        QCOMPARE(dlg.combo(i)->count(), 50);
        QCOMPARE(dlg.combo(i)->itemText(0), QString("0.1"));
        QCOMPARE(dlg.combo(i)->itemText(9), QString("1.0"));
        QCOMPARE(dlg.combo(i)->itemText(49), QString("5.0"));
    }
}

void TestFrmScan::chineseTexts() {
    auto data = makeData(Language::Chinese);
    FrmScan dlg(*data);
    // The title is compared with language text 2400 rather than a literal, and the non-empty check
    // stops an empty load from passing.
    QCOMPARE(dlg.windowTitle(), data->language.LoadText(2400));
    QVERIFY(!dlg.windowTitle().isEmpty());
    QCOMPARE(dlg.label(1)->text(), QString("优先信道"));
    QCOMPARE(dlg.combo(1)->itemText(3), QString("优先信道1 + 优先信道2"));
    QCOMPARE(dlg.revertMasterTable().at(2), QString("优先信道1"));
}

// Master entries 0, 1, 4 and 5 are always offered, 2 and 6 come with priority channel 1, and 3 and
// 7 come with channel 2.
void TestFrmScan::revertEntriesPerPriorityMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("offered");
    QTest::newRow("none: four") << 0 << QList<int>{0, 1, 4, 5};
    QTest::newRow("channel 1: six") << 1 << QList<int>{0, 1, 2, 4, 5, 6};
    QTest::newRow("channel 2: six others") << 2 << QList<int>{0, 1, 3, 4, 5, 7};
    QTest::newRow("both: all eight") << 3 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
}

void TestFrmScan::revertEntriesPerPriorityMode() {
    QFETCH(int, mode);
    QFETCH(QList<int>, offered);
    QStringList expected;
    for (int m : offered)
        expected << englishMaster(m);

    // As stored when the dialog opens ...
    auto data = makeData();
    // Here the row's mode is stored before the dialog opens, so the list is built on opening.
    data->option().ScanInfo = {1, static_cast<std::uint8_t>(mode), 0, 0, 0, 0, 0, 0, 0};
    FrmScan opened(*data);
    QCOMPARE(items(opened.combo(6)), expected);

    // ... and as chosen while it is open.
    data->option().ScanInfo = {1, static_cast<std::uint8_t>(3 - mode), 0, 0, 0, 0, 0, 0, 0};
    FrmScan chosen(*data);
    chosen.combo(1)->setCurrentIndex(mode);
    QCOMPARE(items(chosen.combo(6)), expected);
}

void TestFrmScan::channelListsSortedNumerically() {
    auto data = makeData();
    // The channel lists must sort these as numbers, so 10 follows 2 and not 1.
    useChannels(*data, {10, 2, 100, 1, 21});
    data->option().ScanInfo[2] = 9; // channel 10
    data->option().ScanInfo[3] = 1; // channel 2
    FrmScan dlg(*data);
    const QStringList expected{"1", "2", "10", "21", "100"};
    QCOMPARE(items(dlg.combo(2)), expected);
    QCOMPARE(items(dlg.combo(4)), expected);
    // A stored channel byte is the channel number minus one: 9 shows channel 10, and 1 shows
    // channel 2.
    QCOMPARE(dlg.combo(2)->currentText(), QString("10"));
    QCOMPARE(dlg.combo(4)->currentText(), QString("2"));
}

void TestFrmScan::emptyChannelListsStoreZero() {
    auto data = makeData();
    // With no channel in use both lists are empty at index -1, yet OK must write 0 to bytes 2 and
    // 3 instead of keeping the stored 5 and 7.
    useChannels(*data, {});
    data->option().ScanInfo = {1, 3, 5, 7, 0, 0, 0, 0, 0};
    FrmScan dlg(*data);
    QCOMPARE(dlg.combo(2)->count(), 0);
    QCOMPARE(dlg.combo(4)->count(), 0);
    QCOMPARE(dlg.combo(2)->currentIndex(), -1);
    dlg.okButton()->click();
    QCOMPARE(data->option().ScanInfo[2], 0);
    QCOMPARE(data->option().ScanInfo[3], 0);
}

void TestFrmScan::priorityChannelNotInUseShowsLowest() {
    auto data = makeData();
    useChannels(*data, {7, 3, 12});
    data->option().ScanInfo = {1, 3, 49, 11, 0, 0, 0, 0, 0}; // channel 50 unused, 12 used
    FrmScan dlg(*data);
    // Channel 50 is not in the list, so the lowest channel in use (3) is shown and OK stores its
    // byte, 2. Channel 12 is in use, so byte 11 is kept.
    QCOMPARE(dlg.combo(2)->currentText(), QString("3"));
    QCOMPARE(dlg.combo(4)->currentText(), QString("12"));
    dlg.okButton()->click();
    QCOMPARE(data->option().ScanInfo[2], 2);
    QCOMPARE(data->option().ScanInfo[3], 11);
}

void TestFrmScan::okWithoutChangesKeepsBytes_data() {
    QTest::addColumn<ScanBytes>("bytes");
    // Every stored channel byte names channel 1, 5 or 10, and every revert byte is one the mode
    // offers, so no fallback applies and OK must rewrite nothing. The last row shows that the
    // bytes after byte 0 survive while scan is off.
    QTest::newRow("defaults") << ScanBytes{0, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("both priorities, talkback revert") << ScanBytes{1, 3, 4, 9, 7, 45, 0, 49, 20};
    QTest::newRow("channel 1 priority") << ScanBytes{1, 1, 9, 4, 6, 1, 2, 3, 4};
    QTest::newRow("scan off keeps the rest") << ScanBytes{0, 2, 4, 9, 3, 10, 11, 12, 13};
}

void TestFrmScan::okWithoutChangesKeepsBytes() {
    QFETCH(ScanBytes, bytes);
    auto data = makeData();
    useChannels(*data, {1, 5, 10});
    data->option().ScanInfo = bytes;
    const OptionData before = data->option();
    FrmScan dlg(*data);
    // The working copy starts equal to the stored bytes.
    QCOMPARE(dlg.scanCopy(), bytes);
    dlg.okButton()->click();
    QCOMPARE(data->option().ScanInfo, bytes);
    // The whole option data must match, not only ScanInfo, and changed() must stay false.
    QVERIFY(data->option() == before);
    QVERIFY(!dlg.changed());
}

void TestFrmScan::revertSwitchesWhenModeDropsIt() {
    auto data = makeData();
    data->option().ScanInfo = {1, 3, 0, 0, 2, 0, 0, 0, 0};
    FrmScan dlg(*data);
    // Mode 3 offers all eight entries, so row 6 is master entry 6 and the copy's byte 4 becomes 6.
    dlg.combo(6)->setCurrentIndex(6); // master entry 6: priority CH1 + talkback
    QCOMPARE(dlg.combo(6)->currentText(), englishMaster(6));
    QCOMPARE(dlg.scanCopy()[4], 6);
    // Mode 0 drops entry 6, so the list falls back to master entry 0 and the working copy follows
    // at once, before OK.
    dlg.combo(1)->setCurrentIndex(0);
    QCOMPARE(dlg.combo(6)->currentIndex(), 0);
    QCOMPARE(dlg.combo(6)->currentText(), englishMaster(0));
    QCOMPARE(dlg.scanCopy()[4], 0);
    dlg.okButton()->click();
    QCOMPARE(data->option().ScanInfo[1], 0);
    QCOMPARE(data->option().ScanInfo[4], 0);
    QVERIFY(dlg.changed());
}

void TestFrmScan::revertKeptWhenNewModeOffersIt() {
    auto data = makeData();
    data->option().ScanInfo = {1, 3, 0, 0, 5, 0, 0, 0, 0};
    FrmScan dlg(*data);
    // Mode 2 still offers entry 5, which moves from row 5 to row 4; the selection survives the
    // rebuild and OK stores master index 5.
    dlg.combo(1)->setCurrentIndex(2);
    QCOMPARE(dlg.combo(6)->currentText(), englishMaster(5));
    dlg.okButton()->click();
    QCOMPARE(data->option().ScanInfo[4], 5);
}

void TestFrmScan::unofferedStoredRevert_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("revert");
    // Every stored revert byte is one its mode does not offer, and 8 and 255 lie beyond the table;
    // the dialog must show entry 0 for all of them.
    QTest::newRow("mode 0 does not offer entry 2") << 0 << 2;
    QTest::newRow("mode 1 does not offer entry 7") << 1 << 7;
    QTest::newRow("beyond the table") << 3 << 8;
    QTest::newRow("far beyond") << 2 << 255;
}

void TestFrmScan::unofferedStoredRevert() {
    QFETCH(int, mode);
    QFETCH(int, revert);
    const ScanBytes stored{1, std::uint8_t(mode), 0, 0, std::uint8_t(revert), 0, 0, 0, 0};
    auto data = makeData();
    data->option().ScanInfo = stored;
    {
        FrmScan dlg(*data);
        QCOMPARE(dlg.combo(6)->currentText(), englishMaster(0));
        // Opening and cancelling leaves the stored bytes alone.
        dlg.cancelButton()->click();
        QCOMPARE(data->option().ScanInfo, stored);
    }
    // A fresh dialog on the same bytes, closed with OK, replaces the unoffered byte with 0, the
    // entry it showed.
    FrmScan dlg(*data);
    dlg.okButton()->click();
    QCOMPARE(data->option().ScanInfo[4], 0);
}

void TestFrmScan::scanModeRule_data() {
    QTest::addColumn<int>("scanMode");
    QTest::addColumn<int>("priorityMode");
    QTest::addColumn<QList<int>>("enabled");
    // enabled lists the combos that must be enabled. With scan off only combo 0 is; with scan on,
    // combos 1 and 6 to 10 are, plus 2 for priority channel 1 and 4 for channel 2.
    QTest::newRow("scan off greys out all") << 0 << 3 << QList<int>{0};
    QTest::newRow("no priority") << 1 << 0 << QList<int>{0, 1, 6, 7, 8, 9, 10};
    QTest::newRow("priority 1") << 1 << 1 << QList<int>{0, 1, 2, 6, 7, 8, 9, 10};
    QTest::newRow("priority 2") << 1 << 2 << QList<int>{0, 1, 4, 6, 7, 8, 9, 10};
    QTest::newRow("both") << 1 << 3 << QList<int>{0, 1, 2, 4, 6, 7, 8, 9, 10};
}

void TestFrmScan::scanModeRule() {
    QFETCH(int, scanMode);
    QFETCH(int, priorityMode);
    QFETCH(QList<int>, enabled);
    auto check = [&enabled](FrmScan &dlg) {
        for (int i : {0, 1, 2, 4, 6, 7, 8, 9, 10})
            QVERIFY2(dlg.combo(i)->isEnabled() == enabled.contains(i),
                     qPrintable(QString("combo %1").arg(i)));
    };
    auto data = makeData();
    data->option().ScanInfo = {
        std::uint8_t(scanMode), std::uint8_t(priorityMode), 0, 0, 0, 0, 0, 0, 0};
    FrmScan opened(*data);
    check(opened);

    // The same state reached by the user, from the opposite settings.
    data->option().ScanInfo = {
        std::uint8_t(1 - scanMode), std::uint8_t(3 - priorityMode), 0, 0, 0, 0, 0, 0, 0};
    FrmScan chosen(*data);
    // Turning scan on, picking the mode and then setting the row's scan mode runs both change
    // handlers, and the states they leave must match those built on opening.
    chosen.combo(0)->setCurrentIndex(1);
    chosen.combo(1)->setCurrentIndex(priorityMode);
    chosen.combo(0)->setCurrentIndex(scanMode);
    check(chosen);
}

void TestFrmScan::scanModeOffStillStoresShownValues() {
    auto data = makeData();
    useChannels(*data, {4, 8});
    data->option().ScanInfo = {1, 3, 3, 7, 6, 10, 20, 30, 40};
    FrmScan dlg(*data);
    // Turning scan off greys out the other lists without resetting them, so OK writes 0 to byte 0
    // and keeps every other byte.
    dlg.combo(0)->setCurrentIndex(0);
    QVERIFY(!dlg.combo(9)->isEnabled());
    dlg.okButton()->click();
    QCOMPARE(data->option().ScanInfo, (ScanBytes{0, 3, 3, 7, 6, 10, 20, 30, 40}));
}

void TestFrmScan::selectionsReachTheBytesOnOk() {
    auto data = makeData();
    useChannels(*data, {2, 10, 30});
    data->option().ScanInfo = {0, 0, 1, 1, 0, 0, 0, 0, 0};
    const OptionData before = data->option();
    FrmScan dlg(*data);
    dlg.combo(0)->setCurrentIndex(1);
    dlg.combo(1)->setCurrentIndex(3);
    // Where a byte is not the entry's own text, entries are picked by text. Channel 30 stores 29
    // and channel 10 stores 9. In the first timing list 5.0 stores 45 and 0.6 stores 1; in the
    // second, 5.0 stores 49 and 0.2 stores 1.
    dlg.combo(2)->setCurrentIndex(dlg.combo(2)->findText("30"));
    dlg.combo(4)->setCurrentIndex(dlg.combo(4)->findText("10"));
    dlg.combo(6)->setCurrentIndex(7);
    dlg.combo(7)->setCurrentIndex(dlg.combo(7)->findText("5.0"));
    dlg.combo(8)->setCurrentIndex(dlg.combo(8)->findText("0.6"));
    dlg.combo(9)->setCurrentIndex(dlg.combo(9)->findText("5.0"));
    dlg.combo(10)->setCurrentIndex(dlg.combo(10)->findText("0.2"));
    QVERIFY(data->option() == before); // nothing before OK
    dlg.okButton()->click();
    QCOMPARE(data->option().ScanInfo, (ScanBytes{1, 3, 29, 9, 7, 45, 1, 49, 1}));
    QVERIFY(dlg.changed());
}

void TestFrmScan::escapeCancels() {
    auto data = makeData();
    data->option().ScanInfo = {1, 1, 0, 0, 2, 3, 4, 5, 6};
    const OptionData before = data->option();
    FrmScan dlg(*data);
    showActive(&dlg);
    // Stored revert 2 is offered in mode 1, and the switch to mode 0 below drops it in the copy;
    // Escape must still leave every stored byte as before.
    dlg.combo(7)->setCurrentIndex(20);
    dlg.combo(1)->setCurrentIndex(0);
    QTest::keyClick(dlg.combo(7), Qt::Key_Escape);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(data->option() == before);
}

void TestFrmScan::missingLanguageTextsKeepRevertPositions() {
    // Without a language file several revert entries read the same (empty) text; the stored
    // position must still be the one shown and stored.
    QTemporaryDir home;
    // On an empty temporary home every text loads empty, as the empty title checks.
    ProgramData data(home.path());
    data.option().ScanInfo = {1, 3, 0, 0, 5, 0, 0, 0, 0};
    FrmScan dlg(data);
    QCOMPARE(dlg.windowTitle(), QString());
    QCOMPARE(dlg.combo(6)->count(), 8);
    // Entries 5 and 0 read the same, so they can be told apart only by position, and the stored 5
    // must still select row 5.
    QCOMPARE(dlg.combo(6)->itemText(5), dlg.combo(6)->itemText(0));
    QCOMPARE(dlg.combo(6)->currentIndex(), 5);
    dlg.combo(6)->setCurrentIndex(4);
    dlg.okButton()->click();
    // Mode 3 offers all eight entries, so row 4 is master entry 4 and OK stores 4.
    QCOMPARE(data.option().ScanInfo[4], 4);
}

QTEST_MAIN(TestFrmScan)
#include "tst_FrmScan.moc"
