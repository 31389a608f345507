// The signal bars: one per satellite in view, grouped by constellation, laid out to fit however many there are.
#pragma once

#include "receiver/Receiver.h"
#include <QRect>
#include <QString>
#include <span>
#include <vector>

class QFontMetrics;
class QPainter;

namespace ReceiverPanel {

class TTextCells;
struct TInk;

// One satellite as its bar shows it: the strongest of its signals, used when any of them is.
struct TBar {
    TGnss System;
    int Svid;
    int Snr; // -1 when no signal of it is tracked
    bool Used;
    bool operator==(const TBar&) const = default;
};

// The satellites in view, one bar each, constellations in a fixed order and numbers ascending within each.
std::vector<TBar> SignalBars(std::span<const TSatellite> satellites);

// Where each bar and its texts go. The numbers beneath the bars take one row while they fit a bar's pitch, and
// are staggered over up to four rows when the bars are too narrow; the SNR above a bar shows only where it fits.
struct TBarLayout {
    int Pitch = 0, BarWidth = 0;
    int Baseline = 0, FullHeight = 0;
    int NumberRows = 1;
    bool SnrShown = false;
    std::vector<int> Lefts; // each bar's slot, Pitch pixels wide
    struct TGroup {
        std::size_t First; // its first bar
        int Left, Right;   // from its first slot's left edge to the next group's
    };
    std::vector<TGroup> Groups;
};
// The width of a short Latin text, character by character: as the font draws it, without the cost of shaping,
// which a paint of many bars would pay again and again.
int LatinWidth(const QFontMetrics& metrics, const QString& text);

// The texts' widths as the font draws them.
TBarLayout LayBars(QRect area, const std::vector<TBar>& bars, const QFontMetrics& metrics);

// The rectangles that fill the very pixels of the outline a one-pixel pen draws round rect.adjusted(0, 0, -1, -1):
// its edge pixels, and none for a single pixel.
std::vector<QRect> OutlineRects(QRect rect);

// A short name for a group too narrow for its constellation's full name.
QString GnssLetter(TGnss system);

void DrawSignalBars(QPainter& painter, TTextCells& cells, QRect area, std::span<const TSatellite> satellites,
                    const TInk& ink);

} // namespace ReceiverPanel
