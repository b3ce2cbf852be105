#pragma once

#include "FileHeader.h"
#include "FreData.h"
#include "Report.h"

#include <QDateTime>

class Language;

// What a report is made of: the records, the band they belong to and where they came from.
struct ReportSource {
    const FileHeader *header = nullptr;
    const ChannelTable *channels = nullptr;
    int bandCode = 2;
    QString fileName;        // shown as its last part
    QDateTime readFromRadio; // valid when the data came from a radio and are not saved yet
    QDateTime printed;
    bool allChannels = false; // all 200 rows instead of the programmed ones
};

// Builds the report in the language's words: the grid's columns and texts for the channels,
// the dialogs' captions and list entries for the settings, each value as the dialog would
// show it.
namespace ReportBuilder {
Report Build(const ReportSource &source, const Language &language);
// "yyyy-MM-dd HH:mm", the same in both languages.
QString DateText(const QDateTime &time);
} // namespace ReportBuilder
