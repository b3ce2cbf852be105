/*
 * Turns a Report into plain console lines. Lines writes the header rows as "caption: value", then
 * a blank line and the channel title, then either the empty-table text or the channel table
 * aligned by AlignColumns, then each settings section with its groups indented. AlignColumns makes
 * two passes: it first measures every column in display cells, then pads each row to those widths.
 */
#include "ReportText.h"

namespace {
// Console cells: East Asian wide characters take two columns.
qsizetype displayWidth(const QString &text) {
    qsizetype w = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Code units inside these ranges count as two cells and every other unit as one. For
        // example, "ab" plus one character from 0xAC00–0xD7A3 measures 4.
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                          (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                          (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                          (u >= 0xFFE0 && u <= 0xFFE6);
        w += wide ? 2 : 1;
    }
    return w;
}
} // namespace

QStringList ReportText::AlignColumns(const QList<QStringList> &rows) {
    QList<qsizetype> widths;
    for (const QStringList &row : rows)
        for (qsizetype c = 0; c < row.size(); ++c) {
            // Rows may differ in length, so widths grows to match the longest row. A column that
            // only longer rows have keeps the width of the cells present in it.
            if (widths.size() <= c)
                widths.append(0);
            widths[c] = std::max(widths[c], displayWidth(row[c]));
        }
    QStringList lines;
    for (const QStringList &row : rows) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                line += QStringLiteral("  ");
            // Padding counts cells, not characters. In a column 6 wide, a cell of two wide
            // characters (width 4) gets 2 blanks.
            line += row[c] + QString(widths[c] - displayWidth(row[c]), QLatin1Char(' '));
        }
        // The padding of the last cell, and any empty trailing cells with their separators, leave
        // only blanks at the end. These are chopped off, so a row of empty cells becomes an empty
        // line.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        lines.append(line);
    }
    return lines;
}

QStringList ReportText::Lines(const Report &r) {
    QStringList lines;
    const auto row = [](const ReportRow &x) { return x.caption + QStringLiteral(": ") + x.value; };
    for (const ReportRow &x : r.header)
        lines << row(x);

    lines << QString() << r.channels.title;
    if (r.channels.rows.isEmpty()) {
        lines << r.channels.emptyText;
    } else {
        QList<QStringList> table;
        QStringList header;
        // Multi-line captions are flattened so that each header stays on one console row. Copying
        // h leaves the report itself unchanged.
        for (const QString &h : r.channels.headers)
            header << QString(h).replace(QLatin1Char('\n'), QLatin1Char(' '));
        table << header;
        // The header row goes in first so that its widths count in the alignment.
        table << r.channels.rows;
        lines << AlignColumns(table);
    }

    for (const ReportSection &s : r.settings) {
        lines << QString() << s.title;
        for (const ReportGroup &g : s.groups) {
            // Rows of a captioned frame stand under it, an uncaptioned frame's right under
            // the dialog's title.
            QString indent = QStringLiteral("  ");
            if (!g.title.isEmpty()) {
                lines << indent + g.title;
                indent += QStringLiteral("  ");
            }
            for (const ReportRow &x : g.rows)
                lines << indent + row(x);
        }
    }
    return lines;
}
