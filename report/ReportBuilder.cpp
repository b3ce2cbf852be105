/*
 * Turns a header and channel table into a Report worded in the current language. Build stands in
 * empty defaults for missing records, then fills the title and header rows, the channel table and
 * two settings sections. Stored values become the text a list would show: atPosition for stored
 * positions, and byText for stored numbers matched against entry text. The channel choices offered
 * for the work and priority channels are derived from the channel table itself.
 */
#include "ReportBuilder.h"

#include "Bands.h"
#include "ChannelField.h"
#include "ChannelTexts.h"
#include "DifferenceTexts.h"
#include "FileHeader.h"
#include "Language.h"
#include "ReportTexts.h"
#include "SettingsTexts.h"
#include "TextHelpers.h"

#include <QFileInfo>

#include <algorithm>

namespace {
// The entry a list shows for a stored position: the first one when the position has none.
QString atPosition(const QStringList &items, int position) {
    return ListEntryAt(items, position);
}

// The entry equal to a stored number, else the first; nothing for an empty list.
QString byText(const QStringList &items, int number) {
    return FindListText(items, QString::number(number));
}

// Record 0 is labelled "VFO" and the others by their index. Unused records appear only when all
// are requested, and then with one empty cell per field, so the columns stay aligned.
ReportTable channelTable(const ChannelTable &table, bool all, const Language &lang) {
    ChannelTexts texts;
    texts.Load(lang);
    ReportTable t;
    t.title = lang.LoadText(ReportTexts::Channels);
    t.emptyText = lang.LoadText(ReportTexts::NoChannels);
    t.headers.append(texts.headers[0]);
    for (ChannelField field : ChannelFields)
        t.headers.append(ChannelFieldHeader(texts, field));
    for (int i = 0; i < ChannelCount; ++i) {
        const FreData &r = table[i];
        const bool used = r.Used == 1;
        if (!used && !all)
            continue;
        QStringList row{i == 0 ? QStringLiteral("VFO") : QString::number(i)};
        if (used)
            row << DifferenceTexts::CellTexts(r, texts);
        else
            row << QStringList(ChannelFieldCount, QString());
        t.rows.append(row);
    }
    return t;
}

ReportSection functionOptions(const OptionData &o, const ChannelTable &channels,
                              const Language &lang) {
    const auto T = [&lang](int key) { return lang.LoadText(key); };
    const auto items = [&lang](int combo) { return SettingsTexts::OptionItems(lang, combo); };
    // The index i picks both the item list and the caption key 1702 + i; for example, i = 8
    // (display mode) uses caption 1710.
    const auto combo = [&](int i, int value) {
        // Mic gain and speaker volume store the number an entry shows, not its position.
        const QString v = i == 3 || i == 6 ? byText(items(i), value) : atPosition(items(i), value);
        return ReportRow{T(1702 + i), v};
    };
    const auto yesNo = [&T](bool on) { return on ? T(1773) : T(1774); };

    // Numbers of the records in use, in table order, leaving out channel number 0.
    QStringList used;
    for (const FreData &rec : channels)
        if (rec.Used == 1 && rec.ChNo != 0)
            used << QString::number(rec.ChNo);

    ReportSection s;
    s.title = T(1701);
    ReportGroup work{T(5400), {combo(8, o.DisplayMode)}};
    // The second VFO/memory selector stands beside the display mode only at its first entry.
    const int shownDisplayMode =
        o.DisplayMode >= 0 && o.DisplayMode < items(8).size() ? o.DisplayMode : 0;
    if (shownDisplayMode == 0)
        work.rows.append(combo(13, o.VfoMemB));
    work.rows.append(combo(12, o.VfoMemA));
    // The work channel is stored one lower than its number: WorkChannel 4 looks for "5", and it
    // shows the first used channel when 5 is not in use.
    work.rows.append({T(1702), byText(used, o.WorkChannel + 1)});
    s.groups.append(work);

    // The text is trimmed, cut at its first NUL, then trimmed again, so padding after the NUL is
    // dropped too.
    s.groups.append({T(5401), {{T(1739), CutAtNul(TrimText(o.PowerOnText.raw())).trimmed()}}});
    s.groups.append(
        {T(5402), {combo(3, o.MicGain), combo(6, o.SpeakerVolume), combo(14, o.KeyBeep)}});
    s.groups.append({T(5403), {combo(4, o.AutoPowerOff), combo(15, o.PowerOnMode)}});
    s.groups.append({T(5404), {combo(9, o.TailElimMode), combo(10, o.TailElimFreq)}});
    s.groups.append({T(5405),
                     {combo(2, o.TotIndex), combo(11, o.SqlKeyFunction), combo(7, o.ScanMode),
                      combo(5, o.SquelchLevel), combo(1, o.StepIndex)}});
    // The check boxes' frame has no caption; "disable initialisation" is the inverse flag.
    s.groups.append({QString(),
                     {{T(1730), yesNo(o.RealTimeSave == 1)},
                      {T(1731), yesNo(o.ChannelMenuLock == 1)},
                      {T(1732), yesNo(1 - o.InitAllowed == 1)},
                      {T(1733), yesNo(o.FunctionLock == 1)}}});
    return s;
}

ReportSection scanSettings(const OptionData &o, const ChannelTable &channels,
                           const Language &lang) {
    const auto T = [&lang](int key) { return lang.LoadText(key); };
    const auto &scan = o.ScanInfo;

    // Priority channels: the channels in use, each once, in numeric order.
    std::vector<int> numbers;
    // Starting at 1 skips the VFO record. Here any Used above 0 counts, and each number is kept
    // once.
    for (int i = 1; i < ChannelCount; ++i) {
        const FreData &rec = channels[i];
        if (rec.Used > 0 && std::find(numbers.begin(), numbers.end(), rec.ChNo) == numbers.end())
            numbers.push_back(rec.ChNo);
    }
    std::sort(numbers.begin(), numbers.end());
    QStringList priorityChannels;
    for (int n : numbers)
        priorityChannels << QString::number(n);

    const QStringList priorityModes = SettingsTexts::PriorityModeItems(lang);
    // A stored priority mode beyond the list falls back to the first mode.
    const int mode = scan[1] < priorityModes.size() ? scan[1] : 0;
    // The revert list offers a subset by priority mode; a stored choice it does not offer
    // shows as its first entry.
    const QStringList master = SettingsTexts::RevertMasterTable(lang);
    const std::vector<int> &offered = SettingsTexts::RevertOffered(mode);
    // A value above 7 counts as 0. With offered {0, 2, 4}, a stored 3 shows master[0]; an empty
    // offered list leaves the text empty.
    const int stored = scan[4] <= 7 ? scan[4] : 0;
    QString revert;
    if (!offered.empty())
        revert = master[std::find(offered.begin(), offered.end(), stored) != offered.end()
                            ? stored
                            : offered.front()];

    ReportSection s;
    s.title = T(2400);
    s.groups.append({QString(),
                     {{T(2402), atPosition(SettingsTexts::ScanModeItems(lang), scan[0])},
                      {T(2403), priorityModes.at(mode)},
                      {T(2404), byText(priorityChannels, scan[2] + 1)},
                      {T(2405), byText(priorityChannels, scan[3] + 1)},
                      {T(2406), revert},
                      {T(2407), atPosition(SettingsTexts::BackScanTimes(), scan[5])},
                      {T(2408), atPosition(SettingsTexts::BackScanTimes(), scan[6])},
                      {T(2409), atPosition(SettingsTexts::ResumeDelays(), scan[7])},
                      {T(2410), atPosition(SettingsTexts::ResumeDelays(), scan[8])}}});
    return s;
}
} // namespace

// A fixed pattern, so the date reads the same whatever the locale or language.
QString ReportBuilder::DateText(const QDateTime &time) {
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

Report ReportBuilder::Build(const ReportSource &src, const Language &lang) {
    // Missing records are replaced by a default header and a zeroed table, so the title still
    // comes from the default model text.
    static const FileHeader noHeader;
    static const ChannelTable noChannels{};
    const FileHeader &header = src.header ? *src.header : noHeader;
    const ChannelTable &channels = src.channels ? *src.channels : noChannels;
    const auto T = [&lang](int key) { return lang.LoadText(key); };

    Report r;
    r.languageIndex = lang.index();
    r.fontFamily = T(20);
    r.title = ModelDisplayName(header.Model.raw());
    // A valid read time names the radio read; otherwise only the last part of the file path is
    // shown.
    const QString origin = src.readFromRadio.isValid()
                               ? T(ReportTexts::ReadFromRadio).arg(DateText(src.readFromRadio))
                               : QFileInfo(src.fileName).fileName();
    r.header = {{T(2301), r.title},
                {T(2302), Bands::BandText(src.bandCode)},
                {T(2012), origin},
                {T(ReportTexts::Printed), DateText(src.printed)}};
    r.pageText = T(ReportTexts::PageOf);
    r.channels = channelTable(channels, src.allChannels, lang);
    // Both sections read the same Option and channel table: function options first, then scan
    // settings.
    r.settings = {functionOptions(header.Option, channels, lang),
                  scanSettings(header.Option, channels, lang)};
    return r;
}
