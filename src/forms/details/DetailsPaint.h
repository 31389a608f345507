// What the receiver window's polar views and bars share: the SNR colour scale, one marker shape per
// constellation, the polar frame with its rings and compass letters, and the legends.
#pragma once

#include "receiver/Receiver.h"
#include <functional>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStaticText>
#include <QString>

class QPainter;
class QWidget;

// Texts laid out once and kept: laying a text out costs far more than drawing its glyphs, and the views draw the
// same numbers and captions on every refresh. Bounded: it starts afresh past a few thousand texts.
class TTextCache {
public:
    // Draws text with the left end of its baseline at the point, as QPainter::drawText(QPoint, QString) does.
    void Draw(QPainter& painter, QPoint baseline, const QString& text);
    // Centred across the rectangle, its top at the rectangle's top.
    void DrawCentred(QPainter& painter, const QRect& rect, const QString& text);
    // The text's width as drawn, measured once.
    int Width(const QPainter& painter, const QString& text);

private:
    const QStaticText& Laid(const QPainter& painter, const QString& text);

    QHash<QString, QStaticText> Texts;
    QFont Font;
};

// A picture of a whole view kept between paints, on the view's background, so that a paint copies it instead
// of drawing it: drawn anew when the view's size changes or after Forget (what it shows changed).
class TKeptPicture {
public:
    void Forget() { Drawn = false; }
    const QImage& Of(const QWidget& view, const std::function<void(QPainter&)>& draw);
    // Draws the rectangle of the kept picture anew, on the background; false when there is none to draw into.
    bool Redraw(const QWidget& view, const QRect& rect, const std::function<void(QPainter&)>& draw);

private:
    QImage Picture;
    bool Drawn = false;
};

// Satellite markers drawn once per shape, colour and fill, then copied: a marker's path costs far more to fill
// and stroke than its few pixels cost to copy. Bounded like the text cache.
class TMarkerSprites {
public:
    // As PaintMarker centred on the pixel at, with the same pixels.
    void Draw(QPainter& painter, TGnss system, QPoint at, double radius, const QColor& color, bool used);

private:
    QHash<quint64, QImage> Sprites;
    double Radius = 0;
};

// Figures shown while the data are stale, and the cells of the signal map no satellite has passed.
inline const QColor StaleColor(150, 150, 150);
inline const QColor NoDataColor(205, 205, 205);

// The one-pixel outline just inside the rectangle, the pixels drawRect(rect.adjusted(0, 0, -1, -1)) inks with a
// one-pixel pen, as fills of the main window's bar outlines: stroking a rectangle costs several times as much.
void FillOutline(QPainter& painter, const QRect& rect, const QColor& color);

// SNR in dB-Hz from red (10 and below) through yellow to green (45 and above); untracked (below 0) grey.
QColor SnrColor(int snr);
inline constexpr int SnrScaleLow = 10, SnrScaleHigh = 45;

// The marker of a constellation centred on a point: GPS circle, GLONASS square, Galileo diamond, BeiDou
// triangle, QZSS triangle pointing down, SBAS pentagon, NavIC five-pointed star, others a cross.
QPainterPath MarkerPath(TGnss system, QPointF centre, double radius);
// Filled in the colour when used in the fix, its outline alone when not.
void PaintMarker(QPainter& painter, TGnss system, QPointF centre, double radius, const QColor& color, bool used);

// A polar plot with a legend column at its right and a band of text lines beneath.
struct TPolarLayout {
    QPoint Centre;
    int Radius = 0;
    QRect Legend;  // right of the plot
    QRect Beneath; // under the plot, across the whole width
};
TPolarLayout PolarLayoutFor(QSize size, int lineHeight, int legendWidth, int linesBeneath);
// The pixel of a place in the sky.
QPoint SkyPixel(const TPolarLayout& layout, double elevation, double azimuth);

// Horizon and the 30 and 60 degree rings, labelled, the north-south and east-west lines, N E S W outside.
void PaintPolarGrid(QPainter& painter, const TPolarLayout& layout, const QColor& color);
// The SNR scale from its top-left corner downwards; returns the height it took.
int PaintSnrLegend(QPainter& painter, QPoint topLeft, int width, bool stale);
