#include "DetailsSignalHistory.h"

#include "ErrorBox.h"
#include "views/DetailsGeometry.h"
#include <QPainter>

namespace {

// A colour per signal of the satellite, in the order of their IDs.
const QColor SignalColors[] = {QColor(0, 70, 220), QColor(220, 110, 0), QColor(0, 150, 70), QColor(170, 0, 170)};

QString SatelliteName(TSatelliteId satellite) {
    return QStringLiteral("%1%2")
        .arg(QChar::fromLatin1(SystemLetter(satellite.System)))
        .arg(satellite.Svid, 2, 10, QChar(u'0'));
}

} // namespace

TDetailsSignalHistory::TDetailsSignalHistory(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TDetailsSignalHistory::Show(const TSignalHistory& history, std::optional<TSatelliteId> satellite,
                                 std::int64_t endMs, std::int64_t breakMs, bool stale) {
    History = &history;
    Chosen = satellite;
    EndMs = endMs;
    BreakMs = breakMs;
    Stale = stale;
    if (isVisible()) update();
}

std::vector<const TSignalHistory::TSignal*> TDetailsSignalHistory::Signals() const {
    if (!History || !Chosen) return {};
    return History->Of(Chosen->System, Chosen->Svid);
}

QString TDetailsSignalHistory::Title() const {
    if (!Chosen) return tr("在卫星表或星空图中选一颗卫星，这里画出它各信号的信噪比");
    const std::string_view system = GnssName(Chosen->System);
    const QString name = QStringLiteral("%1 %2").arg(QString::fromLatin1(system.data(), qsizetype(system.size())),
                                                     SatelliteName(*Chosen));
    return Signals().empty() ? tr("%1：近 10 分钟没有它的信噪比").arg(name) : tr("%1 信噪比 dB-Hz").arg(name);
}

double TDetailsSignalHistory::Top() const {
    double top = 0;
    for (const TSignalHistory::TSignal* signal : Signals())
        for (const TSignalHistory::TValue& value : signal->Values)
            if (std::isfinite(value.Snr)) top = std::max(top, double(value.Snr));
    return NiceCeiling(top, 50);
}

std::int64_t TDetailsSignalHistory::Span() const {
    std::int64_t firstMs = EndMs;
    for (const TSignalHistory::TSignal* signal : Signals())
        firstMs = std::min(firstMs, signal->Values.front().TimeMs);
    return ChartSpanMs(firstMs, EndMs);
}

QRect TDetailsSignalHistory::Plot() const {
    const QFontMetrics metrics = fontMetrics();
    return ChartPlot(rect().adjusted(4, 2, -4, -2), AxisWidth(metrics, Top()), metrics.height());
}

void TDetailsSignalHistory::paintEvent(QPaintEvent*) {
    GuardPaint([this] {
        QPainter painter(this);
        const QFontMetrics metrics = painter.fontMetrics();
        const std::vector<const TSignalHistory::TSignal*> shown = Signals();
        const TChartAxes axes{Top(), Span(), Stale};
        const QRect cell = rect().adjusted(4, 2, -4, -2), plot = Plot();
        if (plot.width() <= 1 || plot.height() <= 1) return;
        if (!GroundAxes || *GroundAxes != axes || Ground.size() != plot.size() * devicePixelRatioF()) {
            Ground = PlotGround(plot.size(), devicePixelRatioF(), metrics.height(), axes);
            GroundAxes = axes;
        }
        painter.drawImage(plot.topLeft(), Ground);
        PaintChartFrame(painter, Texts, Title(), cell, plot, axes);
        // The shown' names in their colours, right of the title.
        int legendRight = cell.right() + 1;
        for (std::size_t index = shown.size(); index-- > 0;) {
            QString name = QString::fromStdString(SignalName(shown[index]->System, shown[index]->Signal));
            if (name.isEmpty()) name = tr("信号");
            legendRight -= metrics.horizontalAdvance(name) + 10;
            painter.setPen(Stale ? StaleColor : SignalColors[index % std::size(SignalColors)]);
            Texts.Draw(painter, QPoint(legendRight, cell.top() + metrics.ascent()), name);
        }
        const TChartFrame frame{EndMs,        axes.SpanMs,   plot.left(), plot.top(),
                                plot.width(), plot.height(), axes.Top,    BreakMs};
        painter.save();
        painter.setClipRect(plot, Qt::IntersectClip);
        for (std::size_t index = 0; index < shown.size(); ++index) {
            painter.setPen(QPen(Stale ? StaleColor : SignalColors[index % std::size(SignalColors)], 1));
            PaintChartLines(painter, ChartLines(shown[index]->Values, frame));
        }
        painter.restore();
    });
}
