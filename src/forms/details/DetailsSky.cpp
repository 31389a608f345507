#include "DetailsSky.h"

#include "ErrorBox.h"
#include "views/DetailsGeometry.h"
#include "views/SkyLabels.h"
#include <algorithm>
#include <QEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>

namespace {

const QColor GridColor(0, 128, 0);
const QColor GuideColor(150, 150, 150);
const QColor SelectionColor(0, 90, 255);

QString ShapeName(TGnss system) {
    return QString::fromLatin1(GnssName(system).data(), static_cast<qsizetype>(GnssName(system).size()));
}

} // namespace

QString UnplacedList(const std::vector<TSkySatellite>& satellites) {
    QStringList names;
    for (const TSkySatellite& sat : satellites)
        if (!HasSkyPlace(sat.Elevation, sat.Azimuth))
            names << QStringLiteral("%1%2")
                         .arg(QChar::fromLatin1(SystemLetter(sat.System)))
                         .arg(sat.Svid, 2, 10, QChar(u'0'));
    return names.isEmpty() ? QString() : TDetailsSky::tr("无方位：%1").arg(names.join(u' '));
}

TDetailsSky::TDetailsSky(QWidget* parent) : QWidget(parent) {
    // The backdrop paints the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(260, 220);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TDetailsSky::Show(std::vector<TSkySatellite> satellites, bool stale) {
    if (satellites == Satellites && stale == Stale) return;
    if (stale != Stale) Backdrop.Forget();
    Satellites = std::move(satellites);
    Stale = stale;
    PlaceLabels();
    update();
}

void TDetailsSky::Select(std::optional<TSatelliteId> satellite) {
    if (satellite == Selected) return;
    Selected = satellite;
    update();
}

void TDetailsSky::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceLabels();
}

// The numbers go where they cover no other number and no marker, within the plot's side of the view.
void TDetailsSky::PlaceLabels() {
    const TPolarLayout layout = Layout();
    const QFontMetrics metrics = fontMetrics();
    Placed.clear();
    std::vector<TPointF> markers;
    std::vector<TSizeF> sizes;
    for (std::size_t index = 0; index < Satellites.size(); ++index) {
        const TSkySatellite& sat = Satellites[index];
        if (!HasSkyPlace(sat.Elevation, sat.Azimuth)) continue;
        const QPoint at = SkyPixel(layout, sat.Elevation, sat.Azimuth);
        Placed.push_back({{sat.System, sat.Svid}, index, at, std::nullopt});
        markers.push_back({double(at.x()), double(at.y())});
        sizes.push_back({double(metrics.horizontalAdvance(QString::number(sat.Svid))), double(metrics.height())});
    }
    const TRectF bounds{0, 0, double(layout.Legend.left()), double(layout.Beneath.top())};
    const std::vector<std::optional<TPointF>> places = ::PlaceLabels(markers, sizes, MarkerRadius + 1, bounds);
    for (std::size_t index = 0; index < Placed.size(); ++index)
        if (places[index])
            Placed[index].Label = QRectF(places[index]->X, places[index]->Y, sizes[index].Width, sizes[index].Height);
}

void TDetailsSky::mousePressEvent(QMouseEvent* event) {
    // The nearest marker within a marker's width of the click.
    const QPointF at = event->position();
    const TLabelled* nearest = nullptr;
    double nearestDistance = 4 * MarkerRadius * MarkerRadius;
    for (const TLabelled& sat : Placed) {
        const QPointF d = at - sat.Marker;
        const double distance = QPointF::dotProduct(d, d);
        if (distance > nearestDistance) continue;
        nearest = &sat;
        nearestDistance = distance;
    }
    if (nearest) emit SatelliteChosen(nearest->Satellite);
    QWidget::mousePressEvent(event);
}

TPolarLayout TDetailsSky::Layout() const {
    return PolarLayoutFor(size(), fontMetrics().height(), LegendWidth, LinesBeneath);
}

void TDetailsSky::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) Backdrop.Forget();
    if (event->type() == QEvent::FontChange) PlaceLabels();
    QWidget::changeEvent(event);
}

void TDetailsSky::paintEvent(QPaintEvent*) {
    GuardPaint([this] {
        QPainter painter(this);
        Paint(painter);
    });
}

void TDetailsSky::Paint(QPainter& painter) {
    const TPolarLayout layout = Layout();
    painter.drawImage(0, 0, Backdrop.Of(*this, [&](QPainter& backdrop) { PaintBackdrop(backdrop, layout); }));
    const QFontMetrics metrics = painter.fontMetrics();
    const QColor ink = Stale ? StaleColor : QColor(Qt::black);
    for (const TLabelled& placed : Placed) {
        const TSkySatellite& sat = Satellites[placed.Index];
        Markers.Draw(painter, sat.System, placed.Marker, MarkerRadius, Stale ? StaleColor : SnrColor(sat.Snr),
                     sat.Used);
        if (!placed.Label) continue;
        const QRectF& label = *placed.Label;
        // A number moved away from its marker by the crowd is tied to it by a thin line.
        const QPointF nearest(std::clamp<double>(placed.Marker.x(), label.left(), label.right()),
                              std::clamp<double>(placed.Marker.y(), label.top(), label.bottom()));
        if (QLineF(placed.Marker, nearest).length() > MarkerRadius + 4) {
            painter.setPen(GuideColor);
            painter.drawLine(QLineF(placed.Marker, nearest));
        }
        painter.setPen(ink);
        Texts.Draw(painter, QPoint(int(label.left()), int(label.top()) + metrics.ascent()), QString::number(sat.Svid));
    }
    for (const TLabelled& placed : Placed)
        if (placed.Satellite == Selected) {
            painter.setPen(QPen(Stale ? StaleColor : SelectionColor, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QPointF(placed.Marker), MarkerRadius + 5, MarkerRadius + 5);
        }
    painter.setPen(ink);
    const QString unplaced = UnplacedList(Satellites);
    if (!unplaced.isEmpty())
        painter.drawText(layout.Beneath, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, unplaced);
}

// What stays from paint to paint: the grid and the legend, one shape per constellation (filled: used in the
// fix), then the SNR scale.
void TDetailsSky::PaintBackdrop(QPainter& painter, const TPolarLayout& layout) {
    PaintPolarGrid(painter, layout, Stale ? StaleColor : GridColor);
    const QFontMetrics metrics = painter.fontMetrics();
    const int line = metrics.height() + 2;
    QPoint row = layout.Legend.topLeft();
    for (const TGnss system :
         {TGnss::GPS, TGnss::GLONASS, TGnss::Galileo, TGnss::BeiDou, TGnss::QZSS, TGnss::SBAS, TGnss::NavIC}) {
        PaintMarker(painter, system, row + QPointF(MarkerRadius, line / 2.0), MarkerRadius - 1,
                    Stale ? StaleColor : Qt::black, false);
        painter.setPen(Stale ? StaleColor : QColor(Qt::black));
        Texts.Draw(painter, row + QPoint(2 * static_cast<int>(MarkerRadius) + 5, metrics.ascent() + 1),
                   ShapeName(system));
        row.ry() += line;
    }
    Texts.Draw(painter, row + QPoint(0, metrics.ascent() + 1), tr("实心：参与定位"));
    row.ry() += line + 4;
    PaintSnrLegend(painter, row, layout.Legend.width(), Stale);
}
