/*
 * Fills the channel grid's captions and in-cell lists from section OTHER of the language file by
 * numeric key. It also supplies the shared DCS code list and the bandwidth choices an editor
 * offers. Load must run before any list is read. Grid cells store positions into these lists, so
 * each list's order is part of the stored data.
 */
#include "ChannelTexts.h"

#include "Language.h"

namespace {
// Text keys of the grid's headers and lists.
namespace Key {
constexpr int ChannelHeader = 3006;
constexpr int RxFreq = 1101;
constexpr int TxFreq = 1140;
constexpr int Name = 1103;
constexpr int Bandwidth = 1106;
constexpr int Power = 1109;
constexpr int BusyLock = 1725;
constexpr int TxInhibit = 1105;
constexpr int ScanAdd = 1111;
constexpr int Reverse = 1207;
constexpr int Talkaround = 1114;
constexpr int ToneCode = 1107;
constexpr int Decode = 1112;
constexpr int Encode = 1113;
constexpr int SqlMode = 1745;
constexpr int PowerLow = 1205;
constexpr int PowerMid = 1221;
constexpr int PowerHigh = 1204;
constexpr int Off = 1755; // the common "off" of lists and tone columns
constexpr int SwitchOff = 1208;
constexpr int SwitchOn = 1209;
constexpr int No = 1222;
constexpr int Yes = 1223;
constexpr int Carrier = 1784;
constexpr int Tone = 1785;
} // namespace Key

// The two captions are joined by a line feed, not a carriage return, so that the header breaks
// into two lines.
QString twoLines(const Language &lang, int first, int second) {
    // Qt breaks header lines at a line feed; a carriage return would show as a glyph.
    return lang.LoadText(first) + QLatin1Char('\n') + lang.LoadText(second);
}
} // namespace

void ChannelTexts::Load(const Language &lang) {
    const auto t = [&lang](int key) { return lang.LoadText(key); };
    // Fifteen entries, one per slot of the headers array, in ChannelField order; the last slot is
    // the empty filler column.
    headers = {t(Key::ChannelHeader),
               t(Key::RxFreq),
               t(Key::TxFreq),
               t(Key::Name),
               t(Key::Bandwidth),
               t(Key::Power),
               t(Key::BusyLock),
               t(Key::TxInhibit),
               t(Key::ScanAdd),
               t(Key::Reverse),
               t(Key::Talkaround),
               twoLines(lang, Key::ToneCode, Key::Decode),
               twoLines(lang, Key::ToneCode, Key::Encode),
               t(Key::SqlMode),
               QString()};

    // The editor list leaves out 20KHz, so a stored 20 kHz value appears only through
    // bandwidthChoices.
    bandwidthAll = {QStringLiteral("12.5KHz"), QStringLiteral("20KHz"), QStringLiteral("25KHz")};
    bandwidthEdit = {QStringLiteral("12.5KHz"), QStringLiteral("25KHz")};
    power = {t(Key::PowerLow), t(Key::PowerMid), t(Key::PowerHigh)};
    busyLock = {t(Key::Off), QStringLiteral("Repeater"), QStringLiteral("Busy")};
    txBan = {t(Key::SwitchOff), t(Key::SwitchOn)};
    scanAdd = {t(Key::No), t(Key::Yes)};
    reverse = {t(Key::SwitchOff), t(Key::SwitchOn)};
    net = {t(Key::SwitchOff), t(Key::SwitchOn)};
    codeType = {t(Key::Off), QStringLiteral("CTCSS"), QStringLiteral("DCS")};
    sqlCon = {t(Key::Carrier), t(Key::Tone)};
    offText = t(Key::Off);
}

const QStringList &ChannelTexts::DcsList() {
    static const QStringList list = [] {
        QStringList l;
        l.reserve(1024);
        for (const QLatin1Char polarity : {QLatin1Char('N'), QLatin1Char('I')})
            for (int code = 0; code < 512; ++code)
                l.append(QStringLiteral("%1").arg(code, 3, 8, QLatin1Char('0')) + polarity);
        return l;
    }();
    return list;
}

// Walks bandwidthAll so the order stays fixed: held {1} gives 12.5KHz, 20KHz, 25KHz; held {} gives
// only 12.5KHz and 25KHz.
QStringList ChannelTexts::bandwidthChoices(const QList<int> &held) const {
    QStringList choices;
    for (int i = 0; i < bandwidthAll.size(); ++i)
        if (bandwidthEdit.contains(bandwidthAll.at(i)) || held.contains(i))
            choices << bandwidthAll.at(i);
    return choices;
}
