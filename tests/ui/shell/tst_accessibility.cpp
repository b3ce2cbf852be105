// The program as a screen reader meets it through Qt's accessibility interfaces: a name for
// every control of the main window and of each dialog, the channel grid's cells announced by
// row, column and value, and a current cell to be on after whatever replaced the data.

#include "AccessibleWalk.h"
#include "ChannelCsv.h"
#include "ChannelGrid.h"
#include "ChannelModel.h"
#include "Compare.h"
#include "DocumentFile.h"
#include "FrmBulkEdit.h"
#include "FrmComSet.h"
#include "FrmCompare.h"
#include "FrmCsvImport.h"
#include "FrmEMG.h"
#include "FrmFind.h"
#include "FrmFleet.h"
#include "FrmLanguage.h"
#include "FrmModel.h"
#include "FrmOption.h"
#include "FrmPassWord.h"
#include "FrmProgress.h"
#include "FrmScan.h"
#include "FrmSort.h"
#include "Frm_AutoTest.h"
#include "Icons.h"
#include "ShellTestKit.h"
#include "Theme.h"
#include "frmAbout.h"
#include "frmMain.h"

#include <QAccessibleTableInterface>
#include <QHeaderView>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

using namespace ShellTestKit;

// Qt Test fixture: each private slot is one test, and each slot ending in _data fills the table of
// rows that the test of the same name runs once per row. initTestCase sets up the settings
// directory and program folder, which every test then shares.
class TestAccessibility : public QObject {
    Q_OBJECT

private:
    // Handed to isolateSettings in initTestCase. QTemporaryDir removes the directory when the
    // fixture is destroyed, so whatever the run writes there goes with it.
    QTemporaryDir m_config;
    // Created in initTestCase. makeData and aCurrentCellAfterEveryChange use its path, so neither
    // may run before that.
    std::unique_ptr<ProgramFolder> m_folder;

    // Fresh program data for one test: the given language index, test mode on, then reset to a new
    // document. Each test declares the returned data before the window built on it, so locals are
    // destroyed in reverse order and the window goes first while the data it references still
    // exists.
    std::unique_ptr<ProgramData> makeData(int language) const {
        auto d = std::make_unique<ProgramData>(m_folder->path());
        d->language.setIndex(language);
        d->testMode = true;
        DocumentFile::ResetToNew(*d);
        return d;
    }

    // Each window as its command opens it, on the given data.
    static std::unique_ptr<QWidget> make(const QString &name, ProgramData &d) {
        // The lambda captures the port list by value, so it carries its own copy and does not
        // refer to this local after make returns.
        const QStringList ports{QStringLiteral("ttyUSB0"), QStringLiteral("ttyUSB1")};
        auto lister = [ports] { return ports; };
        // The names are compared one by one, and the first match builds its window. An unknown
        // name falls through to nullptr, which everyControlHasAName and
        // everyWindowFitsASmallScreen catch with QVERIFY.
        if (name == QLatin1String("frmMain"))
            return std::make_unique<frmMain>(d);
        if (name == QLatin1String("FrmOption"))
            return std::make_unique<FrmOption>(d);
        if (name == QLatin1String("FrmScan"))
            return std::make_unique<FrmScan>(d);
        if (name == QLatin1String("FrmModel"))
            return std::make_unique<FrmModel>(d);
        if (name == QLatin1String("FrmPassWord"))
            return std::make_unique<FrmPassWord>(d);
        if (name == QLatin1String("FrmEMG"))
            return std::make_unique<FrmEMG>(d);
        if (name == QLatin1String("Frm_AutoTest"))
            return std::make_unique<Frm_AutoTest>(d);
        if (name == QLatin1String("FrmComSet"))
            return std::make_unique<FrmComSet>(d, nullptr, lister);
        if (name == QLatin1String("FrmFleet"))
            return std::make_unique<FrmFleet>(d, nullptr, lister);
        // This dialog takes the language index instead of the language object, plus a callback
        // that here does nothing.
        if (name == QLatin1String("FrmProgress"))
            return std::make_unique<FrmProgress>(FrmProgress::Kind::Read, d.language.index(),
                                                 [] {});
        if (name == QLatin1String("FrmLanguage"))
            return std::make_unique<FrmLanguage>(d.language);
        if (name == QLatin1String("frmAbout"))
            return std::make_unique<frmAbout>(d.language);
        if (name == QLatin1String("FrmSort"))
            return std::make_unique<FrmSort>(d.language);
        if (name == QLatin1String("FrmFind"))
            return std::make_unique<FrmFind>(d.language, QStringLiteral("446"));
        if (name == QLatin1String("FrmBulkEdit")) {
            // The channel texts are loaded for the data's current language before the bulk-edit
            // dialog is built from them.
            ChannelTexts texts;
            texts.Load(d.language);
            return std::make_unique<FrmBulkEdit>(d.language, texts, 3);
        }
        if (name == QLatin1String("FrmCompare")) {
            // A second document in the same program folder, reset to a new one like d.
            ProgramData other(d.programDir());
            DocumentFile::ResetToNew(other);
            // 1 - Used turns 0 into 1 and 1 into 0, so the two sides given to the compare dialog
            // differ at channel 3.
            other.channels[3].Used = 1 - other.channels[3].Used;
            return std::make_unique<FrmCompare>(d.language, Compare::SideOf(d),
                                                Compare::SideOf(other), QStringLiteral("b.dat"));
        }
        if (name == QLatin1String("FrmCsvImport")) {
            // A header line and two data rows. They are parsed against d.limits, so those limits
            // decide what the import dialog is given for each row.
            const QByteArray csv = "Location,Frequency,Name\r\n1,446.00625,ONE\r\n2,999,BAD\r\n";
            return std::make_unique<FrmCsvImport>(d.language, d.channels,
                                                  ChannelCsv::Read(csv, d.limits));
        }
        return nullptr;
    }

    // The contrast ratio of two colours as the web's accessibility guidelines define it
    // (1 to 21; 4.5 is their minimum for text).
    static double contrast(const QColor &a, const QColor &b) {
        // Relative luminance. Each sRGB channel from 0 to 1 is made linear (at or below 0.03928 it
        // is divided by 12.92, above that it goes through the 2.4 power), then the channels are
        // weighted toward green. Mid grey 0.5 gives about 0.214.
        const auto luminance = [](const QColor &c) {
            const auto channel = [](double v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
                   0.0722 * channel(c.blueF());
        };
        // max and min make the argument order irrelevant. White on black gives (1+0.05)/(0+0.05) =
        // 21. Mid grey on white gives 1.05/0.264, about 3.98, which is below 4.5.
        const double x = luminance(a), y = luminance(b);
        return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
    }

private slots:
    // Runs once, before any test.
    void initTestCase() {
        isolateSettings(m_config);
        m_folder = std::make_unique<ProgramFolder>();
    }

    // Every window twice, once per language, in rows named like "frmMain en" and "frmMain zh": 17
    // windows, 34 rows.
    void everyControlHasAName_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("language");
        for (const char *w :
             {"frmMain", "FrmOption", "FrmScan", "FrmModel", "FrmPassWord", "FrmEMG",
              "Frm_AutoTest", "FrmComSet", "FrmFleet", "FrmProgress", "FrmLanguage", "frmAbout",
              "FrmSort", "FrmFind", "FrmBulkEdit", "FrmCompare", "FrmCsvImport"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 en").arg(QLatin1String(w))))
                << QString::fromLatin1(w) << int(Language::English);
            QTest::newRow(qPrintable(QStringLiteral("%1 zh").arg(QLatin1String(w))))
                << QString::fromLatin1(w) << int(Language::Chinese);
        }
    }
    // The window is built as its command would build it and waited on until exposed, so its
    // controls exist before the walk. AccessibleWalk::Unnamed returns one entry per control
    // without a name, and any entries become the failure message, one per line.
    void everyControlHasAName() {
        QFETCH(QString, window);
        QFETCH(int, language);
        auto d = makeData(language);
        std::unique_ptr<QWidget> w = make(window, *d);
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QStringList unnamed = AccessibleWalk::Unnamed(w.get());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
        d->TakeSnapshot();
        w->close();
    }

    // On a 1366x768 screen, less a desktop's panel, every window fits whole: nothing is cut
    // off or out of reach.
    void everyWindowFitsASmallScreen_data() { everyControlHasAName_data(); }
    void everyWindowFitsASmallScreen() {
        QFETCH(QString, window);
        QFETCH(int, language);
        auto d = makeData(language);
        std::unique_ptr<QWidget> w = make(window, *d);
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // 48 pixels of height are kept back for a desktop panel, leaving 1366x720.
        const QSize room(1366, 768 - 48);
        // The larger of the size hint and the set minimum, taken in each dimension.
        const QSize needed = w->minimumSizeHint().expandedTo(w->minimumSize());
        // The main window is judged by the least it needs, dialogs by the size they actually open
        // at. A dialog opening at 1400x600 fails with the message "1400x600".
        const QSize shown = window == QLatin1String("frmMain") ? needed : w->size();
        QVERIFY2(shown.width() <= room.width() && shown.height() <= room.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
        d->TakeSnapshot();
        w->close();
    }

    // At 200 % the toolbar's pictures are drawn at twice the pixels, not enlarged, and in a
    // dark theme their outlines turn light.
    void toolbarPicturesAreDrawnForTheScreen() {
        // A 24x24 picture asked for at device pixel ratio 2.0 must have 48x48 real pixels while
        // still measuring 24x24 in device-independent units.
        const QIcon icon = Icons::ForToolbar(Icons::Toolbar::CommPort);
        const QPixmap sharp = icon.pixmap(QSize(24, 24), 2.0);
        QCOMPARE(sharp.deviceIndependentSize(), QSizeF(24, 24));
        QCOMPARE(sharp.size(), QSize(48, 48));
        // The window's own buttons are drawn again in the new theme's ink.
        auto d = makeData(Language::English);
        frmMain w(*d);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The lowest grey value among the fully opaque pixels of the TCommPort button's icon at
        // 48x48. It starts at 255, so an icon with no opaque pixel reads as 255.
        const auto darkest = [&w] {
            const QImage image =
                w.action(QStringLiteral("TCommPort"))->icon().pixmap(QSize(48, 48)).toImage();
            int least = 255;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) == 255)
                        least = std::min(least, qGray(image.pixel(x, y)));
            return least;
        };
        const int onLight = darkest();
        Theme::Apply(Theme::Choice::Dark);
        // Declared after the switch, so System is restored when the test leaves. That includes a
        // failing QVERIFY, which returns from the function.
        const auto restore = qScopeGuard([] { Theme::Apply(Theme::Choice::System); });
        // Polls until the darkest opaque pixel is more than 60 grey levels lighter than on the
        // light theme. If it was 20 on light, it must rise above 80.
        QTRY_VERIFY2(darkest() > onLight + 60, "the outlines stay dark on a dark theme");
        d->TakeSnapshot();
    }

    // From the keyboard alone: Escape closes every dialog, from whichever field has the focus.
    void escapeClosesEveryDialog_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("language");
        // The same windows as above, minus the main window and the progress dialog, in English
        // only.
        for (const char *w : {"FrmOption", "FrmScan", "FrmModel", "FrmPassWord", "FrmEMG",
                              "Frm_AutoTest", "FrmComSet", "FrmFleet", "FrmLanguage", "frmAbout",
                              "FrmSort", "FrmFind", "FrmBulkEdit", "FrmCompare", "FrmCsvImport"})
            QTest::newRow(w) << QString::fromLatin1(w) << int(Language::English);
    }
    void escapeClosesEveryDialog() {
        QFETCH(QString, window);
        QFETCH(int, language);
        auto d = makeData(language);
        std::unique_ptr<QWidget> w = make(window, *d);
        w->show();
        // Waits for the window to be active, not just exposed, so the key goes where the user's
        // would. The Escape goes to the focused widget, or to the window itself if nothing has
        // focus.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : w.get(), Qt::Key_Escape);
        // Polls until the window is hidden. Escape must also leave the document unmodified.
        QTRY_VERIFY(!w->isVisible());
        QVERIFY(!d->IsModified());
    }

    // With a large font (a low-vision user's, or the desktop's at a high scale) the grid's
    // rows and columns grow with their text: no caption or value is cut short.
    void gridGrowsWithItsText_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << int(Language::English);
        QTest::newRow("Chinese") << int(Language::Chinese);
    }
    // Channel 12 gets a frequency and a name of six Ms, one of the widest letters, so its cells
    // carry long texts to measure.
    void gridGrowsWithItsText() {
        QFETCH(int, language);
        auto d = makeData(language);
        d->channels[12].Used = 1;
        d->channels[12].RxFreq = 446.00625;
        d->channels[12].ChName = FixedText<6>(QStringLiteral("MMMMMM"));
        ChannelGrid grid(*d);
        QFont big = grid.font();
        big.setPointSize(22);
        grid.setFont(big);
        // A wide window, so that column widths are not squeezed to fit.
        grid.resize(2400, 900);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QFontMetrics fm(big);
        QVERIFY(grid.rowHeight(12) >= fm.height());
        // Grid columns sit one below the ChannelGrid column constants: constant c is grid column c
        // - 1. The model's CellText takes the constant itself. Columns run from ColRxFreq up to,
        // but not including, ColFiller.
        for (int c = ChannelGrid::ColRxFreq; c < ChannelGrid::ColFiller; ++c) {
            // Two-line captions are split at the newline, and each line is measured on its own.
            // The column must be strictly wider than every line and than the cell's text.
            QStringList texts =
                grid.model()->headerData(c - 1, Qt::Horizontal).toString().split(QLatin1Char('\n'));
            texts << grid.channelModel()->CellText(12, c);
            for (const QString &text : std::as_const(texts))
                QVERIFY2(grid.columnWidth(c - 1) > fm.horizontalAdvance(text),
                         qPrintable(QStringLiteral("column %1: \"%2\" in %3 pixels")
                                        .arg(c)
                                        .arg(text)
                                        .arg(grid.columnWidth(c - 1))));
        }
    }

    // Tab reaches every control a dialog offers, each once before it comes round again.
    void tabReachesEveryControl_data() { escapeClosesEveryDialog_data(); }
    void tabReachesEveryControl() {
        QFETCH(QString, window);
        QFETCH(int, language);
        auto d = makeData(language);
        std::unique_ptr<QWidget> w = make(window, *d);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The controls Tab should land on: visible within the window, enabled, accepting Tab
        // focus, without a focus proxy, and belonging to this window rather than to a child window
        // of it.
        QSet<QWidget *> offered;
        for (QWidget *c : w->findChildren<QWidget *>()) {
            // Of a group of radio buttons Tab reaches the chosen one; the arrows the others.
            if (auto *radio = qobject_cast<QRadioButton *>(c); radio && !radio->isChecked())
                continue;
            if (c->isVisibleTo(w.get()) && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) &&
                !c->focusProxy() && c->window() == w.get())
                offered.insert(c);
        }
        QSet<QWidget *> reached;
        // Tab is pressed at most twice the number of controls plus 2 times, stopping once all are
        // reached; 5 controls allow up to 12 presses. A widget with a focus proxy counts as its
        // proxy, the same rule that left it out of the offered set.
        for (int i = 0; i < offered.size() * 2 + 2 && reached != offered; ++i) {
            QWidget *focus = QApplication::focusWidget();
            if (focus && focus->focusProxy())
                focus = focus->focusProxy();
            if (focus && offered.contains(focus))
                reached.insert(focus);
            QTest::keyClick(focus ? focus : w.get(), Qt::Key_Tab);
        }
        // Controls never reached are reported by class name and object name.
        QStringList missed;
        for (QWidget *c : std::as_const(offered))
            if (!reached.contains(c))
                missed << QString::fromLatin1(c->metaObject()->className()) + QLatin1Char(' ') +
                              c->objectName();
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QStringLiteral(", "))));
        w->close();
    }

    // Each toolbar button's accessible name must equal the icon text of the menu entry for the
    // same command. A button is looked up on the main toolbar if its action is there, and
    // otherwise on the edit bar.
    void mainWindowNamesFollowItsCommands() {
        auto d = makeData(Language::English);
        frmMain w(*d);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const std::pair<const char *, const char *> buttons[] = {
            {"TNewFile", "mnuFileNew"},  {"TCommRead", "mnuProRead"}, {"TCommPort", "MnuSetCom"},
            {"CHDelete", "MnuCHDelete"}, {"CHUndo", "MnuCHUndo"},     {"TAbout", "MnuHelpAbout"}};
        for (const auto &[button, entry] : buttons) {
            QAction *a = w.action(QString::fromLatin1(button));
            QWidget *b = (w.toolBar()->actions().contains(a) ? w.toolBar() : w.editBar())
                             ->widgetForAction(a);
            QVERIFY2(b, button);
            QCOMPARE(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name),
                     w.action(QString::fromLatin1(entry))->iconText());
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(w.grid())->text(QAccessible::Name),
                 QStringLiteral("Channels"));

        // A language switch renames them with the rest of the window.
        d->language.setIndex(Language::Chinese);
        // Form_ReLoad rebuilds the window's texts after the language index changes. The expected
        // names then come from the language's own text table.
        w.Form_ReLoad();
        QWidget *read = w.toolBar()->widgetForAction(w.action(QStringLiteral("TCommRead")));
        QCOMPARE(QAccessible::queryAccessibleInterface(read)->text(QAccessible::Name),
                 d->language.LoadText(1041));
        QCOMPARE(QAccessible::queryAccessibleInterface(w.grid())->text(QAccessible::Name),
                 d->language.LoadText(6950));
        d->TakeSnapshot();
    }

    // channel is the grid row (row 0 is the VFO, row 12 channel 12), and gridColumn is a
    // ChannelGrid constant. The filler column names only the row.
    void gridCellsSayWhereTheyAre_data() {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("gridColumn");
        QTest::addColumn<QString>("expected");
        QTest::newRow("frequency")
            << 12 << int(ChannelGrid::ColRxFreq) << "Channel 12, RX Freq, 446.00625";
        QTest::newRow("list value")
            << 12 << int(ChannelGrid::ColPower) << "Channel 12, Power, High";
        QTest::newRow("two-line caption")
            << 12 << int(ChannelGrid::ColRxTone) << "Channel 12, Tone Code Decode, OFF";
        QTest::newRow("blank name") << 12 << int(ChannelGrid::ColName) << "Channel 12, Name, blank";
        QTest::newRow("empty channel")
            << 13 << int(ChannelGrid::ColRxFreq) << "Channel 13, RX Freq, empty";
        QTest::newRow("VFO") << 0 << int(ChannelGrid::ColRxFreq) << "VFO, RX Freq, 446.00625";
        QTest::newRow("filler column") << 12 << int(ChannelGrid::ColFiller) << "Channel 12";
    }
    void gridCellsSayWhereTheyAre() {
        QFETCH(int, channel);
        QFETCH(int, gridColumn);
        QFETCH(QString, expected);
        auto d = makeData(Language::English);
        // The VFO and channel 12 are given identical contents: in use, the same frequency, a blank
        // name, power 0 and tone type 0. Channel 13 is unused.
        for (int i : {0, 12}) {
            d->channels[i].Used = 1;
            d->channels[i].RxFreq = 446.00625;
            d->channels[i].ChName = FixedText<6>();
            d->channels[i].Power = 0;
            d->channels[i].RxToneType = 0;
        }
        d->channels[13].Used = 0;
        ChannelGrid grid(*d);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&grid);
        QVERIFY(table && table->tableInterface());
        // Looked up with the constant's offset of one: row channel, column gridColumn - 1.
        QAccessibleInterface *cell = table->tableInterface()->cellAt(channel, gridColumn - 1);
        QVERIFY(cell);
        // The words, not their exact list entries, are what this checks: read them back.
        expected.replace(QStringLiteral("High"),
                         grid.channelModel()->CellText(channel, ChannelGrid::ColPower));
        expected.replace(QStringLiteral("Tone Code Decode"),
                         grid.channelModel()->texts().headers[ChannelGrid::ColRxTone].simplified());
        expected.replace(QStringLiteral(", OFF"),
                         QStringLiteral(", ") +
                             grid.channelModel()->CellText(channel, ChannelGrid::ColRxTone));
        QCOMPARE(cell->text(QAccessible::Name), expected);
    }

    void gridHeadersAreItsCaptions() {
        // In Chinese, so that captions and their line breaks come from that language's texts.
        auto d = makeData(Language::Chinese);
        ChannelGrid grid(*d);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QAccessibleTableInterface *table =
            QAccessible::queryAccessibleInterface(&grid)->tableInterface();
        // The accessible table has exactly the model's rows and columns.
        QCOMPARE(table->rowCount(), ChannelModel::Rows);
        QCOMPARE(table->columnCount(), ChannelModel::Columns);
        // What a listener hears as a cell's column: the caption the grid shows, its two lines
        // as one phrase.
        for (int c = 0; c < ChannelModel::Columns - 1; ++c) {
            // The last column is left out. For each other column, row 5's cell must report exactly
            // one column header, named as the caption with its whitespace, newline included,
            // folded to single spaces.
            const QString shown =
                grid.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            const QList<QAccessibleInterface *> headers =
                table->cellAt(5, c)->tableCellInterface()->columnHeaderCells();
            QCOMPARE(headers.size(), 1);
            QCOMPARE(headers.first()->text(QAccessible::Name), shown.simplified());
        }
    }

    // Whatever replaces or rearranges the data, the grid keeps a current cell, and with the
    // focus in the grid that cell is what a screen reader is on.
    void aCurrentCellAfterEveryChange_data() {
        QTest::addColumn<QString>("change");
        // Six ways the grid's data can be replaced or reordered, one row each.
        for (const char *c : {"new", "open", "delete", "undo", "sort", "lost current"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void aCurrentCellAfterEveryChange() {
        QFETCH(QString, change);
        auto d = makeData(Language::English);
        // Saved from the fresh data before the window is built, so that "open" has a file to load.
        const QString file = m_folder->file(QStringLiteral("current.dat"));
        QVERIFY(DocumentFile::Save(*d, file, nullptr));
        frmMain w(*d);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ChannelGrid *grid = w.grid();
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        // A current cell at row 6 in the name column before any change, so that each change starts
        // from the same place.
        grid->setCurrentCell(6, ChannelGrid::ColName);
        // ModalScript deals with the dialogs the change opens. "new" answers a message box with
        // Ok, and "sort" accepts the sort dialog. Afterwards it must have finished and met no
        // dialog it was not told about.
        ModalScript script;
        if (change == QLatin1String("new")) {
            script.button(QMessageBox::Ok);
            w.mnuFileNew_Click();
        } else if (change == QLatin1String("open")) {
            QVERIFY(w.OpenDataFile(file));
        } else if (change == QLatin1String("delete")) {
            // Channels 1 to 5 are selected and deleted. "undo" then takes the deletion back.
            grid->selectChannels(1, 5);
            grid->Delete();
        } else if (change == QLatin1String("undo")) {
            grid->selectChannels(1, 5);
            grid->Delete();
            w.MnuCHUndo_Click();
        } else if (change == QLatin1String("sort")) {
            script.then([](QWidget *dlg) { QMetaObject::invokeMethod(dlg, "accept"); });
            w.action(QStringLiteral("MnuCHSort"))->trigger();
        } else {
            // The current index is cleared first, so ShowListByData has to provide a new one.
            grid->selectionModel()->clearCurrentIndex();
            QVERIFY(!grid->currentIndex().isValid());
            w.ShowListByData();
        }
        QTRY_VERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
        QVERIFY(grid->currentIndex().isValid());
        // Where the keyboard goes after a dialog is the window's business; in the grid, the
        // screen reader is on the current cell.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        QAccessibleInterface *focus = QAccessible::queryAccessibleInterface(grid)->focusChild();
        QVERIFY(focus);
        QCOMPARE(focus->role(), QAccessible::Cell);
        // The focused child must be a cell named by AccessibleCellText for the current row, with
        // the grid column plus 1 to give the ChannelGrid constant.
        QCOMPARE(focus->text(QAccessible::Name),
                 grid->channelModel()->AccessibleCellText(grid->currentIndex().row(),
                                                          grid->currentIndex().column() + 1));
        d->TakeSnapshot();
    }

    // Light and Dark: what the program paints itself reads on the palette it is painted on.
    void ownColoursReadInEveryTheme_data() {
        QTest::addColumn<int>("choice");
        QTest::newRow("light") << int(Theme::Choice::Light);
        QTest::newRow("dark") << int(Theme::Choice::Dark);
    }
    void ownColoursReadInEveryTheme() {
        QFETCH(int, choice);
        // The theme is applied before the grid is built, and the guard puts System back
        // afterwards. The application palette must be dark exactly when Dark was chosen.
        Theme::Apply(static_cast<Theme::Choice>(choice));
        const auto restore = qScopeGuard([] { Theme::Apply(Theme::Choice::System); });
        QCOMPARE(Theme::IsDark(QApplication::palette()), choice == int(Theme::Choice::Dark));
        auto d = makeData(Language::English);
        ChannelGrid grid(*d);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QPalette p = grid.palette();
        const QAbstractItemModel *m = grid.model();
        const auto colour = [](const QVariant &v) { return qvariant_cast<QBrush>(v).color(); };
        // Text and background pairs the program sets itself: row 1's tint under the palette's
        // text, the caption and row label inks on the button colour, the compare dialog's
        // changed-cell colour, and refused text on the base colour.
        const struct {
            const char *what;
            QColor text, background;
        } pairs[] = {
            {"tinted row", p.color(QPalette::Text),
             colour(m->index(1, 0).data(Qt::BackgroundRole))},
            {"column caption", colour(m->headerData(0, Qt::Horizontal, Qt::ForegroundRole)),
             p.color(QPalette::Button)},
            {"row label", colour(m->headerData(1, Qt::Vertical, Qt::ForegroundRole)),
             p.color(QPalette::Button)},
            {"changed cell in compare", p.color(QPalette::Text), FrmCompare::ChangedColor()},
            {"refused row", Theme::RefusedText(p), p.color(QPalette::Base)},
        };
        // Every pair must reach 4.5:1. A failure reads like "tinted row: #000000 on #f0f0f0,
        // contrast 18.1".
        for (const auto &pair : pairs)
            QVERIFY2(contrast(pair.text, pair.background) >= 4.5,
                     qPrintable(QStringLiteral("%1: %2 on %3, contrast %4")
                                    .arg(QLatin1String(pair.what), pair.text.name(),
                                         pair.background.name())
                                    .arg(contrast(pair.text, pair.background))));
        // The tint is still a tint: the rows between stay told apart.
        QVERIFY(colour(m->index(1, 0).data(Qt::BackgroundRole)) != p.color(QPalette::Base));
        d->TakeSnapshot();
    }

    // Each block ends by destroying its window and data, so the stored choice is checked between
    // two separate windows, as between two starts.
    void themeChoiceIsKeptForTheNextStart() {
        const QPalette system = QApplication::palette();
        const auto restore = qScopeGuard([] { Theme::Apply(Theme::Choice::System); });
        {
            auto d = makeData(Language::English);
            frmMain w(*d);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // A first window must start on the System choice.
            QVERIFY(w.action(QStringLiteral("MnuViewThemeSystem"))->isChecked());
            w.action(QStringLiteral("MnuViewThemeDark"))->trigger();
            QVERIFY(Theme::IsDark(QApplication::palette()));
            // The application palette turns dark at once, while the grid's own palette is polled
            // until it follows.
            QTRY_VERIFY(Theme::IsDark(w.grid()->palette()));
            d->TakeSnapshot();
        }
        // The choice is written under Settings/Theme as "dark", and Theme::Stored reads it back as
        // Dark.
        QCOMPARE(QSettings(QStringLiteral("Talvora")).value(QStringLiteral("Settings/Theme")),
                 QVariant(QStringLiteral("dark")));
        QCOMPARE(Theme::Stored(), Theme::Choice::Dark);
        {
            auto d = makeData(Language::English);
            frmMain w(*d);
            // A new window built on new data comes up with Dark already checked. Switching back to
            // System must return the base colour recorded before the test.
            QVERIFY(w.action(QStringLiteral("MnuViewThemeDark"))->isChecked());
            w.action(QStringLiteral("MnuViewThemeSystem"))->trigger();
            QCOMPARE(QApplication::palette().color(QPalette::Base), system.color(QPalette::Base));
            d->TakeSnapshot();
        }
        QCOMPARE(Theme::Stored(), Theme::Choice::System);
    }
};

// QTEST_MAIN supplies a main that creates the application object and runs every test slot. The moc
// include is needed because this Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
