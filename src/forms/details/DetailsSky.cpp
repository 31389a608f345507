#include "DetailsSky.h"

#include "ErrorBox.h"
#include "views/DetailsGeometry.h"
#include <QEvent>
#include <QPainter>
#include <QStringList>

namespace {

const QColor GridColor(0, 128, 0);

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
    return names.isEmpty() ? QString() : QStringLiteral("无方位：") + names.join(u' ');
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
    update();
}

TPolarLayout TDetailsSky::Layout() const {
    return PolarLayoutFor(size(), fontMetrics().height(), LegendWidth, LinesBeneath);
}

void TDetailsSky::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) Backdrop.Forget();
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
    painter.setPen(ink);
    for (const TSkySatellite& sat : Satellites) {
        if (!HasSkyPlace(sat.Elevation, sat.Azimuth)) continue;
        const QPoint at = SkyPixel(layout, sat.Elevation, sat.Azimuth);
        Markers.Draw(painter, sat.System, at, MarkerRadius, Stale ? StaleColor : SnrColor(sat.Snr), sat.Used);
        Texts.Draw(painter, at + QPoint(static_cast<int>(MarkerRadius) + 3, metrics.ascent() / 2),
                   QString::number(sat.Svid));
    }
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
    Texts.Draw(painter, row + QPoint(0, metrics.ascent() + 1), QStringLiteral("实心：参与定位"));
    row.ry() += line + 4;
    PaintSnrLegend(painter, row, layout.Legend.width(), Stale);
}
