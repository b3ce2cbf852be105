/*
 * Checks the function options dialog, which edits a working copy of the program's OptionData and
 * writes it back only on OK. The tests seed the record through makeData, useChannels and
 * unusualOptions, and drive the dialog's numbered combos, its check boxes and its six
 * one-character power-on boxes. They then compare the stored record byte by byte with sameBytes.
 * They pin down the list contents per language, the stored value of each selection, and how a
 * stored value with no matching entry is shown yet kept. They also cover the key and paste filter
 * of the power-on boxes and how display mode 0 ties the two VFO/memory selectors together.
 */
#include "DialogTestKit.h"
#include "FrmOption.h"
#include "PowerOnCharBox.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cstring>

using namespace DialogTestKit;

namespace {
// Collects a combo's entries in order so that a whole list can be compared at once.
QStringList items(const QComboBox *c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

bool sameBytes(const OptionData &a, const OptionData &b) {
    // Compares the raw bytes of the whole record, so Reserved, SpareOption and the power-on text
    // count as much as the named settings.
    return std::memcmp(&a, &b, sizeof(OptionData)) == 0;
}

// A settings record with every field away from its default, so that a dialog that writes
// anything back by mistake shows up.
OptionData unusualOptions() {
    OptionData o;
    // Raw text with NULs after "AB". okWithoutChangesKeepsEveryByte shows those NULs coming back
    // as blanks.
    o.PowerOnText.setRaw("AB\0\0\0\0");
    o.SpareOption = 77;
    o.WorkChannel = 4;
    o.VfoMemA = 1;
    o.StepIndex = 8;
    o.KeyBeep = 1;
    o.TotIndex = 30;
    o.MicGain = 16;
    o.AutoPowerOff = 3;
    o.SquelchLevel = 9;
    o.SpeakerVolume = 30;
    o.ScanMode = 2;
    o.DisplayMode = 2;
    o.PowerOnMode = 1;
    o.TailElimMode = 4;
    o.TailElimFreq = 2;
    o.VfoMemB = 1;
    o.SqlKeyFunction = 1;
    o.ChannelMenuLock = 1;
    o.RealTimeSave = 1;
    // InitAllowed 0 is the ticked state of the disable-initialisation box, so all four check boxes
    // start ticked.
    o.InitAllowed = 0;
    o.FunctionLock = 1;
    for (int k = 0; k < 9; ++k)
        o.ScanInfo[k] = static_cast<std::uint8_t>(k + 3);
    // Reserved gets falling values from 200, so a shifted or cleared byte in it changes the
    // comparison.
    for (int k = 0; k < 91; ++k)
        o.Reserved[k] = static_cast<std::uint8_t>(200 - k);
    return o;
}
} // namespace

class TestFrmOption : public QObject {
    Q_OBJECT
private slots:
    void captions_data();
    void captions();
    void lists_data();
    void lists();
    void memoryChannelList_data();
    void memoryChannelList();
    void showsStoredValues();
    void okWithoutChangesKeepsEveryByte();
    void outOfRangeValuesSurviveCommit();
    void cancelAfterChangesKeepsEveryByte();
    void escapeCancels();
    void selectionsReachTheRecordOnOk_data();
    void selectionsReachTheRecordOnOk();
    void checkBoxes_data();
    void checkBoxes();
    void powerOnTextShownAndCommitted();
    void powerOnKeyFilter_data();
    void powerOnKeyFilter();
    void powerOnPasteIsFiltered();
    void backspaceStoresBlank();
    void displayModeRule();
    void displayModeResetDuringLoadOnlyShows();
    void enterMovesFocusInCombosAndChecks();
};

void TestFrmOption::captions_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label0");
    QTest::addColumn<QString>("frame0");
    QTest::addColumn<QString>("check2");
    QTest::addColumn<QString>("ok");
    QTest::newRow("english") << 1 << "Function Options"
                             << "Memory Channel"
                             << "Work Mode"
                             << "Disable Initialization"
                             << "&OK";
    QTest::newRow("chinese") << 2 << "选项"
                             << "存储信道"
                             << "工作模式"
                             << "禁止初始化操作"
                             << "确定(&O)";
}

void TestFrmOption::captions() {
    QFETCH(int, language);
    auto data = makeData(language);
    FrmOption dlg(*data);
    QCOMPARE(dlg.windowTitle(), FETCHED(QString, title));
    QCOMPARE(dlg.label(0)->text(), FETCHED(QString, label0));
    QCOMPARE(dlg.findChildren<QGroupBox *>().first()->title(), FETCHED(QString, frame0));
    QCOMPARE(dlg.check(2)->text(), FETCHED(QString, check2));
    QCOMPARE(dlg.okButton()->text(), FETCHED(QString, ok));
    // Label 13 is hidden.
    QVERIFY(!dlg.label(13)->isVisibleTo(&dlg));
}

void TestFrmOption::lists_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("combo");
    QTest::addColumn<QStringList>("expected");

    QStringList tot{"OFF"};
    for (int n = 1; n <= 30; ++n)
        tot << QString::number(n) + "min";
    QStringList mic, squelch, volume;
    for (int n = 1; n <= 16; ++n)
        mic << QString::number(n);
    for (int n = 0; n <= 9; ++n)
        squelch << QString::number(n);
    for (int n = 1; n <= 30; ++n)
        volume << QString::number(n);

    QTest::newRow("step") << 1 << 1 << QStringList{"2.5K", "5K",  "6.25K", "10K", "12.5K",
                                                   "20K",  "25K", "30K",   "50K"};
    // The TOT list is "OFF" followed by 1min to 30min, so each entry's index equals its minutes.
    QTest::newRow("tot: no blank before the unit") << 1 << 2 << tot;
    QTest::newRow("mic gain") << 1 << 3 << mic;
    // Auto power-off has four entries, and the stored value is the index: "1 h" stores 2.
    QTest::newRow("auto power-off: blank inside the numbers")
        << 1 << 4 << QStringList{"OFF", "30 min", "1 h", "2 h"};
    QTest::newRow("squelch") << 1 << 5 << squelch;
    QTest::newRow("speaker volume") << 1 << 6 << volume;
    QTest::newRow("scan mode") << 1 << 7
                               << QStringList{"Time Operated", "Carrier Operated", "Search"};
    QTest::newRow("display mode: frequency first")
        << 1 << 8 << QStringList{"Frequency", "Channel No.", "Name"};
    QTest::newRow("tail elimination")
        << 1 << 9 << QStringList{"OFF", "Tail Tone", "Phase 120°", "Phase 180°", "Phase 240°"};
    QTest::newRow("tail frequency") << 1 << 10 << QStringList{"OFF", "55.2Hz", "259.2Hz"};
    QTest::newRow("sql key") << 1 << 11 << QStringList{"Monitor", "Squelch Off"};
    QTest::newRow("vfo/memory A: VFO first") << 1 << 12 << QStringList{"VFO", "Memory"};
    QTest::newRow("vfo/memory B") << 1 << 13 << QStringList{"VFO", "Memory"};
    QTest::newRow("key beep") << 1 << 14 << QStringList{"OFF", "ON"};
    QTest::newRow("power-on mode") << 1 << 15 << QStringList{"Normal", "Password"};

    QStringList totZh{"关"};
    for (int n = 1; n <= 30; ++n)
        totZh << QString::number(n) + "分钟";
    QTest::newRow("chinese tot") << 2 << 2 << totZh;
    QTest::newRow("chinese auto power-off")
        << 2 << 4 << QStringList{"关", "30 分钟", "1 小时", "2 小时"};
    QTest::newRow("chinese sql key") << 2 << 11 << QStringList{"监听", "静噪常开"};
}

void TestFrmOption::lists() {
    QFETCH(int, language);
    QFETCH(int, combo);
    auto data = makeData(language);
    FrmOption dlg(*data);
    QCOMPARE(items(dlg.combo(combo)), FETCHED(QStringList, expected));
}

void TestFrmOption::memoryChannelList_data() {
    QTest::addColumn<QList<int>>("used");
    QTest::addColumn<int>("workChannel");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("shown");
    // Channels are listed in ascending order whatever order they were marked in. WorkChannel holds
    // the channel number minus one, so 4 selects "5".
    QTest::newRow("stored channel in use")
        << QList<int>{12, 1, 5} << 4 << QStringList{"1", "5", "12"} << "5";
    // WorkChannel 7 means channel 8, which is not in use, so the first listed channel is shown.
    QTest::newRow("stored channel not in use shows the first")
        << QList<int>{3, 199} << 7 << QStringList{"3", "199"} << "3";
    // With no channel in use the list is empty and nothing is selected.
    QTest::newRow("no channel in use") << QList<int>{} << 7 << QStringList{} << "";
}

void TestFrmOption::memoryChannelList() {
    QFETCH(QList<int>, used);
    QFETCH(int, workChannel);
    auto data = makeData();
    // Only channels 1 to ChannelCount-1 are marked from the row, and channel 0 keeps the state
    // makeData gave it.
    for (int i = 1; i < ChannelCount; ++i)
        data->channels[i].Used = used.contains(i) ? 1 : 0;
    data->option().WorkChannel = static_cast<std::int16_t>(workChannel);
    const OptionData before = data->option();

    FrmOption dlg(*data);
    QCOMPARE(items(dlg.combo(0)), FETCHED(QStringList, expected));
    QCOMPARE(dlg.combo(0)->currentText(), FETCHED(QString, shown));
    if (used.isEmpty())
        QCOMPARE(dlg.combo(0)->currentIndex(), -1);
    // What is shown as a fallback is not stored unless the user picks it.
    dlg.okButton()->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(data->option().WorkChannel, workChannel);
    QVERIFY(sameBytes(data->option(), before));
    // changed() is false after an OK that altered nothing.
    QVERIFY(!dlg.changed());
}

void TestFrmOption::showsStoredValues() {
    auto data = makeData();
    useChannels(*data, {1, 5});
    data->option() = unusualOptions();
    FrmOption dlg(*data);
    QCOMPARE(dlg.combo(0)->currentText(), QString("5"));
    // Stored indexes pick entries directly: StepIndex 8 is "50K", TotIndex 30 is "30min", and
    // AutoPowerOff 3 is "2 h".
    QCOMPARE(dlg.combo(1)->currentText(), QString("50K"));
    QCOMPARE(dlg.combo(2)->currentText(), QString("30min"));
    // MicGain and SpeakerVolume hold the number itself, so 16 shows "16" and volume 30 shows "30",
    // although both lists start at 1.
    QCOMPARE(dlg.combo(3)->currentText(), QString("16"));
    QCOMPARE(dlg.combo(4)->currentText(), QString("2 h"));
    // The squelch list starts at 0, so value 9 is also index 9.
    QCOMPARE(dlg.combo(5)->currentText(), QString("9"));
    QCOMPARE(dlg.combo(6)->currentText(), QString("30"));
    QCOMPARE(dlg.combo(8)->currentText(), QString("Name"));
    QCOMPARE(dlg.combo(12)->currentText(), QString("Memory"));
    QVERIFY(dlg.check(0)->isChecked());
    QVERIFY(dlg.check(1)->isChecked());
    QVERIFY(dlg.check(2)->isChecked()); // InitAllowed 0: "disable initialisation" ticked
    QVERIFY(dlg.check(3)->isChecked());
}

void TestFrmOption::okWithoutChangesKeepsEveryByte() {
    auto data = makeData();
    useChannels(*data, {1, 5});
    data->option() = unusualOptions();
    data->option().DisplayMode = 0; // keeps the second selector (and VfoMemB 1) in view
    const OptionData before = data->option();
    FrmOption dlg(*data);
    dlg.okButton()->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // "AB" with trailing NULs comes back as "AB" and four blanks: the same text to the
    // radio and to the modified test; every other byte is untouched.
    QCOMPARE(data->option().PowerOnText.raw(), QString("AB    "));
    OptionData expected = before;
    expected.PowerOnText.setText("AB");
    QVERIFY(sameBytes(data->option(), expected));
    QVERIFY(dlg.changed()); // the NULs became blanks
}

void TestFrmOption::outOfRangeValuesSurviveCommit() {
    auto data = makeData();
    OptionData &o = data->option();
    // TotIndex 40, MicGain 0, SpeakerVolume 99 and StepIndex -1 all have no list entry.
    o.TotIndex = 40;
    o.MicGain = 0;
    o.SpeakerVolume = 99;
    o.StepIndex = -1;
    o.DisplayMode = 1;
    const OptionData before = o;
    FrmOption dlg(*data);
    // A value with no entry shows the first entry: index 0 for TOT and step, and "1" for mic gain
    // and volume.
    QCOMPARE(dlg.combo(2)->currentIndex(), 0);
    QCOMPARE(dlg.combo(3)->currentText(), QString("1"));
    QCOMPARE(dlg.combo(6)->currentText(), QString("1"));
    QCOMPARE(dlg.combo(1)->currentIndex(), 0);
    dlg.okButton()->click();
    // After OK the values with no entry are still stored as they were, and every byte matches.
    QCOMPARE(o.TotIndex, 40);
    QCOMPARE(o.MicGain, 0);
    QCOMPARE(o.SpeakerVolume, 99);
    QCOMPARE(o.StepIndex, -1);
    QVERIFY(sameBytes(o, before));
}

void TestFrmOption::cancelAfterChangesKeepsEveryByte() {
    auto data = makeData();
    useChannels(*data, {1, 5, 9});
    data->option() = unusualOptions();
    const OptionData before = data->option();
    FrmOption dlg(*data);
    // Picks "9" from the list 1, 5, 9, so the working copy holds 8, the channel minus one.
    dlg.combo(0)->setCurrentIndex(2);
    dlg.combo(8)->setCurrentIndex(0);
    dlg.combo(13)->setCurrentIndex(0);
    dlg.combo(2)->setCurrentIndex(3);
    dlg.check(1)->click();
    dlg.textBox(0)->setText("Z");
    // The working copy follows the selections at once, while the program's record stays as it was.
    QVERIFY(dlg.workingCopy().WorkChannel == 8);
    dlg.cancelButton()->click();
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    // Cancel drops every change above, including the power-on text and the check box.
    QVERIFY(sameBytes(data->option(), before));
}

void TestFrmOption::escapeCancels() {
    auto data = makeData();
    const OptionData before = data->option();
    FrmOption dlg(*data);
    showActive(&dlg);
    dlg.combo(3)->setCurrentIndex(7);
    // Escape on the focused combo rejects the dialog, and the mic-gain pick is dropped.
    QTest::keyClick(dlg.combo(3), Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(sameBytes(data->option(), before));
}

void TestFrmOption::selectionsReachTheRecordOnOk_data() {
    QTest::addColumn<int>("combo");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<int>("fieldOffset");
    QTest::addColumn<int>("expected");
    // Computes a member's byte offset inside OptionData from a pointer to an int16 member, so one
    // column can name any field of the record.
    auto at = [](std::int16_t OptionData::*f) {
        OptionData o;
        return int(reinterpret_cast<const char *>(&(o.*f)) - reinterpret_cast<const char *>(&o));
    };
    // WorkChannel stores the channel number minus one.
    QTest::newRow("memory channel 12 stores 11") << 0 << "12" << at(&OptionData::WorkChannel) << 11;
    QTest::newRow("step 25K") << 1 << "25K" << at(&OptionData::StepIndex) << 6;
    QTest::newRow("tot 30 minutes") << 2 << "30min" << at(&OptionData::TotIndex) << 30;
    // Mic gain and volume store the shown number, not its list index (indexes 6 and 29 here).
    QTest::newRow("mic gain stores the number") << 3 << "7" << at(&OptionData::MicGain) << 7;
    // Auto power-off stores the index: "1 h" is the third entry, so the value is 2.
    QTest::newRow("auto power-off 1 h") << 4 << "1 h" << at(&OptionData::AutoPowerOff) << 2;
    QTest::newRow("squelch 0") << 5 << "0" << at(&OptionData::SquelchLevel) << 0;
    QTest::newRow("volume stores the number") << 6 << "30" << at(&OptionData::SpeakerVolume) << 30;
    QTest::newRow("scan mode") << 7 << "Search" << at(&OptionData::ScanMode) << 2;
    QTest::newRow("display mode") << 8 << "Channel No." << at(&OptionData::DisplayMode) << 1;
    QTest::newRow("tail mode") << 9 << "Phase 240°" << at(&OptionData::TailElimMode) << 4;
    QTest::newRow("tail freq") << 10 << "259.2Hz" << at(&OptionData::TailElimFreq) << 2;
    QTest::newRow("sql key") << 11 << "Squelch Off" << at(&OptionData::SqlKeyFunction) << 1;
    QTest::newRow("vfo/memory A") << 12 << "Memory" << at(&OptionData::VfoMemA) << 1;
    QTest::newRow("vfo/memory B") << 13 << "Memory" << at(&OptionData::VfoMemB) << 1;
    QTest::newRow("key beep") << 14 << "ON" << at(&OptionData::KeyBeep) << 1;
    QTest::newRow("power-on mode") << 15 << "Password" << at(&OptionData::PowerOnMode) << 1;
}

void TestFrmOption::selectionsReachTheRecordOnOk() {
    QFETCH(int, combo);
    QFETCH(QString, pick);
    QFETCH(int, fieldOffset);
    auto data = makeData();
    useChannels(*data, {1, 2, 12});
    data->option().DisplayMode = 0; // the second selector is in use
    const OptionData before = data->option();
    FrmOption dlg(*data);
    // Picks by text so that each row names the visible choice. A text that is not in the list
    // fails at the next line.
    const int index = dlg.combo(combo)->findText(pick);
    QVERIFY(index >= 0);
    dlg.combo(combo)->setCurrentIndex(index);
    // Nothing reaches the program's record before OK.
    QVERIFY(sameBytes(data->option(), before));
    dlg.okButton()->click();
    std::int16_t value;
    // Reads the two bytes at the field's offset as an int16, the type of every field named in the
    // rows.
    std::memcpy(&value, reinterpret_cast<const char *>(&data->option()) + fieldOffset,
                sizeof value);
    QCOMPARE(int(value), FETCHED(int, expected));
}

void TestFrmOption::checkBoxes_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("realTimeSave");
    QTest::addColumn<int>("channelMenuLock");
    QTest::addColumn<int>("initAllowed");
    QTest::addColumn<int>("functionLock");
    // Each row clicks one box and gives all four fields as expected after OK, so a box that sets
    // the wrong field shows.
    QTest::newRow("real-time save") << 0 << 1 << 0 << 1 << 0;
    QTest::newRow("channel menu") << 1 << 0 << 1 << 1 << 0;
    // The third box is inverted: ticking it stores InitAllowed 0.
    QTest::newRow("disable initialisation clears InitAllowed") << 2 << 0 << 0 << 0 << 0;
    QTest::newRow("function lock") << 3 << 0 << 0 << 1 << 1;
}

void TestFrmOption::checkBoxes() {
    QFETCH(int, box);
    auto data = makeData();
    OptionData &o = data->option();
    o.RealTimeSave = o.ChannelMenuLock = o.FunctionLock = 0;
    o.InitAllowed = 1;
    FrmOption dlg(*data);
    // InitAllowed 1 shows the disable-initialisation box unticked.
    QVERIFY(!dlg.check(2)->isChecked());
    dlg.check(box)->click();
    dlg.okButton()->click();
    QCOMPARE(int(o.RealTimeSave), FETCHED(int, realTimeSave));
    QCOMPARE(int(o.ChannelMenuLock), FETCHED(int, channelMenuLock));
    QCOMPARE(int(o.InitAllowed), FETCHED(int, initAllowed));
    QCOMPARE(int(o.FunctionLock), FETCHED(int, functionLock));
}

void TestFrmOption::powerOnTextShownAndCommitted() {
    auto data = makeData();
    data->option().PowerOnText.setRaw("AB\0\0\0\0");
    FrmOption dlg(*data);
    // Each NUL in the raw text shows as an empty box.
    const QStringList expected{"A", "B", "", "", "", ""};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(dlg.textBox(i)->text(), expected[i]);
    dlg.textBox(3)->setText("7");
    dlg.okButton()->click();
    // On commit an empty box becomes a blank: "AB", a blank, "7" and two blanks.
    QCOMPARE(data->option().PowerOnText.raw(), QString("AB 7  "));
}

void TestFrmOption::powerOnKeyFilter_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("focusMoves");
    // Accepted keys are letters (upper-cased), digits and minus. Each one replaces the box text
    // and moves focus to the next box.
    QTest::newRow("lower case taken as upper") << int(Qt::Key_A) << "a" << 0 << "A" << true;
    QTest::newRow("upper case") << int(Qt::Key_Q) << "Q" << 0 << "Q" << true;
    QTest::newRow("digit") << int(Qt::Key_7) << "7" << 0 << "7" << true;
    QTest::newRow("minus") << int(Qt::Key_Minus) << "-" << 0 << "-" << true;
    // Rejected keys leave the earlier "X" in place and keep focus in box 0.
    QTest::newRow("blank discarded") << int(Qt::Key_Space) << " " << 0 << "X" << false;
    QTest::newRow("star discarded") << int(Qt::Key_Asterisk) << "*" << 0 << "X" << false;
    QTest::newRow("non-ASCII discarded") << int(Qt::Key_Eacute) << "é" << 0 << "X" << false;
    QTest::newRow("enter moves on, keeps the text")
        << int(Qt::Key_Return) << "\r" << 0 << "X" << true;
    // Ctrl+V and Ctrl+X are discarded as well.
    QTest::newRow("ctrl+v discarded")
        << int(Qt::Key_V) << "\x16" << int(Qt::ControlModifier) << "X" << false;
    QTest::newRow("ctrl+x discarded")
        << int(Qt::Key_X) << "\x18" << int(Qt::ControlModifier) << "X" << false;
}

void TestFrmOption::powerOnKeyFilter() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    auto data = makeData();
    data->option().PowerOnText.setText("X");
    // A non-empty clipboard makes any paste through Ctrl+V visible in the box text.
    QApplication::clipboard()->setText("zz");
    FrmOption dlg(*data);
    showActive(&dlg);
    PowerOnCharBox *box = dlg.textBox(0);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    // The event is sent directly, so the box gets the key, text and modifiers exactly as the row
    // gives them.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QApplication::sendEvent(box, &press);
    QCOMPARE(box->text(), FETCHED(QString, stored));
    QCOMPARE(dlg.textBox(1)->hasFocus(), FETCHED(bool, focusMoves));
    QVERIFY(dlg.isVisible()); // Enter never closes the dialog here
}

void TestFrmOption::powerOnPasteIsFiltered() {
    auto data = makeData();
    FrmOption dlg(*data);
    PowerOnCharBox *box = dlg.textBox(2);
    QApplication::clipboard()->setText("*");
    // A rejected character leaves the box empty.
    box->paste();
    QCOMPARE(box->text(), QString());
    // A longer text is cut to the box's one character before the filter sees it.
    QApplication::clipboard()->setText("b*");
    box->paste();
    QCOMPARE(box->text(), QString("B"));
    // Cleared so that the next paste starts from an empty one-character box.
    box->clear();
    QApplication::clipboard()->setText("k");
    box->paste();
    // Pasted letters are upper-cased like typed ones.
    QCOMPARE(box->text(), QString("K"));
}

void TestFrmOption::backspaceStoresBlank() {
    auto data = makeData();
    data->option().PowerOnText.setText("ABCDEF");
    FrmOption dlg(*data);
    showActive(&dlg);
    PowerOnCharBox *box = dlg.textBox(2);
    box->setFocus();
    // Puts the cursor at the end so that Backspace removes the "C".
    box->end(false);
    QTest::keyClick(box, Qt::Key_Backspace);
    // Backspace leaves the box empty, and an empty box is stored as a blank.
    QCOMPARE(box->text(), QString());
    // Typing into box 4, which holds "E", leaves "Z" there.
    QTest::keyClicks(dlg.textBox(4), "z");
    dlg.okButton()->click();
    // "C" became a blank and "E" became "Z"; the other four characters are unchanged.
    QCOMPARE(data->option().PowerOnText.raw(), QString("AB DZF"));
}

void TestFrmOption::displayModeRule() {
    auto data = makeData();
    data->option().DisplayMode = 0;
    data->option().VfoMemB = 1;
    FrmOption dlg(*data);
    QComboBox *mode = dlg.combo(8), *first = dlg.combo(12), *second = dlg.combo(13);
    // In display mode 0 the second selector is visible and the first is disabled.
    QVERIFY(second->isVisibleTo(&dlg));
    QVERIFY(!first->isEnabled());
    QCOMPARE(second->currentText(), QString("Memory"));
    // The display mode and the second selector share the width of the first selector.
    QVERIFY(mode->width() + second->width() < first->width());

    // Leaving display mode 0 hides the second selector and enables the first. It also resets the
    // second selector to 0, in the combo and in the working copy, and widens the mode combo to the
    // first selector's width.
    mode->setCurrentIndex(2);
    QVERIFY(!second->isVisibleTo(&dlg));
    QVERIFY(first->isEnabled());
    QCOMPARE(second->currentIndex(), 0);
    QCOMPARE(mode->width(), first->width());
    QCOMPARE(dlg.workingCopy().VfoMemB, 0);

    // Going back to mode 0 shows the second selector again but keeps the reset value 0, which OK
    // then stores.
    mode->setCurrentIndex(0);
    QVERIFY(second->isVisibleTo(&dlg));
    dlg.okButton()->click();
    QCOMPARE(data->option().DisplayMode, 0);
    QCOMPARE(data->option().VfoMemB, 0);
}

void TestFrmOption::displayModeResetDuringLoadOnlyShows() {
    auto data = makeData();
    data->option().DisplayMode = 1;
    data->option().VfoMemB = 1;
    FrmOption dlg(*data);
    // Loading with mode 1 hides the second selector and shows index 0, but the working copy keeps
    // VfoMemB 1.
    QVERIFY(!dlg.combo(13)->isVisibleTo(&dlg));
    QCOMPARE(dlg.combo(13)->currentIndex(), 0);
    QCOMPARE(dlg.workingCopy().VfoMemB, 1);
    dlg.okButton()->click();
    // The reset during load changed only the view, so OK stores the original 1.
    QCOMPARE(data->option().VfoMemB, 1);

    // A stored value the hidden selector has no entry for still goes to 0 when the user
    // leaves display mode 0.
    data->option().DisplayMode = 0;
    data->option().VfoMemB = 5;
    FrmOption again(*data);
    // A user change away from mode 0 resets the hidden selector, so OK stores 0 even for a stored
    // 5 that has no entry.
    again.combo(8)->setCurrentIndex(1);
    again.okButton()->click();
    QCOMPARE(data->option().VfoMemB, 0);
}

void TestFrmOption::enterMovesFocusInCombosAndChecks() {
    auto data = makeData();
    FrmOption dlg(*data);
    showActive(&dlg);
    dlg.combo(3)->setFocus();
    QTRY_VERIFY(dlg.combo(3)->hasFocus());
    // Return in a combo moves focus to the next control in focus order, here combo 6, without
    // accepting the dialog.
    QTest::keyClick(dlg.combo(3), Qt::Key_Return);
    QVERIFY(dlg.isVisible());
    QTRY_VERIFY(dlg.combo(6)->hasFocus());
    dlg.check(0)->setFocus();
    QTRY_VERIFY(dlg.check(0)->hasFocus());
    // Keypad Enter in a check box moves focus to the next box in the same way.
    QTest::keyClick(dlg.check(0), Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(dlg.isVisible());
    QTRY_VERIFY(dlg.check(1)->hasFocus());
    // On the OK button Enter does what it always does.
    dlg.okButton()->setFocus();
    QTest::keyClick(dlg.okButton(), Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestFrmOption)
#include "tst_FrmOption.moc"
