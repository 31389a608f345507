#include "Backdrop.h"

#include <cmath>

namespace {

bool OneToOne(const QPainter& painter) {
    const QTransform& transform = painter.deviceTransform();
    return painter.device()->devicePixelRatio() == 1 && transform.type() <= QTransform::TxTranslate &&
           transform.dx() == std::floor(transform.dx()) && transform.dy() == std::floor(transform.dy());
}

} // namespace

void TBackdrop::Paint(QPainter& painter, QRect area, const QColor& ink, const std::function<void(QPainter&)>& draw) {
    const QBrush& background = painter.brush();
    if (background.style() != Qt::SolidPattern || !OneToOne(painter) || area.isEmpty()) {
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
        draw(painter);
        painter.restore();
        return;
    }
    const TKey key{area, ink.rgba(), background.color().rgba(), painter.pen(), painter.renderHints()};
    if (Image.isNull() || !(key == Key)) {
        Image = QImage(area.right() + 1, area.bottom() + 1, QImage::Format_RGB32);
        Image.fill(background.color());
        QPainter image(&Image);
        image.setRenderHints(painter.renderHints());
        image.setPen(painter.pen());
        image.setBrush(background);
        image.setClipRect(area);
        draw(image);
        Key = key;
    }
    painter.drawImage(area.topLeft(), Image, area);
}
