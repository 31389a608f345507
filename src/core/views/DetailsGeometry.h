// Where the receiver window puts things: places in the sky on a polar plot, history lines on a chart, and
// signal bars in rows; whole arithmetic, so the paint handlers only draw.
#pragma once

#include "DetailsHistory.h"
#include "receiver/Receiver.h"
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct TPointF {
    double X, Y;
    bool operator==(const TPointF&) const = default;
};

// Offset from the plot's centre, in pixels, of a place in the sky on a plot whose horizon has the given radius:
// north up, azimuth clockwise, elevation 90 at the centre and 0 on the horizon (y grows downward).
TPointF SkyOffset(double elevation, double azimuth, double radius);

struct TSkyPlace {
    double Elevation, Azimuth;
};
// The place in the sky under an offset from the centre; none beyond the horizon.
std::optional<TSkyPlace> SkyPlaceAt(double dx, double dy, double radius);

// Constellations in the order the window lists them: GPS, GLONASS, Galileo, BeiDou, QZSS, SBAS, NavIC, others.
int SystemRank(TGnss system);
// The one-letter prefix receivers and RINEX use: G R E C J S I, '?' for unknown.
char SystemLetter(TGnss system);
// The band of an NMEA 4.10 signal ID in its system ("L1", "E5a", "B1I"); empty for 0, "#n" where unknown.
std::string SignalName(TGnss system, std::uint8_t signal);
// By constellation, then number, then signal.
std::vector<TSatellite> SortedBySystem(std::span<const TSatellite> satellites);

// The time a chart spans: the run so far rounded up to 1, 2, 5 or 10 minutes, so a young run fills its chart and
// an old one shows its last ten minutes.
std::int64_t ChartSpanMs(std::int64_t firstMs, std::int64_t lastMs);

// The line of a value over the history on a chart: time runs left to right over the span up to EndMs, the value
// from 0 at the bottom to YMax at the top (held inside). Samples whose value is NaN break the line, and so does
// time between two samples of more than BreakAfterMs (when not 0): the line does not bridge an outage. A pixel
// column holds at most four points (first, lowest, highest, last), so a line costs the chart's width, not the number
// of samples.
struct TChartFrame {
    std::int64_t EndMs, SpanMs;
    int Left, Top, Width, Height;
    double YMax;
    std::int64_t BreakAfterMs = 0;
};
std::vector<std::vector<TPointF>> ChartLines(const std::deque<THistorySample>& samples,
                                             const std::function<double(const THistorySample&)>& value,
                                             const TChartFrame& frame);
// The same for one signal's SNR.
std::vector<std::vector<TPointF>> ChartLines(const std::deque<TSignalHistory::TValue>& values,
                                             const TChartFrame& frame);
// The time between a receiver's epochs as the samples show it: the median spacing of the latest of them (at most
// 64); 0 for fewer than two.
std::int64_t EpochMs(const std::deque<THistorySample>& samples);
// A chart breaks its lines at gaps longer than two epochs.
inline std::int64_t BreakAfterMs(std::int64_t epochMs) {
    return 2 * epochMs;
}
// The smallest 1, 2 or 5 times a power of ten at or above value (and at least minimum).
double NiceCeiling(double value, double minimum);

// A tick on a chart's axis: its pixel along the axis and the value there (for the time axis, seconds before the
// chart's end, so 0 or less).
struct TTick {
    int Pixel;
    double Value;
    bool operator==(const TTick&) const = default;
};
// Ticks of the value axis from 0 at the bottom of the plot to top (a NiceCeiling) at its top, in 1, 2 or 5 steps,
// none closer than minSpacing pixels.
std::vector<TTick> ValueTicks(double top, int plotTop, int plotHeight, int minSpacing);
// Ticks of the time axis, from the plot's left (the span before the end) to its right (the end): every minute, or
// every 10 s on a span of a minute; spaced at least minSpacing pixels apart, the right end always among them.
std::vector<TTick> TimeTicks(std::int64_t spanMs, int plotLeft, int plotWidth, int minSpacing);

// Signal bars in rows that wrap at the given width, each constellation's bars together under its name, which heads
// every row its bars take.
struct TBarMetrics {
    int BarWidth = 22, Gap = 2, GroupGap = 12;
    int HeaderHeight = 14, BarHeight = 90, FooterHeight = 26, RowGap = 6;
    int MaxSnr = 60;   // a bar of this SNR or more fills its height
    int NameWidth = 0; // a group takes at least its name's width, so that names never run into each other
};
struct TBarSlot {
    std::size_t Index; // into the satellites laid out
    int Left, Top;     // the top of the bar's full height
};
struct TBarGroup {
    TGnss System;
    int Left, Top;          // the name's top-left corner
    bool Continued = false; // the group's bars going on in a new row, under its name again
};
struct TBarsLayout {
    std::vector<TBarSlot> Bars;
    std::vector<TBarGroup> Groups;
    int Height = 0;
};
// The satellites must come sorted by system (SortedBySystem).
TBarsLayout LayoutBars(std::span<const TSatellite> sorted, int width, const TBarMetrics& metrics);
// Pixels of a bar's filled height.
int BarFill(int snr, const TBarMetrics& metrics);
