// Positioning accuracy of a run of fixes: scatter about the mean, CEP50, CEP95, 2DRMS and altitude spread.
#pragma once

#include "receiver/Receiver.h"

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

// One position as the decoder gives it: degrees, north and east positive; metres, none when the fix gave no
// altitude (an RMC or GLL fix before the first GGA).
struct TFixSample {
    double Latitude, Longitude;
    std::optional<float> Altitude;
};

// A fix as the statistics take it: none without a position on the globe, no altitude where it carries none.
std::optional<TFixSample> FixSample(const TFix& fix);

// Metres east and north.
struct TOffset {
    double East, North;
};

// Metres east and north of an origin, measured with CalcDistance. Each axis is the difference of two
// distances from a far fixed point: the north pole for north, a point on the equator a quarter turn west
// of the origin for east. The routine's bearing is never needed: it has none for points closer than
// about 0.64 m and only an approximate one along a meridian, both common in a stationary receiver's fixes.
class TLocalFrame {
public:
    TLocalFrame(double latitude, double longitude);
    TOffset Offset(double latitude, double longitude) const;

private:
    double AnchorLongitude;
    double OriginFromPole, OriginFromAnchor;
};

// Mean and sum of squared deviations, updated in one pass (Welford); count is the values taken so far, this one
// included.
struct TRunningMean {
    double Mean = 0, Squares = 0;
    void Add(double value, std::size_t count);
    double Variance(std::size_t count) const { return count ? Squares / static_cast<double>(count) : 0; }
};

struct TAccuracy {
    std::size_t Samples = 0; // every fix since the run began
    std::size_t Kept = 0;    // the latest ones, which the scatter and the percentiles cover
    double Cep50 = 0, Cep95 = 0;
    double Drms2 = 0;
    std::size_t AltitudeSamples = 0; // the fixes with an altitude, which the altitude figures cover
    double AltitudeSigma = 0, AltitudeMin = 0, AltitudeMax = 0;
};

// Adding a fix takes constant time; the mean, the 2DRMS and the altitude spread cover the whole run, the
// percentiles the latest KeptSamples fixes (an hour at one fix a second), so memory stays bounded. A receiver's
// fixes come in steps of its last decimal, so a stationary one's fall again and again on the same few positions:
// the percentiles and the scatter walk each distinct position once.
class TPositionStats {
public:
    static constexpr std::size_t KeptSamples = 3600;

    void Clear();
    void Add(const TFixSample& fix);

    // Linear in the distinct positions of the kept fixes.
    TAccuracy Summary() const;
    // The same with CEP50 and CEP95 about a fixed point, such as a surveyed reference, instead of the mean.
    TAccuracy SummaryAbout(double latitude, double longitude) const;
    // The run's mean position as metres east and north of a fixed point; zero before the first fix.
    TOffset MeanFrom(double latitude, double longitude) const;
    // Over the fixes with an altitude; none before the first.
    std::optional<double> MeanAltitude() const { return Heights ? std::optional(Height.Mean) : std::nullopt; }
    // The kept fixes as offsets from the run's mean, oldest first.
    std::vector<TOffset> Scatter() const;
    // The same with each distinct position once, in no particular order.
    std::vector<TOffset> Spots() const;
    std::size_t Samples() const { return Count; }

private:
    // Offsets alike to the bit: the same position decoded again.
    struct TSameBits {
        bool operator()(const TOffset& a, const TOffset& b) const;
        std::size_t operator()(const TOffset& offset) const;
    };
    TOffset OffsetFromMean(const TOffset& point) const;
    TAccuracy SummaryAround(const TOffset& centre) const;

    std::optional<TLocalFrame> Frame; // set by the first fix of a run: its origin
    std::vector<TOffset> Ring;        // the kept fixes, relative to the origin
    std::unordered_map<TOffset, std::size_t, TSameBits, TSameBits> Positions; // how many kept fixes lie at each
    std::size_t Next = 0; // where the next fix goes once the ring is full
    std::size_t Count = 0, Heights = 0;
    TRunningMean East, North, Height;
    double HeightMin = 0, HeightMax = 0;
};
