// Accuracy against a reference point: CEP, 2DRMS and the vertical error of fixes about a point a known distance
// from them, worked out here by brute force or in closed form.
#include "views/ReferenceAccuracy.h"
#include "PlacedFixes.h"
#include "views/DetailsHistory.h"

#include <algorithm>
#include <QtTest>
#include <random>
#include <vector>

namespace {

TFix FixOf(const TFixSample& place, std::optional<double> altitude = std::nullopt) {
    TFix fix;
    fix.HasPosition = true;
    fix.Latitude = place.Latitude;
    fix.Longitude = place.Longitude;
    fix.HasAltitude = altitude.has_value();
    fix.AltitudeMsl = altitude.value_or(0);
    return fix;
}

TReferencePoint PointAt(double east, double north, std::optional<double> height = std::nullopt) {
    const TFixSample place = FixAt(east, north);
    return {place.Latitude, place.Longitude, height};
}

bool Near(double got, double want, double tolerance) {
    return std::fabs(got - want) <= tolerance;
}

} // namespace

class ReferenceAccuracyTest : public QObject {
    Q_OBJECT

private slots:
    // Every fix on one point 10 m from the reference, 2 m above its height.
    void onePointAKnownDistanceAway() {
        TReferenceTrack track;
        for (int i = 0; i < 50; ++i)
            track.Add(FixOf(FixAt(6, 8), 52.0));
        const TReferenceAccuracy accuracy = track.About(PointAt(0, 0, 50.0));
        QCOMPARE(accuracy.Samples, std::size_t(50));
        QVERIFY(Near(accuracy.Cep50, 10, 1e-3));
        QVERIFY(Near(accuracy.Cep95, 10, 1e-3));
        QVERIFY(Near(accuracy.Drms2, 20, 2e-3));
        QVERIFY(Near(accuracy.MeanOffset.East, 6, 1e-3));
        QVERIFY(Near(accuracy.MeanOffset.North, 8, 1e-3));
        QVERIFY(Near(accuracy.MeanDistance, 10, 1e-3));
        QCOMPARE(accuracy.HeightSamples, std::size_t(50));
        QVERIFY(Near(*accuracy.MeanVerticalError, 2, 1e-9));
        QVERIFY(Near(*accuracy.VerticalRms, 2, 1e-9));
        const std::vector<TOffset> spots = track.SpotsAbout(PointAt(0, 0));
        QCOMPARE(spots.size(), std::size_t(1));
        QVERIFY(Near(spots[0].East, 6, 1e-3) && Near(spots[0].North, 8, 1e-3));
    }

    // A ring of 5 m about a point 3 m south of the reference: the distances from the reference by brute force, and
    // the 2DRMS in closed form, 2 sqrt(5² + 3²).
    void ringAboutAPointOffTheReference() {
        TReferenceTrack track;
        std::vector<double> distances;
        const int count = 720;
        for (int i = 0; i < count; ++i) {
            const double angle = 2 * std::numbers::pi * i / count;
            const double east = 5 * std::sin(angle), north = 5 * std::cos(angle) - 3;
            track.Add(FixOf(FixAt(east, north)));
            distances.push_back(std::hypot(east, north));
        }
        std::sort(distances.begin(), distances.end());
        const TReferenceAccuracy accuracy = track.About(PointAt(0, 0));
        QVERIFY2(Near(accuracy.Cep50, distances[count / 2 - 1], 1e-3), qPrintable(QString::number(accuracy.Cep50)));
        QVERIFY2(Near(accuracy.Cep95, distances[count * 95 / 100 - 1], 1e-3),
                 qPrintable(QString::number(accuracy.Cep95)));
        QVERIFY2(Near(accuracy.Drms2, 2 * std::sqrt(34.0), 1e-3), qPrintable(QString::number(accuracy.Drms2)));
        QVERIFY(Near(accuracy.MeanDistance, 3, 1e-3));
        QVERIFY(Near(accuracy.MeanOffset.North, -3, 1e-3));
        // No height, no vertical error.
        QVERIFY(!accuracy.MeanVerticalError && !accuracy.VerticalRms);
        QCOMPARE(accuracy.HeightSamples, std::size_t(0));
    }

    // Normal errors of 2 m per axis about a point 4 m west of the reference, 3 m vertically about 10 m above it.
    void biasedNoise() {
        TReferenceTrack track;
        std::mt19937 random(42);
        std::normal_distribution<double> horizontal(0, 2), vertical(100, 3);
        for (int i = 0; i < 20000; ++i) {
            const double east = horizontal(random) - 4;
            track.Add(FixOf(FixAt(east, horizontal(random)), vertical(random)));
        }
        const TReferenceAccuracy accuracy = track.About(PointAt(0, 0, 90.0));
        QVERIFY2(Near(accuracy.Drms2, 2 * std::sqrt(2 * 4.0 + 16), 0.1), qPrintable(QString::number(accuracy.Drms2)));
        QVERIFY(Near(accuracy.MeanOffset.East, -4, 0.05));
        QVERIFY(Near(*accuracy.MeanVerticalError, 10, 0.1));
        QVERIFY(Near(*accuracy.VerticalRms, std::sqrt(9.0 + 100), 0.1));
        // About the run's own mean the bias is gone.
        const TReferenceAccuracy aboutMean = track.About(*track.Mean());
        QVERIFY(aboutMean.MeanDistance < 0.01);
        QVERIFY(Near(*aboutMean.MeanVerticalError, 0, 1e-6));
        QVERIFY(Near(*aboutMean.VerticalRms, 3, 0.05));
        QVERIFY(Near(aboutMean.Drms2, 2 * std::sqrt(8.0), 0.05));
    }

    void theRunsMean() {
        TReferenceTrack track;
        QVERIFY(!track.Mean());
        track.Add(FixOf(FixAt(0, 0, 10, 179.99999), 20.0));
        track.Add(FixOf(FixAt(0, 0, 10, -179.99999), 30.0));
        // A fix without an altitude counts horizontally only; one without a position not at all.
        track.Add(FixOf(FixAt(0, 0, 10, 180)));
        track.Add(TFix{});
        const std::optional<TReferencePoint> mean = track.Mean();
        QVERIFY(mean);
        QCOMPARE(track.Samples(), std::size_t(3));
        QVERIFY(Near(mean->Latitude, 10, 1e-9));
        QVERIFY2(Near(std::fabs(mean->Longitude), 180, 1e-9), qPrintable(QString::number(mean->Longitude, 'f', 9)));
        QCOMPARE(mean->Height, std::optional(25.0));
        QCOMPARE(track.About(*mean).HeightSamples, std::size_t(2));
        track.Clear();
        QVERIFY(!track.Mean());
        QCOMPARE(track.About(PointAt(0, 0)).Samples, std::size_t(0));
    }

    // The chart's plane against the great circle: the plane takes the earth's mean radius, the great circle its
    // equatorial one, 0.11 % longer; beyond it they part by less than 0.01 % over the hundreds of metres fixes stray.
    void planeDistanceOfAFixFromTheReference_data() {
        QTest::addColumn<double>("east");
        QTest::addColumn<double>("north");
        QTest::newRow("on the point") << 0.0 << 0.0;
        QTest::newRow("3 m west, 4 m north") << -3.0 << 4.0;
        QTest::newRow("300 m east, 400 m south") << 300.0 << -400.0;
    }
    void planeDistanceOfAFixFromTheReference() {
        QFETCH(double, east);
        QFETCH(double, north);
        const TFixSample place = FixAt(east, north);
        const double distance = TLocalPlane(OriginLatitude, OriginLongitude).Distance(place.Latitude, place.Longitude);
        const double expected = std::hypot(east, north) * 6371008.8 / EarthRadius;
        QVERIFY2(Near(distance, expected, expected * 1e-4 + 1e-6), qPrintable(QString::number(distance, 'f', 6)));
    }
};

QTEST_APPLESS_MAIN(ReferenceAccuracyTest)
#include "ReferenceAccuracyTest.moc"
