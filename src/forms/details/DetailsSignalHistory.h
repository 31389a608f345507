// The SNR of one satellite over the last ten minutes (all of the run while it is younger), a line per signal: the
// satellite picked in the table or the sky view.
#pragma once

#include "DetailsCharts.h"
#include "DetailsPaint.h"
#include "views/DetailsHistory.h"
#include <cstdint>
#include <optional>
#include <QImage>
#include <QWidget>

class TDetailsSignalHistory : public QWidget {
    Q_OBJECT
public:
    explicit TDetailsSignalHistory(QWidget* parent = nullptr);

    // The satellite's signals in history, the chart ending at endMs; lines break at gaps longer than breakMs.
    void Show(const TSignalHistory& history, std::optional<TSatelliteId> satellite, std::int64_t endMs,
              std::int64_t breakMs, bool stale);
    std::optional<TSatelliteId> Satellite() const { return Chosen; }
    // The chart's title as drawn: which satellite, or how to pick one.
    QString Title() const;
    QRect Plot() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<const TSignalHistory::TSignal*> Signals() const;
    double Top() const;
    std::int64_t Span() const;

    TTextCache Texts;
    const TSignalHistory* History = nullptr;
    std::optional<TSatelliteId> Chosen;
    std::int64_t EndMs = 0, BreakMs = 0;
    bool Stale = false;
    QImage Ground;
    std::optional<TChartAxes> GroundAxes;
};
