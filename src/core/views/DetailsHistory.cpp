#include "DetailsHistory.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

constexpr double EarthRadiusMetres = 6371008.8;

} // namespace

std::vector<TSkySatellite> MergeSignals(std::span<const TSatellite> satellites) {
    std::vector<TSkySatellite> merged;
    merged.reserve(satellites.size());
    for (const TSatellite& sat : satellites) {
        const auto same = std::find_if(merged.begin(), merged.end(), [&](const TSkySatellite& seen) {
            return seen.System == sat.System && seen.Svid == sat.Svid;
        });
        if (same == merged.end()) {
            merged.push_back({sat.System, sat.Svid, sat.Elevation, sat.Azimuth, sat.Snr, sat.Used});
            continue;
        }
        same->Snr = std::max(same->Snr, sat.Snr);
        same->Used = same->Used || sat.Used;
        if (!HasSkyPlace(same->Elevation, same->Azimuth)) {
            same->Elevation = sat.Elevation;
            same->Azimuth = sat.Azimuth;
        }
    }
    return merged;
}

double MeanOfStrongest(std::span<const TSkySatellite> satellites) {
    std::array<int, 4> strongest{};
    std::size_t count = 0;
    for (const TSkySatellite& sat : satellites) {
        if (sat.Snr < 0) continue;
        if (count < strongest.size()) {
            strongest[count++] = sat.Snr;
            continue;
        }
        int* weakest = std::min_element(strongest.begin(), strongest.end());
        *weakest = std::max<int>(*weakest, sat.Snr);
    }
    if (count == 0) return NAN;
    double sum = 0;
    for (std::size_t at = 0; at < count; ++at)
        sum += strongest[at];
    return sum / static_cast<double>(count);
}

THistorySample SampleOf(const TFix& fix, std::span<const TSatellite> satellites, std::int64_t timeMs) {
    const std::vector<TSkySatellite> merged = MergeSignals(satellites);
    THistorySample sample;
    sample.TimeMs = timeMs;
    sample.InView = static_cast<std::uint16_t>(merged.size());
    sample.Used =
        static_cast<std::uint16_t>(std::count_if(merged.begin(), merged.end(), std::mem_fn(&TSkySatellite::Used)));
    sample.Hdop = static_cast<float>(fix.Hdop);
    sample.StrongestSnr = static_cast<float>(MeanOfStrongest(merged));
    sample.HasPosition = fix.HasPosition && fix.Quality > 0;
    sample.Latitude = fix.Latitude;
    sample.Longitude = fix.Longitude;
    return sample;
}

bool TReceiverHistory::Add(const THistorySample& sample) {
    // Time that runs back means another clock: the old samples no longer share the new ones' axis.
    if (!Kept.empty() && sample.TimeMs < Kept.back().TimeMs) Kept.clear();
    if (!Kept.empty() && sample.TimeMs - Kept.back().TimeMs < SpacingMs) return false;
    Kept.push_back(sample);
    while (sample.TimeMs - Kept.front().TimeMs > SpanMs)
        Kept.pop_front();
    if (sample.HasPosition) {
        LatitudeSum += sample.Latitude;
        LongitudeSum += sample.Longitude;
        ++Positions;
        // Worked out once per fix, not once per sample measured: the charts measure every sample on each refresh.
        AtMean =
            TLocalPlane(static_cast<double>(LatitudeSum / Positions), static_cast<double>(LongitudeSum / Positions));
    }
    return true;
}

void TReceiverHistory::Clear() {
    *this = TReceiverHistory();
}

std::optional<std::int64_t> TReceiverHistory::LatestMs() const {
    if (Kept.empty()) return std::nullopt;
    return Kept.back().TimeMs;
}

double TReceiverHistory::DistanceFromMean(const THistorySample& sample) const {
    if (!sample.HasPosition || Positions == 0) return NAN;
    return AtMean.Distance(sample.Latitude, sample.Longitude);
}

TLocalPlane::TLocalPlane(double latitude, double longitude)
    : Latitude(latitude), Longitude(longitude), NorthMetresPerDegree(std::numbers::pi / 180 * EarthRadiusMetres),
      EastMetresPerDegree(NorthMetresPerDegree * std::cos(latitude * std::numbers::pi / 180)) {}

double TLocalPlane::Distance(double latitude, double longitude) const {
    const double north = (latitude - Latitude) * NorthMetresPerDegree;
    const double east = (longitude - Longitude) * EastMetresPerDegree;
    return std::sqrt(north * north + east * east);
}

void TSignalMap::Add(std::span<const TSatellite> satellites) {
    bool counted = false;
    for (const TSatellite& sat : satellites) {
        if (sat.Snr < 0 || !HasSkyPlace(sat.Elevation, sat.Azimuth)) continue;
        TCell& cell = Cells[static_cast<std::size_t>(Row(sat.Elevation) * Columns + Column(sat.Azimuth))];
        cell.Sum += sat.Snr;
        ++cell.Count;
        counted = true;
    }
    if (counted) ++Changes;
}

void TSignalMap::Clear() {
    Cells.fill({});
    ++Changes;
}

std::optional<float> TSignalMap::Mean(int row, int column) const {
    const TCell& cell = Cells[static_cast<std::size_t>(row * Columns + column)];
    if (cell.Count == 0) return std::nullopt;
    return static_cast<float>(cell.Sum / cell.Count);
}

void TSignalHistory::Add(std::span<const TSatellite> satellites, std::int64_t timeMs) {
    // Time that runs back means another clock, as for the run's history.
    if (LastMs && timeMs < *LastMs) Clear();
    if (LastMs && timeMs - *LastMs < SpacingMs) return;
    LastMs = timeMs;
    for (const TSatellite& sat : satellites) {
        auto signal = std::find_if(Kept.begin(), Kept.end(), [&](const TSignal& kept) {
            return kept.System == sat.System && kept.Svid == sat.Svid && kept.Signal == sat.Signal;
        });
        if (signal == Kept.end()) signal = Kept.insert(Kept.end(), {sat.System, sat.Svid, sat.Signal, {}});
        signal->Values.push_back({timeMs, sat.Snr >= 0 ? static_cast<float>(sat.Snr) : NAN});
    }
    for (TSignal& signal : Kept)
        while (!signal.Values.empty() && timeMs - signal.Values.front().TimeMs > SpanMs)
            signal.Values.pop_front();
    std::erase_if(Kept, [](const TSignal& signal) { return signal.Values.empty(); });
}

void TSignalHistory::Clear() {
    Kept.clear();
    LastMs.reset();
}

std::vector<const TSignalHistory::TSignal*> TSignalHistory::Of(TGnss system, std::uint16_t svid) const {
    std::vector<const TSignal*> signals;
    for (const TSignal& signal : Kept)
        if (signal.System == system && signal.Svid == svid) signals.push_back(&signal);
    std::sort(signals.begin(), signals.end(), [](const TSignal* a, const TSignal* b) { return a->Signal < b->Signal; });
    return signals;
}
