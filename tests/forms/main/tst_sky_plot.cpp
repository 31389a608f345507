#include "MainOnPty.h"
#include "PaintBox.h"
#include "views/SkyPlot.h"
#include <QPainter>
#include <QtTest>

namespace {

const QColor Green(0, 128, 0), Red(255, 0, 0), Blue(0, 0, 255);
constexpr int Box = 129, R = 64;

bool Is(const QImage& image, int x, int y, const QColor& color) {
    return image.pixelColor(x, y) == color;
}

QList<QPoint> PixelsOf(const QImage& image, const QColor& color) {
    QList<QPoint> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Is(image, x, y, color)) pixels << QPoint(x, y);
    return pixels;
}

} // namespace

class SkyPlotTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("GPS Test program")); }
    void init() { main = std::make_unique<MainOnPty>(); }
    void cleanup() { main.reset(); }

    void placement_data();
    void placement();
    void textOriginOutsideTheUsualRanges_data();
    void textOriginOutsideTheUsualRanges();
    void rings_data();
    void rings();
    void cross();
    void numberColour_data();
    void numberColour();
    void emptySlotDrawsNothing();
    void twelveSlotsGiveTwelveNumbers();
    void negativeNumberKeepsItsSign();
    void clippedAtTheBoxEdge();
    void growsToASquare();

private:
    TPaintBox* plot() const { return main->frm.findChild<TPaintBox*>("pbxSat"); }
    QImage render() const { return plot()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    void place(int slot, TSatInfo sat) { main->frm.GpsData.Sats[slot] = sat; }
    // The number as the plot must show it: the box's font, its cell's top-left corner at origin.
    QImage expectedNumber(int prn, QPoint origin, const QColor& color) const;

    std::unique_ptr<MainOnPty> main;
};

QImage SkyPlotTest::expectedNumber(int prn, QPoint origin, const QColor& color) const {
    QImage image(Box, Box, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = plot()->font();
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(origin.x(), origin.y() + painter.fontMetrics().ascent(), QString::number(prn));
    return image;
}

void SkyPlotTest::placement_data() {
    QTest::addColumn<int>("elevation");
    QTest::addColumn<int>("azimuth");
    QTest::addColumn<QPoint>("origin");
    QTest::newRow("zenith") << 90 << 123 << QPoint(56, 64);
    QTest::newRow("north horizon") << 0 << 0 << QPoint(56, 0);
    QTest::newRow("east horizon") << 0 << 90 << QPoint(120, 64);
    QTest::newRow("south horizon, cut at the last row") << 0 << 180 << QPoint(56, 128);
    QTest::newRow("west horizon, held at 0") << 0 << 270 << QPoint(0, 64);
    QTest::newRow("45 north") << 45 << 0 << QPoint(56, 32);
    QTest::newRow("30 north-east") << 30 << 45 << QPoint(86, 34);
    QTest::newRow("60 south-east") << 60 << 135 << QPoint(71, 79);
    QTest::newRow("15 west-north-west") << 15 << 300 << QPoint(10, 37);
}

// North up, azimuth clockwise; the number hangs below and 8 px left of its point.
void SkyPlotTest::placement() {
    QFETCH(int, elevation);
    QFETCH(int, azimuth);
    QFETCH(QPoint, origin);
    const TSatInfo sat{7, elevation, azimuth, 10};
    QCOMPARE(SatelliteTextOrigin(sat, Box), (TPixelPoint{origin.x(), origin.y()}));

    place(0, sat);
    const QImage plot = render();
    QCOMPARE(PixelsOf(plot, Red), PixelsOf(expectedNumber(7, origin, Red), Red));
    // The cell is opaque: where it covers the outer ring or the cross, they are hidden.
    const QRect cell(origin, QSize(6, 12));
    const QImage bare = [&] {
        place(0, {});
        return render();
    }();
    for (const QPoint& pixel : PixelsOf(bare, Green))
        QCOMPARE(Is(plot, pixel.x(), pixel.y(), Green), !cell.contains(pixel));
}

void SkyPlotTest::textOriginOutsideTheUsualRanges_data() {
    QTest::addColumn<int>("elevation");
    QTest::addColumn<int>("azimuth");
    QTest::addColumn<QPoint>("origin");
    QTest::newRow("azimuth taken modulo 360") << 30 << 405 << QPoint(86, 34);
    QTest::newRow("negative azimuth") << 30 << -315 << QPoint(86, 34);
    QTest::newRow("elevation above 90 crosses the centre") << 135 << 0 << QPoint(56, 96);
    QTest::newRow("negative elevation beyond the ring") << -45 << 180 << QPoint(56, 160);
    QTest::newRow("32-bit extremes stay whole") << INT32_MIN << INT32_MAX << QPoint(107, 103);
}

void SkyPlotTest::textOriginOutsideTheUsualRanges() {
    QFETCH(int, elevation);
    QFETCH(int, azimuth);
    QFETCH(QPoint, origin);
    QCOMPARE(SatelliteTextOrigin({1, elevation, azimuth, 0}, Box), (TPixelPoint{origin.x(), origin.y()}));
}

void SkyPlotTest::rings_data() {
    QTest::addColumn<QRect>("ring"); // left, top, right, bottom with exclusive right and bottom edges
    QTest::newRow("outer") << QRect(QPoint(0, 0), QPoint(128, 128));
    QTest::newRow("middle") << QRect(QPoint(21, 21), QPoint(107, 107));
    QTest::newRow("inner") << QRect(QPoint(42, 42), QPoint(86, 86));
}

// Each ring touches the four edges of its rectangle and none beyond; y = 62 and x = 62 stay off the cross.
void SkyPlotTest::rings() {
    QFETCH(QRect, ring);
    const QImage plot = render();
    const auto rings = SkyPlotRings(Box, Box);
    QVERIFY(std::find(rings.begin(), rings.end(),
                      TPixelRect{ring.left(), ring.top(), ring.right() + 1, ring.bottom() + 1}) != rings.end());
    QVERIFY(Is(plot, ring.left(), 62, Green));
    QVERIFY(Is(plot, ring.right(), 62, Green));
    QVERIFY(Is(plot, 62, ring.top(), Green));
    QVERIFY(Is(plot, 62, ring.bottom(), Green));
    if (ring.left() > 0) {
        QVERIFY(!Is(plot, ring.left() - 1, 62, Green));
        QVERIFY(!Is(plot, ring.right() + 1, 62, Green));
        QVERIFY(!Is(plot, 62, ring.top() - 1, Green));
        QVERIFY(!Is(plot, 62, ring.bottom() + 1, Green));
    }
    // Filled with the box's colour: between the rings lies the plain background.
    QCOMPARE(plot.pixelColor(ring.left() + 3, 62), this->plot()->Color());
}

void SkyPlotTest::cross() {
    const QImage plot = render();
    QCOMPARE(plot.size(), QSize(Box, Box));
    for (int i = 0; i < Box; ++i) {
        QVERIFY(Is(plot, i, R, Green));
        QVERIFY(Is(plot, R, i, Green));
    }
    QVERIFY(!Is(plot, 10, R - 1, Green));
    QVERIFY(!Is(plot, R + 1, 10, Green));
    QVERIFY(PixelsOf(plot, Red).isEmpty());
    QVERIFY(PixelsOf(plot, Blue).isEmpty());
}

void SkyPlotTest::numberColour_data() {
    QTest::addColumn<int>("snr");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("20 weak") << 20 << Red;
    QTest::newRow("21 strong") << 21 << Blue;
    QTest::newRow("0 empty field") << 0 << Red;
    QTest::newRow("negative") << -3 << Red;
}

void SkyPlotTest::numberColour() {
    QFETCH(int, snr);
    QFETCH(QColor, colour);
    place(3, {12, 45, 0, snr});
    const QImage plot = render();
    QCOMPARE(PixelsOf(plot, colour), PixelsOf(expectedNumber(12, {56, 32}, colour), colour));
    QCOMPARE(PixelsOf(plot, colour == Red ? Blue : Red), QList<QPoint>());
}

void SkyPlotTest::emptySlotDrawsNothing() {
    const QImage bare = render();
    place(5, {0, 45, 90, 40});
    QCOMPARE(render(), bare);
}

void SkyPlotTest::twelveSlotsGiveTwelveNumbers() {
    for (int slot = 0; slot < 12; ++slot)
        place(slot, {slot + 1, 20, slot * 30, 25});
    const QList<QPoint> blue = PixelsOf(render(), Blue);
    for (int slot = 0; slot < 12; ++slot) {
        const TPixelPoint origin = SatelliteTextOrigin(main->frm.GpsData.Sats[slot], Box);
        const QRect cell(origin.X, origin.Y, 12, 12);
        QVERIFY2(std::any_of(blue.begin(), blue.end(), [&](QPoint pixel) { return cell.contains(pixel); }),
                 qPrintable(QString::number(slot + 1)));
    }
}

void SkyPlotTest::negativeNumberKeepsItsSign() {
    place(0, {-5, 90, 0, 30});
    QCOMPARE(PixelsOf(render(), Blue), PixelsOf(expectedNumber(-5, {56, 64}, Blue), Blue));
}

// Drawn through the window, the plot is cut at its box's edges.
void SkyPlotTest::clippedAtTheBoxEdge() {
    place(0, {88, 0, 180, 10}); // from (56, 128): hangs below the box
    place(1, {88, 0, 90, 10});  // from (120, 64): runs past the right edge
    QWidget* client = main->frm.centralWidget();
    const QRect box = plot()->geometry();
    const QImage area = client->grab(box.adjusted(-16, -16, 40, 40)).toImage().convertToFormat(QImage::Format_RGB32);
    const QRect boxInArea(QPoint(16, 16), box.size());
    const QList<QPoint> red = PixelsOf(area, Red);
    QVERIFY(!red.isEmpty());
    QVERIFY(std::any_of(red.begin(), red.end(), [&](QPoint pixel) { return pixel.x() == boxInArea.right(); }));
    QVERIFY(std::all_of(red.begin(), red.end(), [&](QPoint pixel) { return boxInArea.contains(pixel); }));
}

void SkyPlotTest::growsToASquare() {
    plot()->resize(129, 150);
    QTRY_COMPARE(plot()->size(), QSize(150, 150));
}

QTEST_MAIN(SkyPlotTest)
#include "tst_sky_plot.moc"
