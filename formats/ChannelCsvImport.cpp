#include "ChannelCsvImport.h"

#include "ChannelTableEditor.h"
#include "TextHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <map>

namespace ChannelCsvImport {
namespace {
using ChannelCsv::Entry;
using ChannelCsv::Kind;
using ChannelCsv::Reason;

Entry rowEntry(int line, Reason reason, QStringList args = {}, const QString &column = {}) {
    Entry e;
    e.line = line;
    e.column = column;
    e.kind = Kind::Refused;
    e.reason = reason;
    e.args = std::move(args);
    return e;
}
} // namespace

Plan Build(const ChannelTable &current, const ChannelCsv::ReadResult &read, Mode mode) {
    Plan plan;
    plan.readable = read.readable;
    plan.report = read.report;
    plan.rows = read.dataRows;
    if (!read.readable)
        return plan;

    std::map<int, const ChannelCsv::Row *> placed; // channel -> row
    std::map<int, int> firstLine;                  // location -> line that named it
    std::vector<int> empty;
    if (mode == Mode::Append)
        for (int i = ChannelCount - 1; i >= 1; --i)
            if (current[static_cast<std::size_t>(i)].Used != 1)
                empty.push_back(i);

    for (const ChannelCsv::Row &row : read.rows) {
        int index = 0;
        if (mode == Mode::Append) {
            if (empty.empty()) {
                plan.report.push_back(rowEntry(row.line, Reason::NoEmptyChannel));
                continue;
            }
            index = empty.back();
            empty.pop_back();
        } else if (!row.locationValid) {
            plan.report.push_back(row.locationEntry);
            continue;
        } else if (const auto it = firstLine.find(row.location); it != firstLine.end()) {
            plan.report.push_back(
                rowEntry(row.line, Reason::DuplicateLocation,
                         {QString::number(row.location), QString::number(it->second)},
                         QStringLiteral("Location")));
            continue;
        } else {
            index = row.location;
            firstLine.emplace(row.location, row.line);
        }
        placed.emplace(index, &row);
    }
    plan.taken = static_cast<int>(placed.size());

    // Entries sorted by line; a row's own entries keep their order.
    std::stable_sort(plan.report.begin(), plan.report.end(),
                     [](const Entry &a, const Entry &b) { return a.line < b.line; });
    QSet<int> refusedLines, changedLines;
    for (const Entry &e : plan.report) {
        if (e.kind == Kind::Refused && e.line > 0)
            refusedLines.insert(e.line);
        else if (e.kind == Kind::Changed)
            changedLines.insert(e.line);
    }
    // A row refused here was read with its changes and notes; it is listed once, as refused.
    QSet<int> placedLines;
    for (const auto &[index, row] : placed)
        placedLines.insert(row->line);
    std::erase_if(plan.report, [&](const Entry &e) {
        return e.kind != Kind::Refused && refusedLines.contains(e.line) &&
               !placedLines.contains(e.line);
    });
    for (const auto &[index, row] : placed)
        plan.changed += changedLines.contains(row->line) && !refusedLines.contains(row->line);
    plan.refused = plan.rows - plan.taken;
    if (plan.taken == 0)
        return plan; // nothing to apply: not even a replace empties the channels

    for (int i = 1; i < ChannelCount; ++i) {
        const FreData &before = current[static_cast<std::size_t>(i)];
        FreData after = before;
        if (const auto it = placed.find(i); it != placed.end()) {
            after = it->second->record;
            after.ChNo = before.ChNo;
            after.Reserved = before.Reserved;
            after.RxDcsHigh = before.RxDcsHigh;
            after.TxDcsHigh = before.TxDcsHigh;
            // The file carries frequencies to 10 Hz; where that is what the channel holds,
            // the channel keeps its own number (files from older programs hold values a
            // last bit away from the nearest one).
            if (before.Used == 1) {
                if (CompareScaled(after.RxFreq, before.RxFreq, 5) == 0)
                    after.RxFreq = before.RxFreq;
                if (CompareScaled(after.Offset, before.Offset, 5) == 0)
                    after.Offset = before.Offset;
            }
        } else if (mode == Mode::Replace) {
            after.Used = 0;
            after.ScanAdd = 0;
        }
        if (!(after == before))
            plan.changes.push_back({i, before, after});
    }
    return plan;
}

std::optional<ChannelCsv::ReadResult> ReadFile(const QString &path, const BandLimits &limits) {
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte beyond the limit is enough for the reader to tell a file that is too large.
    const QByteArray bytes = f.read(ChannelCsv::MaxBytes + 1);
    return ChannelCsv::Read(bytes, limits);
}

bool Apply(ChannelTableEditor &editor, const Plan &plan) {
    const ChannelTableEditor::Step step(editor, DataChange::Kind::Import);
    for (std::size_t i = 0; i < plan.changes.size(); ++i) {
        const Change &c = plan.changes[i];
        editor.Apply(c.index, c.after, i + 1 == plan.changes.size());
    }
    return !plan.changes.empty();
}

ChannelTable Applied(const ChannelTable &current, const Plan &plan) {
    ChannelTable table = current;
    for (const Change &c : plan.changes)
        table[static_cast<std::size_t>(c.index)] = c.after;
    return table;
}

} // namespace ChannelCsvImport
