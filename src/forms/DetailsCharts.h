// History charts of the run's last ten minutes (of all of it while it is younger): satellites used and in view, HDOP,
// the mean SNR of the four strongest satellites, and each fix's horizontal distance from the run's mean position.
#pragma once

#include "DetailsHistory.h"
#include <functional>
#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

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
    explicit TDetailsCharts(QWidget* parent = nullptr);

    void Show(const TReceiverHistory& history, bool stale);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintChart(QPainter& painter, const TChartLayout& chart, QRect cell) const;

    QList<TChartLayout> Charts;
    const TReceiverHistory* History = nullptr;
    bool Stale = false;
};
