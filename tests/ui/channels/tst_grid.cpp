// The channel grid as a user drives it: rendering from the channel table, opening the cell
// editors by double click and Enter, typing, committing by giving the grid the focus back.

#include "CellEditors.h"
#include "ChannelGrid.h"
#include "ChannelModel.h"
#include "ChannelTableEditor.h"
#include "GridTestSupport.h"
#include "TextHelpers.h"
#include "frmMain.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// TestGrid drives a live ChannelGrid over a fresh ProgramData for each test function, since QtTest
// calls init() before and cleanup() after every one, so no test sees another's edits. The helpers
// take 1-based grid coordinates: grid row 1 is the VFO (channel 0) and grid row n+1 is channel n,
// while the model's indexes start at 0.
class TestGrid : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramData> data;
    // Top-level widget that owns the grid and the line edit through Qt parenting, so resetting it
    // deletes both.
    std::unique_ptr<QWidget> window;
    // Not owning: it points at a child of window and is set again in every init().
    ChannelGrid *grid = nullptr;
    // A focus target outside the grid, used to take the keyboard away from it and back.
    QLineEdit *elsewhere = nullptr;

    // Index 0 is the VFO, so ch(5) is the channel shown in grid row 6.
    FreData &ch(int i) { return data->channels[i]; }
    // Shifts both grid coordinates down by one to reach the model index, so cell(6, 1) reads model
    // index (5, 0), channel 5's receive column, as its display text.
    QString cell(int gridRow, int gridCol) {
        return grid->model()->index(gridRow - 1, gridCol - 1).data().toString();
    }
    // Scrolls first because the visual rectangle of a row outside the viewport lies outside it
    // too, and a click there would reach no cell; cell (180, 13), for one, is below the first
    // screen.
    QPoint cellCenter(int gridRow, int gridCol) {
        const QModelIndex i = grid->model()->index(gridRow - 1, gridCol - 1);
        grid->scrollTo(i);
        return grid->visualRect(i).center();
    }
    // The single click first makes the cell current, as a user's double click starts with a click,
    // before the double click asks the grid for its editor.
    void doubleClick(int gridRow, int gridCol) {
        const QPoint p = cellCenter(gridRow, gridCol);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, p);
    }
    // The grid takes the focus first so the key event reaches it; setCurrentCell takes grid
    // coordinates like the other helpers.
    void pressEnterOn(int gridRow, int gridCol) {
        grid->setFocus();
        grid->setCurrentCell(gridRow, gridCol);
        QTest::keyClick(grid, Qt::Key_Return);
    }
    QWidget *focused() { return QApplication::focusWidget(); }
    // Editors are found by object name among the grid's descendants; the result is null while the
    // grid has not made that editor yet, which listsMadeAfterASwitchSpeakTheNewLanguage relies on.
    template <class T> T *editor(const char *name) {
        return grid->findChild<T *>(QLatin1String(name));
    }
    // What a user does to end an entry: click another cell of the grid.
    void clickCell(int gridRow, int gridCol) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(gridRow, gridCol));
    }

private slots:
    // Each test starts from the same known channels in English, in a shown and active window,
    // because the focus checks compare QApplication::focusWidget, which only points into an active
    // window.
    void init() {
        data = std::make_unique<ProgramData>(binDir());
        data->language.setIndex(Language::English);
        // The tests read these values back: channel 1 at 438.5 MHz, channel 2 programmed simplex
        // at 440 MHz, channel 4 empty, channel 5 a repeater at 445.125 MHz with a name and tones.
        fillKnownChannels(*data);
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        elsewhere = new QLineEdit(window.get());
        layout->addWidget(elsewhere);
        grid = new ChannelGrid(*data, window.get());
        layout->addWidget(grid);
        window->resize(1300, 700);
        window->show();
        window->activateWindow();
        // On failure QVERIFY returns from init, and the test function that follows is reported as
        // failed instead of running without focus.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        grid->setFocus();
        // The tester checks the model's consistency on each change and, in QtTest mode, fails the
        // running test; it is parented to the grid so it goes with the window.
        new QAbstractItemModelTester(grid->model(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest, grid);
    }
    void cleanup() {
        // Order matters: the window, and with it the grid, is destroyed before data, because the
        // grid holds a reference into *data.
        window.reset();
        // The grid was deleted as a child of the window; clearing the pointer keeps it from
        // dangling until the next init().
        grid = nullptr;
        data.reset();
    }

    void geometryAndHeaders() {
        // 200 model rows: the VFO plus channels 1 to 199, so the header of model row 199 reads
        // "199".
        QCOMPARE(grid->model()->rowCount(), 200);
        QCOMPARE(grid->model()->columnCount(), 14);
        QCOMPARE(grid->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("VFO"));
        QCOMPARE(grid->model()->headerData(199, Qt::Vertical).toString(), QStringLiteral("199"));
        const auto header = [this](int gridCol) {
            return grid->model()->headerData(gridCol - 1, Qt::Horizontal).toString();
        };
        QCOMPARE(header(1), data->language.LoadText(1101));
        // Columns 11 and 12 carry two-line headers that share their first line and differ in the
        // second.
        QCOMPARE(header(11), data->language.LoadText(1107) + "\n" + data->language.LoadText(1112));
        QCOMPARE(header(12), data->language.LoadText(1107) + "\n" + data->language.LoadText(1113));
        // Column 14 is the filler, with no header text.
        QCOMPARE(header(14), QString());
        // Column headers and row headers are checked in two different blues.
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
                 QColor(0, 0, 155));
        QCOMPARE(grid->model()->headerData(5, Qt::Vertical, Qt::ForegroundRole).value<QColor>(),
                 QColor(0, 0, 255));
        // Grid rows 2, 4, ... (channels 1, 3, ...) are tinted, the filler column included.
        QCOMPARE(grid->model()->index(1, 13).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(250, 250, 240));
        // Model row 2 is channel 2, an untinted row, so it has no background value at all rather
        // than a white one.
        QVERIFY(!grid->model()->index(2, 0).data(Qt::BackgroundRole).isValid());
        QCOMPARE(grid->model()->index(4, 4).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::Alignment(Qt::AlignCenter));

        // Columns are laid out in twips (1440 per inch); the filler takes the rest.
        const double dpi = grid->logicalDpiX();
        // Worked example: at 96 dpi, 1500 twips are 1500 * 96 / 1440 = 100 pixels and 1400 twips
        // are 93.33, rounded to 93.
        QCOMPARE(grid->columnWidth(0), qRound(1500 * dpi / 1440));
        QCOMPARE(grid->columnWidth(12), qRound(1400 * dpi / 1440));
        // The row header's width is counted on both sides, so the check says the 14 columns
        // together fill the viewport, within one pixel of rounding; the filler is what takes up
        // the difference.
        int used = grid->verticalHeader()->width();
        for (int c = 0; c < 14; ++c)
            used += grid->columnWidth(c);
        QVERIFY(qAbs(used - grid->viewport()->width() - grid->verticalHeader()->width()) <= 1);
        QVERIFY(grid->VisibleRows() > 5);
        // VisibleRows counts whole rows only: with a 600-pixel viewport and 30-pixel rows it is
        // 20, and a partly shown last row is dropped by the integer division.
        QCOMPARE(grid->VisibleRows(),
                 grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize());
    }

    // A window narrower than the columns keeps their twip widths and gives the grid a horizontal
    // scroll bar, rather than squeezing the columns.
    void narrowGridKeepsColumnWidths() {
        window->resize(500, 400);
        // QTRY_VERIFY waits because the resize reaches the viewport through events, not at once.
        QTRY_VERIFY(grid->viewport()->width() < 500);
        const double dpi = grid->logicalDpiX();
        QCOMPARE(grid->columnWidth(0), qRound(1500 * dpi / 1440));
        QVERIFY(grid->horizontalScrollBar()->maximum() > 0);
    }

    // Each row sets one field of channel 1 and names the grid column and the text expected there;
    // out-of-range values fall back to the first entry of the column's list.
    void rendering_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("gridCol");
        QTest::addColumn<QString>("expected");
        // field: 0 Bandwidth, 1 Power, 2 RxDcs (with tone type DCS), 3 ShiftDir
        QTest::newRow("bandwidth 1 shows 20KHz") << 0 << 1 << 4 << "20KHz";
        QTest::newRow("bandwidth 2") << 0 << 2 << 4 << "25KHz";
        QTest::newRow("bandwidth 9 shows first") << 0 << 9 << 4 << "12.5KHz";
        QTest::newRow("power 7 shows first") << 1 << 7 << 5 << "Low";
        QTest::newRow("power -1 shows first") << 1 << -1 << 5 << "Low";
        QTest::newRow("dcs 19") << 2 << 19 << 11 << "D023N";
        QTest::newRow("dcs 0") << 2 << 0 << 11 << "D000N";
        QTest::newRow("shift 3 leaves tx empty") << 3 << 3 << 2 << "";
    }
    void rendering() {
        QFETCH(int, field);
        QFETCH(int, value);
        QFETCH(int, gridCol);
        QFETCH(QString, expected);
        FreData &c = ch(1);
        switch (field) {
        case 0:
            c.Bandwidth = static_cast<std::int16_t>(value);
            break;
        case 1:
            c.Power = static_cast<std::int16_t>(value);
            break;
        case 2:
            c.RxToneType = 2;
            c.RxDcs = static_cast<std::int16_t>(value);
            c.RxDcsInv = 0;
            break;
        case 3:
            c.ShiftDir = static_cast<std::int16_t>(value);
            break;
        }
        // The channel was written directly, so its row is redrawn from the data before the cell is
        // read.
        grid->ShowCH_Data(1);
        // Power texts come from the language table, so the literal in the data row only names the
        // case and is replaced here.
        if (field == 1)
            expected = data->language.LoadText(1205);
        QCOMPARE(cell(2, gridCol), expected);
    }

    // Grid row 6 is channel 5: receive 445.125 shifted down by 5 gives transmit 440.125, and
    // columns 11 and 12 show a CTCSS decode tone and an inverted DCS encode code.
    void rowShowsRecord() {
        // Channel 5: 445.125 minus 5, name, CTCSS decode, DCS inverted encode.
        QCOMPARE(cell(6, 1), QStringLiteral("445.12500"));
        QCOMPARE(cell(6, 2), QStringLiteral("440.12500"));
        QCOMPARE(cell(6, 3), QStringLiteral("RPT-5"));
        QCOMPARE(cell(6, 5), data->language.LoadText(1221));
        QCOMPARE(cell(6, 6), QStringLiteral("Repeater"));
        QCOMPARE(cell(6, 11), QStringLiteral("97.4"));
        QCOMPARE(cell(6, 12), QStringLiteral("D023I"));
        QCOMPARE(cell(6, 13), data->language.LoadText(1785));
        QCOMPARE(cell(6, 14), QString());
        QCOMPARE(cell(2, 11), data->language.LoadText(1755));
        // An empty channel shows blank cells whatever its fields hold.
        ch(7) = ch(5);
        ch(7).ChNo = 7;
        ch(7).Used = 0;
        grid->ShowCH_Data(7);
        for (int c = 1; c <= 14; ++c)
            QCOMPARE(cell(8, c), QString());
    }

    // Grid row 5 is channel 4, which is empty; its receive cell is the one cell of an empty row
    // that still opens an editor.
    void receiveIntoEmptyChannelByDoubleClick() {
        QSignalSpy edited(grid, &ChannelGrid::dataEdited);
        doubleClick(5, 1); // channel 4, empty
        auto *box = editor<CellTextBox>("Text1");
        QVERIFY(box->isVisible());
        QCOMPARE(focused(), box);
        // EditRow and EditCol report the open editor's cell in grid coordinates.
        QCOMPARE(grid->EditRow(), 5);
        QCOMPARE(grid->EditCol(), 1);
        // The channel commands are off while an editor holds the keyboard and come back after the
        // commit.
        QVERIFY(!grid->channelEditEnabled());
        QTest::keyClicks(box, QStringLiteral("438.5125"));
        clickCell(10, 3); // the grid gets the focus back: commit
        QVERIFY(!box->isVisible());
        QVERIFY(grid->channelEditEnabled());
        const FreData &c = ch(4);
        // Entering only a receive frequency marks the channel used and fills the rest with default
        // values: transmit equal to receive (ShiftDir 0), both tones off, scan on, Power 2 and
        // Bandwidth 2, which column 4 shows as 25KHz.
        QCOMPARE(c.Used, 1);
        QCOMPARE(c.RxFreq, 438.5125);
        QCOMPARE(c.ScanAdd, 1);
        QCOMPARE(c.Power, 2);
        QCOMPARE(c.Bandwidth, 2);
        QCOMPARE(c.ShiftDir, 0);
        QCOMPARE(c.RxToneType, 0);
        QCOMPARE(c.TxToneType, 0);
        QCOMPARE(c.RxCtcss, 9);
        QCOMPARE(c.TxDcs, 19);
        QCOMPARE(TrimText(c.ChName.raw()), QString());
        QCOMPARE(cell(5, 1), QStringLiteral("438.51250"));
        QCOMPARE(cell(5, 2), QStringLiteral("438.51250"));
        QCOMPARE(cell(5, 4), QStringLiteral("25KHz"));
        // The count is checked as at least one, not exactly one.
        QVERIFY(edited.count() >= 1);
        QVERIFY(data->IsModified());
    }

    // Worked rows: 438.5030 lands on 438.5025, the nearer of 438.5025 and 438.5050; 438.50625
    // stays; 500 lies above the band and becomes its top, 489.995, with one warning; a lone point
    // becomes 400.0, also with a warning; letters never reach the value, so "4a3b9.5" reads 439.5;
    // at most nine characters are taken, so "438.5000000" keeps 438.5.
    void frequencyEntries_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("rx");
        QTest::addColumn<int>("warnings");
        QTest::newRow("raster 2.5k") << "438.5030" << 438.5025 << 0;
        QTest::newRow("raster 6.25k") << "438.50625" << 438.50625 << 0;
        QTest::newRow("tie") << "400.00125" << 400.0 << 0;
        QTest::newRow("above band") << "500" << 489.995 << 1;
        QTest::newRow("point only") << "." << 400.0 << 1;
        QTest::newRow("letters filtered") << "4a3b9.5" << 439.5 << 0;
        QTest::newRow("cut at 9 characters") << "438.5000000" << 438.5 << 0;
    }
    void frequencyEntries() {
        QFETCH(QString, typed);
        QFETCH(double, rx);
        QFETCH(int, warnings);
        // The answerer stays alive for the whole entry, and its texts list is what the warning
        // count is checked against.
        MessageBoxAnswerer answer;
        pressEnterOn(3, 1); // channel 2, programmed, simplex
        auto *box = editor<CellTextBox>("Text1");
        QVERIFY(box->isVisible());
        // Enter opens the box with the whole old value selected, so the first typed key replaces
        // it.
        QVERIFY(box->hasSelectedText()); // the old value is replaced by typing
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return); // Enter leaves the box: commit
        QVERIFY(!box->isVisible());
        QCOMPARE(ch(2).RxFreq, rx);
        // Changing the receive frequency of a simplex channel leaves it simplex.
        QCOMPARE(ch(2).ShiftDir, 0);
        QCOMPARE(answer.texts.size(), warnings);
        if (warnings)
            QCOMPARE(answer.texts.first(), data->language.LoadText(2001));
    }

    // Channel 2 receives at 440, so a transmit entry of 440 gives ShiftDir 0, 445 (above) gives 1
    // and 435 (below) gives 2, while the receive frequency stays 440.
    void transmitEntrySetsDirection_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("shift");
        QTest::addColumn<QString>("shown");
        QTest::newRow("equal") << "440" << 0 << "440.00000";
        QTest::newRow("higher") << "445" << 1 << "445.00000";
        QTest::newRow("lower") << "435" << 2 << "435.00000";
    }
    void transmitEntrySetsDirection() {
        QFETCH(QString, typed);
        QFETCH(int, shift);
        QFETCH(QString, shown);
        doubleClick(3, 2);
        auto *box = editor<CellTextBox>("Text1");
        QVERIFY(box->isVisible());
        QTest::keyClicks(box, typed);
        clickCell(3, 5);
        QCOMPARE(ch(2).ShiftDir, shift);
        QCOMPARE(ch(2).RxFreq, 440.0);
        QCOMPARE(cell(3, 2), shown);
    }

    // Worked example: with shift up 5, a new receive of 486 would transmit at 491, above the
    // band's top of 489.995, so transmit is clamped there with one warning and Offset shrinks to
    // 489.995 - 486 = 3.995.
    void receiveChangeMovesTransmitAndClamps() {
        ch(2).ShiftDir = 1;
        ch(2).Offset = 5;
        MessageBoxAnswerer answer;
        doubleClick(3, 1);
        QTest::keyClicks(editor<QLineEdit>("Text1"), QStringLiteral("486"));
        clickCell(1, 5);
        QCOMPARE(answer.texts.size(), 1);
        QCOMPARE(cell(3, 1), QStringLiteral("486.00000"));
        QCOMPARE(cell(3, 2), QStringLiteral("489.99500"));
        QCOMPARE(ch(2).Offset, 3.995);
    }

    // Typed keys are filtered one at a time: lower case is raised, the space and the accented
    // letter are dropped, so "ab-1 x", "é", "yz" read "AB-1XY".
    void nameEntryFilter() {
        pressEnterOn(2, 3);
        auto *box = editor<CellTextBox>("Text2");
        QVERIFY(box->isVisible());
        QCOMPARE(box->text(), QString());
        QTest::keyClicks(box, QStringLiteral("ab-1 x"));
        // A key event carrying only text and no key code, the way a character with no key of its
        // own arrives.
        QKeyEvent accented(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                           QStringLiteral("\u00e9"));
        QApplication::sendEvent(box, &accented);
        QTest::keyClicks(box, QStringLiteral("yz"));
        QCOMPARE(box->text(), QStringLiteral("AB-1XY"));
        // Pasted text passes the same filter.
        box->clear();
        // An inserted string holding a refused character, here the space, is refused whole instead
        // of being filtered, while "ok-9" goes in raised.
        box->insert(QStringLiteral("no way"));
        QCOMPARE(box->text(), QString());
        box->insert(QStringLiteral("ok-9"));
        QCOMPARE(box->text(), QStringLiteral("OK-9"));
        // Tab commits the name and hands the focus back to the grid.
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(TrimText(ch(1).ChName.raw()), QStringLiteral("OK-9"));
        QCOMPARE(cell(2, 3), QStringLiteral("OK-9"));
        QCOMPARE(focused(), grid);
    }

    // Cells with no editor: the VFO's name and scan add, the filler column, and each field of an
    // empty channel other than its receive frequency.
    void inertCells_data() {
        QTest::addColumn<int>("gridRow");
        QTest::addColumn<int>("gridCol");
        QTest::newRow("VFO name") << 1 << 3;
        QTest::newRow("VFO scan add") << 1 << 8;
        QTest::newRow("filler") << 2 << 14;
        QTest::newRow("empty channel power") << 5 << 5;
        QTest::newRow("empty channel tone") << 5 << 11;
        QTest::newRow("empty channel name") << 5 << 3;
    }
    void inertCells() {
        QFETCH(int, gridRow);
        QFETCH(int, gridCol);
        doubleClick(gridRow, gridCol);
        // Neither the double click nor Enter opens anything, and the focus stays on the grid.
        QVERIFY(!grid->isEditorOpen());
        pressEnterOn(gridRow, gridCol);
        QVERIFY(!grid->isEditorOpen());
        QCOMPARE(focused(), grid);
    }

    // choice is the position picked in the list and stored is the value then found in the channel;
    // the bandwidth list's second position stores 2, and the squelch mode's second position stores
    // 0 because channel 1 has no receive tone.
    void listEditorsStorePositions_data() {
        QTest::addColumn<int>("gridCol");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("stored");
        QTest::newRow("bandwidth 12.5") << 4 << "Combo_WN" << 0 << 0;
        QTest::newRow("bandwidth 25") << 4 << "Combo_WN" << 1 << 2;
        QTest::newRow("power low") << 5 << "Combo_Power" << 0 << 0;
        QTest::newRow("busy") << 6 << "Combo_RepLock" << 2 << 2;
        QTest::newRow("tx inhibit") << 7 << "Combo_TxBan" << 1 << 1;
        QTest::newRow("scan off") << 8 << "Combo_Scan" << 0 << 0;
        QTest::newRow("reverse") << 9 << "Combo_Reverse" << 1 << 1;
        QTest::newRow("talkaround") << 10 << "Combo_Net" << 1 << 1;
        QTest::newRow("sql mode needs a tone") << 13 << "Combo_SQL_Con" << 1 << 0;
    }
    void listEditorsStorePositions() {
        QFETCH(int, gridCol);
        QFETCH(QString, name);
        QFETCH(int, choice);
        QFETCH(int, stored);
        doubleClick(2, gridCol);
        auto *list = grid->findChild<CellListBox *>(name);
        QVERIFY(list);
        QVERIFY(list->isVisible());
        QCOMPARE(focused(), list);
        // Each list opens on the entry the cell shows.
        QCOMPARE(list->currentText(), cell(2, gridCol));
        list->setCurrentIndex(choice);
        clickCell(4, 1);
        QVERIFY(!list->isVisible());
        const FreData &c = ch(1);
        // Indexed by grid column: index 0 and the columns without a list are padding zeros that no
        // data row compares.
        const int values[] = {0,       0,          0,       0,         c.Bandwidth,
                              c.Power, c.BusyLock, c.TxBan, c.ScanAdd, c.Reverse,
                              c.Net,   0,          0,       c.SqlCon};
        QCOMPARE(values[gridCol], stored);
    }

    // A stored bandwidth of 1 (20KHz) opens a three-entry list so the value can be kept; Return
    // without moving stores nothing, a move to 25KHz stores 2, and the next opening offers only
    // two entries. The same list widget serves each opening, so the pointer stays valid.
    void bandwidthTwentyIsKeptUnlessChanged() {
        ch(1).Bandwidth = 1;
        grid->ShowCH_Data(1);
        QCOMPARE(cell(2, 4), QStringLiteral("20KHz"));
        const FreData before = ch(1);
        doubleClick(2, 4);
        auto *list = editor<CellListBox>("Combo_WN");
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->currentText(), QStringLiteral("20KHz"));
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(ch(1) == before);
        doubleClick(2, 4);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentText(), QStringLiteral("25KHz"));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(ch(1).Bandwidth, 2);
        // A new choice: the two entries again.
        doubleClick(2, 4);
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->currentText(), QStringLiteral("25KHz"));
        // Escape closes the last opening without storing.
        QTest::keyClick(list, Qt::Key_Escape);
    }

    // An editor confirmed as it opened leaves the channel as it was, also where the channel
    // holds what an edit of that cell would not store.
    void confirmingUnchangedChangesNothing_data() {
        // Each holding puts into channel 1 a value an edit of that column would change: receive
        // 488 with a shift up of 5 transmits at 493, above the band; offset 0.0031 puts transmit
        // off the raster; power 7 and tone type 5 lie outside their lists; repeater lock and
        // squelch mode are set without a receive tone. Confirming must neither clamp nor normalise
        // them, nor emit dataEdited.
        QTest::addColumn<int>("gridCol");
        QTest::addColumn<int>("holding");
        QTest::newRow("receive, transmit above the band") << 1 << 0;
        QTest::newRow("transmit off the raster") << 2 << 1;
        QTest::newRow("power out of range") << 5 << 2;
        QTest::newRow("repeater lock without a receive tone") << 6 << 3;
        QTest::newRow("squelch mode without a receive tone") << 13 << 4;
        QTest::newRow("tone type out of range") << 11 << 5;
    }
    void confirmingUnchangedChangesNothing() {
        QFETCH(int, gridCol);
        QFETCH(int, holding);
        FreData &r = ch(1);
        switch (holding) {
        case 0:
            r.RxFreq = 488.0;
            r.ShiftDir = 1;
            r.Offset = 5.0;
            break;
        case 1:
            r.ShiftDir = 1;
            r.Offset = 0.0031;
            break;
        case 2:
            r.Power = 7;
            break;
        case 3:
            r.RxToneType = 0;
            r.BusyLock = 1;
            break;
        case 4:
            r.RxToneType = 0;
            r.SqlCon = 1;
            break;
        case 5:
            r.RxToneType = 5;
            break;
        }
        grid->ShowCH_Data(1);
        const FreData before = r;
        QSignalSpy edited(grid, &ChannelGrid::dataEdited);
        doubleClick(2, gridCol);
        QVERIFY(grid->isEditorOpen());
        // Return goes to whichever editor took the focus, text box or list.
        QTest::keyClick(focused(), Qt::Key_Return);
        QVERIFY(!grid->isEditorOpen());
        QVERIFY(ch(1) == before);
        QCOMPARE(edited.count(), 0);
    }

    // The type list holds off, CTCSS and DCS at positions 0, 1 and 2. Arrow keys only move; Return
    // on CTCSS swaps the type list for the 51-entry tone list, and the type is stored together
    // with the tone, so TxToneType stays 0 until that list commits. Position 13 stores TxCtcss 13
    // and shows 100.0.
    void toneTypeThenCtcss() {
        doubleClick(2, 12); // channel 1, transmit tone off
        auto *type = editor<CellListBox>("Combo_CodeType");
        QVERIFY(type->isVisible());
        QCOMPARE(type->currentIndex(), 0);
        QTest::keyClick(type, Qt::Key_Down); // arrows only move through the entries
        QCOMPARE(type->currentIndex(), 1);
        QCOMPARE(ch(1).TxToneType, 0);
        QTest::keyClick(type, Qt::Key_Return); // CTCSS chosen: the second list; stored with it
        QCOMPARE(ch(1).TxToneType, 0);
        auto *ctcss = editor<CellListBox>("ComboCTCSS");
        QVERIFY(ctcss->isVisible());
        QVERIFY(!type->isVisible());
        QCOMPARE(focused(), ctcss);
        QCOMPARE(ctcss->currentText(), QStringLiteral("88.5"));
        QCOMPARE(ctcss->count(), 51);
        ctcss->setCurrentIndex(13);
        clickCell(3, 3);
        QCOMPARE(ch(1).TxToneType, 1);
        QCOMPARE(ch(1).TxCtcss, 13);
        QCOMPARE(cell(2, 12), QStringLiteral("100.0"));
    }

    // Escape at any step of the tone editor leaves the channel as it was (a DCS decode whose
    // unused CTCSS value is 206.5 Hz).
    void toneEditorEscape_data() {
        QTest::addColumn<bool>("toSecondList");
        QTest::newRow("at the type") << false;
        QTest::newRow("at the tone") << true;
    }
    // Up moves the type from DCS to CTCSS; the tone list then opens on the channel's stored
    // RxCtcss, 206.5, even though the channel decodes DCS. Escape from either list restores the
    // data and the shown text and returns the focus to the grid.
    void toneEditorEscape() {
        QFETCH(bool, toSecondList);
        ch(1).RxToneType = 2;
        ch(1).RxCtcss = 42;
        grid->ShowCH_Data(1);
        const FreData before = ch(1);
        const QString shown = cell(2, 11);
        doubleClick(2, 11);
        auto *type = editor<CellListBox>("Combo_CodeType");
        QCOMPARE(type->currentIndex(), 2);
        QTest::keyClick(type, Qt::Key_Up);
        if (toSecondList) {
            QTest::keyClick(type, Qt::Key_Return);
            auto *ctcss = editor<CellListBox>("ComboCTCSS");
            QVERIFY(ctcss->isVisible());
            QCOMPARE(ctcss->currentText(), QStringLiteral("206.5"));
            QCOMPARE(focused(), ctcss);
        }
        QTest::keyClick(focused(), Qt::Key_Escape);
        QVERIFY(!grid->isEditorOpen());
        QCOMPARE(focused(), grid);
        QVERIFY(ch(1) == before);
        QCOMPARE(cell(2, 11), shown);
    }

    // Typing a tone into the tone editor picks it, from the type list or the tone list.
    void typedTones_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("onTheCell"); // typed on the grid's cell, not in the open editor
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ctcss") << "88.5" << false << 1 << "88.5";
        QTest::newRow("ctcss by its start") << "20" << false << 1 << "203.5";
        QTest::newRow("dcs") << "D023N" << false << 2 << "D023N";
        QTest::newRow("dcs inverted, lower case") << "d754i" << false << 2 << "D754I";
        QTest::newRow("dcs without the D") << "023" << false << 2 << "D023N";
        QTest::newRow("a key no tone starts with is not taken") << "88.5x" << false << 1 << "88.5";
        QTest::newRow("ctcss on the cell") << "88.5" << true << 1 << "88.5";
        QTest::newRow("dcs on the cell") << "D023N" << true << 2 << "D023N";
    }
    void typedTones() {
        QFETCH(QString, typed);
        QFETCH(bool, onTheCell);
        QFETCH(int, type);
        QFETCH(QString, shown);
        if (onTheCell) {
            grid->setFocus();
            grid->setCurrentCell(2, 12); // channel 1, transmit tone off
            QTest::keyClicks(grid, typed.left(1));
            typed = typed.mid(1);
        } else {
            doubleClick(2, 12);
            QVERIFY(editor<CellListBox>("Combo_CodeType")->isVisible());
        }
        QTest::keyClicks(focused(), typed);
        auto *list = editor<CellListBox>(type == 1 ? "ComboCTCSS" : "ComboDCS");
        QVERIFY(list->isVisible());
        QCOMPARE(focused(), list);
        // The tone list is open and showing its pick, yet the channel still holds no transmit tone
        // type.
        QCOMPARE(ch(1).TxToneType, 0); // nothing stored before the choice is confirmed
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!grid->isEditorOpen());
        QCOMPARE(ch(1).TxToneType, type);
        QCOMPARE(cell(2, 12), shown);
    }

    // Emitting activated plays a user's pick of DCS, since setCurrentIndex alone does not emit it;
    // the 1024-entry DCS list then opens on "023N". Position 531 reads "023I" and stores RxDcs 19
    // with RxDcsInv 1, shown as "D023I".
    void dcsPosition531() {
        doubleClick(2, 11);
        auto *type = editor<CellListBox>("Combo_CodeType");
        type->setCurrentIndex(2);
        emit type->activated(2);
        auto *dcs = editor<CellListBox>("ComboDCS");
        QVERIFY(dcs->isVisible());
        QCOMPARE(dcs->count(), 1024);
        QCOMPARE(dcs->currentText(), QStringLiteral("023N"));
        dcs->setCurrentIndex(531);
        QCOMPARE(dcs->currentText(), QStringLiteral("023I"));
        QTest::keyClick(dcs, Qt::Key_Return);
        QCOMPARE(ch(1).RxToneType, 2);
        QCOMPARE(ch(1).RxDcs, 19);
        QCOMPARE(ch(1).RxDcsInv, 1);
        QCOMPARE(cell(2, 11), QStringLiteral("D023I"));
    }

    // Switching channel 5's decode tone off also clears SqlCon and BusyLock, which need a receive
    // tone; Return on off closes the editor at once with no second list, and columns 6 and 13 show
    // the texts of the cleared values.
    void toneOffClearsSqlModeAndRepeaterLock() {
        doubleClick(6, 11); // channel 5: CTCSS decode, "Repeater", SqlCon 1
        auto *type = editor<CellListBox>("Combo_CodeType");
        QCOMPARE(type->currentIndex(), 1);
        QTest::keyClick(type, Qt::Key_Up);
        QVERIFY(type->isVisible());
        QTest::keyClick(type, Qt::Key_Return);
        QVERIFY(!grid->isEditorOpen());
        QCOMPARE(focused(), grid);
        QCOMPARE(ch(5).RxToneType, 0);
        QCOMPARE(ch(5).SqlCon, 0);
        QCOMPARE(ch(5).BusyLock, 0);
        QCOMPARE(cell(6, 11), data->language.LoadText(1755));
        QCOMPARE(cell(6, 6), data->language.LoadText(1755));
        QCOMPARE(cell(6, 13), data->language.LoadText(1784));
    }

    void reverseAndNetExcludeEachOther() {
        doubleClick(2, 10);
        editor<CellListBox>("Combo_Net")->setCurrentIndex(1);
        // Opening another cell commits the list still open, so Net is stored as 1 before the
        // Reverse list is touched.
        doubleClick(2, 9); // opening the next cell commits the first
        QCOMPARE(ch(1).Net, 1);
        editor<CellListBox>("Combo_Reverse")->setCurrentIndex(1);
        // Committing Reverse 1 clears Net to 0, so the two are never both set.
        clickCell(2, 1);
        QCOMPARE(ch(1).Reverse, 1);
        QCOMPARE(ch(1).Net, 0);
        QCOMPARE(cell(2, 10), data->language.LoadText(1208));
    }

    // An emptied receive entry deletes the channel, setting Used to 0 and blanking its row, except
    // for the last programmed memory channel and the VFO, which keep their values.
    void clearingReceiveDeletesUnlessLast() {
        doubleClick(3, 1);
        auto *box = editor<QLineEdit>("Text1");
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->text(), QString());
        clickCell(2, 2);
        QCOMPARE(ch(2).Used, 0);
        QCOMPARE(cell(3, 1), QString());

        // Down to one programmed memory channel: clearing it changes nothing.
        ch(5).Used = 0;
        // Channel 5 was changed directly, so the whole grid is redrawn from the data.
        grid->ShowAll_CH_Data();
        const FreData before = ch(1);
        doubleClick(2, 1);
        // One Backspace empties the box because the opened value is all selected.
        QTest::keyClick(editor<QLineEdit>("Text1"), Qt::Key_Backspace);
        clickCell(4, 2);
        QVERIFY(ch(1) == before);
        QCOMPARE(cell(2, 1), QStringLiteral("438.50000"));

        // The VFO cannot be cleared either.
        doubleClick(1, 1);
        QTest::keyClick(editor<QLineEdit>("Text1"), Qt::Key_Backspace);
        clickCell(4, 2);
        QCOMPARE(ch(0).Used, 1);
    }

    // Escape closes the name box without storing, and no modification is recorded in the program
    // data.
    void escapeAbandons() {
        doubleClick(3, 3);
        auto *box = editor<QLineEdit>("Text2");
        QTest::keyClicks(box, QStringLiteral("XYZ"));
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!box->isVisible());
        QCOMPARE(focused(), grid);
        QCOMPARE(TrimText(ch(2).ChName.raw()), QString());
        QVERIFY(!data->IsModified());
    }

    // Each key goes where the keyboard is now, as a user's typing does.
    void typeAtFocus(const QString &keys) {
        // The focus widget is read again for each key because the first key may open an editor and
        // move the keyboard into it.
        for (const QChar c : keys)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }

    // Keyboard moves keep the current cell in sight, so that Return opens an editor the user
    // sees.
    void keyboardMovesKeepTheCurrentCellVisible_data() {
        QTest::addColumn<QList<int>>("keys");
        const int down = Qt::Key_Down, pageDown = Qt::Key_PageDown, pageUp = Qt::Key_PageUp;
        const int up = Qt::Key_Up, home = Qt::Key_Home;
        // toCombined packs the modifier and the key into one int so that Ctrl+End fits in the
        // QList<int> column; fromCombined below unpacks it.
        const int ctrlEnd = (Qt::CTRL | Qt::Key_End).toCombined();
        const int ctrlHome = (Qt::CTRL | Qt::Key_Home).toCombined();
        // Sixty presses of Down from grid row 2 reach row 62, well past the first screen.
        QTest::newRow("Down") << QList<int>(60, down);
        QTest::newRow("PageDown") << QList<int>(3, pageDown);
        QTest::newRow("Ctrl+End, Home") << QList<int>{ctrlEnd, home};
        QTest::newRow("Ctrl+End, Ctrl+Home") << QList<int>{ctrlEnd, ctrlHome};
        QTest::newRow("Ctrl+End, Home, PageUp, Up")
            << QList<int>{ctrlEnd, home, pageUp, pageUp, pageUp, up};
    }
    void keyboardMovesKeepTheCurrentCellVisible() {
        QFETCH(QList<int>, keys);
        grid->setFocus();
        grid->setCurrentCell(2, 1);
        for (const int k : keys) {
            const QKeyCombination key = QKeyCombination::fromCombined(k);
            QTest::keyClick(grid, key.key(), key.keyboardModifiers());
        }
        // None of these moves leaves column 1.
        QCOMPARE(grid->currentGridColumn(), 1);
        const QRect cell = grid->visualRect(grid->currentIndex());
        QVERIFY2(grid->viewport()->rect().contains(cell),
                 qPrintable(QStringLiteral("row %1 out of sight").arg(grid->currentGridRow())));
        QTest::keyClick(grid, Qt::Key_Return);
        QWidget *box = focused();
        QCOMPARE(box, editor<QWidget>("Text1"));
        // The editor opened by Return must lie inside the viewport as well as its cell.
        QVERIFY(grid->viewport()->rect().contains(box->geometry()));
        QTest::keyClick(box, Qt::Key_Escape);
    }

    // As in a spreadsheet: a printable key starts the current cell's edit with that
    // character, and the grid never jumps to a row that begins with it.
    void typingStartsTheCellsEdit_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        // In these rows the first key opens the editor with that character and the rest go into
        // it; "x" in a frequency cell opens nothing and leaves 440.00000; in a list cell the
        // letter picks the first entry starting with it, so "m" gives Mid; the VFO's name and an
        // empty channel's power open nothing.
        QTest::newRow("receive") << 3 << 1 << "446.00625"
                                 << "446.00625";
        QTest::newRow("receive into an empty channel") << 5 << 1 << "438.5125"
                                                       << "438.51250";
        QTest::newRow("transmit") << 3 << 2 << "445"
                                  << "445.00000";
        QTest::newRow("name, lower case raised") << 3 << 3 << "ab-1"
                                                 << "AB-1";
        QTest::newRow("letter in a frequency starts nothing") << 3 << 1 << "x"
                                                              << "440.00000";
        QTest::newRow("list picks by its first letter") << 3 << 5 << "m"
                                                        << "Mid";
        QTest::newRow("VFO has no name") << 1 << 3 << "a"
                                         << "";
        QTest::newRow("empty channel has no power") << 5 << 5 << "h"
                                                    << "";
    }
    void typingStartsTheCellsEdit() {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        grid->setFocus();
        grid->setCurrentCell(row, col);
        typeAtFocus(keys);
        // Return commits only when an editor opened; sent to the grid it would open one.
        if (grid->isEditorOpen())
            QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(focused(), grid);
        // The current cell stays put, so no key made the grid jump to another row.
        QCOMPARE(grid->currentGridRow(), row);
        QCOMPARE(grid->currentGridColumn(), col);
        QCOMPARE(cell(row, col), shown);
    }

    // F2 edits the value where it ends; Escape leaves the cell as it was.
    void f2EditsTheValueAndEscapeCancels() {
        grid->setFocus();
        grid->setCurrentCell(6, 3);
        // F2 opens the name with the cursor at its end and nothing selected, so Backspace removes
        // only the last character: "RPT-5" becomes "RPT-" and then "RPT-7".
        QTest::keyClick(grid, Qt::Key_F2);
        auto *box = editor<QLineEdit>("Text2");
        QVERIFY(box->isVisible());
        QCOMPARE(box->text(), QStringLiteral("RPT-5"));
        QVERIFY(!box->hasSelectedText());
        QTest::keyClick(box, Qt::Key_Backspace);
        typeAtFocus(QStringLiteral("7"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(TrimText(ch(5).ChName.raw()), QStringLiteral("RPT-7"));

        // IsModified is checked after the snapshot, so the name committed above does not count in
        // it.
        data->TakeSnapshot();
        // Typing "4" opens an editor on the receive, name and power cells alike, a text box or a
        // list, and Escape closes each one without storing.
        for (const int col : {1, 3, 5}) {
            grid->setCurrentCell(6, col);
            typeAtFocus(QStringLiteral("4"));
            QVERIFY(grid->isEditorOpen());
            QTest::keyClick(focused(), Qt::Key_Escape);
            QVERIFY(!grid->isEditorOpen());
            QCOMPARE(focused(), grid);
        }
        QVERIFY(!data->IsModified());
        QCOMPARE(cell(6, 1), QStringLiteral("445.12500"));
    }

    // The editor moves with its row: scrolled to the end it is above the viewport, back at 0 its
    // geometry equals the cell's rectangle again (model index (2, 2) is grid cell (3, 3)), and
    // with its row out of view SaveOldGridData still commits "KEEP".
    void entryFollowsItsCellWhileScrolling() {
        doubleClick(3, 3);
        auto *box = editor<QLineEdit>("Text2");
        QTest::keyClicks(box, QStringLiteral("KEEP"));
        const int before = box->y();
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        QVERIFY(box->y() < before);
        QVERIFY(box->geometry().bottom() < 0); // out of sight with its row
        grid->verticalScrollBar()->setValue(0);
        QCOMPARE(box->geometry(), grid->visualRect(grid->model()->index(2, 2)));
        grid->verticalScrollBar()->setValue(50);
        QVERIFY(grid->SaveOldGridData());
        QCOMPARE(TrimText(ch(2).ChName.raw()), QStringLiteral("KEEP"));
    }

    void commandsCommitPendingEntry() {
        doubleClick(3, 3);
        QTest::keyClicks(editor<QLineEdit>("Text2"), QStringLiteral("SAVE"));
        // A menu command runs while the editor has the focus.
        QVERIFY(grid->SaveOldGridData());
        QCOMPARE(TrimText(ch(2).ChName.raw()), QStringLiteral("SAVE"));
        QVERIFY(!grid->isEditorOpen());
        QCOMPARE(focused(), grid);
        // Nothing open: a second commit only redraws.
        QVERIFY(grid->SaveOldGridData());
        QCOMPARE(TrimText(ch(2).ChName.raw()), QStringLiteral("SAVE"));
    }

    // Four changes are counted: the focus moving elsewhere turns the commands off, back to the
    // grid turns them on, an open editor turns them off and the commit turns them on again. A
    // FocusOut for a popup is ignored.
    void channelCommandsFollowGridFocus() {
        QSignalSpy enabled(grid, &ChannelGrid::channelEditEnabledChanged);
        QVERIFY(grid->channelEditEnabled());
        elsewhere->setFocus();
        QVERIFY(!grid->channelEditEnabled());
        grid->setFocus();
        QVERIFY(grid->channelEditEnabled());
        doubleClick(3, 5);
        QVERIFY(!grid->channelEditEnabled());
        clickCell(3, 6);
        QVERIFY(grid->channelEditEnabled());
        QCOMPARE(enabled.count(), 4);
        // A menu taking the keyboard for a moment does not disable them.
        QFocusEvent popupOut(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(grid, &popupOut);
        QVERIFY(grid->channelEditEnabled());
    }

    void windowShortcutsReachTheCommands_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("copy") << QKeySequence(QKeySequence::Copy);
        QTest::newRow("cut") << QKeySequence(QKeySequence::Cut);
        QTest::newRow("paste") << QKeySequence(QKeySequence::Paste);
        QTest::newRow("delete") << QKeySequence(Qt::Key_Delete);
    }
    void windowShortcutsReachTheCommands() {
        // The window's menu entries carry these shortcuts; the grid must not swallow them.
        QFETCH(QKeySequence, keys);
        // Parented to the window, so cleanup deletes it.
        auto *action = new QAction(window.get());
        action->setShortcut(keys);
        window->addAction(action);
        QSignalSpy triggered(action, &QAction::triggered);
        grid->setFocus();
        QTest::keySequence(grid, keys);
        QCOMPARE(triggered.count(), 1);
        // In a cell editor the keys edit the text instead (the entries are disabled then).
        connect(grid, &ChannelGrid::channelEditEnabledChanged, action, &QAction::setEnabled);
        doubleClick(3, 3);
        QTest::keySequence(QApplication::focusWidget(), keys);
        QCOMPARE(triggered.count(), 1);
    }

    void languageSwitchReloadsTexts() {
        // ReloadTexts first commits the pending name, then reads the headers, cells and lists
        // again in the new language.
        doubleClick(3, 3);
        QTest::keyClicks(editor<QLineEdit>("Text2"), QStringLiteral("CN"));
        data->language.setIndex(Language::Chinese);
        grid->ReloadTexts();
        QCOMPARE(TrimText(ch(2).ChName.raw()), QStringLiteral("CN")); // committed, not lost
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(),
                 data->language.LoadText(1101));
        // Comparing with the English header checks that the text really changed, and not only that
        // it matches the table.
        QVERIFY(grid->model()->headerData(0, Qt::Horizontal).toString() !=
                QStringLiteral("RX Freq"));
        QCOMPARE(cell(6, 5), data->language.LoadText(1221));
        doubleClick(6, 5);
        QCOMPARE(editor<CellListBox>("Combo_Power")->itemText(2), data->language.LoadText(1204));
    }

    // One cell near the top and one reached by scrolling down and right, to check the lines after
    // scrolling too.
    void gridLinesFrameEveryCell_data() {
        QTest::addColumn<int>("gridRow");
        QTest::addColumn<int>("gridCol");
        QTest::newRow("top") << 2 << 2;
        QTest::newRow("scrolled down and right") << 180 << 13;
    }
    void gridLinesFrameEveryCell() {
        QFETCH(int, gridRow);
        QFETCH(int, gridCol);
        const QModelIndex index = grid->model()->index(gridRow - 1, gridCol - 1);
        grid->scrollTo(index);
        QStyleOptionViewItem option;
        option.initFrom(grid);
        // The style hint returns the line colour as an int, read back here as a QRgb.
        const QColor line = QColor::fromRgba(static_cast<QRgb>(
            grid->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, grid)));
        const QImage shot = grid->viewport()->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        // The grab has physical pixels, so each logical point is scaled by the device pixel ratio
        // before it is read.
        auto at = [&](int x, int y) { return shot.pixelColor(QPoint(x, y) * ratio).rgb(); };
        const QRect r = grid->visualRect(index);
        QVERIFY(r.isValid());
        // The pixel just right of the cell and the one just below it are grid line; the inner
        // corner pixel is not.
        QCOMPARE(at(r.right() + 1, r.center().y()), line.rgb());
        QCOMPARE(at(r.center().x(), r.bottom() + 1), line.rgb());
        QVERIFY(at(r.left() + 1, r.top() + 1) != line.rgb());
    }

    // Rows of empty channels are painted in one pass; the picture must be the one the
    // delegate paints cell by cell, around a selection and the current cell too.
    void blankRowsPaintAsEachCell_data() {
        // selectedRows rows are selected from grid row currentRow across all columns: currentRow
        // 20 with 4 selects model rows 19 to 22.
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<int>("currentCol");
        QTest::addColumn<int>("selectedRows");
        QTest::addColumn<QRect>("part");
        QTest::newRow("as opened") << 0 << 0 << 0 << QRect();
        QTest::newRow("current cell on an empty row") << 40 << 3 << 0 << QRect();
        QTest::newRow("empty rows selected") << 20 << 1 << 4 << QRect();
        QTest::newRow("scrolled down and right") << 180 << 13 << 0 << QRect();
        QTest::newRow("part of the grid") << 30 << 2 << 2 << QRect(37, 50, 300, 211);
    }
    void blankRowsPaintAsEachCell() {
        QFETCH(int, currentRow);
        QFETCH(int, currentCol);
        QFETCH(int, selectedRows);
        QFETCH(QRect, part);
        if (currentRow > 0) {
            grid->setCurrentCell(currentRow, currentCol);
            grid->scrollTo(grid->model()->index(currentRow - 1, currentCol - 1));
        }
        if (selectedRows > 0) {
            const QModelIndex from = grid->model()->index(currentRow - 1, 0);
            const QModelIndex to =
                grid->model()->index(currentRow - 2 + selectedRows, ChannelModel::Columns - 1);
            grid->selectionModel()->select(QItemSelection(from, to),
                                           QItemSelectionModel::ClearAndSelect);
        }
        const auto *model = static_cast<ChannelModel *>(grid->model());
        int blank = 0;
        for (int row = 0; row < ChannelModel::Rows; ++row)
            blank += model->RowIsBlank(row);
        // More than 100 blank rows make sure the one-pass path really paints a large part of the
        // grid.
        QVERIFY(blank > 100);
        const auto picture = [&] {
            QWidget *viewport = grid->viewport();
            QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
            // Magenta fill, so any pixel one path leaves unpainted differs from the other picture.
            image.fill(Qt::magenta);
            // A null part renders the whole viewport; the last data row renders only the given
            // rectangle.
            viewport->render(&image, QPoint(), part.isNull() ? QRegion(viewport->rect()) : part);
            return image;
        };
        const QImage inOnePass = picture();
        // The second picture takes the cell-by-cell delegate path for the same state.
        grid->setBlankRowsInOnePass(false);
        const QImage cellByCell = picture();
        QCOMPARE(inOnePass, cellByCell);
    }

    // The lists are made on first opening, so one made after the switch must take its texts from
    // the new language and open on the entry the cell shows.
    void listsMadeAfterASwitchSpeakTheNewLanguage() {
        // No cell opened yet: the lists do not exist when the language changes.
        QVERIFY(!editor<CellListBox>("Combo_Power"));
        data->language.setIndex(Language::Chinese);
        grid->ReloadTexts();
        doubleClick(6, 5);
        auto *power = editor<CellListBox>("Combo_Power");
        QVERIFY(power && power->isVisible());
        QCOMPARE(power->itemText(2), data->language.LoadText(1204));
        QCOMPARE(power->currentText(), cell(6, 5));
    }

    // ShowListByData rebuilds the grid from the data and closes the open editor without storing
    // "OLD", so the name written straight into the data survives; SaveOldGridData then has nothing
    // open and still returns true.
    void rebuildAbandonsEditorOfReplacedData() {
        doubleClick(3, 3);
        QTest::keyClicks(editor<QLineEdit>("Text2"), QStringLiteral("OLD"));
        data->channels[2].ChName.setText(QStringLiteral("NEW"));
        grid->ShowListByData();
        QVERIFY(!grid->isEditorOpen());
        QVERIFY(grid->SaveOldGridData());
        QCOMPARE(TrimText(ch(2).ChName.raw()), QStringLiteral("NEW"));
    }

    // MainWindowTitle builds the caption from the band limits, a label from the language table and
    // the data's file name.
    void windowTitle() {
        data->fileName = QStringLiteral("new.dat");
        QCOMPARE(frmMain::MainWindowTitle(*data),
                 QStringLiteral("Talvora[Talvora UHF:Rx(400 - 489.9950 MHz) Tx(400 - 489.9950 "
                                "MHz)][%1:new.dat]")
                     .arg(data->language.LoadText(2012)));
    }
};

// QTEST_MAIN creates the application and runs each test function of TestGrid; the moc include is
// needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
