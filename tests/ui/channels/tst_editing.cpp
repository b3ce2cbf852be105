// Undo and redo of every kind of change, ranges on the clipboard, bulk edit, insert, delete,
// move, sort and find.

#include "ChannelCommands.h"
#include "ChannelGrid.h"
#include "ChannelMime.h"
#include "ChannelModel.h"
#include "ChannelTableEditor.h"
#include "DataFile.h"
#include "DocumentFile.h"
#include "EditHistory.h"
#include "EditTexts.h"
#include "FrmBulkEdit.h"
#include "FrmSort.h"
#include "GridTestSupport.h"
#include "SettingsCodec.h"
#include "ShellTestKit.h"
#include "TextHelpers.h"
#include "frmMain.h"

#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <functional>

using namespace ShellTestKit;

using Edit = std::function<void(ProgramData &)>;
// Lets a std::function serve as a QTest data column, so QTest::addColumn<Edit> and QFETCH(Edit,
// ...) work.
Q_DECLARE_METATYPE(Edit)

namespace {
// A table that exercises what a byte-exact undo must keep: reserved tails, stale fields of
// empty channels, DCS work fields, a name with NUL padding, settings references.
void fillFixture(ProgramData &data) {
    // Channels 3, 7 and 198 get 420 + i/16, that is 420.1875, 420.4375 and 432.375 MHz. Channel
    // 198 sits near the end, which the range and insert tests need.
    fillKnownChannels(data);
    for (int i : {3, 7, 198})
        SetDefaultChannel(data.channels[i], 420.0 + i / 16.0);
    data.channels[7].ChName.setText(QStringLiteral("ZED"));
    data.channels[3].ChName.setText(QStringLiteral("ALPHA"));
    data.channels[9].RxFreq = 433.3; // empty, but its old contents stay in the file
    data.channels[9].Reserved.fill(0x11);
    data.channels[2].TxDcsHigh = 1;                    // a work field the encoder left
    data.option().WorkChannel = 4;                     // channel 5
    data.option().ScanInfo[ScanByte::PriorityCh1] = 6; // channel 7
    data.option().Reserved.fill(0x33);
    // The snapshot marks this state as saved, so IsModified starts out false.
    data.TakeSnapshot();
}

// The saved file's bytes, or an empty array when saving or reading it back fails. Callers check
// before is non-empty, so an empty array cannot pass as a match.
QByteArray saved(ProgramData &data, const QString &path) {
    if (!DocumentFile::Save(data, path))
        return {};
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A record programmed at rx with the given name, held outside any table.
FreData programmed(double rx, const QString &name) {
    FreData r;
    SetDefaultChannel(r, rx);
    r.ChName.setText(name);
    return r;
}
} // namespace

class TestEditing : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramData> data;
    // One folder serves every test function; each saves under fixed names, so later files
    // overwrite earlier ones.
    QTemporaryDir dir;

    ChannelTableEditor &ed() { return data->editor(); }
    FreData &ch(int i) { return data->channels[i]; }

private slots:
    void init() {
        // Rebuilt for each test function and each data row, so no edit leaks into the next.
        data = std::make_unique<ProgramData>(binDir());
        fillFixture(*data);
    }
    void cleanup() { data.reset(); }

    // Each row pairs one user action with the DataChange kind it must report. Together the rows
    // cover cell edits, clipboard, structure, sort, bulk, options, band, New and a read.
    void undoGivesTheFileBack_data() {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<int>("kind");
        using K = DataChange::Kind;
        // The kind is stored as an int, since the test later compares it with int(change.kind).
        auto row = [](const char *name, K kind, Edit e) { QTest::newRow(name) << e << int(kind); };
        row("rx entry moves tx", K::CellEdit,
            [](ProgramData &d) { d.editor().EnterRxFreq(5, QStringLiteral("446")); });
        row("new channel from rx", K::CellEdit,
            [](ProgramData &d) { d.editor().NewChannelFromRx(9, 441.0); });
        row("name", K::CellEdit,
            [](ProgramData &d) { d.editor().SetName(7, QStringLiteral("NEW")); });
        row("tone off clears lock", K::CellEdit,
            [](ProgramData &d) { d.editor().SetToneType(5, ChannelField::RxTone, ToneType::Off); });
        row("cut working channel", K::Cut, [](ProgramData &d) { d.editor().CutChannel(5); });
        row("paste", K::Paste, [](ProgramData &d) {
            d.editor().CopyChannel(5);
            d.editor().PasteChannel(9);
        });
        // Three rows pasted at 197 fill 197 to 199 and overwrite the programmed 198.
        row("paste range", K::Paste, [](ProgramData &d) {
            d.editor().CopyChannels({1, 2, 3});
            d.editor().PasteChannels(197);
        });
        row("delete range", K::Delete, [](ProgramData &d) {
            d.editor().DeleteChannels({2, 3, 5});
        });
        row("insert", K::Insert, [](ProgramData &d) { d.editor().InsertChannel(2); });
        row("delete and close gap", K::DeleteCloseGap, [](ProgramData &d) {
            d.editor().DeleteChannelsCloseGap({3, 5});
        });
        row("move up", K::MoveUp, [](ProgramData &d) { d.editor().MoveChannels({5, 7}, -1); });
        row("move down", K::MoveDown, [](ProgramData &d) { d.editor().MoveChannels({5}, 1); });
        row("sort by name", K::Sort, [](ProgramData &d) {
            d.editor().SortChannels(ChannelTableEditor::SortKey::Name, true);
        });
        row("sort by rx descending", K::Sort, [](ProgramData &d) {
            d.editor().SortChannels(ChannelTableEditor::SortKey::RxFreq, false);
        });
        row("bulk edit", K::BulkEdit, [](ProgramData &d) {
            ChannelTableEditor::BulkValues v;
            v.power = 0;
            v.rxToneType = 2;
            v.rxToneValue = 531;
            d.editor().BulkEdit({1, 2, 3, 4, 5}, v);
        });
        row("function options", K::Options, [](ProgramData &d) {
            OptionData o = d.option();
            o.KeyBeep = 1 - o.KeyBeep;
            o.PowerOnText.setText(QStringLiteral("HELLO"));
            d.editor().SetOption(o, DataChange::Kind::Options);
        });
        row("scan settings", K::ScanSettings, [](ProgramData &d) {
            OptionData o = d.option();
            o.ScanInfo[0] = 1;
            d.editor().SetOption(o, DataChange::Kind::ScanSettings);
        });
        row("band", K::Band, [](ProgramData &d) { DocumentFile::ChangeBand(d, 4); });
        row("new", K::New, [](ProgramData &d) { DocumentFile::ResetToNew(d); });
        // The radio table is encoded into the image, and AdoptRadioImage takes it in as one step.
        row("read from radio", K::Read, [](ProgramData &d) {
            ChannelTable radio{};
            ResetChannelNumbers(radio);
            SetDefaultChannel(radio[0], 410.0);
            SetDefaultChannel(radio[4], 412.5);
            TransferPlan plan;
            d.image.clear();
            QVERIFY(EncodeChannels(radio, d.image, plan));
            d.AdoptRadioImage(3);
        });
    }
    // Saves the file before the edit and after it. One Undo must give the first file back byte for
    // byte, and one Redo the second.
    void undoGivesTheFileBack() {
        QFETCH(Edit, edit);
        QFETCH(int, kind);
        // Made before the edit so that the edit lands on its stack as exactly one step.
        EditHistory history(ed(), data->language);
        const QByteArray before = saved(*data, dir.filePath(QStringLiteral("before.dat")));
        QVERIFY(!before.isEmpty());
        QSignalSpy changes(&ed(), &ChannelTableEditor::changed);
        edit(*data);
        QCOMPARE(changes.count(), 1); // one user action, one step
        // The first emission's first argument, carried as a DataChange in a QVariant.
        const auto change = changes.front().front().value<DataChange>();
        QCOMPARE(int(change.kind), kind);
        const QByteArray after = saved(*data, dir.filePath(QStringLiteral("after.dat")));
        // Without a visible change in the file, the undo comparison below would prove nothing.
        QVERIFY(after != before);
        QCOMPARE(history.stack()->count(), 1);

        history.Undo();
        QCOMPARE(saved(*data, dir.filePath(QStringLiteral("undone.dat"))), before);
        history.Redo();
        QCOMPARE(saved(*data, dir.filePath(QStringLiteral("redone.dat"))), after);
        QCOMPARE(changes.count(), 1); // undo and redo are no new steps
    }

    // Two edits make two steps. After one Undo the data still differs from the snapshot; after the
    // second Undo it matches, so IsModified turns false.
    void undoToTheSavedStateIsUnmodified() {
        EditHistory history(ed(), data->language);
        QVERIFY(!data->IsModified());
        ed().SetChoice(1, ChannelField::Power, 0);
        ed().SetName(2, QStringLiteral("B"));
        QVERIFY(data->IsModified());
        history.Undo();
        QVERIFY(data->IsModified());
        history.Undo();
        QVERIFY(!data->IsModified());
        QVERIFY(!history.stack()->canUndo());
    }

    // A cell edit records one channel and no options. A sort records only the records it actually
    // changed.
    void stepKeepsOnlyWhatChanged() {
        QSignalSpy changes(&ed(), &ChannelTableEditor::changed);
        ed().SetChoice(5, ChannelField::Power, 2);
        ed().SortChannels(ChannelTableEditor::SortKey::RxFreq, true);
        QCOMPARE(changes.count(), 2);
        const auto cell = changes[0][0].value<DataChange>();
        QCOMPARE(cell.records.size(), std::size_t(1));
        QVERIFY(!cell.option);
        const auto sort = changes[1][0].value<DataChange>();
        // Only the channels that moved, never the whole table.
        for (const DataChange::Record &r : sort.records)
            QVERIFY(!SameRecord(r.before, r.after));
        // A refused command reports nothing.
        ed().MoveChannels({1}, -1);
        // The VFO cannot be deleted, and moving channel 1 up is refused; neither adds a step.
        ed().DeleteChannel(0);
        QCOMPARE(changes.count(), 2);
    }

    // StepLimit edits in a row fill the stack exactly. Undoing all of them must restore the first
    // saved file.
    void historyHoldsAThousandSteps() {
        EditHistory history(ed(), data->language);
        const QByteArray before = saved(*data, dir.filePath(QStringLiteral("a.dat")));
        for (int k = 0; k < EditHistory::StepLimit; ++k)
            ed().SetChoice(1, ChannelField::Power, k % 2); // each one a change
        QCOMPARE(history.stack()->count(), EditHistory::StepLimit);
        while (history.stack()->canUndo())
            history.Undo();
        QCOMPARE(saved(*data, dir.filePath(QStringLiteral("b.dat"))), before);
    }

    // Open replaces the table, so the history is emptied with it.
    void openingAFileStartsAFreshHistory() {
        EditHistory history(ed(), data->language);
        const QString path = dir.filePath(QStringLiteral("open.dat"));
        QVERIFY(DocumentFile::Save(*data, path));
        ed().SetChoice(1, ChannelField::Power, 0);
        QVERIFY(history.stack()->canUndo());
        // DataFile::Error::None marks a successful Open.
        QCOMPARE(DocumentFile::Open(*data, path), DataFile::Error::None);
        QVERIFY(!history.stack()->canUndo());
    }

    // Step names give channel numbers as indexes and "VFO" for index 0. Five rows pasted at 5 read
    // "Paste channels 5-9". A tone step is named after its column header, and a new channel from
    // rx names no single field.
    void stepNames_data() {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("name");
        QTest::newRow("cell") << Edit([](ProgramData &d) {
            d.editor().SetChoice(5, ChannelField::Power, 2);
        }) << "Edit channel 5: Power";
        QTest::newRow("receive frequency")
            << Edit([](ProgramData &d) { d.editor().EnterRxFreq(2, QStringLiteral("446.00625")); })
            << "Edit channel 2: RX Freq";
        QTest::newRow("two-line header") << Edit([](ProgramData &d) {
            d.editor().SetToneType(5, ChannelField::RxTone, ToneType::Off);
        }) << "Edit channel 5: CTCSS/DCS Decode";
        QTest::newRow("a tone with its type") << Edit([](ProgramData &d) {
            d.editor().SetTone(5, ChannelField::TxTone, ToneType::Ctcss, 3);
        }) << "Edit channel 5: CTCSS/DCS Encode";
        QTest::newRow("paste range") << Edit([](ProgramData &d) {
            d.editor().CopyChannels({1, 2, 3, 4, 5});
            d.editor().PasteChannels(5);
        }) << "Paste channels 5-9";
        QTest::newRow("vfo") << Edit([](ProgramData &d) {
            d.editor().SetChoice(0, ChannelField::Power, 0);
        }) << "Edit channel VFO: Power";
        QTest::newRow("new channel, no single field")
            << Edit([](ProgramData &d) { d.editor().NewChannelFromRx(9, 441.0); })
            << "Edit channel 9";
        QTest::newRow("sort") << Edit([](ProgramData &d) {
            d.editor().SortChannels(ChannelTableEditor::SortKey::Name, true);
        }) << "Sort channels";
    }
    void stepNames() {
        QFETCH(Edit, edit);
        QFETCH(QString, name);
        EditHistory history(ed(), data->language);
        edit(*data);
        QCOMPARE(history.stack()->undoText(), name);
    }

    // ---- ranges -----------------------------------------------------------------------------

    void pasteRangeEdges_data() {
        // Each row gives the expected paste plan: whether it is allowed, whether it runs past 199,
        // whether it covers programmed channels, and how many rows land. Three rows at 199 keep
        // one; at 197 they keep three over 198; at 198 they keep two. Several rows into the VFO
        // are refused, while one row is allowed.
        QTest::addColumn<QList<int>>("copied");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("pastEnd");
        QTest::addColumn<bool>("overProgrammed");
        QTest::addColumn<int>("rows");
        QTest::newRow("into free channels")
            << QList<int>{1, 2} << 10 << true << false << false << 2;
        QTest::newRow("into 199") << QList<int>{1, 2, 3} << 199 << true << true << false << 1;
        QTest::newRow("up to 199 over 198")
            << QList<int>{1, 2, 3} << 197 << true << false << true << 3;
        QTest::newRow("past 199 over 198")
            << QList<int>{1, 2, 3} << 198 << true << true << true << 2;
        QTest::newRow("across programmed") << QList<int>{1, 2} << 4 << true << false << true << 2;
        QTest::newRow("several into the VFO")
            << QList<int>{1, 2} << 0 << false << false << false << 0;
        QTest::newRow("one into the VFO") << QList<int>{5} << 0 << true << false << false << 1;
    }
    void pasteRangeEdges() {
        QFETCH(QList<int>, copied);
        QFETCH(int, target);
        QFETCH(bool, allowed);
        QFETCH(bool, pastEnd);
        QFETCH(bool, overProgrammed);
        QFETCH(int, rows);
        ed().CopyChannels(copied);
        const auto plan = ed().PlanPaste(target);
        QCOMPARE(plan.allowed, allowed);
        QCOMPARE(plan.runsPastEnd, pastEnd);
        QCOMPARE(plan.overProgrammed, overProgrammed);
        QCOMPARE(plan.rows, rows);
        const ChannelTable before = data->channels;
        ed().PasteChannels(target);
        // Channels from target to target + rows - 1 get the copied records renumbered to their new
        // index; every other channel must be unchanged. With 198 and three copied rows, channel
        // 198 gets before[1], 199 gets before[2], and before[3] is dropped.
        for (int k = 0; k < ChannelCount; ++k) {
            const int from = k - target;
            if (allowed && from >= 0 && from < rows) {
                FreData expected = before[copied[from]];
                expected.ChNo = static_cast<std::int16_t>(k);
                QVERIFY2(ch(k) == expected, qPrintable(QString::number(k)));
            } else {
                QVERIFY2(ch(k) == before[k], qPrintable(QString::number(k)));
            }
        }
    }

    void pasteAsksOnceAndNoChangesNothing_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(QMessageBox::No);
        QTest::newRow("yes") << int(QMessageBox::Yes);
    }
    // However many conditions the paste meets, exactly one box appears. No leaves the table alone;
    // Yes pastes and selects the rows that landed.
    void pasteAsksOnceAndNoChangesNothing() {
        QFETCH(int, answer);
        ChannelGrid grid(*data);
        grid.selectChannels(1, 3);
        grid.Copy();
        grid.setCurrentCell(198 + 1, 1); // over programmed 198, and past 199
        const ChannelTable before = data->channels;
        ModalScript script;
        script.button(QMessageBox::StandardButton(answer));
        grid.Paste();
        QVERIFY(script.finished());
        QCOMPARE(script.seen().size(), 1);
        if (answer == QMessageBox::No) {
            QVERIFY(data->channels == before);
        } else {
            QCOMPARE(ch(198).RxFreq, before[1].RxFreq);
            QCOMPARE(ch(199).RxFreq, before[2].RxFreq);
            QCOMPARE(grid.selectedChannels(), (QList<int>{198, 199}));
        }
    }

    // Row 1 is the VFO. Two copied rows aimed there are refused with one status message and no
    // change to the table.
    void severalRowsIntoTheVfoChangeNothing() {
        ChannelGrid grid(*data);
        QSignalSpy status(&grid, &ChannelGrid::statusMessage);
        grid.selectChannels(1, 2);
        grid.Copy();
        grid.setCurrentCell(1, 1);
        const ChannelTable before = data->channels;
        grid.Paste();
        QVERIFY(data->channels == before);
        QCOMPARE(status.count(), 1);
    }

    // Copy also writes plain text to the system clipboard, one line per row with 13 tab-separated
    // cells, the receive frequency first. The same data yields the full records to a reader whose
    // name differs from the writer's.
    void copiedRowsGoToTheSystemClipboard() {
        ChannelGrid grid(*data);
        grid.selectChannels(1, 2);
        grid.Copy();
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        const QStringList lines = mime->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        const QStringList cells = lines[0].split(QLatin1Char('\t'));
        QCOMPARE(cells.size(), 13);
        QCOMPARE(cells[0], QStringLiteral("438.50000"));
        const auto records = ChannelMime::ForeignRecords(mime, QStringLiteral("elsewhere"));
        QVERIFY(records);
        QCOMPARE(records->size(), 2);
        QVERIFY(records->at(0) == ch(1)); // every byte, reserved tail included

        // Another program's copy is taken exactly (this program's own copy never is: New
        // drops it, as the clipboard tests show).
        QGuiApplication::clipboard()->setMimeData(
            ChannelMime::Make(*records, {}, QStringLiteral("Talvora:another")));
        // A second program state with its own grid plays the other program.
        ProgramData other(binDir());
        fillKnownChannels(other);
        ChannelGrid otherGrid(other);
        otherGrid.setCurrentCell(10 + 1, 1);
        otherGrid.Paste();
        FreData expected = ch(1);
        expected.ChNo = 10;
        // The pasted record keeps every byte but takes the number 10; the next row lands on 11.
        QVERIFY(other.channels[10] == expected);
        QCOMPARE(other.channels[11].RxFreq, ch(2).RxFreq);
    }

    // A NaN frequency and two bytes of garbage under the channel format are each refused.
    void foreignClipboardIsCheckedLikeAFile() {
        FreData bad = programmed(440.0, QStringLiteral("X"));
        bad.RxFreq = std::numeric_limits<double>::quiet_NaN();
        QGuiApplication::clipboard()->setMimeData(
            ChannelMime::Make({bad}, {{}}, QStringLiteral("elsewhere")));
        QVERIFY(!ChannelMime::ForeignRecords(QGuiApplication::clipboard()->mimeData(),
                                             QStringLiteral("here")));
        auto *garbage = new QMimeData;
        garbage->setData(QString::fromLatin1(ChannelMime::Format), QByteArray("\x01\x02", 2));
        QGuiApplication::clipboard()->setMimeData(garbage);
        QVERIFY(!ChannelMime::ForeignRecords(QGuiApplication::clipboard()->mimeData(),
                                             QStringLiteral("here")));
    }

    void oneSelectedRowBehavesAsBefore() {
        // A cell selection within one row is one channel: cut fills the clipboard with it alone.
        ChannelGrid grid(*data);
        grid.setCurrentCell(5 + 1, 3);
        const FreData five = ch(5);
        grid.Cut();
        QCOMPARE(ed().clipboardRows().size(), 1);
        QVERIFY(ed().clipboard() == five);
        QCOMPARE(ch(5).Used, std::int16_t(0));
    }

    // ---- bulk edit ----------------------------------------------------------------------------

    void bulkEditLeavesUnselectedAndUnchangedAlone() {
        // A bulk edit sets power and the lock on every selected programmed channel and clears the
        // scan flag. Busy lock stays off where the receive tone is off.
        const ChannelTable before = data->channels;
        ChannelTableEditor::BulkValues v;
        v.power = 0;
        v.busyLock = 1; // "Repeater" needs a receive tone, as in a cell edit
        v.scanAdd = 0;
        ed().BulkEdit({0, 1, 4, 5}, v);
        // Channel 4 is empty: left alone. 2 and 3 are not selected.
        for (int i : {2, 3, 4, 6, 7})
            QVERIFY2(ch(i) == before[i], qPrintable(QString::number(i)));
        for (int i : {0, 1, 5}) {
            FreData expected = before[i];
            expected.Power = 0;
            // Channel 0's lock follows its receive tone type, just as channels 1 and 5 do.
            expected.BusyLock = before[i].RxToneType == 0 ? 0 : 1;
            if (i != 0)
                expected.ScanAdd = 0; // the VFO has no scan flag
            QVERIFY2(ch(i) == expected, qPrintable(QString::number(i)));
        }
    }

    // The tone value 531 is stored as TxDcs 19 with TxDcsInv 1 on each channel. Turning the
    // receive tone off on channel 5 also clears its SqlCon.
    void bulkEditToneValueFollowsItsType() {
        ChannelTableEditor::BulkValues v;
        v.txToneType = 2;
        v.txToneValue = 531; // D023I
        ed().BulkEdit({1, 2}, v);
        for (int i : {1, 2}) {
            QCOMPARE(ch(i).TxToneType, std::int16_t(2));
            QCOMPARE(ch(i).TxDcs, std::int16_t(19));
            QCOMPARE(ch(i).TxDcsInv, std::int16_t(1));
        }
        v = {};
        v.rxToneType = 0; // off clears the squelch mode of channel 5
        ed().BulkEdit({5}, v);
        QCOMPARE(ch(5).SqlCon, std::int16_t(0));
    }

    // The bulk edit's bandwidth list offers 20 kHz where a selected channel holds it, so that
    // it can be kept (or given to all of them); otherwise the editor's two entries.
    void bulkEditOffersAHeldBandwidth() {
        // The selection {0, 2} gets three entries. The selection {1, 2} gets four, with 20KHz at
        // index 2. List index minus one gives the stored value: index 2 stores 1, and index 3
        // yields 2.
        ChannelModel model(*data);
        const FrmBulkEdit plain(data->language, model.texts(), 2, {0, 2});
        QCOMPARE(plain.field(FrmBulkEdit::Bandwidth)->count(), 3); // "(unchanged)" first
        FrmBulkEdit bulk(data->language, model.texts(), 2, {1, 2});
        QComboBox *bandwidth = bulk.field(FrmBulkEdit::Bandwidth);
        QCOMPARE(bandwidth->count(), 4);
        QCOMPARE(bandwidth->itemText(2), QStringLiteral("20KHz"));
        bandwidth->setCurrentIndex(2);
        ed().BulkEdit({1, 2}, bulk.values());
        QCOMPARE(ch(1).Bandwidth, std::int16_t(1));
        QCOMPARE(ch(2).Bandwidth, std::int16_t(1));
        bandwidth->setCurrentIndex(3);
        QCOMPARE(bulk.values().bandwidth, std::optional<int>(2));
    }

    // ---- insert, delete, move, sort ------------------------------------------------------

    void insertMovesTheFollowingDown() {
        // Inserting at 2 empties channel 2 and moves 2 to 198 down by one, so 198 lands on 199 and
        // every ChNo is renumbered. WorkChannel goes from 4 to 5, and PriorityCh1 from 6 to 7.
        const ChannelTable before = data->channels;
        QVERIFY(ed().InsertChannel(2));
        QCOMPARE(ch(2).Used, std::int16_t(0));
        QCOMPARE(ch(3).RxFreq, before[2].RxFreq);
        QCOMPARE(TrimText(ch(6).ChName.raw()), TrimText(before[5].ChName.raw()));
        QCOMPARE(ch(6).ScanAdd, before[5].ScanAdd);
        QCOMPARE(ch(199).RxFreq, before[198].RxFreq);
        for (int i = 0; i < ChannelCount; ++i)
            QCOMPARE(ch(i).ChNo, std::int16_t(i));
        // The working channel and the priority channel follow their channels.
        QCOMPARE(data->option().WorkChannel, std::int16_t(5));
        QCOMPARE(int(data->option().ScanInfo[ScanByte::PriorityCh1]), 7);
        // Now 199 is programmed: nothing more can be inserted.
        QVERIFY(!ed().CanInsert(2));
        const ChannelTable full = data->channels;
        QVERIFY(!ed().InsertChannel(2));
        QVERIFY(data->channels == full);
    }

    // Deleting 2 and 3 moves every later channel up two places: 4 becomes 2, 198 becomes 196, and
    // 198 and 199 end up empty. WorkChannel goes from 4 to 2.
    void deleteClosesTheGap() {
        const ChannelTable before = data->channels;
        QVERIFY(ed().DeleteChannelsCloseGap({2, 3}));
        QCOMPARE(ch(2).RxFreq, before[4].RxFreq);
        QCOMPARE(TrimText(ch(3).ChName.raw()), TrimText(before[5].ChName.raw()));
        QCOMPARE(ch(196).RxFreq, before[198].RxFreq);
        QCOMPARE(ch(198).Used, std::int16_t(0));
        QCOMPARE(ch(199).Used, std::int16_t(0));
        QCOMPARE(data->option().WorkChannel, std::int16_t(2)); // channel 5 is now 3
        // The VFO is never removed, and the last programmed channel stays.
        const ChannelTable now = data->channels;
        // Asking to delete the VFO, or every memory channel, is refused outright and changes
        // nothing.
        QVERIFY(!ed().DeleteChannelsCloseGap({0}));
        QList<int> all;
        for (int i = 1; i < ChannelCount; ++i)
            all << i;
        QVERIFY(!ed().DeleteChannelsCloseGap(all));
        QVERIFY(data->channels == now);
    }

    void moveKeepsTheBlockTogether() {
        // Moving {2, 3} up shifts the block up as one, and channel 1 drops to 3. A block that
        // would leave the range, or that includes the VFO, is refused.
        const ChannelTable before = data->channels;
        QVERIFY(ed().MoveChannels({2, 3}, -1));
        QCOMPARE(ch(1).RxFreq, before[2].RxFreq);
        QCOMPARE(ch(2).RxFreq, before[3].RxFreq);
        QCOMPARE(ch(3).RxFreq, before[1].RxFreq);
        QVERIFY(!ed().MoveChannels({1, 2}, -1)); // channel 1 cannot go up
        QVERIFY(!ed().MoveChannels({199}, 1));
        QVERIFY(!ed().MoveChannels({0}, 1)); // the VFO stays
    }

    // The six programmed memory channels are 1, 2, 3, 5, 7 and 198, and three of them have no
    // name. An ascending sort puts the empty names first; a descending one puts them last.
    void sortPutsProgrammedFirst_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("names");
        using S = ChannelTableEditor::SortKey;
        QTest::newRow("name") << int(S::Name) << true
                              << QStringList{"", "", "", "ALPHA", "RPT-5", "ZED"};
        QTest::newRow("name descending")
            << int(S::Name) << false << QStringList{"ZED", "RPT-5", "ALPHA", "", "", ""};
    }
    void sortPutsProgrammedFirst() {
        QFETCH(int, key);
        QFETCH(bool, ascending);
        QFETCH(QStringList, names);
        const FreData vfo = ch(0);
        // Counted before the sort; the sort must keep programmed channels packed from 1 to this
        // count.
        const int used = CountUsedChannels(data->channels);
        QVERIFY(ed().SortChannels(ChannelTableEditor::SortKey(key), ascending));
        QVERIFY(ch(0) == vfo);
        QStringList got;
        for (int i = 1; i <= used; ++i) {
            QCOMPARE(ch(i).Used, std::int16_t(1));
            got << TrimText(ch(i).ChName.raw());
        }
        QCOMPARE(got, names);
        for (int i = used + 1; i < ChannelCount; ++i)
            QCOMPARE(ch(i).Used, std::int16_t(0));
        // The stale contents of the empty channel 9 are still there, only further down.
        bool found = false;
        for (int i = used + 1; i < ChannelCount; ++i)
            found = found || ch(i).RxFreq == 433.3;
        QVERIFY(found);
    }

    // First ascending by rx, then descending by transmit frequency. The transmit frequency is
    // worked out from shift and offset on each comparison.
    void sortByFrequency() {
        QVERIFY(ed().SortChannels(ChannelTableEditor::SortKey::RxFreq, true));
        for (int i = 2; i <= CountUsedChannels(data->channels); ++i)
            QVERIFY(ch(i - 1).RxFreq <= ch(i).RxFreq);
        QVERIFY(ed().SortChannels(ChannelTableEditor::SortKey::TxFreq, false));
        // Channel 5 (445.125 - 5) transmits on 440.125: below 440 ... its place follows tx.
        for (int i = 2; i <= CountUsedChannels(data->channels); ++i)
            QVERIFY(TxFromRx(ch(i - 1).ShiftDir, ch(i - 1).Offset, ch(i - 1).RxFreq).toDouble() >=
                    TxFromRx(ch(i).ShiftDir, ch(i).Offset, ch(i).RxFreq).toDouble());
    }

    // ---- the window -------------------------------------------------------------------------

    void windowUndoRedoAndFind() {
        QTemporaryDir settings;
        // Done before the window makes any QSettings, so the window placement is written to the
        // temporary folder.
        isolateSettings(settings);
        frmMain w(*data);
        w.show();
        QAction *undo = w.action(QStringLiteral("MnuCHUndo"));
        QAction *redo = w.action(QStringLiteral("MnuCHRedo"));
        QVERIFY(!undo->isEnabled());
        QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QVERIFY(redo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
        QVERIFY(redo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));

        ChannelGrid *grid = w.grid();
        grid->selectChannels(1, 2);
        grid->Copy();
        grid->setCurrentCell(10 + 1, 1);
        grid->Paste();
        // The undo action's text is "Undo " followed by the step's name.
        QCOMPARE(undo->text(), QStringLiteral("Undo Paste channels 10-11"));
        QVERIFY(w.windowTitle() == frmMain::MainWindowTitle(*data));
        QVERIFY(data->IsModified());
        w.action(QStringLiteral("CHUndo"))->trigger();
        // Undoing the only step returns to the snapshot, so the data counts as unmodified again.
        QVERIFY(!data->IsModified());
        QCOMPARE(ch(10).Used, std::int16_t(0));
        QVERIFY(redo->isEnabled());
        QCOMPARE(redo->text(), QStringLiteral("Redo Paste channels 10-11"));
        redo->trigger();
        QCOMPARE(ch(10).Used, std::int16_t(1));

        // Find: by name, then by frequency text; a miss says so in the status bar.
        ChannelCommands &commands = w.commands();
        // The search starts from the VFO row. "rpt" finds RPT-5 regardless of case. "438.5"
        // forward from channel 5 finds the pasted copy on 10; backward finds 1; backward again
        // wraps round to 10.
        grid->setCurrentCell(1, 1);
        QVERIFY(commands.FindFrom(QStringLiteral("rpt"), true));
        QCOMPARE(grid->currentGridRow(), 5 + 1);
        QVERIFY(commands.FindFrom(QStringLiteral("438.5"), true));
        QCOMPARE(grid->currentGridRow(), 10 + 1); // the pasted copy of channel 1
        QVERIFY(commands.FindFrom(QStringLiteral("438.5"), false));
        QCOMPARE(grid->currentGridRow(), 1 + 1);
        QVERIFY(commands.FindFrom(QStringLiteral("438.5"), false)); // round the end
        QCOMPARE(grid->currentGridRow(), 10 + 1);
        QVERIFY(!commands.FindFrom(QStringLiteral("NOPE"), true));
        QCOMPARE(w.statusBar()->currentMessage(),
                 data->language.LoadText(EditText::FindNoMatch).arg(QStringLiteral("NOPE")));
    }

    void windowInsertAndMoveByKeys() {
        QTemporaryDir settings;
        isolateSettings(settings);
        frmMain w(*data);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        ChannelGrid *grid = w.grid();
        grid->setFocus();
        grid->setCurrentCell(5 + 1, 1);
        const FreData five = ch(5);
        // Ctrl+Up moves channel 5 to 4 with its number updated, and the current row follows it.
        QTest::keyClick(grid, Qt::Key_Up, Qt::ControlModifier);
        QVERIFY(ch(4) == [&] {
            FreData r = five;
            r.ChNo = 4;
            return r;
        }());
        QCOMPARE(grid->currentGridRow(), 4 + 1);
        w.action(QStringLiteral("MnuCHUndo"))->trigger();
        QCOMPARE(ch(5).RxFreq, five.RxFreq);

        // Insert refused: channel 199 programmed.
        SetDefaultChannel(ch(199), 480.0);
        grid->setCurrentCell(3 + 1, 1);
        // Insert shows one box, answered with OK, whose text must be the language's insert-refused
        // text.
        ModalScript script;
        script.button(QMessageBox::Ok);
        w.action(QStringLiteral("MnuCHInsert"))->trigger();
        QVERIFY(script.finished());
        QCOMPARE(script.texts(), QStringList{data->language.LoadText(EditText::InsertRefused)});
    }

    void newDialogsRenderInChinese() {
        // Set before the model and dialogs are built, since they take their texts when
        // constructed.
        data->language.setIndex(Language::Chinese);
        ChannelModel model(*data);
        FrmBulkEdit bulk(data->language, model.texts(), 3);
        QCOMPARE(bulk.windowTitle(), QStringLiteral("批量编辑所选信道"));
        QCOMPARE(bulk.field(FrmBulkEdit::Power)->itemText(0), QStringLiteral("（不变）"));
        FrmSort sort(data->language);
        QCOMPARE(sort.windowTitle(), QStringLiteral("信道排序"));
    }
};

// Runs the test slots in order, with init before and cleanup after each.
QTEST_MAIN(TestEditing)
#include "tst_editing.moc"
