#pragma once

#include <QString>
#include <optional>

struct BandLimits {
    double rxLow = 0, rxHigh = 0, txLow = 0, txHigh = 0;
    bool operator==(const BandLimits &) const = default;
};

namespace Bands {
constexpr int Count = 6;
constexpr int DefaultCode = 2;
// The band text of a code; any code outside 0..5 gives the text of code 2.
QString BandText(int code);
// "Rx(lo - hi MHz) Tx(lo - hi MHz)": the lower limit is the number before the first blank of
// each part, the upper the number between the second and the third blank.
std::optional<BandLimits> ParseBandLimits(const QString &bandText);
} // namespace Bands
