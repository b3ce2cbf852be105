/*
 * Turns a channel table, the radio-wide settings and a dealer record into lines of plain text for
 * the console. Each of the three builders first gathers rows of cells, one row a line and one
 * string a cell, and hands them to alignColumns, which pads every column to its widest cell so the
 * values line up under one another. Channel texts come from the language file through ChannelTexts
 * and DifferenceTexts. Dealer captions come from the English and Chinese pairs here, chosen by a
 * language index.
 */
#include "CliListing.h"

#include "Bands.h"
#include "ChannelField.h"
#include "ChannelTexts.h"
#include "DifferenceTexts.h"
#include "Language.h"
#include "Messages.h"
#include "TextHelpers.h"

#include <QStringBuilder>

namespace {

// Columns padded to their widest cell, two blanks apart; trailing blanks dropped.
QStringList alignColumns(const QList<QStringList> &rows) {
    // widths[c] ends as the longest cell in column c over all rows. Rows may differ in length, so
    // the list grows when a longer row is met: for rows {"a","bbb"} and {"cc"} the widths are 2
    // and 3.
    QList<qsizetype> widths;
    for (const QStringList &row : rows)
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (widths.size() <= c)
                widths.append(0);
            widths[c] = std::max(widths[c], row[c].size());
        }
    QStringList lines;
    for (const QStringList &row : rows) {
        QString line;
        // With those widths the first row becomes "a" padded to 2, two blanks, then "bbb", giving
        // "a   bbb".
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                line += QStringLiteral("  ");
            line += row[c].leftJustified(widths[c]);
        }
        // Padding the last cell leaves blanks at the end of short lines, such as a channel row
        // that holds only its number, so they are cut here.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        lines.append(line);
    }
    return lines;
}

// The captions of the embedded-information viewer.
namespace Caption {
// Each caption is a pair of texts, English first and Chinese second; DealerLines picks one by the
// language index.
constexpr TextPair AreaCode{"Area Code", "销售区号"};
constexpr TextPair ManufactureCode{"Manufacture Code", "生产批号"};
constexpr TextPair RadioType{"Radio Type", "机型"};
constexpr TextPair Frequency{"Frequency", "频段"};
constexpr TextPair SerialNumber{"Serial Number", "序列号"};
constexpr TextPair ProductDate{"Producted Date", "出厂日期"};
constexpr TextPair MaintainDate{"Maintained Date", "维修日期"};
constexpr TextPair Description{"Maintained Description", "维修原因"};
constexpr TextPair McuVersion{"MCU Version", "MCU版本"};
constexpr TextPair UserCode{"User Code", "客户代码"};
constexpr TextPair DealerCode{"Dealer Code", "经销商代码"};
constexpr TextPair StockDate{"Stock Date", "入库时间"};
constexpr TextPair SellDate{"Sell Date", "销售时间"};
constexpr TextPair Seller{"Seller", "经手人"};
constexpr TextPair FwVersion{"FW Version", "固件版本"};
} // namespace Caption
} // namespace

// The first row holds the headers, then there is one row per table entry, so the listing has
// ChannelCount + 1 lines.
QStringList CliListing::ChannelLines(const ChannelTable &table, const Language &language) {
    ChannelTexts texts;
    texts.Load(language);
    QList<QStringList> rows;
    // A header caption may hold a line break for a two-line grid header. That break would split
    // one line of the listing, so it becomes a blank.
    const auto oneLine = [](QString caption) {
        return caption.replace(QLatin1Char('\n'), QLatin1Char(' '));
    };
    QStringList header{oneLine(texts.headers[0])};
    for (ChannelField field : ChannelFields)
        header.append(oneLine(ChannelFieldHeader(texts, field)));
    rows.append(header);
    // Entry 0 is labelled VFO and the rest by their index, so entry 5 reads "5". An entry whose
    // Used is not 1 keeps only that label.
    for (int i = 0; i < ChannelCount; ++i) {
        const FreData &r = table[i];
        QStringList row{i == 0 ? QStringLiteral("VFO") : QString::number(i)};
        if (r.Used == 1)
            row << DifferenceTexts::CellTexts(r, texts);
        rows.append(row);
    }
    return alignColumns(rows);
}

// Each setting is a name and its raw stored number. The model, band, power-on text and channels
// are the exceptions and get readable text.
QStringList CliListing::SettingsLines(const FileHeader &header) {
    const OptionData &o = header.Option;
    // Channels are stored counting from 0 and shown counting from 1, so a stored 0 reads "channel
    // 1".
    const auto channel = [](int stored) { return QStringLiteral("channel %1").arg(stored + 1); };
    QList<QStringList> rows{
        {QStringLiteral("Model"), ModelDisplayName(header.Model.raw())},
        {QStringLiteral("Band"), Bands::BandText(header.Band)},
        {QStringLiteral("PowerOnText"), CutAtNul(TrimText(o.PowerOnText.raw()))},
        {QStringLiteral("SpareOption"), QString::number(o.SpareOption)},
        {QStringLiteral("WorkChannel"), channel(o.WorkChannel)},
        {QStringLiteral("VfoMemA"), QString::number(o.VfoMemA)},
        {QStringLiteral("StepIndex"), QString::number(o.StepIndex)},
        {QStringLiteral("KeyBeep"), QString::number(o.KeyBeep)},
        {QStringLiteral("TotIndex"), QString::number(o.TotIndex)},
        {QStringLiteral("MicGain"), QString::number(o.MicGain)},
        {QStringLiteral("AutoPowerOff"), QString::number(o.AutoPowerOff)},
        {QStringLiteral("SquelchLevel"), QString::number(o.SquelchLevel)},
        {QStringLiteral("SpeakerVolume"), QString::number(o.SpeakerVolume)},
        {QStringLiteral("ScanMode"), QString::number(o.ScanMode)},
        {QStringLiteral("DisplayMode"), QString::number(o.DisplayMode)},
        {QStringLiteral("PowerOnMode"), QString::number(o.PowerOnMode)},
        {QStringLiteral("TailElimMode"), QString::number(o.TailElimMode)},
        {QStringLiteral("TailElimFreq"), QString::number(o.TailElimFreq)},
        {QStringLiteral("VfoMemB"), QString::number(o.VfoMemB)},
        {QStringLiteral("SqlKeyFunction"), QString::number(o.SqlKeyFunction)},
        {QStringLiteral("ChannelMenuLock"), QString::number(o.ChannelMenuLock)},
        {QStringLiteral("RealTimeSave"), QString::number(o.RealTimeSave)},
        {QStringLiteral("InitAllowed"), QString::number(o.InitAllowed)},
        {QStringLiteral("FunctionLock"), QString::number(o.FunctionLock)},
    };
    // Every byte of ScanInfo is listed in order, separated by spaces. The two priority channels it
    // holds are then shown again as channel numbers.
    QStringList scan;
    for (std::uint8_t b : o.ScanInfo)
        scan.append(QString::number(b));
    rows.append({QStringLiteral("ScanInfo"), scan.join(QLatin1Char(' '))});
    rows.append({QStringLiteral("PriorityCh1"), channel(o.ScanInfo[ScanByte::PriorityCh1])});
    rows.append({QStringLiteral("PriorityCh2"), channel(o.ScanInfo[ScanByte::PriorityCh2])});
    return alignColumns(rows);
}

QStringList CliListing::DealerLines(const DealerInfo &d, int lang) {
    // The band list entry at the code's position; the viewer shows the first entry for a
    // code beyond the list.
    const int band = d.BandCode >= 0 && d.BandCode < Bands::Count ? d.BandCode : 0;
    // Each caption pair is turned into its text for the language index given.
    const auto t = [lang](const TextPair &p) { return p.text(lang); };
    // There is one row a caption. The model text goes through ModelDisplayName and the clamped
    // band code through Bands::BandText.
    const QList<QStringList> rows{
        {t(Caption::AreaCode), CutAtNul(d.AreaCode)},
        {t(Caption::RadioType), ModelDisplayName(d.RadioModelText)},
        {t(Caption::Frequency), Bands::BandText(band)},
        {t(Caption::SerialNumber), CutAtNul(d.SerialNumber)},
        {t(Caption::ProductDate), CutAtNul(d.ProductDate)},
        {t(Caption::MaintainDate), CutAtNul(d.MaintainDate)},
        {t(Caption::Description), CutAtNul(d.Description)},
        {t(Caption::McuVersion), CutAtNul(d.McuVersion)},
        {t(Caption::FwVersion), CutAtNul(d.FwVersion)},
        {t(Caption::ManufactureCode), CutAtNul(d.ManufactureCode)},
        {t(Caption::UserCode), CutAtNul(d.UserCode)},
        {t(Caption::DealerCode), CutAtNul(d.DealerCode)},
        {t(Caption::StockDate), CutAtNul(d.StockDate)},
        {t(Caption::SellDate), CutAtNul(d.SellDate)},
        {t(Caption::Seller), CutAtNul(d.Seller)},
    };
    return alignColumns(rows);
}
