// The main window's satellite sky plot: a green polar grid and each satellite's number.
#include "Main.h"
#include "PaintBox.h"
#include "views/SkyPlot.h"
#include <algorithm>
#include <QPainter>

namespace {

const QColor GridColor(0, 128, 0);
const QColor WeakSignalColor(255, 0, 0);
const QColor StrongSignalColor(0, 0, 255);

} // namespace

void TfrmMain::pbxSatPaint(TPaintBox* Sender, QPainter& Canvas) {
    // A box that is not square grows to a square of its longer side; the resize brings another paint.
    const int side = std::max(Sender->width(), Sender->height());
    if (Sender->size() != QSize(side, side)) Sender->resize(side, side);
    const int r = side / 2;

    SkyGrid.Paint(Canvas, QRect(0, 0, side, side), GridColor, [side, r](QPainter& painter) {
        QPen pen = painter.pen();
        pen.setColor(GridColor);
        painter.setPen(pen);
        // Qt's outline of QRect(l, t, w, h) covers w + 1 by h + 1 pixels, so the exclusive edges take one off.
        for (const TPixelRect& ring : SkyPlotRings(side, side))
            painter.drawEllipse(QRect(ring.Left, ring.Top, ring.Right - ring.Left - 1, ring.Bottom - ring.Top - 1));
        // A line leaves out its end point, (side, r) and (r, side).
        painter.drawLine(0, r, side - 1, r);
        painter.drawLine(r, 0, r, side - 1);
    });
    DrawSatellites(GpsData, Sender, Canvas);
}

void TfrmMain::DrawSatellites(TGpsData Data, TPaintBox* Box, QPainter& Canvas) {
    const QFontMetrics metrics = Canvas.fontMetrics();
    for (const TSatInfo& sat : Data.Sats) {
        if (sat.PRN == 0) continue;
        const TPixelPoint origin = SatelliteTextOrigin(sat, Box->width());
        const QString number = QString::number(sat.PRN);
        // The number's cell is opaque in the brush colour: it hides the grid and earlier numbers beneath it.
        Canvas.fillRect(QRect(origin.X, origin.Y, metrics.horizontalAdvance(number), metrics.height()), Canvas.brush());
        Canvas.setPen(IsStrongSignal(sat) ? StrongSignalColor : WeakSignalColor);
        Canvas.drawText(origin.X, origin.Y + metrics.ascent(), number);
    }
}
