#include "ReceiverPanel.h"

#include "SkyPlot.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <QPainter>
#include <QString>

namespace ReceiverPanel {

namespace {

constexpr int SignalBottom = 118, AccuracyTop = 120, AccuracyBottom = 264, CensusTop = 268;
constexpr int ScatterSide = 142;
constexpr int Slots = sizeof(TGpsData::Sats) / sizeof(TSatInfo);

void DrawCell(QPainter& painter, QRect cell, const QString& text, int alignment = Qt::AlignLeft) {
    painter.drawText(cell, alignment | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

} // namespace

QRect SignalArea(QSize box) {
    return {0, 0, box.width(), SignalBottom};
}
QRect ScatterArea(QSize) {
    return {4, AccuracyTop + 1, ScatterSide, ScatterSide};
}
QRect AccuracyTextArea(QSize box) {
    const int left = 4 + ScatterSide + 8;
    return {left, AccuracyTop, box.width() - left, AccuracyBottom - AccuracyTop};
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

void DrawSignalBars(QPainter& painter, QRect area, const TGpsData& data) {
    painter.save();
    const int baseline = area.bottom() - LineHeight - 3;
    const int fullHeight = baseline - area.top() - 2 * LineHeight;
    const int pitch = (area.width() - 8) / Slots;
    const int barWidth = pitch * 2 / 3;
    painter.setPen(GuideColor);
    painter.drawLine(area.left() + 4, baseline, area.right() - 4, baseline);
    int place = 0;
    for (const TSatInfo& sat : data.Sats) {
        if (sat.PRN == 0) continue;
        const int left = area.left() + 4 + place++ * pitch;
        const int height = std::clamp(sat.SNR, 0, FullBarSnr) * fullHeight / FullBarSnr;
        const QColor color = IsStrongSignal(sat) ? StrongColor : WeakColor;
        painter.fillRect(left + (pitch - barWidth) / 2, baseline - height, barWidth, height, color);
        painter.setPen(color);
        DrawCell(painter, {left, baseline - height - LineHeight, pitch, LineHeight}, QString::number(sat.SNR),
                 Qt::AlignHCenter);
        painter.setPen(Qt::black);
        DrawCell(painter, {left, baseline + 2, pitch, LineHeight}, QString::number(sat.PRN), Qt::AlignHCenter);
    }
    painter.restore();
}

void DrawScatter(QPainter& painter, QRect area, const TAccuracy& accuracy, const std::vector<TOffset>& fixes) {
    painter.save();
    painter.setClipRect(area);
    painter.setBrush(Qt::NoBrush);
    const QPointF centre = QRectF(area).center();
    const double radius = area.width() / 2.0 - 1;
    painter.setPen(GuideColor);
    painter.drawEllipse(centre, radius, radius);
    painter.drawLine(QPointF(centre.x() - radius, centre.y()), QPointF(centre.x() + radius, centre.y()));
    painter.drawLine(QPointF(centre.x(), centre.y() - radius), QPointF(centre.x(), centre.y() + radius));
    if (accuracy.Samples > 0) {
        const double pixelsPerMetre = radius / ScatterScale(accuracy);
        for (const TOffset& fix : fixes) {
            const QPointF at(centre.x() + fix.East * pixelsPerMetre, centre.y() - fix.North * pixelsPerMetre);
            painter.fillRect(QRectF(at.x() - 1, at.y() - 1, 3, 3), FixColor);
        }
        painter.setPen(QPen(Cep50Color, 1));
        painter.drawEllipse(centre, accuracy.Cep50 * pixelsPerMetre, accuracy.Cep50 * pixelsPerMetre);
        painter.setPen(QPen(Cep95Color, 1));
        painter.drawEllipse(centre, accuracy.Cep95 * pixelsPerMetre, accuracy.Cep95 * pixelsPerMetre);
    }
    painter.restore();
}

void DrawLines(QPainter& painter, QRect area, const QList<TViewLine>& lines, const QList<int>& cellOffsets) {
    painter.save();
    painter.setClipRect(area);
    for (qsizetype row = 0; row < lines.size(); ++row) {
        painter.setPen(lines[row].Color);
        const QStringList cells = lines[row].Text.split(QLatin1Char('\t'));
        const int top = area.top() + static_cast<int>(row) * LineHeight;
        for (qsizetype cell = 0; cell < cells.size(); ++cell) {
            const int left = area.left() + 4 + cellOffsets.value(cell, cellOffsets.back());
            const bool lastCell = cell + 1 == cells.size() || cell + 1 >= cellOffsets.size();
            const int right = lastCell ? area.right() : area.left() + cellOffsets[cell + 1];
            DrawCell(painter, {left, top, right - left, LineHeight}, cells[cell]);
        }
    }
    painter.restore();
}

void DrawCompass(QPainter& painter, QSize box, std::optional<double> course) {
    painter.save();
    const QRect ring = CompassRing(box);
    painter.setPen(RingColor);
    painter.drawEllipse(ring.adjusted(0, 0, -1, -1));
    if (course) {
        const QPointF centre = QRectF(ring).center();
        const double length = ring.width() / 2.0 - LineHeight - 4; // clear of the north mark
        const double angle = *course * std::numbers::pi / 180;
        painter.setPen(Qt::black);
        DrawCell(painter, {ring.left(), ring.top() + 3, ring.width(), LineHeight}, QStringLiteral("北"),
                 Qt::AlignHCenter);
        painter.setPen(QPen(NeedleColor, 2));
        painter.drawLine(centre, centre + QPointF(std::sin(angle) * length, -std::cos(angle) * length));
    }
    painter.restore();
}

} // namespace ReceiverPanel
