#include "GreatCircle.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr long double Pi = 3.141592653589793238462643383279502884L;
constexpr long double TwoPi = 6.283185307179586476925286766559005768L;
constexpr double PiDouble = 3.141592653589793;
constexpr long double AngleFloorCompared = 1e-12L;
constexpr double AngleFloor = 1e-12;
constexpr long double PoleThreshold = 1e-12L;
constexpr long double CourseThreshold = 1e-7L;
constexpr long double EarthRadius = 6378137;

// The floating-point unit takes no sine or cosine of a magnitude of 2^63 or more and gives 0.
constexpr long double TrigLimit = 0x1p63L;

long double Sine(double angle) {
    return std::fabs(angle) >= TrigLimit ? 0 : sinl(angle);
}
long double Cosine(double angle) {
    return std::fabs(angle) >= TrigLimit ? 0 : cosl(angle);
}

// Rounding can carry the argument a hair past +-1 for coincident points and for courses along a meridian;
// clamped, those give 0 or pi instead of failing.
long double ArcCos(long double x) {
    x = std::clamp(x, -1.0L, 1.0L);
    return atan2l(sqrtl(1 - x * x), x);
}

double Stored(long double value) {
    return static_cast<double>(value);
}

} // namespace

double CalcDistance(double Lon1, double Lat1, double Lon2, double Lat2, double& Bearing) {
    if (Lon1 < 0) Lon1 = Stored(Lon1 + TwoPi);
    if (Lon2 < 0) Lon2 = Stored(Lon2 + TwoPi);

    double d = Stored(static_cast<long double>(Lon1) - Lon2);
    if (std::fabs(d) > Pi) d = Stored(d > 0 ? d - TwoPi : d + TwoPi);

    const long double s = Sine(Lat1) * Sine(Lat2);
    const long double k = Cosine(Lat1) * Cosine(Lat2);
    const long double x = Cosine(d) * k + s;
    double sigma = Stored(ArcCos(x));
    if (sigma < AngleFloorCompared) sigma = AngleFloor;

    double b = 0;
    if (Cosine(Lat1) <= PoleThreshold) {
        b = Lat1 >= 0 ? 0 : PiDouble;
    } else {
        const double X = Stored(Cosine(Lat1) * Sine(sigma));
        // Coincident or antipodal points have no course from the formula; they head north.
        if (std::fabs(X) > CourseThreshold) b = Stored(ArcCos((Sine(Lat2) - Sine(Lat1) * Cosine(sigma)) / X));
        if (d > 0) b = Stored(TwoPi - b);
    }

    Bearing = Stored(static_cast<long double>(b) * 180 / Pi);
    return Stored(sigma * EarthRadius);
}
