// Where the sky plot puts its rings and each satellite's number, in whole pixels of the box.
#pragma once

#include "status/GpsFunc.h"
#include <array>

// Left, top, right, bottom; the right and bottom edges are exclusive.
struct TPixelRect {
    int Left, Top, Right, Bottom;
    bool operator==(const TPixelRect&) const = default;
};

struct TPixelPoint {
    int X, Y;
    bool operator==(const TPixelPoint&) const = default;
};

// The three rings of a width x height box, outermost first: the whole box, then inset by
// d and 2d, where d = (height div 2) div 3.
std::array<TPixelRect, 3> SkyPlotRings(int width, int height);

// The top-left corner of a satellite's number in a box of the given width (R = width div 2):
// north up, azimuth clockwise, elevation 90 at the centre and 0 on the outer ring. The number
// starts 8 pixels left of the satellite's point, never left of the box, and hangs below it.
TPixelPoint SatelliteTextOrigin(const TSatInfo& sat, int boxWidth);

// A number is drawn blue above this signal-to-noise ratio, red at or below it.
inline constexpr int WeakSignalLimit = 20;
inline bool IsStrongSignal(const TSatInfo& sat) {
    return sat.SNR > WeakSignalLimit;
}
