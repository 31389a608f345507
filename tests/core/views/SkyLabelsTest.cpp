// The sky view's satellite numbers: beside their markers, never over another number or a marker, even in a crowd.
#include "views/SkyLabels.h"

#include <QtTest>
#include <random>

namespace {

constexpr double Radius = 6;
const TSizeF Label{14, 12};
const TRectF Bounds{0, 0, 300, 300};

TRectF MarkerRect(TPointF centre) {
    return {centre.X - Radius, centre.Y - Radius, 2 * Radius, 2 * Radius};
}

} // namespace

class SkyLabelsTest : public QObject {
    Q_OBJECT
private slots:
    // Alone, a number sits right of its marker, centred on it; at the right edge, on its left.
    void aloneBesideItsMarker() {
        const std::vector<TPointF> markers{{100, 100}, {295, 50}};
        const std::vector<TSizeF> labels(2, Label);
        const auto places = PlaceLabels(markers, labels, Radius, Bounds);
        QVERIFY(places[0] && places[1]);
        QCOMPARE(places[0]->X, 100 + Radius + 2);
        QCOMPARE(places[0]->Y, 100 - Label.Height / 2);
        QVERIFY(places[1]->X + Label.Width <= 295 - Radius);
    }

    // Crowds as the sky gives them (many satellites in a few degrees, a constellation's whole group at one place):
    // every number finds a place, within the view, over no other number and no marker.
    void crowdsNeverOverlap_data() {
        QTest::addColumn<int>("satellites");
        QTest::addColumn<double>("spread");
        QTest::newRow("a few close") << 6 << 10.0;
        QTest::newRow("forty over the sky") << 40 << 140.0;
        QTest::newRow("forty in a corner of it") << 40 << 40.0;
        QTest::newRow("twelve at one place") << 12 << 0.0;
    }
    void crowdsNeverOverlap() {
        QFETCH(int, satellites);
        QFETCH(double, spread);
        std::mt19937 random(7);
        std::uniform_real_distribution<double> offset(-spread, spread);
        std::vector<TPointF> markers;
        for (int sat = 0; sat < satellites; ++sat)
            markers.push_back({150 + offset(random), 150 + offset(random)});
        const std::vector<TSizeF> labels(markers.size(), Label);
        const auto places = PlaceLabels(markers, labels, Radius, Bounds);
        QCOMPARE(places.size(), markers.size());
        std::vector<TRectF> placed;
        for (const auto& place : places) {
            QVERIFY(place);
            const TRectF rect{place->X, place->Y, Label.Width, Label.Height};
            QVERIFY(rect.Within(Bounds));
            for (const TPointF& marker : markers)
                QVERIFY(!rect.Intersects(MarkerRect(marker)));
            for (const TRectF& other : placed)
                QVERIFY(!rect.Intersects(other));
            placed.push_back(rect);
        }
    }

    // No room at all: the number is left out rather than written over another.
    void noRoomLeavesItOut() {
        const TRectF tiny{0, 0, 30, 14};
        const std::vector<TPointF> markers{{7, 7}, {8, 7}};
        const std::vector<TSizeF> labels(2, Label);
        const auto places = PlaceLabels(markers, labels, Radius, tiny);
        QVERIFY(places[0]);
        QVERIFY(!places[1]);
    }
};

QTEST_APPLESS_MAIN(SkyLabelsTest)
#include "SkyLabelsTest.moc"
