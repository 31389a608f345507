#include "PositionStats.h"

#include "GpsFunc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr long double RadiansPerDegree = std::numbers::pi_v<long double> / 180;
constexpr double QuarterTurn = std::numbers::pi / 2;

double Radians(double degrees) {
    return static_cast<double>(degrees * RadiansPerDegree);
}

double Distance(double lon1, double lat1, double lon2, double lat2) {
    double bearing = 0;
    return CalcDistance(lon1, lat1, lon2, lat2, bearing);
}

double FromPole(double lon, double lat) {
    return Distance(lon, QuarterTurn, lon, lat);
}

// Nearest rank: the smallest radius that holds at least the given share of the values.
double Percentile(std::vector<double>& values, double share) {
    if (values.empty()) return 0;
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    const auto nth = values.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(rank, 1) - 1);
    std::nth_element(values.begin(), nth, values.end());
    return *nth;
}

} // namespace

TLocalFrame::TLocalFrame(double latitude, double longitude)
    : AnchorLongitude(Radians(longitude) - QuarterTurn),
      OriginFromPole(FromPole(Radians(longitude), Radians(latitude))),
      OriginFromAnchor(Distance(AnchorLongitude, 0, Radians(longitude), Radians(latitude))) {}

TOffset TLocalFrame::Offset(double latitude, double longitude) const {
    const double lat = Radians(latitude), lon = Radians(longitude);
    return {Distance(AnchorLongitude, 0, lon, lat) - OriginFromAnchor, OriginFromPole - FromPole(lon, lat)};
}

void TPositionStats::TRunning::Add(double value, std::size_t count) {
    const double delta = value - Mean;
    Mean += delta / static_cast<double>(count);
    Squares += delta * (value - Mean);
}

void TPositionStats::Clear() {
    *this = TPositionStats();
}

void TPositionStats::Add(const TFixSample& fix) {
    if (!Frame) Frame.emplace(fix.Latitude, fix.Longitude);
    const TOffset offset = Frame->Offset(fix.Latitude, fix.Longitude);
    if (Ring.size() < KeptSamples) {
        Ring.push_back(offset);
    } else {
        Ring[Next] = offset;
        Next = (Next + 1) % KeptSamples;
    }
    ++Count;
    East.Add(offset.East, Count);
    North.Add(offset.North, Count);
    Height.Add(fix.Altitude, Count);
    HeightMin = Count == 1 ? fix.Altitude : std::min<double>(HeightMin, fix.Altitude);
    HeightMax = Count == 1 ? fix.Altitude : std::max<double>(HeightMax, fix.Altitude);
}

TOffset TPositionStats::OffsetFromMean(const TOffset& point) const {
    return {point.East - East.Mean, point.North - North.Mean};
}

TAccuracy TPositionStats::Summary() const {
    return SummaryAround({East.Mean, North.Mean});
}

TAccuracy TPositionStats::SummaryAbout(double latitude, double longitude) const {
    return Frame ? SummaryAround(Frame->Offset(latitude, longitude)) : Summary();
}

TOffset TPositionStats::MeanFrom(double latitude, double longitude) const {
    if (!Frame) return {0, 0};
    const TOffset point = Frame->Offset(latitude, longitude);
    return {East.Mean - point.East, North.Mean - point.North};
}

TAccuracy TPositionStats::SummaryAround(const TOffset& centre) const {
    TAccuracy accuracy;
    accuracy.Samples = Count;
    accuracy.Kept = Ring.size();
    std::vector<double> radii;
    radii.reserve(Ring.size());
    for (const TOffset& point : Ring)
        radii.push_back(std::hypot(point.East - centre.East, point.North - centre.North));
    accuracy.Cep50 = Percentile(radii, 0.50);
    accuracy.Cep95 = Percentile(radii, 0.95);
    accuracy.Drms2 = 2 * std::sqrt(East.Variance(Count) + North.Variance(Count));
    accuracy.AltitudeSigma = std::sqrt(Height.Variance(Count));
    accuracy.AltitudeMin = HeightMin;
    accuracy.AltitudeMax = HeightMax;
    return accuracy;
}

std::vector<TOffset> TPositionStats::Scatter() const {
    std::vector<TOffset> points;
    points.reserve(Ring.size());
    for (std::size_t i = 0; i < Ring.size(); ++i)
        points.push_back(OffsetFromMean(Ring[(Next + i) % Ring.size()]));
    return points;
}
