// History charts of the run's last ten minutes (of all of it while it is younger): satellites used and in view, HDOP,
// the mean SNR of the four strongest satellites, and each fix's horizontal distance from the run's mean position.
#pragma once

#include "DetailsPaint.h"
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
    // A plot's white ground, minute lines and frame, kept until its size or the greying changes.
    const QImage& PlotBackdrop(std::size_t index);

    QList<TChartLayout> Charts;
    const TReceiverHistory* History = nullptr;
    bool Stale = false;
    THistoryMark Shown;
    std::int64_t SpanMs = TReceiverHistory::SpanMs;
    std::vector<TPlacedChart> Placed;
    std::vector<QImage> PlotBackdrops;
    TTextCache Texts;
};
