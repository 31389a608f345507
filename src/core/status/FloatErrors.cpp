#include "FloatErrors.h"

#include <cmath>

double DegToRadChecked(long double degrees) {
    constexpr long double RadiansPerDegree = 0.0174532925199432957692369076848861271344L;
    // The smallest magnitude that rounds past the largest double.
    constexpr long double DoubleOverflow = 0x1.fffffffffffff8p1023L;
    const long double radians = degrees * RadiansPerDegree;
    if (std::isfinite(radians) && std::fabs(radians) >= DoubleOverflow) throw EOverflow();
    return static_cast<double>(radians);
}
