// The compare dialog on a screen 1366 pixels wide: every column in sight without sideways
// scrolling, and no word of any cell cut, in both languages.

#include "BuildFolder.h"
#include "ChannelCodec.h"
#include "Compare.h"
#include "FrmCompare.h"
#include "Language.h"

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The folder handed to Language below: TALVORA_HOME when it is set and not empty, otherwise
// binDir().
QString programDir() {
    const QString env = qEnvironmentVariable("TALVORA_HOME");
    return env.isEmpty() ? binDir() : env;
}

// Every channel programmed on both sides, and every column of every channel different.
std::pair<Compare::Side, Compare::Side> everythingDiffers() {
    Compare::Side before;
    Compare::Side after;
    // Both sides are filled for each of the ChannelCount channels, with frequencies running in
    // opposite directions: channel 2 gets 400.025 before and 488.975 after, so no channel's
    // frequency matches its counterpart.
    for (int i = 0; i < ChannelCount; ++i) {
        FreData &a = before.channels[i];
        FreData &b = after.channels[i];
        // Both sides share ChNo i, so each pair differs only in the fields set below.
        a.ChNo = b.ChNo = static_cast<std::int16_t>(i);
        // The assignments below come after SetDefaultChannel, so they hold whatever defaults it
        // writes.
        SetDefaultChannel(a, 400.0 + i * 0.0125);
        SetDefaultChannel(b, 489.0 - i * 0.0125);
        a.ChName.setText(QStringLiteral("ALPHA1"));
        b.ChName.setText(QStringLiteral("OMEGA9"));
        b.ShiftDir = 2;
        b.Offset = 9.5;
        a.Bandwidth = 0;
        b.Bandwidth = 2;
        a.Power = 0;
        b.Power = 2;
        b.BusyLock = 2;
        b.TxBan = 1;
        a.ScanAdd = 0;
        b.ScanAdd = 1;
        b.Reverse = 1;
        a.Net = 1;
        a.RxToneType = 1;
        a.RxCtcss = 50;
        b.RxToneType = 2;
        b.RxDcs = 0754;
        b.RxDcsInv = 1;
        a.TxToneType = 2;
        a.TxDcs = 0754;
        a.TxDcsInv = 1;
        b.TxToneType = 1;
        b.TxCtcss = 49;
        a.SqlCon = 0;
        b.SqlCon = 1;
    }
    // Outside the channels, after also differs: its WorkChannel and band are set, while before
    // keeps its constructed values.
    after.option.WorkChannel = 7;
    after.band = 4;
    return {before, after};
}
} // namespace

class TestCompareLayout : public QObject {
    Q_OBJECT

private slots:
    // One run per language, so both languages' captions and cell texts are measured.
    void fitsTheScreen_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << int(Language::English);
        QTest::newRow("Chinese") << int(Language::Chinese);
    }
    void fitsTheScreen() {
        QFETCH(int, language);
        // The run is only meaningful on the 1366-pixel screen that main sets up, so it stops here
        // if the screen is any other width.
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().width(), 1366);
        const Language lang(programDir(), language);
        const auto [before, after] = everythingDiffers();
        FrmCompare dlg(lang, before, after, QStringLiteral("other.dat"));
        dlg.show();
        // Widths are read only after the window is exposed, once the layout has given the columns
        // their real sizes.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // frameGeometry includes the window frame, so the frame has to fit as well.
        QVERIFY(dlg.frameGeometry().width() <= 1366);
        QTableWidget *t = dlg.table();
        // A scroll bar maximum of 0 means the table cannot be scrolled sideways at all.
        QCOMPARE(t->horizontalScrollBar()->maximum(), 0);
        // The header length is the sum of all column widths, and it has to fit inside the visible
        // viewport.
        QVERIFY(t->horizontalHeader()->length() <= t->viewport()->width());
        // A word of a cell (or of a column's header) is never cut: the column is wide enough
        // for it, and the row tall enough for the lines its text wraps into.
        for (int c = 0; c < t->columnCount(); ++c) {
            // The header's font can differ from the cells' font, so header words are measured with
            // the header's own metrics.
            const QFontMetrics hfm = t->horizontalHeader()->fontMetrics();
            for (const QString &word : t->horizontalHeaderItem(c)->text().split(QLatin1Char(' ')))
                QVERIFY2(hfm.horizontalAdvance(word) < t->columnWidth(c),
                         qPrintable(QStringLiteral("header word %1").arg(word)));
            for (int r = 0; r < t->rowCount(); ++r) {
                const QTableWidgetItem *item = t->item(r, c);
                // Empty cells are skipped, and so are cells spanning several columns, since their
                // room is wider than the one column measured here.
                if (!item || t->columnSpan(r, c) > 1)
                    continue;
                const QFontMetrics fm = t->fontMetrics();
                for (const QString &word : item->text().split(QLatin1Char(' ')))
                    QVERIFY2(fm.horizontalAdvance(word) < t->columnWidth(c),
                             qPrintable(QStringLiteral("row %1 column %2: %3")
                                            .arg(r)
                                            .arg(c)
                                            .arg(item->text())));
                // The focus frame margin plus one pixel is taken off each side; with a 3-pixel
                // metric and an 80-pixel column, the text gets 80 - 2·4 = 72 pixels.
                const int margin =
                    t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
                // The 10000-pixel height lets the bounding rectangle grow freely, so only its
                // height after wrapping is compared with the row.
                const QRect room(0, 0, t->columnWidth(c) - 2 * margin, 10000);
                QVERIFY2(fm.boundingRect(room, Qt::TextWordWrap, item->text()).height() <=
                             t->rowHeight(r),
                         qPrintable(QStringLiteral("row %1 column %2 too low").arg(r).arg(c)));
            }
        }
    }
};

// Describes a single 1366×768 screen at 96 dpi in a JSON file that the offscreen platform reads.
int main(int argc, char **argv) {
    // A screen of 1366 by 768 pixels at 96 dpi, the smallest the program is made for.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    {
        QFile f(config);
        // Without the screen file the screen checks would fail for the wrong reason, so the run
        // ends with status 1.
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366,
                 "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    // Must be set before QApplication is built, because the platform plugin and its configuration
    // are chosen when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    TestCompareLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_comparelayout.moc"
