// What a paint box draws the same paint after paint, kept as pixels.
#pragma once

#include <functional>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRect>

// Rings and guides cost the painter far more than copying their pixels. A backdrop is drawn once onto the box's
// background in an image, in the box's own coordinates so every shape falls on the same pixels, and copied after
// while its area, its ink and the painter's background, pen and hints stay the same. The background is the
// painter's brush, as the paint boxes set it. A painter without a solid brush, or one that does not lay an image's
// pixels one to one on its device, draws the backdrop afresh each time.
class TBackdrop {
public:
    // draw paints the backdrop within area, in ink, with the painter's pen and hints.
    void Paint(QPainter& painter, QRect area, const QColor& ink, const std::function<void(QPainter&)>& draw);

private:
    struct TKey {
        QRect Area;
        QRgb Ink, Background;
        QPen Pen;
        QPainter::RenderHints Hints;
        bool operator==(const TKey&) const = default;
    };
    TKey Key;
    QImage Image;
};
