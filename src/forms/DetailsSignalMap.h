// The signal map of the sky: the polar frame of the sky view, each 5-degree cell coloured by the mean SNR seen
// there during the run, grey where no satellite has passed, so an obstructed sector shows as a cold one.
#pragma once

#include "DetailsHistory.h"
#include "DetailsPaint.h"
#include <QImage>
#include <QWidget>
#include <vector>

// For each cell of the map (row * Columns + column), the pixels that show it in a plot of the given radius: indices
// y * side + x of the 2 radius + 1 square, the centre in the middle. Pixels beyond the horizon show no cell.
std::vector<std::vector<int>> SignalMapPixelsOfCells(int radius);

class TDetailsSignalMap : public QWidget {
    Q_OBJECT
public:
    static constexpr int LegendWidth = 100;

    explicit TDetailsSignalMap(QWidget* parent = nullptr);

    void Show(const TSignalMap& map, bool stale);
    TPolarLayout Layout() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Paint(QPainter& painter);
    // The map's picture: a cell's pixels are drawn anew only when its colour has changed.
    const QImage& Picture(int radius);

    const TSignalMap* Map = nullptr;
    bool Stale = false;
    QImage Drawn;
    std::vector<std::vector<int>> PixelsOfCell;
    std::vector<QRgb> DrawnColours;
    int DrawnRadius = -1;
    std::uint64_t DrawnVersion = 0;
    bool DrawnStale = false;
};
