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

std::vector<std::vector<TPointF>> ChartLines(const std::deque<THistorySample>& samples,
                                             const std::function<double(const THistorySample&)>& value,
                                             const TChartFrame& frame) {
    std::vector<std::vector<TPointF>> lines;
    if (frame.Width <= 0 || frame.Height <= 0 || frame.SpanMs <= 0 || !(frame.YMax > 0)) return lines;
    const std::int64_t startMs = frame.EndMs - frame.SpanMs;
    bool broken = true;
    int column = -1;
    // Within the current column: the first point's index in the line, and the lowest and highest y seen.
    std::size_t columnStart = 0;
    double lowest = 0, highest = 0;
    for (const THistorySample& sample : samples) {
        if (sample.TimeMs < startMs || sample.TimeMs > frame.EndMs) continue;
        const double v = value(sample);
        if (std::isnan(v)) {
            broken = true;
            continue;
        }
        const int x =
            std::clamp(static_cast<int>((sample.TimeMs - startMs) * frame.Width / frame.SpanMs), 0, frame.Width - 1);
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

double NiceCeiling(double value, double minimum) {
    value = std::max(value, minimum);
    if (!(value > 0) || !std::isfinite(value)) return minimum;
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (const double step : {1.0, 2.0, 5.0, 10.0})
        if (step * power >= value * (1 - 1e-12)) return step * power;
    return 10 * power;
}

TBarsLayout LayoutBars(std::span<const TSatellite> sorted, int width, const TBarMetrics& m) {
    TBarsLayout layout;
    const int rowHeight = m.HeaderHeight + m.BarHeight + m.FooterHeight + m.RowGap;
    int x = 0, top = 0;
    for (std::size_t index = 0; index < sorted.size(); ++index) {
        const bool newGroup = index == 0 || sorted[index].System != sorted[index - 1].System;
        if (newGroup && index > 0) x += m.GroupGap;
        // Wrap when the bar would cross the right edge; a row always takes at least one bar.
        if (x > 0 && x + m.BarWidth > width) {
            x = 0;
            top += rowHeight;
        }
        if (newGroup) layout.Groups.push_back({sorted[index].System, x, top});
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
