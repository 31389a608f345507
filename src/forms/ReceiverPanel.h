// Drawing the receiver views: where each sits in its paint box, and how it is drawn.
#pragma once

#include "PositionStats.h"
#include "ReceiverViews.h"
#include <optional>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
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

// Text drawn cell by cell. Laying text out costs far more than copying its pixels, and most cells read the same
// from one paint to the next, so each cell is rendered once into an image and kept while its text, colour, size
// and the painter's font stay the same. Glyphs drawn without anti-aliasing are wholly opaque or absent, so the
// copy gives the very pixels drawing the text would; any other painter draws the text directly.
class TTextCells {
public:
    // Before a paint's first cell: the painter's font, hints and device decide how cells are drawn.
    void BeginPaint(const QPainter& painter);
    // The text on one line, vertically centred in the cell and cut at its edges.
    void Draw(QPainter& painter, QRect cell, const QString& text, const QColor& color, int alignment = Qt::AlignLeft);
    // Forgets the cells not drawn since the previous call, so only what one paint shows is kept.
    void EndPaint();

private:
    struct TKey {
        QString Text;
        QRgb Color;
        QSize Size;
        int Alignment;
        bool operator==(const TKey&) const = default;
        friend size_t qHash(const TKey& key, size_t seed = 0) {
            return qHashMulti(seed, key.Text, key.Color, key.Size.width(), key.Size.height(), key.Alignment);
        }
    };
    struct TCell {
        QImage Image; // the cell's drawn pixels only, cropped; null when nothing shows
        QPoint Offset;
        bool Drawn = true;
    };
    TCell Render(const TKey& key) const;

    QHash<TKey, TCell> Cells;
    QFont Font;
    QPainter::RenderHints Hints;
    QSize Dpi;
    bool Copying = false;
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

// The fixes about their mean, north up, with the CEP50 and CEP95 circles.
void DrawScatter(QPainter& painter, QRect area, const TAccuracy& accuracy, const std::vector<TOffset>& fixes,
                 const TInk& ink);
// Lines from the top of the area; the tab-separated cells of a line start at the given offsets.
void DrawLines(QPainter& painter, TTextCells& cells, QRect area, const QList<TViewLine>& lines, const TInk& ink,
               const QList<int>& cellOffsets = {0});
// The ring with its north mark, and while there is a course the needle (north up, clockwise).
void DrawCompass(QPainter& painter, TTextCells& cells, QSize box, std::optional<double> course, const TInk& ink);

} // namespace ReceiverPanel
