// The receiver window's sky view: every satellite at its place, one marker shape per constellation, filled
// when used, coloured by SNR, its number beside it where it overlaps nothing; the satellites without a place listed
// beneath. A click on a marker picks its satellite.
#pragma once

#include "DetailsPaint.h"
#include "views/DetailsHistory.h"
#include <optional>
#include <QPointF>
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
    // The satellite picked, ringed; none: no ring.
    void Select(std::optional<TSatelliteId> satellite);
    TPolarLayout Layout() const;

    // Each placed satellite's marker centre and its number's rectangle, as drawn.
    struct TLabelled {
        TSatelliteId Satellite;
        std::size_t Index; // into the satellites shown
        QPoint Marker;
        std::optional<QRectF> Label;
    };
    const std::vector<TLabelled>& Labelled() const { return Placed; }

signals:
    void SatelliteChosen(TSatelliteId satellite);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Paint(QPainter& painter);
    void PaintBackdrop(QPainter& painter, const TPolarLayout& layout);
    void PlaceLabels();

    TTextCache Texts;
    TKeptPicture Backdrop;
    TMarkerSprites Markers;
    std::vector<TSkySatellite> Satellites;
    std::vector<TLabelled> Placed;
    std::optional<TSatelliteId> Selected;
    bool Stale = false;
};
