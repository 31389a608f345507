#include "PositionStats.h"

#include "status/GreatCircle.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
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

// A radius that total fixes lie at.
struct TRadius {
    double Value;
    std::size_t Count;
};

std::size_t Fixes(std::vector<TRadius>::const_iterator first, std::vector<TRadius>::const_iterator last) {
    std::size_t count = 0;
    for (; first != last; ++first)
        count += first->Count;
    return count;
}

// Nearest rank: the smallest radius that holds at least the given share of the fixes, selected as nth_element
// selects among the fixes one by one.
double Percentile(std::vector<TRadius>& radii, std::size_t fixes, double share) {
    if (radii.empty()) return 0;
    std::size_t rank =
        std::max<std::size_t>(static_cast<std::size_t>(std::ceil(share * static_cast<double>(fixes))), 1);
    auto first = radii.begin(), last = radii.end();
    while (true) {
        const double pivot = first[(last - first) / 2].Value;
        const auto below = std::partition(first, last, [&](const TRadius& radius) { return radius.Value < pivot; });
        const auto at = std::partition(below, last, [&](const TRadius& radius) { return radius.Value == pivot; });
        const std::size_t belowCount = Fixes(first, below), atCount = Fixes(below, at);
        if (rank <= belowCount) {
            last = below;
        } else if (rank <= belowCount + atCount) {
            return pivot;
        } else {
            rank -= belowCount + atCount;
            first = at;
        }
    }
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

bool TPositionStats::TSameBits::operator()(const TOffset& a, const TOffset& b) const {
    return std::bit_cast<std::uint64_t>(a.East) == std::bit_cast<std::uint64_t>(b.East) &&
           std::bit_cast<std::uint64_t>(a.North) == std::bit_cast<std::uint64_t>(b.North);
}

std::size_t TPositionStats::TSameBits::operator()(const TOffset& offset) const {
    const auto east = std::bit_cast<std::uint64_t>(offset.East), north = std::bit_cast<std::uint64_t>(offset.North);
    return std::hash<std::uint64_t>()(east ^ (north * 0x9e3779b97f4a7c15u + (east << 6) + (east >> 2)));
}

void TRunningMean::Add(double value, std::size_t count) {
    const double delta = value - Mean;
    Mean += delta / static_cast<double>(count);
    Squares += delta * (value - Mean);
}

void TPositionStats::Clear() {
    *this = TPositionStats();
}

std::optional<TFixSample> FixSample(const TFix& fix) {
    if (!fix.HasPosition || !(std::fabs(fix.Latitude) <= 90 && std::fabs(fix.Longitude) <= 180)) return std::nullopt;
    const bool altitude = fix.HasAltitude && std::isfinite(fix.AltitudeMsl);
    return TFixSample{fix.Latitude, fix.Longitude,
                      altitude ? std::optional(static_cast<float>(fix.AltitudeMsl)) : std::nullopt};
}

void TPositionStats::Add(const TFixSample& fix) {
    if (!Frame) Frame.emplace(fix.Latitude, fix.Longitude);
    const TOffset offset = Frame->Offset(fix.Latitude, fix.Longitude);
    if (Ring.size() < KeptSamples) {
        Ring.push_back(offset);
    } else {
        const auto dropped = Positions.find(Ring[Next]);
        if (--dropped->second == 0) Positions.erase(dropped);
        Ring[Next] = offset;
        Next = (Next + 1) % KeptSamples;
    }
    ++Positions[offset];
    ++Count;
    East.Add(offset.East, Count);
    North.Add(offset.North, Count);
    if (!fix.Altitude) return;
    ++Heights;
    Height.Add(*fix.Altitude, Heights);
    HeightMin = Heights == 1 ? *fix.Altitude : std::min<double>(HeightMin, *fix.Altitude);
    HeightMax = Heights == 1 ? *fix.Altitude : std::max<double>(HeightMax, *fix.Altitude);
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
    std::vector<TRadius> radii;
    radii.reserve(Positions.size());
    for (const auto& [point, count] : Positions)
        radii.push_back({std::hypot(point.East - centre.East, point.North - centre.North), count});
    accuracy.Cep50 = Percentile(radii, Ring.size(), 0.50);
    accuracy.Cep95 = Percentile(radii, Ring.size(), 0.95);
    accuracy.Drms2 = 2 * std::sqrt(East.Variance(Count) + North.Variance(Count));
    accuracy.AltitudeSamples = Heights;
    accuracy.AltitudeSigma = std::sqrt(Height.Variance(Heights));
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

std::vector<TOffset> TPositionStats::Spots() const {
    std::vector<TOffset> points;
    points.reserve(Positions.size());
    for (const auto& position : Positions)
        points.push_back(OffsetFromMean(position.first));
    return points;
}
