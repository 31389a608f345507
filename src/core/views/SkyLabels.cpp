#include "SkyLabels.h"

#include <algorithm>

namespace {

// How far out a label looks for room, in steps of its own height beyond the marker.
constexpr int Rings = 8;
constexpr double Gap = 2;

TRectF MarkerRect(TPointF centre, double radius) {
    return {centre.X - radius, centre.Y - radius, 2 * radius, 2 * radius};
}

template <class Free>
std::optional<TPointF> NearestFree(TPointF marker, TSizeF label, const TRectF& bounds, const Free& free) {
    std::optional<TPointF> nearest;
    double nearestDistance = 0;
    const double step = std::max(1.0, label.Height);
    for (double y = bounds.Top; y + label.Height <= bounds.Top + bounds.Height; y += step)
        for (double x = bounds.Left; x + label.Width <= bounds.Left + bounds.Width; x += step) {
            const double dx = x + label.Width / 2 - marker.X, dy = y + label.Height / 2 - marker.Y;
            const double distance = dx * dx + dy * dy;
            if ((nearest && distance >= nearestDistance) || !free(TRectF{x, y, label.Width, label.Height})) continue;
            nearest = TPointF{x, y};
            nearestDistance = distance;
        }
    return nearest;
}

} // namespace

bool TRectF::Intersects(const TRectF& other) const {
    return Left < other.Left + other.Width && other.Left < Left + Width && Top < other.Top + other.Height &&
           other.Top < Top + Height;
}

bool TRectF::Within(const TRectF& bounds) const {
    return Left >= bounds.Left && Top >= bounds.Top && Left + Width <= bounds.Left + bounds.Width &&
           Top + Height <= bounds.Top + bounds.Height;
}

std::vector<std::optional<TPointF>> PlaceLabels(std::span<const TPointF> markers, std::span<const TSizeF> labels,
                                                double markerRadius, const TRectF& bounds) {
    std::vector<TRectF> taken;
    taken.reserve(markers.size() + labels.size());
    for (const TPointF& marker : markers)
        taken.push_back(MarkerRect(marker, markerRadius));
    const auto free = [&](const TRectF& rect) {
        return rect.Within(bounds) &&
               std::none_of(taken.begin(), taken.end(), [&](const TRectF& other) { return rect.Intersects(other); });
    };
    std::vector<std::optional<TPointF>> places(labels.size());
    for (std::size_t index = 0; index < labels.size() && index < markers.size(); ++index) {
        const TPointF m = markers[index];
        const double w = labels[index].Width, h = labels[index].Height;
        for (int ring = 0; ring < Rings && !places[index]; ++ring) {
            const double d = markerRadius + Gap + ring * h;
            // Right, above, below, left, then the corners.
            const TPointF candidates[] = {
                {m.X + d, m.Y - h / 2}, {m.X - w / 2, m.Y - d - h}, {m.X - w / 2, m.Y + d}, {m.X - d - w, m.Y - h / 2},
                {m.X + d, m.Y - d - h}, {m.X + d, m.Y + d},         {m.X - d - w, m.Y + d}, {m.X - d - w, m.Y - d - h}};
            for (const TPointF& at : candidates)
                if (free({at.X, at.Y, w, h})) {
                    places[index] = at;
                    break;
                }
        }
        // A crowd all round: the free place nearest the marker anywhere within bounds, on a grid of the label's
        // height.
        if (!places[index]) places[index] = NearestFree(m, labels[index], bounds, free);
        if (places[index]) taken.push_back({places[index]->X, places[index]->Y, w, h});
    }
    return places;
}
