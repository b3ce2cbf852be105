// The rules every channel edit follows, independent of the widgets: band checks, raster,
// transmit shift, dependent fields, and the single edit path.

#include "BuildFolder.h"
#include "ChannelTableEditor.h"
#include "ChannelTexts.h"
#include "KnownChannels.h"
#include "SettingsCodec.h"
#include "TextHelpers.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <limits>

using Hold = std::function<void(FreData &)>;
using Entry = std::function<DataChange(ChannelTableEditor &, const FreData &)>;
// Lets data rows carry lambdas. A Hold prepares channel 1 directly, and an Entry makes one edit
// through the editor and returns its DataChange.
Q_DECLARE_METATYPE(Hold)
Q_DECLARE_METATYPE(Entry)

class TestGridEdit : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramData> data;
    // Declared after data, so it is destroyed first, because members are destroyed in reverse
    // order.
    std::unique_ptr<ChannelTableEditor> ed;

    // Reaches a channel directly, without the editor, so a test can set up states the editor
    // itself would not produce.
    FreData &ch(int i) { return data->channels[i]; }

private slots:
    // Qt Test runs init before each test function and before each data row, so every case starts
    // from a fresh data set and a fresh editor.
    void init() {
        data = std::make_unique<ProgramData>(binDir());
        fillKnownChannels(*data);
        ed = std::make_unique<ChannelTableEditor>(*data);
    }

    // Each row gives a frequency, the lower band edge that the rasters count from, and the
    // expected result. For example, 438.5030 from 400: the nearest 2.5k step, 438.5025, is 0.0005
    // away, while the nearest 6.25k step, 438.50625, is 0.00325 away, so the result is 438.5025.
    void snapToRaster_data() {
        QTest::addColumn<double>("f");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("expected");
        QTest::newRow("2.5k nearer") << 438.5030 << 400.0 << 438.5025;
        QTest::newRow("on 6.25k") << 438.50625 << 400.0 << 438.50625;
        QTest::newRow("on 2.5k") << 438.5125 << 400.0 << 438.5125;
        // 400.00125 is 0.00125 from both 400.0 and 400.0025. The tie goes to 400.0, which lies on
        // the 6.25k raster.
        QTest::newRow("tie goes 6.25k") << 400.00125 << 400.0 << 400.0;
        QTest::newRow("up to 6.25k") << 400.0060 << 400.0 << 400.00625;
        QTest::newRow("up to 2.5k") << 400.0024 << 400.0 << 400.0025;
        // The steps count from the lower edge: from 410, the value 410.0031 is 0.0006 from
        // 410.0025 but 0.00315 from 410.00625.
        QTest::newRow("raster from 410") << 410.0031 << 410.0 << 410.0025;
        QTest::newRow("half-even rounding to 10 Hz") << 400.000045 << 400.0 << 400.0;
        QTest::newRow("upper limit stays") << 489.995 << 400.0 << 489.995;
    }
    void snapToRaster() {
        QFETCH(double, f);
        QFETCH(double, lower);
        QFETCH(double, expected);
        QCOMPARE(ChannelTableEditor::SnapToRaster(f, lower), expected);
    }

    // Each row gives the typed text, the value kept, and whether one frequencyWarning is emitted.
    // Values outside the band are clamped to the nearer limit with a warning. Text that is not a
    // plain finite number, including ".5", "438.5.1", "nan" and "inf", yields 400.0 with a
    // warning. A trailing point is accepted silently.
    void checkRxEntry_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("warned");
        QTest::newRow("inside") << "438.5125" << 438.5125 << false;
        QTest::newRow("snapped") << "438.5030" << 438.5025 << false;
        QTest::newRow("trailing point") << "438." << 438.0 << false;
        QTest::newRow("leading point") << ".5" << 400.0 << true;
        QTest::newRow("above") << "500" << 489.995 << true;
        QTest::newRow("below") << "399.99999" << 400.0 << true;
        QTest::newRow("lower limit") << "400" << 400.0 << false;
        QTest::newRow("upper limit") << "489.995" << 489.995 << false;
        QTest::newRow("point only") << "." << 400.0 << true;
        QTest::newRow("two points") << "438.5.1" << 400.0 << true;
        QTest::newRow("not a number") << "nan" << 400.0 << true;
        QTest::newRow("infinite") << "inf" << 400.0 << true;
    }
    void checkRxEntry() {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QFETCH(bool, warned);
        QSignalSpy warn(ed.get(), &ChannelTableEditor::frequencyWarning);
        QCOMPARE(ed->CheckRxEntry(text), expected);
        QCOMPARE(warn.count(), warned ? 1 : 0);
    }

    // Channel 1 receives on 438.5, as the "equal" row shows. Shift 1 means above and 2 means
    // below. In the last row, 495 is clamped to 489.995, so the offset becomes 489.995 - 438.5 =
    // 51.495.
    void transmitEntrySetsShift_data() {
        QTest::addColumn<QString>("tx");
        QTest::addColumn<int>("shift");
        QTest::addColumn<double>("offset");
        QTest::addColumn<QString>("shown");
        QTest::newRow("equal") << "438.5" << 0 << 0.0 << "438.50000";
        QTest::newRow("above") << "443.5" << 1 << 5.0 << "443.50000";
        QTest::newRow("below") << "433.5" << 2 << 5.0 << "433.50000";
        QTest::newRow("above, snapped") << "438.5030" << 1 << 0.0025 << "438.50250";
        QTest::newRow("above the band") << "495" << 1 << 51.495 << "489.99500";
    }
    void transmitEntrySetsShift() {
        QFETCH(QString, tx);
        QFETCH(int, shift);
        QFETCH(double, offset);
        QFETCH(QString, shown);
        ed->EnterTxFreq(1, tx);
        QCOMPARE(ch(1).ShiftDir, shift);
        QCOMPARE(ch(1).Offset, offset);
        // The transmit frequency shown is rebuilt from direction, offset and receive frequency,
        // with five decimals.
        QCOMPARE(TxFromRx(ch(1).ShiftDir, ch(1).Offset, ch(1).RxFreq), shown);
    }

    // Moving the receive frequency keeps direction and offset, so 440.0 with +5 shows a transmit
    // frequency of 445.00000.
    void receiveChangeKeepsShiftAndOffset() {
        ch(1).ShiftDir = 1;
        ch(1).Offset = 5;
        QSignalSpy warn(ed.get(), &ChannelTableEditor::frequencyWarning);
        ed->SetRxFreq(1, 440.0);
        QCOMPARE(ch(1).RxFreq, 440.0);
        QCOMPARE(ch(1).ShiftDir, 1);
        QCOMPARE(ch(1).Offset, 5.0);
        QCOMPARE(TxFromRx(1, ch(1).Offset, ch(1).RxFreq), QStringLiteral("445.00000"));
        QCOMPARE(warn.count(), 0);

        // The transmit frequency would leave the band: one warning, clamped, offset follows.
        ed->SetRxFreq(1, 486.0);
        // At 486.0 with +5, the transmit frequency would be 491.0. It is clamped to 489.995, and
        // the offset becomes 489.995 - 486.0 = 3.995.
        QCOMPARE(warn.count(), 1);
        QCOMPARE(ch(1).ShiftDir, 1);
        QCOMPARE(ch(1).Offset, 3.995);
        QCOMPARE(TxFromRx(1, ch(1).Offset, ch(1).RxFreq), QStringLiteral("489.99500"));
    }

    // Turning the receive tone off clears SqlCon, and clears BusyLock only when it holds the
    // "Repeater" value 1.
    void dependentFields() {
        FreData &c = ch(5); // receive CTCSS, busy lock "Repeater", SqlCon 1
        ed->SetToneType(5, ChannelField::RxTone, ToneType::Off);
        QCOMPARE(c.RxToneType, 0);
        QCOMPARE(c.SqlCon, 0);
        QCOMPARE(c.BusyLock, 0);

        // Without a receive tone neither the repeater lock nor SqlCon can be set.
        ed->SetChoice(5, ChannelField::BusyLock, 1);
        QCOMPARE(c.BusyLock, 0);
        ed->SetChoice(5, ChannelField::BusyLock, 2);
        QCOMPARE(c.BusyLock, 2);
        ed->SetChoice(5, ChannelField::SqlCon, 1);
        QCOMPARE(c.SqlCon, 0);
        ed->SetToneType(5, ChannelField::RxTone, ToneType::Dcs);
        ed->SetChoice(5, ChannelField::SqlCon, 1);
        QCOMPARE(c.SqlCon, 1);
        // A busy lock other than "Repeater" survives the tone going off.
        ed->SetToneType(5, ChannelField::RxTone, ToneType::Off);
        QCOMPARE(c.BusyLock, 2);

        // Net and Reverse exclude each other: setting one to 1 sets the other back to 0.
        ed->SetChoice(5, ChannelField::Net, 1);
        QCOMPARE(c.Net, 1);
        ed->SetChoice(5, ChannelField::Reverse, 1);
        QCOMPARE(c.Reverse, 1);
        QCOMPARE(c.Net, 0);
        ed->SetChoice(5, ChannelField::Net, 1);
        QCOMPARE(c.Net, 1);
        QCOMPARE(c.Reverse, 0);
    }

    // For receive, positions from 512 up are the inverted codes: 531 - 512 = 19, and 1023 - 512 =
    // 511. Transmit positions are the plain code. The text shows the code in octal, so 19 is D023,
    // 511 is D777 and 492 is D754.
    void dcsListPosition_data() {
        QTest::addColumn<bool>("rx");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("inverted");
        QTest::addColumn<QString>("text");
        QTest::newRow("rx 531") << true << 531 << 19 << 1 << "D023I";
        QTest::newRow("tx 19") << false << 19 << 19 << 0 << "D023N";
        QTest::newRow("rx 1023") << true << 1023 << 511 << 1 << "D777I";
        QTest::newRow("tx 492") << false << 492 << 492 << 0 << "D754N";
    }
    void dcsListPosition() {
        QFETCH(bool, rx);
        QFETCH(int, position);
        QFETCH(int, code);
        QFETCH(int, inverted);
        QFETCH(QString, text);
        // The list entry at the position is the expected text without its leading 'D'.
        QCOMPARE(ChannelTexts::DcsList().at(position), text.mid(1));
        ed->SetTone(1, rx ? ChannelField::RxTone : ChannelField::TxTone, ToneType::Dcs, position);
        const FreData &c = ch(1);
        QCOMPARE(rx ? c.RxDcs : c.TxDcs, code);
        QCOMPARE(rx ? c.RxDcsInv : c.TxDcsInv, inverted);
        QCOMPARE(DcsText(code, inverted), text);
    }

    // Names are fitted to six characters: shorter ones are padded with spaces, longer ones are
    // cut, and an empty name becomes six spaces.
    void nameIsTrimmedAndFitted() {
        ed->SetName(1, QStringLiteral("AB"));
        QCOMPARE(ch(1).ChName.raw(), QStringLiteral("AB    "));
        ed->SetName(1, QStringLiteral("ABCDEFGH"));
        QCOMPARE(ch(1).ChName.raw(), QStringLiteral("ABCDEF"));
        ed->SetName(1, QString());
        QCOMPARE(ch(1).ChName.raw(), QStringLiteral("      "));
    }

    // Channel 1 already has power 2, so choosing 2 emits nothing. Choosing 0 emits one dataEdited
    // and one recordChanged carrying row 1, and marks the data modified.
    void onePathSignalsRealChangesOnly() {
        QSignalSpy edited(ed.get(), &ChannelTableEditor::dataEdited);
        QSignalSpy rows(ed.get(), &ChannelTableEditor::recordChanged);
        ed->SetChoice(1, ChannelField::Power, 2); // already high
        QCOMPARE(edited.count(), 0);
        ed->SetChoice(1, ChannelField::Power, 0);
        QCOMPARE(edited.count(), 1);
        QCOMPARE(rows.count(), 1);
        QCOMPARE(rows.first().first().toInt(), 1);
        QVERIFY(data->IsModified());

        // The record number always stays the index, whatever the caller hands in.
        FreData r = ch(9);
        r.ChNo = 77;
        // Apply writes the record into row 9 but forces ChNo back to the row index.
        ed->Apply(9, r, false);
        QCOMPARE(ch(9).ChNo, 9);
        // Apply refuses rows 200 and -1 and returns false.
        QVERIFY(!ed->Apply(200, r, false));
        QVERIFY(!ed->Apply(-1, r, false));
    }

    // An entry equal to what its editor opens on changes nothing, also where the channel holds
    // what that entry would not store; an empty channel takes a receive frequency only; a
    // value the field cannot take is refused.
    void entriesThatChangeNothing_data() {
        QTest::addColumn<Hold>("hold");
        QTest::addColumn<Entry>("entry");
        const Hold asItIs = [](FreData &) {};
        // Receive 488.0 with +5 puts transmit at 493.0, above the band. Re-entering the receive
        // frequency as shown must not clamp the transmit frequency or warn.
        QTest::newRow("receive as shown, transmit above the band") << Hold([](FreData &r) {
            r.RxFreq = 488.0;
            r.ShiftDir = 1;
            r.Offset = 5.0;
        }) << Entry([](ChannelTableEditor &e, const FreData &) {
            return e.EnterRxFreq(1, QStringLiteral("488.00000"));
        });
        // An offset of 0.0031 lies off the raster. Entering the transmit text the editor itself
        // shows must not snap it.
        QTest::newRow("transmit as shown, off the raster") << Hold([](FreData &r) {
            r.ShiftDir = 1;
            r.Offset = 0.0031;
        }) << Entry([](ChannelTableEditor &e, const FreData &r) {
            return e.EnterTxFreq(1, ChannelTableEditor::EntryText(r, ChannelField::TxFreq));
        });
        // Power 7 is outside the list, so its editor opens on the first entry. Choosing entry 0 is
        // therefore no change.
        QTest::newRow("power out of range, first entry")
            << Hold([](FreData &r) { r.Power = 7; })
            << Entry([](ChannelTableEditor &e, const FreData &) {
                   return e.SetChoice(1, ChannelField::Power, 0);
               });
        QTest::newRow("repeater lock without a receive tone") << Hold([](FreData &r) {
            r.RxToneType = 0;
            r.BusyLock = 1;
        }) << Entry([](ChannelTableEditor &e, const FreData &) {
            return e.SetChoice(1, ChannelField::BusyLock, 1);
        });
        QTest::newRow("tone type out of range, off")
            << Hold([](FreData &r) { r.RxToneType = 5; })
            << Entry([](ChannelTableEditor &e, const FreData &) {
                   return e.SetToneType(1, ChannelField::RxTone, ToneType::Off);
               });
        // A channel with Used 0 refuses list choices and names. Only a receive frequency can bring
        // it into use, and an empty one does not.
        QTest::newRow("a list field of an empty channel")
            << Hold([](FreData &r) { r.Used = 0; })
            << Entry([](ChannelTableEditor &e, const FreData &) {
                   return e.SetChoice(1, ChannelField::Power, 0);
               });
        QTest::newRow("the name of an empty channel")
            << Hold([](FreData &r) { r.Used = 0; })
            << Entry([](ChannelTableEditor &e, const FreData &) {
                   return e.SetName(1, QStringLiteral("X"));
               });
        QTest::newRow("no receive frequency for an empty channel")
            << Hold([](FreData &r) { r.Used = 0; })
            << Entry([](ChannelTableEditor &e, const FreData &) {
                   return e.EnterRxFreq(1, QString());
               });
        // A position equal to the table size is one past its last entry.
        QTest::newRow("CTCSS past the table")
            << asItIs << Entry([](ChannelTableEditor &e, const FreData &) {
                   return e.SetTone(1, ChannelField::RxTone, ToneType::Ctcss,
                                    static_cast<int>(CtcssTable().size()));
               });
        QTest::newRow("DCS past the list")
            << asItIs << Entry([](ChannelTableEditor &e, const FreData &) {
                   return e.SetTone(1, ChannelField::TxTone, ToneType::Dcs, DcsPositions);
               });
        QTest::newRow("negative list position")
            << asItIs << Entry([](ChannelTableEditor &e, const FreData &) {
                   return e.SetChoice(1, ChannelField::Net, -1);
               });
        QTest::newRow("list position past the list")
            << asItIs << Entry([](ChannelTableEditor &e, const FreData &) {
                   return e.SetChoice(1, ChannelField::Power, 3);
               });
        QTest::newRow("tone of a list field")
            << asItIs << Entry([](ChannelTableEditor &e, const FreData &) {
                   return e.SetTone(1, ChannelField::Power, ToneType::Ctcss, 3);
               });
        QTest::newRow("unknown tone type")
            << asItIs << Entry([](ChannelTableEditor &e, const FreData &) {
                   // 3 is not one of the tone types, so the edit is refused.
                   return e.SetToneType(1, ChannelField::TxTone, static_cast<ToneType>(3));
               });
    }
    // Each row applies its Hold directly to channel 1 and snapshots the result. The entry must
    // then return an empty DataChange, leave the channel equal to the snapshot, and emit neither
    // signal.
    void entriesThatChangeNothing() {
        QFETCH(Hold, hold);
        QFETCH(Entry, entry);
        hold(ch(1));
        const FreData before = ch(1);
        QSignalSpy edited(ed.get(), &ChannelTableEditor::dataEdited);
        QSignalSpy warned(ed.get(), &ChannelTableEditor::frequencyWarning);
        // The entry receives the held state, so rows such as the off-raster one can build their
        // text from it with EntryText.
        QVERIFY(entry(*ed, before).isEmpty());
        QVERIFY(ch(1) == before);
        QCOMPARE(edited.count(), 0);
        QCOMPARE(warned.count(), 0);
    }

    // Bad rows, bad field numbers, a NaN frequency, and out-of-range copy, paste, delete or new
    // calls must all leave the whole table as it was. DeleteChannel also reports the refusal by
    // returning false.
    void outOfRangeCallsChangeNothing() {
        const ChannelTable before = data->channels;
        ed->SetChoice(-1, ChannelField::Power, 1);
        ed->SetChoice(200, ChannelField::Power, 1);
        ed->SetChoice(1, static_cast<ChannelField>(ChannelFieldCount), 1);
        ed->SetChoice(1, static_cast<ChannelField>(-1), 1);
        ed->SetRxFreq(1, std::numeric_limits<double>::quiet_NaN());
        ed->CopyChannel(200);
        ed->PasteChannel(-3);
        QVERIFY(!ed->DeleteChannel(250));
        ed->NewChannelFromRx(200, 440);
        QVERIFY(data->channels == before);
    }
};

QTEST_GUILESS_MAIN(TestGridEdit)
#include "tst_gridedit.moc"
