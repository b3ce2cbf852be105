// Sort and bulk edit of 199 programmed channels, and their undo, each until the grid has
// repainted: the time from the command to the end of the grid's paint, in milliseconds.
//
//     talvora-bench-edit [--runs 25]

#include "ChannelCodec.h"
#include "ChannelGrid.h"
#include "ChannelTableEditor.h"
#include "EditHistory.h"
#include "ProgramData.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTextStream>
#include <QUndoStack>
#include <algorithm>
#include <functional>
#include <vector>

namespace {
void fillAll(ProgramData &data) {
    data.SetBand(2);
    data.SetNewDefaults();
    ResetChannelNumbers(data.channels);
    for (int i = 0; i < ChannelCount; ++i) {
        FreData &r = data.channels[i];
        // Frequencies and names out of order, so that a sort moves nearly every channel.
        SetDefaultChannel(r, 400.0 + ((i * 37) % 199) * 0.0125 * 7);
        // Names are three-digit, zero-padded numbers in a different order from the frequencies: i
        // = 1 gives "C053".
        r.ChName.setText(QStringLiteral("C%1").arg((i * 53) % 199, 3, 10, QLatin1Char('0')));
        r.RxToneType = static_cast<std::int16_t>(i % 3);
        r.RxCtcss = static_cast<std::int16_t>(i % 50);
        r.Power = static_cast<std::int16_t>(i % 3);
    }
    data.TakeSnapshot();
}

// Collects one timing per run.
struct Figures {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    QString line(const QString &what) {
        // Sorts in place, then takes the median as the element at size/2 (the upper middle one for
        // an even count), the minimum as the first and the maximum as the last. runs is at least
        // 1, so the list is never empty.
        std::sort(ms.begin(), ms.end());
        const double median = ms[ms.size() / 2];
        // The negative width left-aligns the label in 28 columns.
        return QStringLiteral("%1  median %2 ms  min %3 ms  max %4 ms")
            .arg(what, -28)
            .arg(median, 0, 'f', 2)
            .arg(ms.front(), 0, 'f', 2)
            .arg(ms.back(), 0, 'f', 2);
    }
};
} // namespace

int main(int argc, char **argv) {
    // With neither a platform nor a display set, it falls back to the offscreen platform so the
    // benchmark runs headless.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("runs"),
                                  QStringLiteral("n"), QStringLiteral("25"));
    parser.addOption(runsOption);
    parser.addHelpOption();
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOption).toInt());

    ProgramData data;
    fillAll(data);
    ChannelGrid grid(data);
    EditHistory history(data.editor(), data.language);
    grid.resize(1600, 1000);
    // Shows the grid, handles pending events and paints once before any timing, so the first
    // measurement doesn't include the first layout.
    grid.show();
    QApplication::processEvents();
    grid.viewport()->repaint();

    // One command, then the events it posted and a synchronous repaint of the grid.
    auto timed = [&](const std::function<void()> &command) {
        QElapsedTimer t;
        t.start();
        command();
        QApplication::processEvents();
        grid.viewport()->repaint();
        // Nanoseconds divided by 1e6 give milliseconds.
        return t.nsecsElapsed() / 1e6;
    };

    Figures sort, sortUndo, bulk, bulkUndo, repaint;
    QList<int> all;
    for (int i = 1; i < ChannelCount; ++i)
        all << i;
    for (int run = 0; run < runs; ++run) {
        // An empty command times event handling plus the repaint alone, as a baseline for the
        // other figures.
        repaint.add(timed([] {}));
        sort.add(timed([&] {
            // Even runs sort by frequency, odd runs by name. The second argument is true on runs 0
            // and 1 and false on 2 and 3, so every four runs cover both keys with both values.
            data.editor().SortChannels(run % 2 ? ChannelTableEditor::SortKey::Name
                                               : ChannelTableEditor::SortKey::RxFreq,
                                       run % 4 < 2);
        }));
        // Undoing right after the sort gives every run the same starting order.
        sortUndo.add(timed([&] { history.Undo(); }));
        ChannelTableEditor::BulkValues v;
        // Power and the tone value change with the run, so consecutive bulk edits set different
        // values.
        v.power = run % 3;
        v.bandwidth = 0;
        v.rxToneType = 1;
        v.rxToneValue = run % 50;
        v.busyLock = 2;
        bulk.add(timed([&] { data.editor().BulkEdit(all, v); }));
        // Undoing the bulk edit returns the table to its filled state before the next run.
        bulkUndo.add(timed([&] { history.Undo(); }));
    }
    QTextStream out(stdout);
    out << "199 programmed channels, grid " << grid.width() << "x" << grid.height() << ", " << runs
        << " runs, platform " << QGuiApplication::platformName() << "\n";
    out << repaint.line(QStringLiteral("repaint alone")) << "\n";
    out << sort.line(QStringLiteral("sort + repaint")) << "\n";
    out << sortUndo.line(QStringLiteral("undo sort + repaint")) << "\n";
    out << bulk.line(QStringLiteral("bulk edit + repaint")) << "\n";
    out << bulkUndo.line(QStringLiteral("undo bulk edit + repaint")) << "\n";
    out << "history steps kept: " << history.stack()->count() << "\n";
    return 0;
}
