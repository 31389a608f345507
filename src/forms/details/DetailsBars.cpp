#include "DetailsBars.h"

#include "DetailsPaint.h"
#include "ErrorBox.h"
#include <algorithm>
#include <QPainter>
#include <QPaintEvent>

TDetailsBars::TDetailsBars(QWidget* parent) : QWidget(parent) {
    Metrics.HeaderHeight = fontMetrics().height() + 2;
    Metrics.FooterHeight = 2 * fontMetrics().height() + 2;
    for (const TGnss system : {TGnss::GPS, TGnss::GLONASS, TGnss::Galileo, TGnss::BeiDou, TGnss::QZSS, TGnss::SBAS,
                               TGnss::NavIC, TGnss::Unknown}) {
        const std::string_view name = GnssName(system);
        Metrics.NameWidth = std::max(Metrics.NameWidth, fontMetrics().horizontalAdvance(QString::fromLatin1(
                                                            name.data(), static_cast<qsizetype>(name.size()))));
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

namespace {

bool SameSignal(const TSatellite& a, const TSatellite& b) {
    return a.System == b.System && a.Svid == b.Svid && a.Signal == b.Signal;
}

} // namespace

void TDetailsBars::Show(std::span<const TSatellite> satellites, bool stale) {
    // A signal without an SNR has no bar: the table lists it.
    std::vector<TSatellite> sorted = SortedBySystem(satellites);
    std::erase_if(sorted, [](const TSatellite& sat) { return sat.Snr < 0; });
    const bool sameBars = stale == Stale && sorted.size() == Sorted.size() &&
                          std::equal(sorted.begin(), sorted.end(), Sorted.begin(), SameSignal);
    if (!sameBars) {
        Sorted = std::move(sorted);
        Stale = stale;
        Relayout();
        update();
        return;
    }
    // The same bars in the same places: only those whose SNR or use changed are painted again, within one
    // rectangle (painting through a clip of many rectangles costs more than painting a few bars more).
    QRect changed;
    for (const TBarSlot& slot : Laid.Bars) {
        const TSatellite &was = Sorted[slot.Index], &is = sorted[slot.Index];
        if (was.Snr != is.Snr || was.Used != is.Used) changed |= BarRect(slot);
    }
    Sorted = std::move(sorted);
    if (!changed.isEmpty()) update(changed);
}

QRect TDetailsBars::BarRect(const TBarSlot& slot) const {
    return QRect(slot.Left, slot.Top, Metrics.BarWidth, Metrics.BarHeight);
}

void TDetailsBars::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

void TDetailsBars::Relayout() {
    Laid = LayoutBars(Sorted, width(), Metrics);
    // The scroll area around the view scrolls when the rows need more height than it shows.
    if (minimumHeight() != Laid.Height) setMinimumHeight(Laid.Height);
}

void TDetailsBars::paintEvent(QPaintEvent* event) {
    GuardPaint([this, event] {
        QPainter painter(this);
        Paint(painter, event->region());
    });
}

void TDetailsBars::Paint(QPainter& painter, const QRegion& region) {
    const QFontMetrics metrics = painter.fontMetrics();
    const int line = metrics.height();
    const QColor ink = Stale ? StaleColor : QColor(Qt::black);
    painter.setPen(ink);
    for (const TBarGroup& group : Laid.Groups) {
        const std::string_view name = GnssName(group.System);
        const QString text = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        if (region.intersects(QRect(group.Left, group.Top, width() - group.Left, line)))
            Texts.Draw(painter, QPoint(group.Left, group.Top + metrics.ascent()), text);
    }
    for (const TBarSlot& slot : Laid.Bars) {
        const QRect full = BarRect(slot);
        const QRect footer(full.left() - 1, full.bottom() + 2, full.width() + 2, line);
        if (!region.intersects(full.united(footer.translated(0, line)))) continue;
        const TSatellite& sat = Sorted[slot.Index];
        const int fill = BarFill(sat.Snr, Metrics);
        const QRect bar(full.left(), full.bottom() + 1 - fill, full.width(), fill);
        const QColor colour = Stale ? StaleColor : SnrColor(sat.Snr);
        // Used: filled solid; not used: a light fill inside the bar's outline.
        painter.fillRect(bar, sat.Used ? colour : colour.lighter(170));
        FillOutline(painter, full, sat.Used ? colour.darker(150) : colour);
        if (sat.Snr >= 0) {
            const QString value = QString::number(sat.Snr);
            const int textTop = std::max(full.top(), bar.top() - line + (fill >= line ? line : 0));
            Texts.DrawCentred(painter, QRect(full.left(), textTop, full.width(), line), value);
        }
        Texts.DrawCentred(painter, footer, QString::number(sat.Svid));
        Texts.DrawCentred(painter, footer.translated(0, line),
                          QString::fromStdString(SignalName(sat.System, sat.Signal)));
    }
}
