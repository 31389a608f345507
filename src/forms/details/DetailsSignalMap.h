// The signal map of the sky: the polar frame of the sky view, each 5-degree cell coloured by the mean SNR seen
// there during the run, grey where no satellite has passed, so an obstructed sector shows as a cold one.
#pragma once

#include "DetailsPaint.h"
#include "views/DetailsHistory.h"
#include <QImage>
#include <QRect>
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
    void changeEvent(QEvent* event) override;

private:
    // The colour of every cell, row * Columns + column.
    std::vector<QRgb> CellColours() const;
    // Where the cells whose colour differs from the shown ones lie; none when the picture must be drawn whole.
    QRect ChangedCells(const std::vector<QRgb>& colours) const;
    void Paint(QPainter& painter);
    // The map's picture and the grid over it.
    void PaintPlot(QPainter& painter, const TPolarLayout& layout);
    // The grid alone on a transparent ground, kept until the size or the greying changes.
    const QImage& Grid(const TPolarLayout& layout);
    // The map's picture: a cell's pixels are drawn anew only when its colour has changed.
    const QImage& Picture(int radius);

    const TSignalMap* Map = nullptr;
    bool Stale = false;
    std::uint64_t ShownVersion = 0;
    std::vector<QRgb> Colours;
    // The whole view, drawn again only when a cell's colour changes.
    TKeptPicture Whole;
    QImage Drawn;
    std::vector<std::vector<int>> PixelsOfCell;
    std::vector<QRect> CellBounds; // in the map's picture
    QImage GridLayer;
    bool GridDrawn = false;
    std::vector<QRgb> DrawnColours;
    int DrawnRadius = -1;
};
