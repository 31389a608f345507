#include "DetailsCharts.h"

#include "DetailsGeometry.h"
#include "DetailsPaint.h"
#include "ErrorBox.h"
#include <algorithm>
#include <cmath>
#include <QLocale>
#include <QPainter>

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

TDetailsCharts::TDetailsCharts(QWidget* parent) : QWidget(parent), Charts(HistoryCharts()) {
    setMinimumHeight(200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TDetailsCharts::Show(const TReceiverHistory& history, bool stale) {
    History = &history;
    Stale = stale;
    update();
}

void TDetailsCharts::paintEvent(QPaintEvent*) {
    GuardPaint([this] {
        QPainter painter(this);
        const QList<QRect> cells = ChartCells(size(), static_cast<int>(Charts.size()));
        for (qsizetype index = 0; index < Charts.size(); ++index)
            PaintChart(painter, Charts[index], cells[index].adjusted(4, 2, -4, -2));
    });
}

void TDetailsCharts::PaintChart(QPainter& painter, const TChartLayout& chart, QRect cell) const {
    const QFontMetrics metrics = painter.fontMetrics();
    const QColor ink = Stale ? StaleColor : QColor(Qt::black);
    const double top = History ? ChartTop(chart, *History) : chart.MinimumTop;
    const int axisWidth = metrics.horizontalAdvance(AxisNumber(top)) + 4;
    const QRect plot(cell.left() + axisWidth, cell.top() + metrics.height() + 2, cell.width() - axisWidth,
                     cell.height() - 2 * metrics.height() - 4);
    painter.setPen(ink);
    painter.drawText(QPoint(cell.left(), cell.top() + metrics.ascent()), chart.Title);
    if (plot.width() <= 1 || plot.height() <= 1) return;
    painter.drawText(QPoint(cell.left(), plot.top() + metrics.ascent()), AxisNumber(top));
    painter.drawText(QPoint(cell.left(), plot.bottom() + 1), QStringLiteral("0"));
    const std::int64_t spanMs = History && History->LatestMs()
                                    ? ChartSpanMs(History->Samples().front().TimeMs, *History->LatestMs())
                                    : TReceiverHistory::SpanMs;
    painter.drawText(QPoint(plot.left(), plot.bottom() + 2 + metrics.ascent()),
                     QStringLiteral("−%1 min").arg(spanMs / 60000));
    const QString now = QStringLiteral("最新");
    painter.drawText(QPoint(plot.right() - metrics.horizontalAdvance(now), plot.bottom() + 2 + metrics.ascent()), now);
    painter.fillRect(plot, Qt::white);
    painter.setPen(QColor(220, 220, 220));
    for (int minute = 1; minute < 10; ++minute)
        painter.drawLine(plot.left() + plot.width() * minute / 10, plot.top(), plot.left() + plot.width() * minute / 10,
                         plot.bottom());
    painter.setPen(ink);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    const std::optional<std::int64_t> end = History ? History->LatestMs() : std::nullopt;
    if (!end) return;
    const TChartFrame frame{*end, spanMs, plot.left(), plot.top(), plot.width(), plot.height(), top};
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
}
