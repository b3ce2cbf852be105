/*
 * Maps band codes to fixed band texts and parses a band text back into receive and transmit
 * limits. Parsing finds each "Rx(" or "Tx(" tag, takes the text up to the next ')' and reads the
 * first and third blank-separated words as C-locale numbers.
 */
#include "Bands.h"

#include <QLocale>
#include <QStringList>

QString Bands::BandText(int code) {
    static const char *const texts[Count] = {
        "Rx(400 - 429.9950 MHz) Tx(400 - 429.9950 MHz)",
        "Rx(400 - 469.9950 MHz) Tx(400 - 469.9950 MHz)",
        "Rx(400 - 489.9950 MHz) Tx(400 - 489.9950 MHz)",
        "Rx(410 - 429.9950 MHz) Tx(410 - 429.9950 MHz)",
        "Rx(420 - 449.9950 MHz) Tx(420 - 449.9950 MHz)",
        "Rx(430 - 439.9950 MHz) Tx(430 - 439.9950 MHz)",
    };
    // A code outside the table gives DefaultCode's text, so the array is never indexed past its
    // end.
    return QString::fromLatin1(texts[(code >= 0 && code < Count) ? code : DefaultCode]);
}

namespace {
std::optional<std::pair<double, double>> parsePart(const QString &text, const QString &tag) {
    const qsizetype start = text.indexOf(tag);
    if (start < 0)
        return std::nullopt;
    const qsizetype from = start + tag.size();
    const qsizetype end = text.indexOf(QLatin1Char(')'), from);
    if (end < 0)
        return std::nullopt;
    // For "400 - 429.9950 MHz" the words are "400", "-", "429.9950" and "MHz", so indices 0 and 2
    // are the limits.
    const QStringList words = text.mid(from, end - from).split(QLatin1Char(' '));
    if (words.size() < 3)
        return std::nullopt;
    bool ok1 = false, ok2 = false;
    const double lo = QLocale::c().toDouble(words[0], &ok1);
    const double hi = QLocale::c().toDouble(words[2], &ok2);
    if (!ok1 || !ok2)
        return std::nullopt;
    return std::make_pair(lo, hi);
}
} // namespace

std::optional<BandLimits> Bands::ParseBandLimits(const QString &bandText) {
    const auto rx = parsePart(bandText, QStringLiteral("Rx("));
    const auto tx = parsePart(bandText, QStringLiteral("Tx("));
    // Both parts are required; a text lacking either gives no limits.
    if (!rx || !tx)
        return std::nullopt;
    return BandLimits{rx->first, rx->second, tx->first, tx->second};
}
