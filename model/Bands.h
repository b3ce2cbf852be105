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
// Puts f (MHz) on the nearer of the 2.5 kHz and 6.25 kHz rasters counted from the lower
// band limit; a tie goes to the 6.25 kHz raster. What a typed entry and an import both do.
double SnapToRaster(double f, double lowerLimit);
} // namespace Bands
