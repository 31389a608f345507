// Signal bars: one per satellite and signal that reports an SNR, grouped by constellation, filled when used in the
// fix, the SNR written on the bar; rows wrap at the width, each under its constellation's name, and the scroll area
// around the view scrolls what does not fit.
#pragma once

#include "DetailsPaint.h"
#include "views/DetailsGeometry.h"
#include <QWidget>
#include <vector>

class TDetailsBars : public QWidget {
    Q_OBJECT
public:
    explicit TDetailsBars(QWidget* parent = nullptr);

    // Any order: the view sorts them by constellation and leaves out those without an SNR.
    void Show(std::span<const TSatellite> satellites, bool stale);
    const TBarsLayout& Layout() const { return Laid; }
    const std::vector<TSatellite>& Shown() const { return Sorted; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Relayout();
    QRect BarRect(const TBarSlot& slot) const;
    void Paint(QPainter& painter, const QRegion& region);

    TTextCache Texts;
    TBarMetrics Metrics;
    std::vector<TSatellite> Sorted;
    TBarsLayout Laid;
    bool Stale = false;
};
