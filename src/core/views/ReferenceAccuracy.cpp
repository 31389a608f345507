#include "ReferenceAccuracy.h"

#include <cmath>

void TReferenceTrack::Clear() {
    *this = TReferenceTrack();
}

void TReferenceTrack::Add(const TFix& fix) {
    const std::optional<TFixSample> sample = FixSample(fix);
    if (!sample) return;
    if (Positions.Samples() == 0) FirstLongitude = fix.Longitude;
    Positions.Add(*sample);
    LatitudeSum += fix.Latitude;
    LongitudeOffsetSum += std::remainder(fix.Longitude - FirstLongitude, 360.0);
}

std::optional<TReferencePoint> TReferenceTrack::Mean() const {
    const std::size_t count = Positions.Samples();
    if (count == 0) return std::nullopt;
    TReferencePoint mean;
    mean.Latitude = static_cast<double>(LatitudeSum / count);
    mean.Longitude = std::remainder(FirstLongitude + static_cast<double>(LongitudeOffsetSum / count), 360.0);
    mean.Height = Positions.MeanAltitude();
    return mean;
}

TReferenceAccuracy TReferenceTrack::About(const TReferencePoint& reference) const {
    TReferenceAccuracy accuracy;
    accuracy.Samples = Positions.Samples();
    if (accuracy.Samples == 0) return accuracy;
    const TAccuracy spread = Positions.SummaryAbout(reference.Latitude, reference.Longitude);
    accuracy.HeightSamples = spread.AltitudeSamples;
    accuracy.Cep50 = spread.Cep50;
    accuracy.Cep95 = spread.Cep95;
    accuracy.MeanOffset = Positions.MeanFrom(reference.Latitude, reference.Longitude);
    accuracy.MeanDistance = std::hypot(accuracy.MeanOffset.East, accuracy.MeanOffset.North);
    // The mean square distance from a point is the spread about the mean plus the square of the mean's distance.
    const double spreadSquare = spread.Drms2 * spread.Drms2 / 4;
    accuracy.Drms2 = 2 * std::sqrt(spreadSquare + accuracy.MeanDistance * accuracy.MeanDistance);
    if (const std::optional<double> height = Positions.MeanAltitude(); reference.Height && height) {
        const double bias = *height - *reference.Height;
        accuracy.MeanVerticalError = bias;
        accuracy.VerticalRms = std::sqrt(spread.AltitudeSigma * spread.AltitudeSigma + bias * bias);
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
