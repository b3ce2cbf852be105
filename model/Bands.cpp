/*
 * Maps band codes to their texts, parses such a text back into receive and transmit limits, and
 * snaps frequencies to the channel rasters in whole 10 Hz units.
 */
#include "Bands.h"

#include <QLocale>
#include <QStringList>
#include <cfenv>
#include <cmath>
#include <cstdlib>

QString Bands::BandText(int code) {
    static const char *const texts[Count] = {
        "Rx(400 - 429.9950 MHz) Tx(400 - 429.9950 MHz)",
        "Rx(400 - 469.9950 MHz) Tx(400 - 469.9950 MHz)",
        "Rx(400 - 489.9950 MHz) Tx(400 - 489.9950 MHz)",
        "Rx(410 - 429.9950 MHz) Tx(410 - 429.9950 MHz)",
        "Rx(420 - 449.9950 MHz) Tx(420 - 449.9950 MHz)",
        "Rx(430 - 439.9950 MHz) Tx(430 - 439.9950 MHz)",
    };
    return QString::fromLatin1(texts[(code >= 0 && code < Count) ? code : DefaultCode]);
}

namespace {
// The text between the tag and the next ')' is split on single blanks: "400 - 469.9950 MHz" gives
// "400", "-", "469.9950" and "MHz", so words 0 and 2 are the limits. The C locale reads '.' as the
// decimal point whatever the user's locale.
std::optional<std::pair<double, double>> parsePart(const QString &text, const QString &tag) {
    const qsizetype start = text.indexOf(tag);
    if (start < 0)
        return std::nullopt;
    const qsizetype from = start + tag.size();
    const qsizetype end = text.indexOf(QLatin1Char(')'), from);
    if (end < 0)
        return std::nullopt;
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
    if (!rx || !tx)
        return std::nullopt;
    return BandLimits{rx->first, rx->second, tx->first, tx->second};
}

namespace {
// Round half to even, as the raster arithmetic expects.
long long toTenHertz(double mhz) {
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // The rounding mode is set to nearest (ties to even) only around nearbyint and then restored.
    const double r = std::nearbyint(mhz * 100000.0);
    std::fesetround(saved);
    return static_cast<long long>(r);
}
} // namespace

double Bands::SnapToRaster(double f, double lowerLimit) {
    const long long F = toTenHertz(f);
    const long long D = F - toTenHertz(lowerLimit);
    // Example: lower limit 400, f 400.0040 gives D 400, r1 150, r2 400, c1 +100 and c2 +225; c1 is
    // nearer, so the result is 400.0050.
    const long long r1 = D % 250; // 2.5 kHz
    const long long r2 = D % 625; // 6.25 kHz
    if (r1 == 0 || r2 == 0)
        return static_cast<double>(F) / 100000.0;
    const long long c1 = r1 < 125 ? -r1 : 250 - r1;
    const long long c2 = 2 * r2 < 625 ? -r2 : 625 - r2;
    // On equal distances c2 wins.
    const long long c = std::llabs(c2) > std::llabs(c1) ? c1 : c2;
    return static_cast<double>(F + c) / 100000.0;
}
