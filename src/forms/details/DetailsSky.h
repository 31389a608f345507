// The receiver window's sky view: every satellite at its place, one marker shape per constellation, filled
// when used, coloured by SNR, its number beside it; the satellites without a place listed beneath.
#pragma once

#include "DetailsPaint.h"
#include "views/DetailsHistory.h"
#include <QWidget>
#include <vector>

// The text beneath the plot: the satellites the receiver gives no place for, as G05 R12 ... ("" when none).
QString UnplacedList(const std::vector<TSkySatellite>& satellites);

class TDetailsSky : public QWidget {
    Q_OBJECT
public:
    static constexpr int LegendWidth = 100;
    static constexpr int LinesBeneath = 2;
    static constexpr double MarkerRadius = 6;

    explicit TDetailsSky(QWidget* parent = nullptr);

    void Show(std::vector<TSkySatellite> satellites, bool stale);
    TPolarLayout Layout() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Paint(QPainter& painter);
    void PaintBackdrop(QPainter& painter, const TPolarLayout& layout);

    TTextCache Texts;
    TKeptPicture Backdrop;
    TMarkerSprites Markers;
    std::vector<TSkySatellite> Satellites;
    bool Stale = false;
};
