#include "DetailsSignalMap.h"

#include "ErrorBox.h"
#include "views/DetailsGeometry.h"
#include <cmath>
#include <QEvent>
#include <QPainter>

namespace {

const QColor GridColor(60, 60, 60);

} // namespace

std::vector<std::vector<int>> SignalMapPixelsOfCells(int radius) {
    const int side = 2 * radius + 1;
    std::vector<std::vector<int>> pixels(TSignalMap::Rows * TSignalMap::Columns);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const auto place = SkyPlaceAt(x - radius, y - radius, radius);
            if (!place) continue;
            const int elevation = static_cast<int>(std::floor(place->Elevation));
            const int azimuth = static_cast<int>(std::floor(place->Azimuth)) % 360;
            pixels[static_cast<std::size_t>(TSignalMap::Row(elevation) * TSignalMap::Columns +
                                            TSignalMap::Column(azimuth))]
                .push_back(y * side + x);
        }
    return pixels;
}

TDetailsSignalMap::TDetailsSignalMap(QWidget* parent) : QWidget(parent) {
    setMinimumSize(260, 220);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The kept picture paints the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDetailsSignalMap::Show(const TSignalMap& map, bool stale) {
    if (Map == &map && Stale == stale && ShownVersion == map.Version()) return;
    const bool staleChanged = stale != Stale;
    Map = &map;
    Stale = stale;
    ShownVersion = map.Version();
    // Most passes move a cell's mean by less than a colour step: the picture stays as it is.
    std::vector<QRgb> colours = CellColours();
    if (colours == Colours && !staleChanged) return;
    // One rectangle: painting through a clip of many rectangles costs more than painting a few pixels more.
    const QRect changed = staleChanged ? QRect() : ChangedCells(colours);
    Colours = std::move(colours);
    if (staleChanged) GridDrawn = false;
    // The cells that changed colour are drawn again, with the grid over them; the rest of the picture stays.
    if (!changed.isEmpty() && Whole.Redraw(*this, changed, [this](QPainter& whole) { PaintPlot(whole, Layout()); })) {
        update(changed);
        return;
    }
    Whole.Forget();
    update();
}

QRect TDetailsSignalMap::ChangedCells(const std::vector<QRgb>& colours) const {
    const TPolarLayout layout = Layout();
    QRect changed;
    if (layout.Radius != DrawnRadius || colours.size() != Colours.size()) return changed;
    const QPoint corner = layout.Centre - QPoint(layout.Radius, layout.Radius);
    for (std::size_t cell = 0; cell < colours.size(); ++cell)
        if (colours[cell] != Colours[cell] && !CellBounds[cell].isEmpty())
            changed |= CellBounds[cell].translated(corner);
    return changed;
}

std::vector<QRgb> TDetailsSignalMap::CellColours() const {
    std::vector<QRgb> colours(TSignalMap::Rows * TSignalMap::Columns);
    for (int row = 0; row < TSignalMap::Rows; ++row)
        for (int column = 0; column < TSignalMap::Columns; ++column) {
            const auto mean = Map->Mean(row, column);
            colours[static_cast<std::size_t>(row * TSignalMap::Columns + column)] =
                (!mean   ? NoDataColor
                 : Stale ? StaleColor
                         : SnrColor(static_cast<int>(std::lround(*mean))))
                    .rgb();
        }
    return colours;
}

TPolarLayout TDetailsSignalMap::Layout() const {
    return PolarLayoutFor(size(), fontMetrics().height(), LegendWidth, 1);
}

void TDetailsSignalMap::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        Whole.Forget();
        GridDrawn = false;
    }
    QWidget::changeEvent(event);
}

void TDetailsSignalMap::paintEvent(QPaintEvent*) {
    GuardPaint([this] {
        QPainter painter(this);
        painter.drawImage(0, 0, Whole.Of(*this, [this](QPainter& whole) { Paint(whole); }));
    });
}

const QImage& TDetailsSignalMap::Picture(int radius) {
    if (radius != DrawnRadius) {
        PixelsOfCell = SignalMapPixelsOfCells(radius);
        const int side = 2 * radius + 1;
        CellBounds.clear();
        for (const std::vector<int>& pixels : PixelsOfCell) {
            QRect bounds;
            for (const int pixel : pixels)
                bounds |= QRect(pixel % side, pixel / side, 1, 1);
            CellBounds.push_back(bounds);
        }
        Drawn = QImage(2 * radius + 1, 2 * radius + 1, QImage::Format_ARGB32_Premultiplied);
        Drawn.fill(Qt::transparent);
        // No colour a cell can have, so every cell is drawn.
        DrawnColours.assign(PixelsOfCell.size(), qRgba(0, 0, 0, 0));
        DrawnRadius = radius;
    }
    auto* pixels = reinterpret_cast<QRgb*>(Drawn.bits());
    for (std::size_t cell = 0; cell < Colours.size(); ++cell) {
        if (Colours[cell] == DrawnColours[cell]) continue;
        DrawnColours[cell] = Colours[cell];
        for (const int pixel : PixelsOfCell[cell])
            pixels[pixel] = Colours[cell];
    }
    return Drawn;
}

void TDetailsSignalMap::PaintPlot(QPainter& painter, const TPolarLayout& layout) {
    if (Map && layout.Radius > 0)
        painter.drawImage(layout.Centre - QPoint(layout.Radius, layout.Radius), Picture(layout.Radius));
    painter.drawImage(0, 0, Grid(layout));
}

const QImage& TDetailsSignalMap::Grid(const TPolarLayout& layout) {
    const qreal ratio = devicePixelRatioF();
    if (GridDrawn && GridLayer.size() == size() * ratio) return GridLayer;
    GridLayer = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    GridLayer.setDevicePixelRatio(ratio);
    GridLayer.fill(Qt::transparent);
    QPainter painter(&GridLayer);
    painter.setFont(font());
    PaintPolarGrid(painter, layout, Stale ? StaleColor : GridColor);
    GridDrawn = true;
    return GridLayer;
}

void TDetailsSignalMap::Paint(QPainter& painter) {
    const TPolarLayout layout = Layout();
    PaintPlot(painter, layout);
    const int used = PaintSnrLegend(painter, layout.Legend.topLeft(), layout.Legend.width(), Stale);
    const QFontMetrics metrics = painter.fontMetrics();
    const QPoint row = layout.Legend.topLeft() + QPoint(0, used + 2);
    painter.fillRect(QRect(row, QSize(14, metrics.height() - 2)), NoDataColor);
    painter.setPen(Stale ? StaleColor : QColor(Qt::black));
    painter.drawText(row + QPoint(18, metrics.ascent() - 1), tr("无卫星经过"));
    painter.drawText(layout.Beneath, Qt::AlignLeft | Qt::AlignTop,
                     tr("本次定位以来各 %1° 天区的平均信噪比").arg(TSignalMap::CellDegrees));
}
