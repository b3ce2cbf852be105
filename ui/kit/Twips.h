/*
 * Converts between twips and pixels at a device's horizontal logical DPI, rounding to the nearest
 * whole number. A null device counts as 96 DPI.
 */
#pragma once

#include <QPaintDevice>
#include <cmath>

// Window geometry is specified in twips, 1440 to the logical inch.
namespace Twips {
inline constexpr int PerInch = 1440;

// For example, 50 twips at 96 DPI is lround(3.33) = 3 pixels, and 1440 twips is 96.
inline int ToPixels(int twips, double logicalDpi) {
    return static_cast<int>(std::lround(twips * logicalDpi / PerInch));
}
inline int ToPixels(int twips, const QPaintDevice *device) {
    return ToPixels(twips, device ? device->logicalDpiX() : 96.0);
}
inline int FromPixels(int pixels, double logicalDpi) {
    return static_cast<int>(std::lround(pixels * PerInch / logicalDpi));
}
inline int FromPixels(int pixels, const QPaintDevice *device) {
    return FromPixels(pixels, device ? device->logicalDpiX() : 96.0);
}
} // namespace Twips
