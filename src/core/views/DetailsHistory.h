// What the receiver window keeps of a run: the last ten minutes of its figures and the signal seen over the sky.
#pragma once

#include "receiver/Receiver.h"
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

// One satellite as the sky view shows it, its signals merged: the strongest SNR, used when any signal is.
struct TSkySatellite {
    TGnss System;
    std::uint16_t Svid;
    std::int16_t Elevation, Azimuth, Snr;
    bool Used;
    bool operator==(const TSkySatellite&) const = default;
};

// A satellite as the user picks it, in the table or the sky view.
struct TSatelliteId {
    TGnss System;
    std::uint16_t Svid;
    bool operator==(const TSatelliteId&) const = default;
};

// A place in the sky: the model gives -1 where a sentence left the field empty or out of range.
inline bool HasSkyPlace(std::int16_t elevation, std::int16_t azimuth) {
    return elevation >= 0 && elevation <= 90 && azimuth >= 0 && azimuth < 360;
}

// One entry per satellite (system and number), in the order first met.
std::vector<TSkySatellite> MergeSignals(std::span<const TSatellite> satellites);

// The usual sensitivity figure: the mean SNR of the four strongest tracked satellites (fewer when fewer are
// tracked); NaN when none is.
double MeanOfStrongest(std::span<const TSkySatellite> satellites);

struct THistorySample {
    std::int64_t TimeMs = 0;
    std::uint16_t Used = 0, InView = 0; // satellites, not signals
    float Hdop = NAN;
    float StrongestSnr = NAN;
    bool HasPosition = false;
    double Latitude = 0, Longitude = 0;
};

THistorySample SampleOf(const TFix& fix, std::span<const TSatellite> satellites, std::int64_t timeMs);

// Metres on the plane touching the earth at a point, as the charts measure each sample on every refresh: a few
// multiplications, where the fixes of a run lie within metres or kilometres of the point.
class TLocalPlane {
public:
    TLocalPlane() = default;
    TLocalPlane(double latitude, double longitude);
    double Distance(double latitude, double longitude) const;

private:
    double Latitude = 0, Longitude = 0, NorthMetresPerDegree = 0, EastMetresPerDegree = 0;
};

// The last ten minutes of samples, at most ten a second whatever the rate they are offered at, so an hour at
// any rate holds no more than 6001; and the mean position of every fix since the run began.
class TReceiverHistory {
public:
    static constexpr std::int64_t SpanMs = 10 * 60 * 1000;
    static constexpr std::int64_t SpacingMs = 100;

    // Keeps the sample unless it comes within 100 ms of the last one kept; whether it was kept.
    bool Add(const THistorySample& sample);
    void Clear();
    const std::deque<THistorySample>& Samples() const { return Kept; }
    std::optional<std::int64_t> LatestMs() const;
    // Horizontal metres from the run's mean position, NaN for a sample without a position.
    double DistanceFromMean(const THistorySample& sample) const;

private:
    std::deque<THistorySample> Kept;
    long double LatitudeSum = 0, LongitudeSum = 0;
    std::uint64_t Positions = 0;
    TLocalPlane AtMean;
};

// The SNR of every signal in view over the last ten minutes, a value a second at most: a chart of any satellite's
// signals can be drawn from it when the user picks one. A signal in view but not tracked counts as NaN, which breaks
// its line; one that has left the sky for ten minutes is forgotten.
class TSignalHistory {
public:
    static constexpr std::int64_t SpanMs = TReceiverHistory::SpanMs;
    static constexpr std::int64_t SpacingMs = 1000;

    struct TValue {
        std::int64_t TimeMs;
        float Snr; // NaN: in view, not tracked
    };
    struct TSignal {
        TGnss System;
        std::uint16_t Svid;
        std::uint8_t Signal;
        std::deque<TValue> Values; // oldest first
    };

    // The satellites in view at timeMs; nothing within SpacingMs of the last values taken.
    void Add(std::span<const TSatellite> satellites, std::int64_t timeMs);
    void Clear();
    // Every signal of the satellite, by signal ID.
    std::vector<const TSignal*> Of(TGnss system, std::uint16_t svid) const;
    std::size_t Signals() const { return Kept.size(); }

private:
    std::vector<TSignal> Kept;
    std::optional<std::int64_t> LastMs;
};

// The mean SNR seen in each cell of the sky during the run: cells of 5 degrees of azimuth and elevation.
class TSignalMap {
public:
    static constexpr int CellDegrees = 5;
    static constexpr int Rows = 90 / CellDegrees;     // elevation 0-4, 5-9, ... 85-90
    static constexpr int Columns = 360 / CellDegrees; // azimuth 0-4, ... 355-359
    static int Row(int elevation) { return std::min(elevation / CellDegrees, Rows - 1); }
    static int Column(int azimuth) { return azimuth / CellDegrees; }

    // Every tracked signal with a place counts once in the cell it lies in.
    void Add(std::span<const TSatellite> satellites);
    void Clear();
    std::optional<float> Mean(int row, int column) const;
    // Changes with every Add that counted something, so a picture of the map can be kept until it does.
    std::uint64_t Version() const { return Changes; }

private:
    struct TCell {
        double Sum = 0;
        std::uint32_t Count = 0;
    };
    std::array<TCell, Rows * Columns> Cells{};
    std::uint64_t Changes = 0;
};
