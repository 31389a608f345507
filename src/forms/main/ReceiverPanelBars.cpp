#include "ReceiverPanelBars.h"

#include "ReceiverPanel.h"
#include "views/SkyPlot.h"

#include <algorithm>
#include <QPainter>

namespace ReceiverPanel {

namespace {

// A dozen satellites take bars as wide as they always have; more make them narrower.
constexpr int MaxPitch = 36;
// Numbers staggered over more rows than this would leave the bars too short.
constexpr int MaxNumberRows = 4;

int Rank(TGnss system) {
    constexpr TGnss Order[] = {TGnss::GPS,  TGnss::GLONASS, TGnss::Galileo, TGnss::BeiDou,
                               TGnss::QZSS, TGnss::NavIC,   TGnss::SBAS};
    return int(std::find(std::begin(Order), std::end(Order), system) - std::begin(Order));
}

} // namespace

int LatinWidth(const QFontMetrics& metrics, const QString& text) {
    int width = 0;
    for (const QChar c : text)
        width += metrics.horizontalAdvance(c);
    return width;
}

std::vector<TBar> SignalBars(std::span<const TSatellite> satellites) {
    std::vector<TBar> bars;
    bars.reserve(satellites.size());
    for (const TSatellite& sat : satellites)
        bars.push_back({sat.System, sat.Svid, sat.Snr, sat.Used});
    const auto key = [](const TBar& bar) { return std::pair(Rank(bar.System), bar.Svid); };
    std::sort(bars.begin(), bars.end(), [&](const TBar& a, const TBar& b) { return key(a) < key(b); });
    // A satellite reported on several signals is one bar.
    std::vector<TBar> merged;
    for (const TBar& bar : bars) {
        if (!merged.empty() && key(merged.back()) == key(bar)) {
            merged.back().Snr = std::max(merged.back().Snr, bar.Snr);
            merged.back().Used |= bar.Used;
        } else {
            merged.push_back(bar);
        }
    }
    return merged;
}

TBarLayout LayBars(QRect area, const std::vector<TBar>& bars, const QFontMetrics& metrics) {
    // Digits share one width in the form's font, so the largest number is the widest.
    int largest = 0;
    for (const TBar& bar : bars)
        largest = std::max(largest, bar.Svid);
    const int numberWidth = LatinWidth(metrics, QString::number(largest)) + 2;
    const int snrWidth = LatinWidth(metrics, QStringLiteral("99")) + 1;
    TBarLayout layout;
    std::size_t groups = 0;
    for (std::size_t i = 0; i < bars.size(); ++i)
        groups += i == 0 || bars[i].System != bars[i - 1].System;
    // Half a slot between groups.
    const double places = double(bars.size()) + 0.5 * double(std::max<std::size_t>(groups, 1) - 1);
    layout.Pitch = bars.empty() ? MaxPitch : std::clamp(int(area.width() / places), 1, MaxPitch);
    layout.BarWidth = std::max(1, layout.Pitch * 2 / 3);
    layout.NumberRows = std::clamp((numberWidth + layout.Pitch - 1) / layout.Pitch, 1, MaxNumberRows);
    layout.SnrShown = snrWidth <= layout.Pitch;
    layout.Baseline = area.top() + area.height() - layout.NumberRows * LineHeight - 3;
    const int tallest = area.top() + LineHeight * (layout.SnrShown ? 2 : 1);
    layout.FullHeight = std::max(0, layout.Baseline - tallest);
    int x = area.left();
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (i == 0 || bars[i].System != bars[i - 1].System) {
            if (i > 0) x += layout.Pitch / 2;
            if (!layout.Groups.empty()) layout.Groups.back().Right = x;
            layout.Groups.push_back({i, x, x});
        }
        layout.Lefts.push_back(x);
        x += layout.Pitch;
    }
    if (!layout.Groups.empty()) layout.Groups.back().Right = x;
    return layout;
}

std::vector<QRect> OutlineRects(QRect rect) {
    if (rect.width() <= 0 || rect.height() <= 0 || (rect.width() == 1 && rect.height() == 1)) return {};
    if (rect.width() <= 2 || rect.height() <= 2) return {rect};
    return {{rect.left(), rect.top(), rect.width(), 1},
            {rect.left(), rect.bottom(), rect.width(), 1},
            {rect.left(), rect.top() + 1, 1, rect.height() - 2},
            {rect.right(), rect.top() + 1, 1, rect.height() - 2}};
}

QString GnssLetter(TGnss system) {
    switch (system) {
    case TGnss::GPS:
        return QStringLiteral("G");
    case TGnss::SBAS:
        return QStringLiteral("S");
    case TGnss::Galileo:
        return QStringLiteral("E");
    case TGnss::BeiDou:
        return QStringLiteral("C");
    case TGnss::QZSS:
        return QStringLiteral("J");
    case TGnss::GLONASS:
        return QStringLiteral("R");
    case TGnss::NavIC:
        return QStringLiteral("I");
    case TGnss::Unknown:
        break;
    }
    return QStringLiteral("?");
}

void DrawSignalBars(QPainter& painter, TTextCells& cells, QRect area, std::span<const TSatellite> satellites,
                    const TInk& ink) {
    painter.save();
    painter.setClipRect(area);
    const std::vector<TBar> bars = SignalBars(satellites);
    const QFontMetrics metrics = painter.fontMetrics();
    const TBarLayout layout = LayBars(area, bars, metrics);
    painter.setPen(ink(GuideColor));
    painter.drawLine(area.left(), layout.Baseline, area.right(), layout.Baseline);
    for (const TBarLayout::TGroup& group : layout.Groups) {
        const TGnss system = bars[group.First].System;
        const QString name = QString::fromLatin1(GnssName(system));
        const int width = group.Right - group.Left;
        cells.Draw(painter, {group.Left, area.top(), width, LineHeight},
                   LatinWidth(metrics, name) <= width ? name : GnssLetter(system), ink(Qt::black));
    }
    const int numberCell = layout.NumberRows * layout.Pitch;
    // The bars of each colour, weak and strong, are filled together: many small shapes cost the painter more
    // than their pixels.
    const QColor colors[2] = {ink(WeakColor), ink(StrongColor)};
    std::vector<QRect> fills[2];
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const TBar& bar = bars[i];
        const int left = layout.Lefts[i];
        const int row = int(i % std::size_t(layout.NumberRows));
        cells.Draw(
            painter,
            {left + (layout.Pitch - numberCell) / 2, layout.Baseline + 2 + row * LineHeight, numberCell, LineHeight},
            QString::number(bar.Svid), ink(bar.Snr < 0 ? GuideColor : QColor(Qt::black)), Qt::AlignHCenter);
        if (bar.Snr < 0) continue;
        const int height = std::min(bar.Snr, FullBarSnr) * layout.FullHeight / FullBarSnr;
        const bool strong = bar.Snr > WeakSignalLimit;
        const QRect rect(left + (layout.Pitch - layout.BarWidth) / 2, layout.Baseline - height, layout.BarWidth,
                         height);
        // A used satellite's bar is filled, one the fix does not use only outlined.
        if (bar.Used) {
            fills[strong].push_back(rect);
        } else {
            const std::vector<QRect> outline = OutlineRects(rect);
            fills[strong].insert(fills[strong].end(), outline.begin(), outline.end());
        }
        if (layout.SnrShown)
            cells.Draw(painter, {left, rect.top() - LineHeight, layout.Pitch, LineHeight}, QString::number(bar.Snr),
                       colors[strong], Qt::AlignHCenter);
    }
    painter.setPen(Qt::NoPen);
    for (const bool strong : {false, true}) {
        painter.setBrush(colors[strong]);
        painter.drawRects(fills[strong].data(), int(fills[strong].size()));
    }
    painter.restore();
}

} // namespace ReceiverPanel
