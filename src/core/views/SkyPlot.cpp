#include "SkyPlot.h"
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

// 32-bit arithmetic that wraps instead of overflowing, as the satellite fields are raw receiver numbers.
std::int32_t Wrap32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// Nearest whole number, an exact half to the even neighbour (the default rounding mode).
long long RoundHalfEvenPixel(long double value) {
    return std::llrint(value);
}

} // namespace

std::array<TPixelRect, 3> SkyPlotRings(int width, int height) {
    const int d = height / 2 / 3;
    return {{{0, 0, width, height}, {d, d, width - d, height - d}, {2 * d, 2 * d, width - 2 * d, height - 2 * d}}};
}

TPixelPoint SatelliteTextOrigin(const TSatInfo& sat, int boxWidth) {
    const int r = boxWidth / 2;
    const long double theta = static_cast<long double>(sat.Azimuth) * std::numbers::pi_v<long double> / 180;
    const std::int32_t rho = Wrap32(static_cast<std::int64_t>(Wrap32(90LL - sat.Elevation)) * r);
    const long double east = std::sin(theta) * rho / 90;
    const long double north = std::cos(theta) * rho / 90;
    long long x = RoundHalfEvenPixel(east) + r - 8;
    if (x < 0) x = 0;
    const long long y = r - RoundHalfEvenPixel(north);
    return {static_cast<int>(x), static_cast<int>(y)};
}
