#include "ReportHtml.h"

namespace {
// The grid's colours: header text, row labels, the background of every second row.
const char *const HeaderColour = "#00009b";
const char *const LabelColour = "#0000ff";
const char *const EvenRowColour = "#fafaf0";
const char *const LineColour = "#808080";

QString esc(const QString &text) {
    return text.toHtmlEscaped();
}

QString headerCell(const QString &text) {
    return esc(text).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

void channelTable(QString &h, const ReportTable &t, const QList<int> &percents) {
    h += QStringLiteral("<h2>%1</h2>\n").arg(esc(t.title));
    if (t.rows.isEmpty()) {
        h += QStringLiteral("<p>%1</p>\n").arg(esc(t.emptyText));
        return;
    }
    // No cell borders on paper: drawn cell by cell they cost more than the rest of the page
    // together; the shaded rows keep the lines apart as the grid does. A browser draws the
    // style sheet's borders.
    h += QStringLiteral("<table class=\"channels\" width=\"100%\" border=\"0\" cellspacing=\"0\" "
                        "cellpadding=\"2\">\n<thead><tr>");
    // Without widths the columns follow their contents (the grid's fixed widths would break
    // longer captions in the middle of a word on paper).
    for (qsizetype c = 0; c < t.headers.size(); ++c) {
        const QString width =
            c < percents.size() ? QStringLiteral(" width=\"%1%\"").arg(percents[c]) : QString();
        h += QStringLiteral("<th%1 style=\"color: %2\">%3</th>")
                 .arg(width, QLatin1String(HeaderColour), headerCell(t.headers[c]));
    }
    h += QStringLiteral("</tr></thead>\n<tbody>\n");
    for (qsizetype r = 0; r < t.rows.size(); ++r) {
        const QStringList &row = t.rows[r];
        // Every second row shaded as in the grid (where the VFO's is the first row); counted
        // by printed rows, so that a plan of scattered channels still alternates.
        const bool even = r % 2 == 1;
        h += even ? QStringLiteral("<tr bgcolor=\"%1\">").arg(QLatin1String(EvenRowColour))
                  : QStringLiteral("<tr>");
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c == 0)
                h += QStringLiteral("<td align=\"center\" style=\"color: %1\">%2</td>")
                         .arg(QLatin1String(LabelColour), esc(row[c]));
            else
                h += QStringLiteral("<td align=\"center\">%1</td>").arg(esc(row[c]));
        }
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</tbody></table>\n");
}

void rows(QString &h, const QList<ReportRow> &list, const char *cls) {
    h += QStringLiteral("<table class=\"%1\" cellspacing=\"0\" cellpadding=\"1\">\n")
             .arg(QLatin1String(cls));
    for (const ReportRow &x : list)
        h += QStringLiteral("<tr><td>%1:</td><td>&nbsp;%2</td></tr>\n")
                 .arg(esc(x.caption), esc(x.value));
    h += QStringLiteral("</table>\n");
}

void groups(QString &h, const QList<ReportGroup> &list, qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i) {
        const ReportGroup &g = list[i];
        if (!g.title.isEmpty())
            h += QStringLiteral("<h3>%1</h3>\n").arg(esc(g.title));
        else if (i != 0)
            h += QStringLiteral("<h3>&nbsp;</h3>\n");
        rows(h, g.rows, "settings");
    }
}

// Side by side as on screen: the function options in the dialog's two columns of frames,
// the scan settings beside them.
void settings(QString &h, const QList<ReportSection> &sections) {
    h += QStringLiteral("<table class=\"layout\" width=\"100%\" cellspacing=\"0\" "
                        "cellpadding=\"0\"><tr>\n");
    for (qsizetype s = 0; s < sections.size(); ++s) {
        const ReportSection &section = sections[s];
        const qsizetype split = s == 0 ? section.groups.size() / 2 : section.groups.size();
        h += QStringLiteral("<td valign=\"top\"><h2>%1</h2>\n").arg(esc(section.title));
        groups(h, section.groups, 0, split);
        h += QStringLiteral("</td>\n");
        if (split < section.groups.size()) {
            h += QStringLiteral("<td valign=\"top\"><h2>&nbsp;</h2>\n");
            groups(h, section.groups, split, section.groups.size());
            h += QStringLiteral("</td>\n");
        }
    }
    h += QStringLiteral("</tr></table>\n");
}
} // namespace

QString ReportHtml::Render(const Report &r, Flavour flavour, const QList<int> &percents) {
    QString h;
    h.reserve(64 * 1024);
    const bool page = flavour == Flavour::Page;
    if (page) {
        const QString font = r.fontFamily.isEmpty()
                                 ? QStringLiteral("sans-serif")
                                 : QStringLiteral("\"%1\", sans-serif").arg(esc(r.fontFamily));
        h +=
            QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n"
                           "<title>%2</title>\n<style>\n"
                           "body { font-family: %3; font-size: 10pt; }\n"
                           "h1 { font-size: 14pt; } h2 { font-size: 12pt; } "
                           "h3 { font-size: 10pt; margin-bottom: 2px; }\n"
                           "table.channels { border-collapse: collapse; }\n"
                           "table.channels th, table.channels td { padding: 2px 4px; "
                           "border: 1px solid %4; }\n"
                           "table.channels thead { display: table-header-group; }\n"
                           "table.channels tr { page-break-inside: avoid; }\n"
                           "table.layout td { padding-right: 24px; }\n"
                           "@page { size: landscape; }\n"
                           "</style>\n</head>\n<body>\n")
                .arg(r.languageIndex == 2 ? QStringLiteral("zh-CN") : QStringLiteral("en"),
                     esc(r.title), font, QLatin1String(LineColour));
        h += QStringLiteral("<h1>%1</h1>\n").arg(esc(r.title));
        rows(h, r.header, "header");
    } else {
        h += QStringLiteral("<html><body>\n");
    }
    channelTable(h, r.channels, percents);
    settings(h, r.settings);
    h += QStringLiteral("</body></html>\n");
    return h;
}
