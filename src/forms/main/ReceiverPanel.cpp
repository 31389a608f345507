#include "ReceiverPanel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <QPainter>
#include <QString>

namespace ReceiverPanel {

namespace {

// The labels' widest texts, a hemisphere letter and 22 characters of a number in exponent form at 6 pixels each,
// start at x 64 of the window and so reach x 42 of the panel, which starts at x 160.
constexpr int LabelClearance = 52;
constexpr int SignalBottom = 112, LeadLineTop = 113, AccuracyTop = 127, PaneTop = 264, CensusTop = 268;
constexpr int ScatterSide = PaneTop - AccuracyTop - 1;

} // namespace

QRect SignalArea(QSize box) {
    return {LabelClearance, 0, std::max(0, box.width() - LabelClearance - 4), SignalBottom};
}
QRect LeadLineArea(QSize box) {
    return {0, LeadLineTop, box.width(), LineHeight};
}
QRect ScatterArea(QSize) {
    return {4, AccuracyTop + 1, ScatterSide, ScatterSide};
}
QRect AccuracyTextArea(QSize box) {
    const int left = 4 + ScatterSide + 8;
    return {left, AccuracyTop, box.width() - left, PaneTop - AccuracyTop};
}
QRect CensusArea(QSize box) {
    return {0, CensusTop, box.width(), std::max(0, box.height() - CensusTop)};
}

QRect CompassRing(QSize box) {
    const int side = std::max(0, std::min(box.width(), box.height() - 2 * LineHeight - 2));
    return {(box.width() - side) / 2, 0, side, side};
}

double ScatterScale(const TAccuracy& accuracy) {
    const double wanted = std::max(accuracy.Cep95 * 1.25, 0.01);
    double scale = std::pow(10.0, std::floor(std::log10(wanted)));
    for (const double step : {1.0, 2.0, 5.0, 10.0})
        if (scale * step >= wanted) return scale * step;
    return scale * 10;
}

void DrawScatter(QPainter& painter, TBackdrop& guides, QRect area, const TAccuracy& accuracy,
                 const std::vector<TOffset>& fixes, const TInk& ink) {
    const QPointF centre = QRectF(area).center();
    const double radius = area.width() / 2.0 - 1;
    guides.Paint(painter, area, ink(GuideColor), [&](QPainter& guide) {
        guide.setBrush(Qt::NoBrush);
        guide.setPen(ink(GuideColor));
        guide.drawEllipse(centre, radius, radius);
        guide.drawLine(QPointF(centre.x() - radius, centre.y()), QPointF(centre.x() + radius, centre.y()));
        guide.drawLine(QPointF(centre.x(), centre.y() - radius), QPointF(centre.x(), centre.y() + radius));
    });
    painter.save();
    painter.setClipRect(area);
    painter.setBrush(Qt::NoBrush);
    if (accuracy.Samples > 0) {
        const double pixelsPerMetre = radius / ScatterScale(accuracy);
        // An hour of fixes piles up on few pixels: on an unscaled painter each square it would fill (its corners
        // rounded to whole pixels) is filled once, and squares outside the clipped area not at all.
        const bool unscaled =
            painter.deviceTransform().type() <= QTransform::TxTranslate && painter.device()->devicePixelRatio() == 1;
        std::vector<bool> filled(std::size_t(area.width()) * std::size_t(area.height()));
        const auto fillsNewPixels = [&](const QRectF& square) {
            const int column = qRound(square.x()) - area.left(), row = qRound(square.y()) - area.top();
            if (column < 0 || row < 0 || column >= area.width() || row >= area.height())
                return square.intersects(QRectF(area.adjusted(-1, -1, 1, 1)));
            const std::size_t at = std::size_t(row) * std::size_t(area.width()) + std::size_t(column);
            if (filled[at]) return false;
            filled[at] = true;
            return true;
        };
        for (const TOffset& fix : fixes) {
            const QRectF square(centre.x() + fix.East * pixelsPerMetre - 1, centre.y() - fix.North * pixelsPerMetre - 1,
                                3, 3);
            if (!unscaled || fillsNewPixels(square)) painter.fillRect(square, ink(FixColor));
        }
        painter.setPen(QPen(ink(Cep50Color), 1));
        painter.drawEllipse(centre, accuracy.Cep50 * pixelsPerMetre, accuracy.Cep50 * pixelsPerMetre);
        painter.setPen(QPen(ink(Cep95Color), 1));
        painter.drawEllipse(centre, accuracy.Cep95 * pixelsPerMetre, accuracy.Cep95 * pixelsPerMetre);
    }
    painter.restore();
}

void DrawLines(QPainter& painter, TTextCells& cells, QRect area, const QList<TViewLine>& lines, const TInk& ink,
               const QList<int>& cellOffsets) {
    painter.save();
    painter.setClipRect(area);
    for (qsizetype row = 0; row < lines.size(); ++row) {
        const QStringList texts = lines[row].Text.split(QLatin1Char('\t'));
        const int top = area.top() + static_cast<int>(row) * LineHeight;
        for (qsizetype cell = 0; cell < texts.size(); ++cell) {
            const int left = area.left() + 4 + cellOffsets.value(cell, cellOffsets.back());
            const bool lastCell = cell + 1 == texts.size() || cell + 1 >= cellOffsets.size();
            const int right = lastCell ? area.right() : area.left() + cellOffsets[cell + 1];
            cells.Draw(painter, {left, top, right - left, LineHeight}, texts[cell], ink(lines[row].Color));
        }
    }
    painter.restore();
}

void DrawCompass(QPainter& painter, TBackdrop& rim, TTextCells& cells, QSize box, std::optional<double> course,
                 const TInk& ink) {
    const QRect ring = CompassRing(box);
    rim.Paint(painter, QRect(QPoint(), box), ink(RingColor), [&](QPainter& backdrop) {
        backdrop.setPen(ink(RingColor));
        backdrop.drawEllipse(ring.adjusted(0, 0, -1, -1));
    });
    painter.save();
    cells.Draw(painter, {ring.left(), ring.top() + 3, ring.width(), LineHeight},
               QCoreApplication::translate("ReceiverPanel", "北"), ink(Qt::black), Qt::AlignHCenter);
    if (course) {
        const QPointF centre = QRectF(ring).center();
        const double length = ring.width() / 2.0 - LineHeight - 4; // clear of the north mark
        const double angle = *course * std::numbers::pi / 180;
        painter.setPen(QPen(ink(NeedleColor), 2));
        painter.drawLine(centre, centre + QPointF(std::sin(angle) * length, -std::cos(angle) * length));
    }
    painter.restore();
}

} // namespace ReceiverPanel
