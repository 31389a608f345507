#include "DetailsBars.h"

#include "DetailsPaint.h"
#include "ErrorBox.h"
#include <QPainter>

TDetailsBars::TDetailsBars(QWidget* parent) : QWidget(parent) {
    Metrics.HeaderHeight = fontMetrics().height() + 2;
    Metrics.FooterHeight = 2 * fontMetrics().height() + 2;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void TDetailsBars::Show(std::span<const TSatellite> satellites, bool stale) {
    Sorted = SortedBySystem(satellites);
    Stale = stale;
    Relayout();
    update();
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

void TDetailsBars::paintEvent(QPaintEvent*) {
    GuardPaint([this] {
        QPainter painter(this);
        Paint(painter);
    });
}

void TDetailsBars::Paint(QPainter& painter) {
    const QFontMetrics metrics = painter.fontMetrics();
    const QColor ink = Stale ? StaleColor : QColor(Qt::black);
    painter.setPen(ink);
    for (const TBarGroup& group : Laid.Groups) {
        const std::string_view name = GnssName(group.System);
        painter.drawText(QPoint(group.Left, group.Top + metrics.ascent()),
                         QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
    for (const TBarSlot& slot : Laid.Bars) {
        const TSatellite& sat = Sorted[slot.Index];
        const QRect full(slot.Left, slot.Top, Metrics.BarWidth, Metrics.BarHeight);
        const int fill = BarFill(sat.Snr, Metrics);
        const QRect bar(full.left(), full.bottom() + 1 - fill, full.width(), fill);
        const QColor colour = Stale ? StaleColor : SnrColor(sat.Snr);
        // Used: filled solid; not used: a light fill inside the bar's outline.
        painter.fillRect(bar, sat.Used ? colour : colour.lighter(170));
        painter.setPen(sat.Used ? colour.darker(150) : colour);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(full.adjusted(0, 0, -1, -1));
        painter.setPen(ink);
        if (sat.Snr >= 0) {
            const QString value = QString::number(sat.Snr);
            const int textTop =
                std::max(full.top(), bar.top() - metrics.height() + (fill >= metrics.height() ? metrics.height() : 0));
            Texts.DrawCentred(painter, QRect(full.left(), textTop, full.width(), metrics.height()), value);
        }
        const QRect footer(full.left() - 1, full.bottom() + 2, full.width() + 2, metrics.height());
        Texts.DrawCentred(painter, footer, QString::number(sat.Svid));
        Texts.DrawCentred(painter, footer.translated(0, metrics.height()),
                          QString::fromStdString(SignalName(sat.System, sat.Signal)));
    }
}
