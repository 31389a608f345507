#include "DetailsGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <tuple>

namespace {

constexpr double Radians = std::numbers::pi / 180;

// Short band names by NMEA 4.11 signal ID (index 1 up), per system.
constexpr std::array<std::string_view, 9> GpsSignals{"", "L1", "L1P", "L1M", "L2P", "L2C", "L2C", "L5", "L5"};
constexpr std::array<std::string_view, 5> GlonassSignals{"", "G1", "G1P", "G2", "G2P"};
constexpr std::array<std::string_view, 8> GalileoSignals{"", "E5a", "E5b", "E5", "E6", "E6", "E1A", "E1"};
constexpr std::array<std::string_view, 13> BeiDouSignals{"",   "B1I", "B1Q", "B1C", "B1A", "B2a", "B2b",
                                                         "B2", "B3I", "B3Q", "B3A", "B2I", "B2Q"};
constexpr std::array<std::string_view, 11> QzssSignals{"",    "L1", "L1C", "L1C", "L1S", "L2C",
                                                       "L2C", "L5", "L5",  "L6D", "L6E"};
constexpr std::array<std::string_view, 6> NavicSignals{"", "L5", "S", "L5", "S", "L1"};

std::span<const std::string_view> SignalsOf(TGnss system) {
    switch (system) {
    case TGnss::GPS:
    case TGnss::SBAS:
        return GpsSignals;
    case TGnss::GLONASS:
        return GlonassSignals;
    case TGnss::Galileo:
        return GalileoSignals;
    case TGnss::BeiDou:
        return BeiDouSignals;
    case TGnss::QZSS:
        return QzssSignals;
    case TGnss::NavIC:
        return NavicSignals;
    case TGnss::Unknown:
        break;
    }
    return {};
}

} // namespace

TPointF SkyOffset(double elevation, double azimuth, double radius) {
    const double rho = (90 - elevation) / 90 * radius;
    return {std::sin(azimuth * Radians) * rho, -std::cos(azimuth * Radians) * rho};
}

std::optional<TSkyPlace> SkyPlaceAt(double dx, double dy, double radius) {
    const double rho = std::hypot(dx, dy);
    if (rho > radius) return std::nullopt;
    double azimuth = std::atan2(dx, -dy) / Radians;
    if (azimuth < 0) azimuth += 360;
    return TSkyPlace{90 - rho / radius * 90, azimuth >= 360 ? 0 : azimuth};
}

int SystemRank(TGnss system) {
    constexpr std::array order{TGnss::GPS,  TGnss::GLONASS, TGnss::Galileo, TGnss::BeiDou,
                               TGnss::QZSS, TGnss::SBAS,    TGnss::NavIC};
    return static_cast<int>(std::find(order.begin(), order.end(), system) - order.begin());
}

char SystemLetter(TGnss system) {
    constexpr std::string_view letters = "GRECJSI?";
    return letters[static_cast<std::size_t>(SystemRank(system))];
}

std::string SignalName(TGnss system, std::uint8_t signal) {
    if (signal == 0) return {};
    const std::span<const std::string_view> names = SignalsOf(system);
    if (signal < names.size()) return std::string(names[signal]);
    std::string name = "#";
    name += std::to_string(signal);
    return name;
}

std::vector<TSatellite> SortedBySystem(std::span<const TSatellite> satellites) {
    std::vector<TSatellite> sorted(satellites.begin(), satellites.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const TSatellite& a, const TSatellite& b) {
        const auto key = [](const TSatellite& sat) { return std::tuple(SystemRank(sat.System), sat.Svid, sat.Signal); };
        return key(a) < key(b);
    });
    return sorted;
}

std::int64_t ChartSpanMs(std::int64_t firstMs, std::int64_t lastMs) {
    for (const std::int64_t minutes : {1, 2, 5})
        if (lastMs - firstMs <= minutes * 60000) return minutes * 60000;
    return TReceiverHistory::SpanMs;
}

namespace {

// The lines of any timed values: timeOf and valueOf read a sample.
template <class Samples, class TimeOf, class ValueOf>
std::vector<std::vector<TPointF>> LinesOf(const Samples& samples, TimeOf timeOf, ValueOf valueOf,
                                          const TChartFrame& frame) {
    std::vector<std::vector<TPointF>> lines;
    if (frame.Width <= 0 || frame.Height <= 0 || frame.SpanMs <= 0 || !(frame.YMax > 0)) return lines;
    const std::int64_t startMs = frame.EndMs - frame.SpanMs;
    bool broken = true;
    int column = -1;
    std::int64_t lastMs = 0;
    // Within the current column: the first point's index in the line, and the lowest and highest y seen.
    std::size_t columnStart = 0;
    double lowest = 0, highest = 0;
    for (const auto& sample : samples) {
        const std::int64_t timeMs = timeOf(sample);
        if (timeMs < startMs || timeMs > frame.EndMs) continue;
        const double v = valueOf(sample);
        if (std::isnan(v)) {
            broken = true;
            continue;
        }
        if (frame.BreakAfterMs > 0 && timeMs - lastMs > frame.BreakAfterMs) broken = true;
        lastMs = timeMs;
        const int x = std::clamp(static_cast<int>((timeMs - startMs) * frame.Width / frame.SpanMs), 0, frame.Width - 1);
        const double y = frame.Top + frame.Height - 1 - std::clamp(v / frame.YMax, 0.0, 1.0) * (frame.Height - 1);
        const TPointF point{static_cast<double>(frame.Left + x), y};
        if (broken) lines.emplace_back();
        std::vector<TPointF>& line = lines.back();
        if (broken || x != column) {
            column = x;
            columnStart = line.size();
            lowest = highest = y;
            line.push_back(point);
            broken = false;
            continue;
        }
        // The column keeps its first point, its extremes and its last point.
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        line.resize(columnStart + 1);
        if (lowest != line[columnStart].Y) line.push_back({point.X, lowest});
        if (highest != line[columnStart].Y) line.push_back({point.X, highest});
        line.push_back(point);
    }
    return lines;
}

} // namespace

std::vector<std::vector<TPointF>> ChartLines(const std::deque<THistorySample>& samples,
                                             const std::function<double(const THistorySample&)>& value,
                                             const TChartFrame& frame) {
    return LinesOf(
        samples, [](const THistorySample& sample) { return sample.TimeMs; }, value, frame);
}

std::vector<std::vector<TPointF>> ChartLines(const std::deque<TSignalHistory::TValue>& values,
                                             const TChartFrame& frame) {
    return LinesOf(
        values, [](const TSignalHistory::TValue& value) { return value.TimeMs; },
        [](const TSignalHistory::TValue& value) { return double(value.Snr); }, frame);
}

std::int64_t EpochMs(const std::deque<THistorySample>& samples) {
    constexpr std::size_t Latest = 64;
    if (samples.size() < 2) return 0;
    std::vector<std::int64_t> spacings;
    spacings.reserve(Latest);
    for (std::size_t index = samples.size() - std::min(samples.size() - 1, Latest); index < samples.size(); ++index)
        spacings.push_back(samples[index].TimeMs - samples[index - 1].TimeMs);
    const auto middle = spacings.begin() + static_cast<std::ptrdiff_t>(spacings.size() / 2);
    std::nth_element(spacings.begin(), middle, spacings.end());
    return *middle;
}

double NiceCeiling(double value, double minimum) {
    value = std::max(value, minimum);
    if (!(value > 0) || !std::isfinite(value)) return minimum;
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (const double step : {1.0, 2.0, 5.0, 10.0})
        if (step * power >= value * (1 - 1e-12)) return step * power;
    return 10 * power;
}

std::vector<TTick> ValueTicks(double top, int plotTop, int plotHeight, int minSpacing) {
    std::vector<TTick> ticks;
    if (!(top > 0) || plotHeight <= 1) return ticks;
    // The first digit of a NiceCeiling is 1, 2 or 5: steps of a fifth, a quarter or a fifth of it.
    const double power = std::pow(10.0, std::floor(std::log10(top) + 1e-9));
    const double first = top / power;
    int steps = first > 1.5 && first < 2.5 ? 4 : 5;
    // Fewer steps while they come too close; a half, then only the ends.
    while (steps > 1 && (plotHeight - 1) / steps < minSpacing)
        steps = steps % 2 == 0 ? steps / 2 : (steps == 5 ? 1 : steps - 1);
    for (int step = 0; step <= steps; ++step)
        ticks.push_back(
            {plotTop + plotHeight - 1 - static_cast<int>(std::lround(double(plotHeight - 1) * step / steps)),
             top * step / steps});
    return ticks;
}

std::vector<TTick> TimeTicks(std::int64_t spanMs, int plotLeft, int plotWidth, int minSpacing) {
    std::vector<TTick> ticks;
    if (spanMs <= 0 || plotWidth <= 1) return ticks;
    const std::int64_t everyMs = spanMs <= 60000 ? 10000 : 60000;
    const std::int64_t count = spanMs / everyMs;
    // Every tick, or every second, fifth or tenth one where they would crowd.
    std::int64_t stride = 1;
    for (const std::int64_t wider : {2, 5, 10, 30, 60})
        if ((plotWidth - 1) * stride / count < minSpacing) stride = wider;
    for (std::int64_t before = 0; before <= count; before += stride) {
        const int pixel =
            plotLeft + plotWidth - 1 -
            static_cast<int>(std::lround(double(plotWidth - 1) * double(before * everyMs) / double(spanMs)));
        ticks.push_back({pixel, -double(before * everyMs) / 1000});
    }
    return ticks;
}

TBarsLayout LayoutBars(std::span<const TSatellite> sorted, int width, const TBarMetrics& m) {
    TBarsLayout layout;
    const int rowHeight = m.HeaderHeight + m.BarHeight + m.FooterHeight + m.RowGap;
    int x = 0, top = 0;
    for (std::size_t index = 0; index < sorted.size(); ++index) {
        const bool newGroup = index == 0 || sorted[index].System != sorted[index - 1].System;
        if (newGroup && index > 0) x = std::max(x, layout.Groups.back().Left + m.NameWidth) + m.GroupGap;
        // Wrap when the bar would cross the right edge; a row always takes at least one bar, and a group going on
        // there is named again.
        const bool wraps = x > 0 && x + m.BarWidth > width;
        if (wraps) {
            x = 0;
            top += rowHeight;
        }
        if (newGroup || wraps) layout.Groups.push_back({sorted[index].System, x, top, !newGroup});
        layout.Bars.push_back({index, x, top + m.HeaderHeight});
        x += m.BarWidth + m.Gap;
    }
    layout.Height = sorted.empty() ? 0 : top + rowHeight;
    return layout;
}

int BarFill(int snr, const TBarMetrics& m) {
    if (snr <= 0) return 0;
    return std::min(snr, m.MaxSnr) * m.BarHeight / m.MaxSnr;
}
