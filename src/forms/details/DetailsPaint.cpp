#include "DetailsPaint.h"

#include "main/ReceiverPanelBars.h"
#include "views/DetailsGeometry.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <QCoreApplication>
#include <QPainter>
#include <QWidget>

namespace {

QPolygonF RegularPolygon(QPointF centre, double radius, int corners, double firstDegrees) {
    QPolygonF polygon;
    for (int corner = 0; corner < corners; ++corner) {
        const double angle = (firstDegrees + 360.0 * corner / corners) * std::numbers::pi / 180;
        polygon << centre + QPointF(std::sin(angle) * radius, -std::cos(angle) * radius);
    }
    polygon << polygon.front();
    return polygon;
}

// A star of the given points, its outer corners on the outer radius and the inner ones between them.
QPolygonF Star(QPointF centre, double outer, double inner, int points) {
    QPolygonF polygon;
    for (int corner = 0; corner < 2 * points; ++corner) {
        const double angle = 180.0 * corner / points * std::numbers::pi / 180;
        const double radius = corner % 2 ? inner : outer;
        polygon << centre + QPointF(std::sin(angle) * radius, -std::cos(angle) * radius);
    }
    polygon << polygon.front();
    return polygon;
}

} // namespace

const QStaticText& TTextCache::Laid(const QPainter& painter, const QString& text) {
    constexpr qsizetype MostTexts = 4096;
    if (painter.font() != Font || Texts.size() > MostTexts) {
        Texts.clear();
        Font = painter.font();
    }
    auto laid = Texts.find(text);
    if (laid == Texts.end()) {
        laid = Texts.insert(text, QStaticText(text));
        laid->setTextFormat(Qt::PlainText);
        laid->prepare(QTransform(), Font);
    }
    return *laid;
}

void TTextCache::Draw(QPainter& painter, QPoint baseline, const QString& text) {
    painter.drawStaticText(baseline - QPoint(0, painter.fontMetrics().ascent()), Laid(painter, text));
}

int TTextCache::Width(const QPainter& painter, const QString& text) {
    return static_cast<int>(std::ceil(Laid(painter, text).size().width()));
}

void TTextCache::DrawCentred(QPainter& painter, const QRect& rect, const QString& text) {
    const QStaticText& laid = Laid(painter, text);
    painter.drawStaticText(QPointF(rect.left() + (rect.width() - laid.size().width()) / 2, rect.top()), laid);
}

const QImage& TKeptPicture::Of(const QWidget& view, const std::function<void(QPainter&)>& draw) {
    const qreal ratio = view.devicePixelRatioF();
    const QSize pixels = view.size() * ratio;
    if (Drawn && Picture.size() == pixels) return Picture;
    Picture = QImage(pixels, QImage::Format_RGB32);
    Picture.setDevicePixelRatio(ratio);
    Picture.fill(view.palette().color(view.backgroundRole()));
    QPainter painter(&Picture);
    painter.setFont(view.font());
    draw(painter);
    Drawn = true;
    return Picture;
}

bool TKeptPicture::Redraw(const QWidget& view, const QRect& rect, const std::function<void(QPainter&)>& draw) {
    if (!Drawn || Picture.size() != view.size() * view.devicePixelRatioF()) return false;
    QPainter painter(&Picture);
    painter.setFont(view.font());
    painter.setClipRect(rect);
    painter.fillRect(rect, view.palette().color(view.backgroundRole()));
    draw(painter);
    return true;
}

void TMarkerSprites::Draw(QPainter& painter, TGnss system, QPoint at, double radius, const QColor& color, bool used) {
    // A scaled painter would draw the copy blurred: it draws the marker itself.
    if (painter.deviceTransform().type() > QTransform::TxTranslate) {
        PaintMarker(painter, system, at, radius, color, used);
        return;
    }
    constexpr qsizetype MostSprites = 1024;
    if (radius != Radius || Sprites.size() > MostSprites) {
        Sprites.clear();
        Radius = radius;
    }
    // Room for the largest shape and the outline's pen around it.
    const int half = static_cast<int>(std::ceil(radius * 1.7)) + 2;
    const quint64 key = (quint64{static_cast<std::uint8_t>(system)} << 33) | (quint64{used} << 32) | color.rgba();
    auto sprite = Sprites.find(key);
    if (sprite == Sprites.end()) {
        QImage image(2 * half + 1, 2 * half + 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter drawing(&image);
        PaintMarker(drawing, system, QPointF(half, half), radius, color, used);
        sprite = Sprites.insert(key, image);
    }
    painter.drawImage(at - QPoint(half, half), *sprite);
}

void FillOutline(QPainter& painter, const QRect& rect, const QColor& color) {
    for (const QRect& side : ReceiverPanel::OutlineRects(rect))
        painter.fillRect(side, color);
}

QColor SnrColor(int snr) {
    if (snr < 0) return NoDataColor.darker(115);
    // Computed once: the views colour thousands of cells and bars a second.
    static const std::array<QRgb, SnrScaleHigh - SnrScaleLow + 1> Scale = [] {
        std::array<QRgb, SnrScaleHigh - SnrScaleLow + 1> scale{};
        for (std::size_t step = 0; step < scale.size(); ++step) {
            const double share = static_cast<double>(step) / (SnrScaleHigh - SnrScaleLow);
            scale[step] = QColor::fromHsv(static_cast<int>(std::lround(share * 120)), 230, 215).rgb();
        }
        return scale;
    }();
    return QColor(Scale[static_cast<std::size_t>(std::clamp(snr, SnrScaleLow, SnrScaleHigh) - SnrScaleLow)]);
}

QPainterPath MarkerPath(TGnss system, QPointF centre, double radius) {
    QPainterPath path;
    switch (system) {
    case TGnss::GPS:
        path.addEllipse(centre, radius, radius);
        break;
    case TGnss::GLONASS:
        path.addRect(QRectF(centre - QPointF(radius, radius), centre + QPointF(radius, radius)));
        break;
    case TGnss::Galileo:
        path.addPolygon(RegularPolygon(centre, radius * 1.3, 4, 0));
        break;
    case TGnss::BeiDou:
        path.addPolygon(RegularPolygon(centre + QPointF(0, radius * 0.25), radius * 1.35, 3, 0));
        break;
    case TGnss::QZSS:
        path.addPolygon(RegularPolygon(centre - QPointF(0, radius * 0.25), radius * 1.35, 3, 180));
        break;
    case TGnss::SBAS:
        path.addPolygon(RegularPolygon(centre, radius * 1.1, 5, 0));
        break;
    case TGnss::NavIC:
        path.addPolygon(Star(centre, radius * 1.45, radius * 0.6, 5));
        break;
    case TGnss::Unknown: {
        const double arm = radius / 3;
        path.addRect(QRectF(centre.x() - radius, centre.y() - arm, 2 * radius, 2 * arm));
        path.addRect(QRectF(centre.x() - arm, centre.y() - radius, 2 * arm, 2 * radius));
        path.setFillRule(Qt::WindingFill);
        break;
    }
    }
    return path;
}

void PaintMarker(QPainter& painter, TGnss system, QPointF centre, double radius, const QColor& color, bool used) {
    const QPainterPath path = MarkerPath(system, centre, radius);
    if (used) {
        painter.setPen(QPen(color.darker(160), 1));
        painter.setBrush(color);
    } else {
        painter.setPen(QPen(color, 2));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawPath(path);
}

TPolarLayout PolarLayoutFor(QSize size, int lineHeight, int legendWidth, int linesBeneath) {
    // The compass letters need a line's height around the horizon.
    const int margin = lineHeight + 4;
    const int beneath = linesBeneath * lineHeight + 4;
    const int side = std::max(0, std::min(size.width() - legendWidth, size.height() - beneath) - 2 * margin);
    TPolarLayout layout;
    layout.Radius = side / 2;
    layout.Centre = QPoint(margin + layout.Radius, margin + layout.Radius);
    const int plotRight = 2 * margin + side;
    layout.Legend = QRect(plotRight, margin, std::max(0, size.width() - plotRight), side);
    layout.Beneath = QRect(0, plotRight + 2, size.width(), std::max(0, size.height() - plotRight - 2));
    return layout;
}

QPoint SkyPixel(const TPolarLayout& layout, double elevation, double azimuth) {
    const TPointF offset = SkyOffset(elevation, azimuth, layout.Radius);
    return layout.Centre + QPoint(static_cast<int>(std::lround(offset.X)), static_cast<int>(std::lround(offset.Y)));
}

void PaintPolarGrid(QPainter& painter, const TPolarLayout& layout, const QColor& color) {
    const int r = layout.Radius;
    const QPoint c = layout.Centre;
    painter.setPen(color);
    painter.setBrush(Qt::NoBrush);
    for (const int elevation : {0, 30, 60}) {
        const int ring = r * (90 - elevation) / 90;
        painter.drawEllipse(c, ring, ring);
        painter.drawText(c + QPoint(3, -ring + painter.fontMetrics().ascent() + 1),
                         QStringLiteral("%1°").arg(elevation));
    }
    painter.drawLine(c.x() - r, c.y(), c.x() + r, c.y());
    painter.drawLine(c.x(), c.y() - r, c.x(), c.y() + r);
    const QFontMetrics metrics = painter.fontMetrics();
    const int half = metrics.height() / 2;
    const auto letter = [&](const QString& text, QPoint at) {
        painter.drawText(at - QPoint(metrics.horizontalAdvance(text) / 2, half - metrics.ascent()), text);
    };
    letter(QStringLiteral("N"), c + QPoint(0, -r - half - 2));
    letter(QStringLiteral("S"), c + QPoint(0, r + half + 2));
    letter(QStringLiteral("E"), c + QPoint(r + metrics.horizontalAdvance(QStringLiteral("E")) / 2 + 3, 0));
    letter(QStringLiteral("W"), c + QPoint(-r - metrics.horizontalAdvance(QStringLiteral("W")) / 2 - 3, 0));
}

int PaintSnrLegend(QPainter& painter, QPoint topLeft, int width, bool stale) {
    const QFontMetrics metrics = painter.fontMetrics();
    const int line = metrics.height();
    painter.setPen(stale ? StaleColor : QColor(Qt::black));
    painter.drawText(topLeft + QPoint(0, metrics.ascent()),
                     QCoreApplication::translate("DetailsPaint", "信噪比 dB-Hz"));
    int y = topLeft.y() + line + 2;
    const int swatch = std::min(14, width / 4);
    for (int snr = SnrScaleHigh + 5; snr >= SnrScaleLow - 5; snr -= 10) {
        painter.fillRect(QRect(topLeft.x(), y, swatch, line - 2), stale ? StaleColor : SnrColor(snr));
        painter.drawText(QPoint(topLeft.x() + swatch + 4, y + metrics.ascent() - 1),
                         snr == SnrScaleHigh + 5
                             ? QStringLiteral("≥%1").arg(snr)
                             : (snr <= SnrScaleLow ? QStringLiteral("≤%1").arg(snr) : QString::number(snr)));
        y += line;
    }
    painter.fillRect(QRect(topLeft.x(), y, swatch, line - 2), stale ? StaleColor : SnrColor(-1));
    painter.drawText(QPoint(topLeft.x() + swatch + 4, y + metrics.ascent() - 1),
                     QCoreApplication::translate("DetailsPaint", "未跟踪"));
    return y + line - topLeft.y();
}
