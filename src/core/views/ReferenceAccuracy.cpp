#include "ReferenceAccuracy.h"

#include <cmath>

void TReferenceTrack::Clear() {
    *this = TReferenceTrack();
}

void TReferenceTrack::Add(const TFix& fix) {
    if (!fix.HasPosition || !(std::fabs(fix.Latitude) <= 90 && std::fabs(fix.Longitude) <= 180)) return;
    const bool hasAltitude = fix.HasAltitude && std::isfinite(fix.AltitudeMsl);
    if (Positions.Samples() == 0) FirstLongitude = fix.Longitude;
    Positions.Add({fix.Latitude, fix.Longitude, static_cast<float>(hasAltitude ? fix.AltitudeMsl : 0)});
    LatitudeSum += fix.Latitude;
    LongitudeOffsetSum += std::remainder(fix.Longitude - FirstLongitude, 360.0);
    if (hasAltitude) Altitude.Add(fix.AltitudeMsl, ++Altitudes);
}

std::optional<TReferencePoint> TReferenceTrack::Mean() const {
    const std::size_t count = Positions.Samples();
    if (count == 0) return std::nullopt;
    TReferencePoint mean;
    mean.Latitude = static_cast<double>(LatitudeSum / count);
    mean.Longitude = std::remainder(FirstLongitude + static_cast<double>(LongitudeOffsetSum / count), 360.0);
    if (Altitudes > 0) mean.Height = Altitude.Mean;
    return mean;
}

TReferenceAccuracy TReferenceTrack::About(const TReferencePoint& reference) const {
    TReferenceAccuracy accuracy;
    accuracy.Samples = Positions.Samples();
    accuracy.HeightSamples = Altitudes;
    if (accuracy.Samples == 0) return accuracy;
    const TAccuracy spread = Positions.SummaryAbout(reference.Latitude, reference.Longitude);
    accuracy.Cep50 = spread.Cep50;
    accuracy.Cep95 = spread.Cep95;
    accuracy.MeanOffset = Positions.MeanFrom(reference.Latitude, reference.Longitude);
    accuracy.MeanDistance = std::hypot(accuracy.MeanOffset.East, accuracy.MeanOffset.North);
    // The mean square distance from a point is the spread about the mean plus the square of the mean's distance.
    const double spreadSquare = spread.Drms2 * spread.Drms2 / 4;
    accuracy.Drms2 = 2 * std::sqrt(spreadSquare + accuracy.MeanDistance * accuracy.MeanDistance);
    if (reference.Height && Altitudes > 0) {
        const double bias = Altitude.Mean - *reference.Height;
        accuracy.MeanVerticalError = bias;
        accuracy.VerticalRms = std::sqrt(Altitude.Variance(Altitudes) + bias * bias);
    }
    return accuracy;
}

std::vector<TOffset> TReferenceTrack::SpotsAbout(const TReferencePoint& reference) const {
    const TOffset mean = Positions.MeanFrom(reference.Latitude, reference.Longitude);
    std::vector<TOffset> spots = Positions.Spots();
    for (TOffset& spot : spots)
        spot = {spot.East + mean.East, spot.North + mean.North};
    return spots;
}
