// Cut, Copy, Paste and Delete of whole channels on the grid's current row.

#include "ChannelGrid.h"
#include "ChannelModel.h"
#include "ChannelTableEditor.h"
#include "GridTestSupport.h"
#include "SettingsCodec.h"
#include "TextHelpers.h"

#include <QSignalSpy>
#include <QTest>

// Each test builds fresh program data filled by fillKnownChannels and a grid on it. Cut, Copy,
// Paste and Delete act on the grid's current row, and each test checks the stored records, the
// texts the model shows and how often dataEdited fired.
class TestClipboard : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramData> data;
    std::unique_ptr<ChannelGrid> grid;

    // A reference into the live table, so edits made through the grid show up here at once; index
    // 0 is the VFO.
    FreData &ch(int i) { return data->channels[i]; }
    QString cell(int index, int gridCol) { return grid->channelModel()->CellText(index, gridCol); }
    // Grid rows run one past the channel index: channel 5 sits on row 6, and row 1 holds the VFO.
    void onChannel(int index) { grid->setCurrentCell(index + 1, 1); }
    // Only the given memory channels programmed (the VFO always).
    void programmedOnly(std::initializer_list<int> channels) {
        // Starts at 1 so the VFO keeps whatever it held.
        for (int i = 1; i < ChannelCount; ++i)
            ch(i).Used = 0;
        for (int i : channels)
            SetDefaultChannel(ch(i), 440.0 + i / 8.0);
        // The settings' channel references are checked against the changed table before the grid
        // redraws from the data.
        CheckChannelRefs(data->channels, data->option());
        grid->ShowAll_CH_Data();
    }

private slots:
    void init() {
        data = std::make_unique<ProgramData>(binDir());
        fillKnownChannels(*data);
        // Built after the table is filled, so it shows the known channels from the start.
        grid = std::make_unique<ChannelGrid>(*data);
    }
    void cleanup() {
        // The grid goes before the data it was built on.
        grid.reset();
        data.reset();
    }

    void copyFiveOntoNine() {
        QSignalSpy edited(grid.get(), &ChannelGrid::dataEdited);
        const FreData row6 = ch(6);
        onChannel(5);
        grid->Copy();
        QCOMPARE(edited.count(), 0); // a copy changes nothing
        onChannel(9);
        grid->Paste();
        FreData expected = ch(5);
        expected.ChNo = 9;
        QVERIFY(ch(9) == expected); // every field, name and reserved tail included
        // The neighbour of the pasted channel must stay byte for byte as it was.
        QVERIFY(ch(6) == row6);
        QCOMPARE(cell(9, 1), QStringLiteral("445.12500"));
        QCOMPARE(cell(9, 3), QStringLiteral("RPT-5"));
        QCOMPARE(cell(9, 12), QStringLiteral("D023I"));
        QCOMPARE(edited.count(), 1);
    }

    // An empty channel pasted over a programmed one empties it, unless that channel is the last
    // one programmed or is the VFO; in those two cases the target is left as it was.
    void pasteEmptyChannel_data() {
        QTest::addColumn<QList<int>>("programmed");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("onto a programmed channel") << QList<int>{1, 2} << 2 << true;
        QTest::newRow("onto the last programmed") << QList<int>{2} << 2 << false;
        QTest::newRow("onto the VFO") << QList<int>{1, 2} << 0 << false;
    }
    void pasteEmptyChannel() {
        QFETCH(QList<int>, programmed);
        QFETCH(int, target);
        QFETCH(bool, emptied);
        // Unlike programmedOnly, this changes only the data and does not redraw the grid. Channel
        // 50 stays empty because only the listed channels get programmed.
        for (int i = 1; i < ChannelCount; ++i)
            ch(i).Used = 0;
        for (int i : programmed)
            SetDefaultChannel(ch(i), 440.0);
        onChannel(50); // empty
        grid->Copy();
        onChannel(target);
        const FreData before = ch(target);
        grid->Paste();
        if (emptied) {
            QCOMPARE(ch(target).Used, 0);
            QCOMPARE(ch(target).ScanAdd, 0);
            QCOMPARE(ch(target).RxFreq, before.RxFreq); // the rest of the record stays
            QCOMPARE(cell(target, 1), QString());
        } else {
            QVERIFY(ch(target) == before);
        }
    }

    // With channel 3 the only programmed channel, Delete and Cut leave it in place. Cut still
    // fills the clipboard, and neither emits dataEdited.
    void lastChannelCannotBeDeletedButCanBeCopied() {
        programmedOnly({3});
        QSignalSpy edited(grid.get(), &ChannelGrid::dataEdited);
        const FreData before = ch(3);
        onChannel(3);
        grid->Delete();
        QVERIFY(ch(3) == before);
        grid->Cut();
        QVERIFY(ch(3) == before);
        QVERIFY(grid->tableEditor().clipboard() == before);
        QCOMPARE(edited.count(), 0);
        // The clipboard is usable: paste it elsewhere.
        onChannel(7);
        grid->Paste();
        QCOMPARE(ch(7).Used, 1);
        QCOMPARE(ch(7).RxFreq, before.RxFreq);
        // A paste takes the target's number, not the source's.
        QCOMPARE(ch(7).ChNo, 7);
    }

    void vfoCannotBeDeletedOrCutAway() {
        const FreData vfo = ch(0);
        onChannel(0);
        grid->Delete();
        QVERIFY(ch(0) == vfo);
        grid->Cut();
        QVERIFY(ch(0) == vfo);
        // A refused Cut of the VFO still copies it.
        QVERIFY(grid->tableEditor().clipboard() == vfo);
    }

    void pasteOntoVfoReplacesIt() {
        onChannel(5);
        grid->Copy();
        onChannel(0);
        grid->Paste();
        // The VFO keeps its number 0 under the pasted contents.
        QCOMPARE(ch(0).ChNo, 0);
        QCOMPARE(ch(0).RxFreq, 445.125);
        QCOMPARE(cell(0, 1), QStringLiteral("445.12500"));
    }

    void cutMovesChannel() {
        onChannel(5);
        grid->Cut();
        QCOMPARE(ch(5).Used, 0);
        QCOMPARE(cell(5, 1), QString());
        onChannel(20);
        grid->Paste();
        QCOMPARE(ch(20).Used, 1);
        // The name is compared through TrimText, so any padding the raw name holds plays no part.
        QCOMPARE(TrimText(ch(20).ChName.raw()), QStringLiteral("RPT-5"));
    }

    // WorkChannel and the priority bytes hold zero-based indexes: 5 is channel 6, 8 is channel 9
    // and 3 is channel 4. When a referenced channel is deleted or cut, its reference moves to the
    // lowest programmed channel, here index 3. That is why PriorityCh2 already reads 3 afterwards.
    void deletingReferencedChannelsMovesReferences() {
        programmedOnly({4, 6, 9});
        OptionData &o = data->option();
        o.WorkChannel = 5;                     // channel 6
        o.ScanInfo[ScanByte::PriorityCh1] = 8; // channel 9
        o.ScanInfo[ScanByte::PriorityCh2] = 3; // channel 4
        QSignalSpy edited(grid.get(), &ChannelGrid::dataEdited);
        onChannel(6);
        grid->Delete();
        QCOMPARE(o.WorkChannel, 3); // the lowest programmed channel, 4
        onChannel(9);
        grid->Cut();
        QCOMPARE(o.ScanInfo[ScanByte::PriorityCh1], 3);
        QCOMPARE(o.ScanInfo[ScanByte::PriorityCh2], 3);
        // One dataEdited for the Delete and one for the Cut.
        QCOMPARE(edited.count(), 2);
    }

    void pasteNeedsCopyOrCut() {
        const ChannelTable before = data->channels;
        // Fresh data starts with Paste disabled, so the first Paste must leave the table alone.
        QVERIFY(!data->editor().PasteEnabled());
        onChannel(9);
        grid->Paste();
        QVERIFY(data->channels == before);

        onChannel(5);
        grid->Copy();
        QVERIFY(data->editor().PasteEnabled());
        // New clears the permission but not the clipboard.
        data->SetNewDefaults();
        // The grid is redrawn from the reset data before the next paste is tried.
        grid->ShowListByData();
        const ChannelTable afterNew = data->channels;
        onChannel(9);
        grid->Paste();
        QVERIFY(data->channels == afterNew);
        QCOMPARE(grid->tableEditor().clipboard().RxFreq, 445.125);
    }

    void pasteSurvivesOpeningOtherData() {
        onChannel(5);
        grid->Copy();
        // Another configuration replaces the table (as Open or a read does).
        programmedOnly({1});
        grid->ShowListByData();
        onChannel(30);
        grid->Paste();
        QCOMPARE(ch(30).RxFreq, 445.125);
    }

    void noCurrentCellDoesNothing() {
        // With no current index, all four commands do nothing, and the Copy does not enable Paste
        // either.
        grid->setCurrentIndex(QModelIndex());
        const ChannelTable before = data->channels;
        grid->Delete();
        grid->Cut();
        grid->Copy();
        grid->Paste();
        QVERIFY(data->channels == before);
        QVERIFY(!data->editor().PasteEnabled());
    }
};

// QTEST_MAIN builds the application and runs each private slot in turn, with init before it and
// cleanup after it.
QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
