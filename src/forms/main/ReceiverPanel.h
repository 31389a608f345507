// Drawing the receiver views: where each sits in its paint box, and how it is drawn.
#pragma once

#include "Backdrop.h"
#include "ReceiverPanelText.h"
#include "ReceiverViews.h"
#include "views/PositionStats.h"
#include <optional>
#include <QColor>
#include <QList>
#include <QPainter>
#include <QRect>
#include <vector>

namespace ReceiverPanel {

inline constexpr int LineHeight = 13;
// Signal-to-noise ratio that fills a bar's full height.
inline constexpr int FullBarSnr = 60;

// The sky plot's colours for a signal at or below its limit and above it.
inline const QColor WeakColor(255, 0, 0), StrongColor(0, 0, 255);
inline const QColor Cep50Color(0, 128, 0), Cep95Color(255, 128, 0), FixColor(0, 0, 0), GuideColor(160, 160, 160);
inline const QColor RingColor(0, 128, 0), NeedleColor(255, 0, 0), WarningColor(192, 0, 0);
// Every colour of a view whose data has gone stale.
inline const QColor StaleColor(160, 160, 160);

// The colours a view draws in: its own while the line is live, all grey once it is not.
struct TInk {
    bool Stale = false;
    QColor operator()(const QColor& color) const { return Stale ? StaleColor : color; }
};

// PaintBox1: the views used most, and the census's lead line, lie above y 264, where the raw-data pane begins
// when it is shown. The bars leave the panel's left edge to the position labels' longest texts.
QRect SignalArea(QSize box);
QRect LeadLineArea(QSize box);
QRect ScatterArea(QSize box);
QRect AccuracyTextArea(QSize box);
QRect CensusArea(QSize box);
// PaintBox2: the compass ring, with room for two lines of text beneath.
QRect CompassRing(QSize box);

// Radius of the scatter's outer ring in metres: 1, 2 or 5 times a power of ten, a little beyond CEP95.
double ScatterScale(const TAccuracy& accuracy);

// The fixes about their mean, north up, with the CEP50 and CEP95 circles, over the guides: the outer ring and the
// axes.
void DrawScatter(QPainter& painter, TBackdrop& guides, QRect area, const TAccuracy& accuracy,
                 const std::vector<TOffset>& fixes, const TInk& ink);
// Lines from the top of the area; the tab-separated cells of a line start at the given offsets.
void DrawLines(QPainter& painter, TTextCells& cells, QRect area, const QList<TViewLine>& lines, const TInk& ink,
               const QList<int>& cellOffsets = {0});
// The ring with its north mark, and while there is a course the needle (north up, clockwise).
void DrawCompass(QPainter& painter, TBackdrop& rim, TTextCells& cells, QSize box, std::optional<double> course,
                 const TInk& ink);

} // namespace ReceiverPanel
