// Fixes placed a known number of metres from a point, for the accuracy figures' tests.
#pragma once

#include "views/PositionStats.h"

#include <cmath>
#include <numbers>

inline constexpr double EarthRadius = 6378137;
inline constexpr double Degrees = 180 / std::numbers::pi;
inline constexpr double OriginLatitude = -37.78479, OriginLongitude = 175.31489;

// The fix lying the given metres east and north of a point: north along the meridian, east as the
// great-circle distance from that meridian's plane.
inline TFixSample FixAt(double east, double north, double latitude = OriginLatitude, double longitude = OriginLongitude,
                        float altitude = 0) {
    const double lat = latitude / Degrees + north / EarthRadius;
    const double dLon = std::asin(std::sin(east / EarthRadius) / std::cos(lat));
    return {lat * Degrees, longitude + dLon * Degrees, altitude};
}
