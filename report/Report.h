#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A configuration as a reader sees it: every text already in the current language, every
// value already named as the grid and the dialogs name it. Renderers (text, HTML, paper)
// only lay it out.
struct ReportRow {
    QString caption;
    QString value;
};

// Rows under one frame caption of a dialog; a frame without a caption has an empty title.
struct ReportGroup {
    QString title;
    QList<ReportRow> rows;
};

// One dialog: its title and its frames in the dialog's order.
struct ReportSection {
    QString title;
    QList<ReportGroup> groups;
};

struct ReportTable {
    QString title;
    QStringList headers;     // two-part headers hold a line feed
    QList<QStringList> rows; // one label cell, then a cell per data column (empty for unused)
    QString emptyText;       // shown instead of the rows when there are none
};

struct Report {
    int languageIndex = 1;
    QString title;           // the radio's display name
    QList<ReportRow> header; // model, band, file or origin, printed date
    QString pageText;        // "%1" page, "%2" pages
    ReportTable channels;
    QList<ReportSection> settings; // function options, then scan settings
    QString fontFamily;            // the language file's font
};
