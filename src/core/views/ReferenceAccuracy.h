// Accuracy against truth: a run's fixes judged about a surveyed reference point instead of their own mean.
#pragma once

#include "receiver/Receiver.h"
#include "views/PositionStats.h"

#include <cstddef>
#include <optional>
#include <vector>

// The point the fixes are judged against.
struct TReferencePoint {
    double Latitude = 0, Longitude = 0; // degrees, north and east positive
    std::optional<double> Height;       // metres above mean sea level, as GGA gives the altitude; none when not known
};

struct TReferenceAccuracy {
    std::size_t Samples = 0;                // fixes with a position
    double Cep50 = 0, Cep95 = 0, Drms2 = 0; // metres, horizontal, about the reference
    TOffset MeanOffset{0, 0};               // the run's mean position from the reference, metres east and north
    double MeanDistance = 0;                // and its length: the bias
    std::size_t HeightSamples = 0;          // fixes with an altitude
    // Altitude minus the reference height: its mean (the bias) and root mean square; none without a height.
    std::optional<double> MeanVerticalError, VerticalRms;
};

// The run's fixes, kept so that they can be judged about any reference point, which the user may change at any time.
// Horizontally as TPositionStats keeps them (CEP over its latest fixes, 2DRMS over the run); vertically the whole run.
class TReferenceTrack {
public:
    void Clear();
    // A fix epoch of the model: one without a position is passed over, one without an altitude counts horizontally.
    void Add(const TFix& fix);
    std::size_t Samples() const { return Positions.Samples(); }
    // The fixes' positions, for their accuracy about their own mean.
    const TPositionStats& Horizontal() const { return Positions; }

    // The run's mean position and mean altitude, to take as the reference; none before the first fix.
    std::optional<TReferencePoint> Mean() const;
    TReferenceAccuracy About(const TReferencePoint& reference) const;
    // Each distinct position of the kept fixes once, as metres east and north of the reference.
    std::vector<TOffset> SpotsAbout(const TReferencePoint& reference) const;

private:
    TPositionStats Positions;
    double FirstLongitude = 0;
    // Longitudes as turns from the first one's, so that a run across the 180th meridian keeps its mean.
    long double LatitudeSum = 0, LongitudeOffsetSum = 0;
};
