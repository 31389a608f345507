// History charts of the run's last ten minutes (of all of it while it is younger): satellites used and in view, HDOP,
// the mean SNR of the four strongest satellites, and each fix's horizontal distance from the run's mean position.
#pragma once

#include "DetailsPaint.h"
#include "views/DetailsGeometry.h"
#include "views/DetailsHistory.h"
#include <cstdint>
#include <functional>
#include <optional>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

struct TChartSeries {
    QColor Color;
    std::function<double(const TReceiverHistory&, const THistorySample&)> Value;
};
struct TChartLayout {
    QString Title;
    double MinimumTop; // the axis reaches at least this high
    QList<TChartSeries> Series;
};
// The four charts the window shows.
QList<TChartLayout> HistoryCharts();

// Cells for count charts in a widget of the given size: one row when wide enough, else two columns.
QList<QRect> ChartCells(QSize size, int count);
// The top of a chart's axis: the 1-2-5 step at or above the largest value of its series in the history.
double ChartTop(const TChartLayout& chart, const TReceiverHistory& history);
// The time a history's charts span (ChartSpanMs), and the gap beyond which their lines break.
std::int64_t ChartSpan(const TReceiverHistory& history);
std::int64_t ChartBreak(const TReceiverHistory& history);

// What every chart of the window draws the same way: the plot within its cell below the title, the axis numbers
// at its left and the time beneath; the frame with its ticks; the plot's ground with the grid of its ticks.
int AxisWidth(const QFontMetrics& metrics, double top);
QRect ChartPlot(const QRect& cell, int axisWidth, int lineHeight);
struct TChartAxes {
    double Top;
    std::int64_t SpanMs;
    bool Stale;
    bool operator==(const TChartAxes&) const = default;
};
void PaintChartFrame(QPainter& painter, TTextCache& texts, const QString& title, const QRect& cell, const QRect& plot,
                     const TChartAxes& axes);
QImage PlotGround(QSize plot, qreal ratio, int lineHeight, const TChartAxes& axes);
// Lines of points as a chart draws them: a lone point as a dot.
void PaintChartLines(QPainter& painter, const std::vector<std::vector<TPointF>>& lines);

class TDetailsCharts : public QWidget {
    Q_OBJECT
public:
    explicit TDetailsCharts(QWidget* parent = nullptr, QList<TChartLayout> charts = HistoryCharts());

    void Show(const TReceiverHistory& history, bool stale);
    // What the series read has changed though the history has not: the next Show draws everything anew.
    void Forget() { History = nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Where one chart goes and the top of its axis: its frame (title, axis and time labels) is painted again only
    // when these change; a new sample repaints the plots alone.
    struct TPlacedChart {
        QRect Cell, Plot;
        double Top;
        bool operator==(const TPlacedChart&) const = default;
    };
    // The history as last shown: a new sample changes it.
    struct THistoryMark {
        std::size_t Samples = 0;
        std::optional<std::int64_t> FirstMs, LatestMs;
        bool operator==(const THistoryMark&) const = default;
    };
    std::vector<TPlacedChart> Place() const;
    void PaintFrame(QPainter& painter, const TChartLayout& chart, const TPlacedChart& placed);
    void PaintPlot(QPainter& painter, std::size_t index);
    // A plot's white ground, grid and frame, kept until its size, its axes or the greying change.
    const QImage& PlotBackdrop(std::size_t index);

    QList<TChartLayout> Charts;
    const TReceiverHistory* History = nullptr;
    bool Stale = false;
    THistoryMark Shown;
    std::int64_t SpanMs = TReceiverHistory::SpanMs;
    std::int64_t BreakMs = 0;
    std::vector<TPlacedChart> Placed;
    struct TGround {
        QImage Image;
        TChartAxes Axes;
    };
    std::vector<TGround> PlotBackdrops;
    TTextCache Texts;
};
