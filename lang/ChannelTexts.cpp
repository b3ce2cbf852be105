#include "ChannelTexts.h"

#include "Language.h"

namespace {
QString twoLines(const Language &lang, int first, int second) {
    // Qt breaks header lines at a line feed; a carriage return would show as a glyph.
    return lang.LoadText(first) + QLatin1Char('\n') + lang.LoadText(second);
}
} // namespace

void ChannelTexts::Load(const Language &lang) {
    const auto t = [&lang](int key) { return lang.LoadText(key); };
    headers = {t(3006),
               t(1101),
               t(1140),
               t(1103),
               t(1106),
               t(1109),
               t(1725),
               t(1105),
               t(1111),
               t(1207),
               t(1114),
               twoLines(lang, 1107, 1112),
               twoLines(lang, 1107, 1113),
               t(1745),
               QString()};

    bandwidthAll = {QStringLiteral("12.5KHz"), QStringLiteral("20KHz"), QStringLiteral("25KHz")};
    bandwidthEdit = {QStringLiteral("12.5KHz"), QStringLiteral("25KHz")};
    power = {t(1205), t(1221), t(1204)};
    busyLock = {t(1755), QStringLiteral("Repeater"), QStringLiteral("Busy")};
    txBan = {t(1208), t(1209)};
    scanAdd = {t(1222), t(1223)};
    reverse = {t(1208), t(1209)};
    net = {t(1208), t(1209)};
    codeType = {t(1755), QStringLiteral("CTCSS"), QStringLiteral("DCS")};
    sqlCon = {t(1784), t(1785)};
    offText = t(1755);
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
