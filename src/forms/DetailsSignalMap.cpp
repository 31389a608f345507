#include "DetailsSignalMap.h"

#include "DetailsGeometry.h"
#include "ErrorBox.h"
#include <cmath>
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
}

void TDetailsSignalMap::Show(const TSignalMap& map, bool stale) {
    if (Map == &map && Stale == stale && DrawnVersion == map.Version()) return;
    Map = &map;
    Stale = stale;
    update();
}

TPolarLayout TDetailsSignalMap::Layout() const {
    return PolarLayoutFor(size(), fontMetrics().height(), LegendWidth, 1);
}

void TDetailsSignalMap::paintEvent(QPaintEvent*) {
    GuardPaint([this] {
        QPainter painter(this);
        Paint(painter);
    });
}

const QImage& TDetailsSignalMap::Picture(int radius) {
    if (radius != DrawnRadius) {
        PixelsOfCell = SignalMapPixelsOfCells(radius);
        Drawn = QImage(2 * radius + 1, 2 * radius + 1, QImage::Format_ARGB32_Premultiplied);
        Drawn.fill(Qt::transparent);
        // No colour a cell can have, so every cell is drawn.
        DrawnColours.assign(PixelsOfCell.size(), qRgba(0, 0, 0, 0));
        DrawnRadius = radius;
    }
    if (DrawnVersion == Map->Version() && DrawnStale == Stale) return Drawn;
    auto* pixels = reinterpret_cast<QRgb*>(Drawn.bits());
    for (int row = 0; row < TSignalMap::Rows; ++row)
        for (int column = 0; column < TSignalMap::Columns; ++column) {
            const auto cell = static_cast<std::size_t>(row * TSignalMap::Columns + column);
            const auto mean = Map->Mean(row, column);
            const QRgb colour = (!mean   ? NoDataColor
                                 : Stale ? StaleColor
                                         : SnrColor(static_cast<int>(std::lround(*mean))))
                                    .rgb();
            if (colour == DrawnColours[cell]) continue;
            DrawnColours[cell] = colour;
            for (const int pixel : PixelsOfCell[cell])
                pixels[pixel] = colour;
        }
    DrawnVersion = Map->Version();
    DrawnStale = Stale;
    return Drawn;
}

void TDetailsSignalMap::Paint(QPainter& painter) {
    const TPolarLayout layout = Layout();
    if (Map && layout.Radius > 0)
        painter.drawImage(layout.Centre - QPoint(layout.Radius, layout.Radius), Picture(layout.Radius));
    PaintPolarGrid(painter, layout, Stale ? StaleColor : GridColor);
    const int used = PaintSnrLegend(painter, layout.Legend.topLeft(), layout.Legend.width(), Stale);
    const QFontMetrics metrics = painter.fontMetrics();
    const QPoint row = layout.Legend.topLeft() + QPoint(0, used + 2);
    painter.fillRect(QRect(row, QSize(14, metrics.height() - 2)), NoDataColor);
    painter.setPen(Stale ? StaleColor : QColor(Qt::black));
    painter.drawText(row + QPoint(18, metrics.ascent() - 1), QStringLiteral("无卫星经过"));
    painter.drawText(layout.Beneath, Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("本次定位以来各 %1° 天区的平均信噪比").arg(TSignalMap::CellDegrees));
}
