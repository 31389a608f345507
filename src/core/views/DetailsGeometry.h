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
// from 0 at the bottom to YMax at the top (held inside). Samples whose value is NaN break the line. A pixel column
// holds at most four points (first, lowest, highest, last), so a line costs the chart's width, not the number of
// samples.
struct TChartFrame {
    std::int64_t EndMs, SpanMs;
    int Left, Top, Width, Height;
    double YMax;
};
std::vector<std::vector<TPointF>> ChartLines(const std::deque<THistorySample>& samples,
                                             const std::function<double(const THistorySample&)>& value,
                                             const TChartFrame& frame);
// The smallest 1, 2 or 5 times a power of ten at or above value (and at least minimum).
double NiceCeiling(double value, double minimum);

// Signal bars in rows that wrap at the given width, each constellation's bars together under its name.
struct TBarMetrics {
    int BarWidth = 22, Gap = 2, GroupGap = 12;
    int HeaderHeight = 14, BarHeight = 90, FooterHeight = 26, RowGap = 6;
    int MaxSnr = 60; // a bar of this SNR or more fills its height
};
struct TBarSlot {
    std::size_t Index; // into the satellites laid out
    int Left, Top;     // the top of the bar's full height
};
struct TBarGroup {
    TGnss System;
    int Left, Top; // the name's top-left corner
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
