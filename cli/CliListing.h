#pragma once

#include "DealerInfo.h"
#include "FileHeader.h"
#include "FreData.h"

#include <QStringList>

class Language;

// What `show` and `info` print: the channel table as the grid renders it (one line a
// channel, the grid's columns in the grid's order, texts from the language file), the
// radio-wide settings, and the dealer information as the embedded-information viewer shows
// it.
namespace CliListing {
QStringList ChannelLines(const ChannelTable &table, const Language &language);
QStringList SettingsLines(const FileHeader &header);
QStringList DealerLines(const DealerInfo &dealer, int languageIndex);
} // namespace CliListing
