#include "DetailsCharts.h"

#include "DetailsPaint.h"
#include "ErrorBox.h"
#include "views/DetailsGeometry.h"
#include <algorithm>
#include <cmath>
#include <QCoreApplication>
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

const QColor GridColor(225, 225, 225);

// The ticks fall on whole seconds and minutes: no decimal separator to take from the locale.
QString MinutesBefore(double seconds, std::int64_t spanMs) {
    if (seconds == 0) return TDetailsCharts::tr("最新");
    return spanMs <= 60000 ? TDetailsCharts::tr("%1 s").arg(QString::number(std::lround(seconds)))
                           : TDetailsCharts::tr("%1 min").arg(QString::number(std::lround(seconds / 60)));
}

} // namespace

std::int64_t ChartSpan(const TReceiverHistory& history) {
    return history.LatestMs() ? ChartSpanMs(history.Samples().front().TimeMs, *history.LatestMs())
                              : TReceiverHistory::SpanMs;
}

std::int64_t ChartBreak(const TReceiverHistory& history) {
    return BreakAfterMs(EpochMs(history.Samples()));
}

// The widest number the axis can write, whichever ticks it gets room for.
int AxisWidth(const QFontMetrics& metrics, double top) {
    int widest = 0;
    for (const TTick& tick : ValueTicks(top, 0, 1000, 1))
        widest = std::max(widest, metrics.horizontalAdvance(AxisNumber(tick.Value)));
    return widest + 6;
}

QRect ChartPlot(const QRect& cell, int axisWidth, int lineHeight) {
    return QRect(cell.left() + axisWidth, cell.top() + lineHeight + 2, cell.width() - axisWidth,
                 cell.height() - 2 * lineHeight - 4);
}

void PaintChartFrame(QPainter& painter, TTextCache& texts, const QString& title, const QRect& cell, const QRect& plot,
                     const TChartAxes& axes) {
    const QFontMetrics metrics = painter.fontMetrics();
    painter.setPen(axes.Stale ? StaleColor : QColor(Qt::black));
    texts.Draw(painter, QPoint(cell.left(), cell.top() + metrics.ascent()), title);
    if (plot.width() <= 1 || plot.height() <= 1) return;
    // The ticks' lines are the ground's grid (PlotGround); their numbers stand left of the plot, each centred on its
    // line, and the times beneath it.
    for (const TTick& tick : ValueTicks(axes.Top, plot.top(), plot.height(), metrics.height() + 2)) {
        const QString number = AxisNumber(tick.Value);
        const int baseline =
            std::clamp(tick.Pixel + metrics.ascent() / 2, plot.top() + metrics.ascent(), plot.bottom() + 1);
        texts.Draw(painter, QPoint(plot.left() - 4 - texts.Width(painter, number), baseline), number);
    }
    const int labelRoom = texts.Width(painter, MinutesBefore(-600, axes.SpanMs)) + 8;
    const int timeBaseline = plot.bottom() + 2 + metrics.ascent();
    for (const TTick& tick : TimeTicks(axes.SpanMs, plot.left(), plot.width(), labelRoom)) {
        const QString label = MinutesBefore(tick.Value, axes.SpanMs);
        const int width = texts.Width(painter, label);
        const int left = std::clamp(tick.Pixel - width / 2, plot.left(), plot.right() + 1 - width);
        texts.Draw(painter, QPoint(left, timeBaseline), label);
    }
}

QImage PlotGround(QSize plot, qreal ratio, int lineHeight, const TChartAxes& axes) {
    QImage ground(plot * ratio, QImage::Format_RGB32);
    ground.setDevicePixelRatio(ratio);
    ground.fill(Qt::white);
    QPainter painter(&ground);
    painter.setPen(GridColor);
    for (const TTick& tick : TimeTicks(axes.SpanMs, 0, plot.width(), 4))
        painter.drawLine(tick.Pixel, 0, tick.Pixel, plot.height() - 1);
    for (const TTick& tick : ValueTicks(axes.Top, 0, plot.height(), lineHeight + 2))
        painter.drawLine(0, tick.Pixel, plot.width() - 1, tick.Pixel);
    painter.setPen(axes.Stale ? StaleColor : QColor(Qt::black));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(0, 0), plot).adjusted(0, 0, -1, -1));
    return ground;
}

void PaintChartLines(QPainter& painter, const std::vector<std::vector<TPointF>>& lines) {
    for (const std::vector<TPointF>& line : lines) {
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

QList<TChartLayout> HistoryCharts() {
    return {{TDetailsCharts::tr("卫星数：用（蓝）/ 见（灰）"),
             10,
             {{QColor(110, 110, 110), InView}, {QColor(0, 70, 220), Used}}},
            {QStringLiteral("HDOP"), 2, {{QColor(170, 90, 0), Hdop}}},
            {TDetailsCharts::tr("最强四星平均信噪比 dB-Hz"), 50, {{QColor(0, 140, 60), StrongestSnr}}},
            {TDetailsCharts::tr("与平均位置的水平距离 m"), 1, {{QColor(190, 0, 90), Distance}}}};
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
    BreakMs = ChartBreak(history);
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
                                  : AxisWidth(metrics, top);
        placed.push_back({cell, ChartPlot(cell, axisWidth, metrics.height()), top});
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
    if (PlotBackdrops.size() != Placed.size()) PlotBackdrops.assign(Placed.size(), {});
    TGround& ground = PlotBackdrops[index];
    const QSize size = Placed[index].Plot.size();
    const qreal ratio = devicePixelRatioF();
    const TChartAxes axes{Placed[index].Top, SpanMs, Stale};
    if (ground.Image.size() == size * ratio && ground.Axes == axes) return ground.Image;
    ground = {PlotGround(size, ratio, fontMetrics().height(), axes), axes};
    return ground.Image;
}

void TDetailsCharts::PaintFrame(QPainter& painter, const TChartLayout& chart, const TPlacedChart& placed) {
    PaintChartFrame(painter, Texts, chart.Title, placed.Cell, placed.Plot, {placed.Top, SpanMs, Stale});
}

void TDetailsCharts::PaintPlot(QPainter& painter, std::size_t index) {
    const TPlacedChart& placed = Placed[index];
    const QRect& plot = placed.Plot;
    painter.drawImage(plot.topLeft(), PlotBackdrop(index));
    const TChartLayout& chart = Charts[static_cast<qsizetype>(index)];
    const std::optional<std::int64_t> end = History ? History->LatestMs() : std::nullopt;
    if (!end) return;
    const TChartFrame frame{*end, SpanMs, plot.left(), plot.top(), plot.width(), plot.height(), placed.Top, BreakMs};
    painter.setBrush(Qt::NoBrush);
    // A line's square cap reaches half a pixel past its end: the lines stay inside the plot, which a new sample
    // repaints alone.
    painter.save();
    painter.setClipRect(plot, Qt::IntersectClip);
    for (const TChartSeries& series : chart.Series) {
        painter.setPen(QPen(Stale ? StaleColor : series.Color, 1));
        const auto value = [&](const THistorySample& sample) { return series.Value(*History, sample); };
        PaintChartLines(painter, ChartLines(History->Samples(), value, frame));
    }
    painter.restore();
}
