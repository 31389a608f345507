// Where the sky view writes each satellite's number: beside its marker, never over another number or any marker.
#pragma once

#include "DetailsGeometry.h"
#include <optional>
#include <span>
#include <vector>

struct TSizeF {
    double Width, Height;
};
struct TRectF {
    double Left, Top, Width, Height;
    bool Intersects(const TRectF& other) const;
    bool Within(const TRectF& bounds) const;
};

// The labels' top-left corners, in the order given, for markers of the given radius centred on the points: right
// of the marker where that is free, else above, below, left or at a corner, then the same further out, at last the
// free place nearest the marker anywhere within bounds; a label that finds none at all gets none. Labels are placed
// in the order given, so the first ones sit closest.
std::vector<std::optional<TPointF>> PlaceLabels(std::span<const TPointF> markers, std::span<const TSizeF> labels,
                                                double markerRadius, const TRectF& bounds);
