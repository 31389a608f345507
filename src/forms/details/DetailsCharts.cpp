#include "DetailsCharts.h"

#include "DetailsPaint.h"
#include "ErrorBox.h"
#include "views/DetailsGeometry.h"
#include <algorithm>
#include <cmath>
#include <QLocale>
#include <QPainter>
#include <QPaintEvent>
#include <utility>

namespace {

constexpr int WideCell = 240; // a chart narrower than this goes two to a row

double Used(const TReceiverHistory&, const THistorySample& s) {
    return s.Used;
}
double InView(const TReceiverHistory&, const THistorySample& s) {
    return s.InView;
}
double Hdop(const TReceiverHistory&, const THistorySample& s) {
    return s.Hdop;
}
double StrongestSnr(const TReceiverHistory&, const THistorySample& s) {
    return s.StrongestSnr;
}
double Distance(const TReceiverHistory& history, const THistorySample& s) {
    return history.DistanceFromMean(s);
}

QString AxisNumber(double value) {
    return QLocale().toString(value, 'g', 3);
}

std::int64_t ChartSpan(const TReceiverHistory& history) {
    return history.LatestMs() ? ChartSpanMs(history.Samples().front().TimeMs, *history.LatestMs())
                              : TReceiverHistory::SpanMs;
}

} // namespace

QList<TChartLayout> HistoryCharts() {
    return {{QStringLiteral("卫星数：用（蓝）/ 见（灰）"),
             10,
             {{QColor(110, 110, 110), InView}, {QColor(0, 70, 220), Used}}},
            {QStringLiteral("HDOP"), 2, {{QColor(170, 90, 0), Hdop}}},
            {QStringLiteral("最强四星平均信噪比 dB-Hz"), 50, {{QColor(0, 140, 60), StrongestSnr}}},
            {QStringLiteral("与平均位置的水平距离 m"), 1, {{QColor(190, 0, 90), Distance}}}};
}

QList<QRect> ChartCells(QSize size, int count) {
    const int columns = size.width() >= WideCell * count ? count : (count + 1) / 2;
    const int rows = (count + columns - 1) / columns;
    QList<QRect> cells;
    for (int index = 0; index < count; ++index) {
        const int column = index % columns, row = index / columns;
        const int left = size.width() * column / columns, top = size.height() * row / rows;
        cells << QRect(left, top, size.width() * (column + 1) / columns - left, size.height() * (row + 1) / rows - top);
    }
    return cells;
}

double ChartTop(const TChartLayout& chart, const TReceiverHistory& history) {
    double top = 0;
    for (const THistorySample& sample : history.Samples()) {
        for (const TChartSeries& series : chart.Series) {
            const double value = series.Value(history, sample);
            if (std::isfinite(value)) top = std::max(top, value);
        }
    }
    return NiceCeiling(top, chart.MinimumTop);
}

TDetailsCharts::TDetailsCharts(QWidget* parent, QList<TChartLayout> charts)
    : QWidget(parent), Charts(std::move(charts)) {
    setMinimumHeight(200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TDetailsCharts::Show(const TReceiverHistory& history, bool stale) {
    const THistoryMark mark{history.Samples().size(),
                            history.Samples().empty() ? std::nullopt : std::optional(history.Samples().front().TimeMs),
                            history.LatestMs()};
    if (History == &history && stale == Stale && mark == Shown) return;
    History = &history;
    Shown = mark;
    std::vector<TPlacedChart> placed = Place();
    const std::int64_t spanMs = ChartSpan(history);
    const bool sameFrames = placed == Placed && stale == Stale && spanMs == SpanMs;
    Placed = std::move(placed);
    if (stale != Stale) PlotBackdrops.clear();
    Stale = stale;
    SpanMs = spanMs;
    if (!sameFrames) {
        update();
        return;
    }
    for (const TPlacedChart& chart : Placed)
        update(chart.Plot);
}

std::vector<TDetailsCharts::TPlacedChart> TDetailsCharts::Place() const {
    const QFontMetrics metrics = fontMetrics();
    const QList<QRect> cells = ChartCells(size(), static_cast<int>(Charts.size()));
    std::vector<TPlacedChart> placed;
    for (qsizetype index = 0; index < Charts.size(); ++index) {
        const QRect cell = cells[index].adjusted(4, 2, -4, -2);
        const double top = History ? ChartTop(Charts[index], *History) : Charts[index].MinimumTop;
        const auto before = static_cast<std::size_t>(index);
        // Measuring the axis label costs more than the rest: measured again only when it changes.
        const int axisWidth = before < Placed.size() && Placed[before].Top == top
                                  ? Placed[before].Plot.left() - Placed[before].Cell.left()
                                  : metrics.horizontalAdvance(AxisNumber(top)) + 4;
        const QRect plot(cell.left() + axisWidth, cell.top() + metrics.height() + 2, cell.width() - axisWidth,
                         cell.height() - 2 * metrics.height() - 4);
        placed.push_back({cell, plot, top});
    }
    return placed;
}

void TDetailsCharts::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Placed = Place();
}

void TDetailsCharts::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        Placed.clear();
        Placed = Place();
    }
    QWidget::changeEvent(event);
}

void TDetailsCharts::paintEvent(QPaintEvent* event) {
    GuardPaint([this, event] {
        QPainter painter(this);
        if (Placed.size() != static_cast<std::size_t>(Charts.size())) Placed = Place();
        for (qsizetype index = 0; index < Charts.size(); ++index) {
            const TPlacedChart& placed = Placed[static_cast<std::size_t>(index)];
            if (!(event->region() - placed.Plot).intersected(placed.Cell).isEmpty())
                PaintFrame(painter, Charts[index], placed);
            if (placed.Plot.width() > 1 && placed.Plot.height() > 1 && event->region().intersects(placed.Plot))
                PaintPlot(painter, static_cast<std::size_t>(index));
        }
    });
}

const QImage& TDetailsCharts::PlotBackdrop(std::size_t index) {
    if (PlotBackdrops.size() != Placed.size()) PlotBackdrops.assign(Placed.size(), QImage());
    QImage& backdrop = PlotBackdrops[index];
    const QSize size = Placed[index].Plot.size();
    const qreal ratio = devicePixelRatioF();
    if (backdrop.size() == size * ratio) return backdrop;
    backdrop = QImage(size * ratio, QImage::Format_RGB32);
    backdrop.setDevicePixelRatio(ratio);
    backdrop.fill(Qt::white);
    QPainter painter(&backdrop);
    const QRect plot(QPoint(0, 0), size);
    painter.setPen(QColor(220, 220, 220));
    for (int minute = 1; minute < 10; ++minute)
        painter.drawLine(plot.width() * minute / 10, plot.top(), plot.width() * minute / 10, plot.bottom());
    painter.setPen(Stale ? StaleColor : QColor(Qt::black));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    return backdrop;
}

void TDetailsCharts::PaintFrame(QPainter& painter, const TChartLayout& chart, const TPlacedChart& placed) {
    const QFontMetrics metrics = painter.fontMetrics();
    const QRect &cell = placed.Cell, &plot = placed.Plot;
    painter.setPen(Stale ? StaleColor : QColor(Qt::black));
    Texts.Draw(painter, QPoint(cell.left(), cell.top() + metrics.ascent()), chart.Title);
    if (plot.width() <= 1 || plot.height() <= 1) return;
    Texts.Draw(painter, QPoint(cell.left(), plot.top() + metrics.ascent()), AxisNumber(placed.Top));
    Texts.Draw(painter, QPoint(cell.left(), plot.bottom() + 1), QStringLiteral("0"));
    const int timeBaseline = plot.bottom() + 2 + metrics.ascent();
    Texts.Draw(painter, QPoint(plot.left(), timeBaseline), QStringLiteral("−%1 min").arg(SpanMs / 60000));
    const QString now = QStringLiteral("最新");
    Texts.Draw(painter, QPoint(plot.right() - metrics.horizontalAdvance(now), timeBaseline), now);
}

void TDetailsCharts::PaintPlot(QPainter& painter, std::size_t index) {
    const TPlacedChart& placed = Placed[index];
    const QRect& plot = placed.Plot;
    painter.drawImage(plot.topLeft(), PlotBackdrop(index));
    const TChartLayout& chart = Charts[static_cast<qsizetype>(index)];
    const std::optional<std::int64_t> end = History ? History->LatestMs() : std::nullopt;
    if (!end) return;
    const TChartFrame frame{*end, SpanMs, plot.left(), plot.top(), plot.width(), plot.height(), placed.Top};
    painter.setBrush(Qt::NoBrush);
    // A line's square cap reaches half a pixel past its end: the lines stay inside the plot, which a new sample
    // repaints alone.
    painter.save();
    painter.setClipRect(plot, Qt::IntersectClip);
    for (const TChartSeries& series : chart.Series) {
        painter.setPen(QPen(Stale ? StaleColor : series.Color, 1));
        const auto value = [&](const THistorySample& sample) { return series.Value(*History, sample); };
        for (const std::vector<TPointF>& line : ChartLines(History->Samples(), value, frame)) {
            if (line.size() == 1) {
                painter.drawPoint(QPointF(line.front().X, line.front().Y));
                continue;
            }
            QPolygonF polygon;
            polygon.reserve(static_cast<qsizetype>(line.size()));
            for (const TPointF& point : line)
                polygon << QPointF(point.X, point.Y);
            painter.drawPolyline(polygon);
        }
    }
    painter.restore();
}
