// Positioning accuracy on point clouds of known spread, and on a real receiver's fixes.
#include "PlacedFixes.h"
#include "receiver/Receiver.h"
#include "status/GreatCircle.h"
#include "views/PositionStats.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <QFile>
#include <QtTest>
#include <random>

namespace {

enum class Cloud { Ring, Gaussian, Single };

TPositionStats Fill(Cloud cloud, double size, int count) {
    TPositionStats stats;
    std::mt19937 random(20261215);
    std::normal_distribution<double> normal(0, size);
    for (int i = 0; i < count; ++i) {
        switch (cloud) {
        case Cloud::Ring: {
            const double angle = 2 * std::numbers::pi * i / count;
            stats.Add(FixAt(size * std::sin(angle), size * std::cos(angle)));
            break;
        }
        case Cloud::Gaussian: {
            const double east = normal(random);
            stats.Add(FixAt(east, normal(random)));
            break;
        }
        case Cloud::Single:
            stats.Add(FixAt(0, 0));
            break;
        }
    }
    return stats;
}

} // namespace

class AccuracyTest : public QObject {
    Q_OBJECT
private slots:
    void frameOffsets_data();
    void frameOffsets();
    void knownClouds_data();
    void knownClouds();
    void keepsTheLatestFixes();
    void altitudeSpread();
    void altitudeOnlyFromFixesWithOne();
    void clearStartsANewRun();
    void repeatedPositionsCountOnce_data();
    void repeatedPositionsCountOnce();
    void realCapture();
};

void AccuracyTest::frameOffsets_data() {
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("east");
    QTest::addColumn<double>("north");
    QTest::newRow("same point") << OriginLatitude << OriginLongitude << 0.0 << 0.0;
    QTest::newRow("0.3 m east, closer than the routine has a bearing")
        << OriginLatitude << OriginLongitude << 0.3 << 0.0;
    QTest::newRow("100 m north on one meridian") << OriginLatitude << OriginLongitude << 0.0 << 100.0;
    QTest::newRow("3 m west, 4 m south") << OriginLatitude << OriginLongitude << -3.0 << -4.0;
    QTest::newRow("northern hemisphere, west") << 50.8402 << -4.3471 << 12.5 << -7.25;
    QTest::newRow("across the 180th meridian") << 10.0 << 179.99999 << 25.0 << 5.0;
    QTest::newRow("on the equator") << 0.0 << 0.0 << -800.0 << 600.0;
}

void AccuracyTest::frameOffsets() {
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, east);
    QFETCH(double, north);
    const TLocalFrame frame(latitude, longitude);
    const TFixSample fix = FixAt(east, north, latitude, longitude);
    const TOffset offset = frame.Offset(fix.Latitude, fix.Longitude);
    QVERIFY2(std::fabs(offset.East - east) < 1e-4, qPrintable(QString::number(offset.East, 'g', 12)));
    QVERIFY2(std::fabs(offset.North - north) < 1e-4, qPrintable(QString::number(offset.North, 'g', 12)));

    double bearing = 0;
    const double distance =
        CalcDistance(longitude / Degrees, latitude / Degrees, fix.Longitude / Degrees, fix.Latitude / Degrees, bearing);
    QVERIFY(std::fabs(std::hypot(offset.East, offset.North) - distance) < 1e-3);
}

void AccuracyTest::knownClouds_data() {
    QTest::addColumn<Cloud>("cloud");
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("cep50");
    QTest::addColumn<double>("cep95");
    QTest::addColumn<double>("drms2");
    QTest::addColumn<double>("tolerance"); // relative
    QTest::newRow("ring of 5 m") << Cloud::Ring << 5.0 << 360 << 5.0 << 5.0 << 10.0 << 1e-6;
    // Two normal axes of sigma: CEP50 = sigma sqrt(2 ln 2), CEP95 = sigma sqrt(2 ln 20), 2DRMS = 2 sqrt(2) sigma.
    QTest::newRow("gaussian, sigma 2 m") << Cloud::Gaussian << 2.0 << 3600 << 2 * 1.177410 << 2 * 2.447747
                                         << 2 * 2.828427 << 0.04;
    QTest::newRow("gaussian, sigma 0.2 m")
        << Cloud::Gaussian << 0.2 << 3600 << 0.2 * 1.177410 << 0.2 * 2.447747 << 0.2 * 2.828427 << 0.04;
    QTest::newRow("one fix") << Cloud::Single << 0.0 << 1 << 0.0 << 0.0 << 0.0 << 0.0;
}

void AccuracyTest::knownClouds() {
    QFETCH(Cloud, cloud);
    QFETCH(double, size);
    QFETCH(int, count);
    QFETCH(double, cep50);
    QFETCH(double, cep95);
    QFETCH(double, drms2);
    QFETCH(double, tolerance);
    const TAccuracy accuracy = Fill(cloud, size, count).Summary();
    QCOMPARE(accuracy.Samples, std::size_t(count));
    QCOMPARE(accuracy.Kept, std::size_t(count));
    const auto near = [&](double got, double want) { return std::fabs(got - want) <= tolerance * want + 1e-6; };
    QVERIFY2(near(accuracy.Cep50, cep50), qPrintable(QString::number(accuracy.Cep50)));
    QVERIFY2(near(accuracy.Cep95, cep95), qPrintable(QString::number(accuracy.Cep95)));
    QVERIFY2(near(accuracy.Drms2, drms2), qPrintable(QString::number(accuracy.Drms2)));
}

void AccuracyTest::keepsTheLatestFixes() {
    TPositionStats stats;
    for (int i = 0; i < 1400; ++i)
        stats.Add(FixAt(100 * std::sin(i * 0.5), 100 * std::cos(i * 0.5)));
    for (int i = 0; i < 3600; ++i)
        stats.Add(FixAt(2 * std::sin(i * 0.1), 2 * std::cos(i * 0.1)));
    const TAccuracy accuracy = stats.Summary();
    QCOMPARE(accuracy.Samples, std::size_t(5000));
    QCOMPARE(accuracy.Kept, TPositionStats::KeptSamples);
    const std::vector<TOffset> scatter = stats.Scatter();
    QCOMPARE(scatter.size(), TPositionStats::KeptSamples);
    // The percentiles see only the 2 m ring; the mean (and so the 2DRMS) the whole run.
    QVERIFY(accuracy.Cep95 < 2.5);
    QVERIFY(accuracy.Drms2 > 50);
    // Oldest first: the first kept fix is the ring's first, due north of the mean.
    QVERIFY(std::fabs(scatter.front().East) < 0.5 && std::fabs(scatter.front().North - 2) < 0.5);
}

void AccuracyTest::altitudeSpread() {
    TPositionStats stats;
    for (int i = 0; i < 100; ++i)
        stats.Add(FixAt(0, 0, OriginLatitude, OriginLongitude, i % 2 ? 20.0f : 10.0f));
    const TAccuracy accuracy = stats.Summary();
    QCOMPARE(accuracy.AltitudeSigma, 5.0);
    QCOMPARE(accuracy.AltitudeMin, 10.0);
    QCOMPARE(accuracy.AltitudeMax, 20.0);
}

// A fix without an altitude (an RMC before the first GGA) counts for the position, not for the altitude.
void AccuracyTest::altitudeOnlyFromFixesWithOne() {
    TPositionStats stats;
    TFixSample withoutAltitude = FixAt(1, 0);
    withoutAltitude.Altitude.reset();
    stats.Add(withoutAltitude);
    QVERIFY(!stats.MeanAltitude());
    QCOMPARE(stats.Summary().AltitudeSamples, std::size_t(0));
    for (int i = 0; i < 10; ++i)
        stats.Add(FixAt(0, 0, OriginLatitude, OriginLongitude, i % 2 ? 1146.0f : 1144.0f));
    stats.Add(withoutAltitude);
    const TAccuracy accuracy = stats.Summary();
    QCOMPARE(accuracy.Samples, std::size_t(12));
    QCOMPARE(accuracy.AltitudeSamples, std::size_t(10));
    QCOMPARE(accuracy.AltitudeMin, 1144.0);
    QCOMPARE(accuracy.AltitudeMax, 1146.0);
    QCOMPARE(accuracy.AltitudeSigma, 1.0);
    QCOMPARE(stats.MeanAltitude(), std::optional(1145.0));
}

void AccuracyTest::clearStartsANewRun() {
    TPositionStats stats = Fill(Cloud::Gaussian, 30, 500);
    stats.Clear();
    QCOMPARE(stats.Summary().Samples, std::size_t(0));
    QVERIFY(stats.Scatter().empty());
    // A new run far away is measured about its own mean.
    for (int i = 0; i < 8; ++i)
        stats.Add(FixAt(std::sin(i * 0.785), std::cos(i * 0.785), 48.1, 11.5));
    QVERIFY(std::fabs(stats.Summary().Cep95 - 1) < 1e-3);
}

void AccuracyTest::repeatedPositionsCountOnce_data() {
    QTest::addColumn<int>("steps"); // distinct positions per axis; 0 for every fix apart
    QTest::addColumn<int>("count");
    QTest::newRow("few positions") << 3 << 500;
    QTest::newRow("few positions, beyond the kept fixes") << 5 << 5000;
    QTest::newRow("every fix apart, beyond the kept fixes") << 0 << 4000;
    QTest::newRow("one position") << 1 << 10;
}

// Fixes on repeated positions are walked once per position: the percentiles are the very ones nearest rank gives
// over every kept fix, and the spots are the kept fixes' distinct positions.
void AccuracyTest::repeatedPositionsCountOnce() {
    QFETCH(int, steps);
    QFETCH(int, count);
    TPositionStats stats;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> step(0, std::max(steps - 1, 0));
    std::normal_distribution<double> normal(0, 3);
    for (int i = 0; i < count; ++i)
        stats.Add(steps ? FixAt(0.02 * step(random), 0.02 * step(random)) : FixAt(normal(random), normal(random)));
    std::vector<double> radii;
    for (const TOffset& offset : stats.Scatter())
        radii.push_back(std::hypot(offset.East, offset.North));
    const auto nearestRank = [&](double share) {
        const auto nth = radii.begin() + std::ptrdiff_t(std::ceil(share * double(radii.size())) - 1);
        std::nth_element(radii.begin(), nth, radii.end());
        return *nth;
    };
    const TAccuracy accuracy = stats.Summary();
    QCOMPARE(accuracy.Cep50, nearestRank(0.50));
    QCOMPARE(accuracy.Cep95, nearestRank(0.95));

    const auto sorted = [](std::vector<TOffset> offsets) {
        std::vector<std::pair<double, double>> points;
        for (const TOffset& offset : offsets)
            points.emplace_back(offset.East, offset.North);
        std::sort(points.begin(), points.end());
        return points;
    };
    auto kept = sorted(stats.Scatter());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    QVERIFY(sorted(stats.Spots()) == kept);
    if (steps) QVERIFY(stats.Spots().size() <= std::size_t(steps * steps));
}

// A stationary receiver's fixes through the receiver model, against figures worked out here on a flat
// approximation from the sentences' own text.
void AccuracyTest::realCapture() {
    QFile file(QStringLiteral(GPSTEST_NMEA_DIR "/gpsd-telit-he910.nmea"));
    if (!file.open(QIODevice::ReadOnly)) QSKIP("needs the receiver captures");
    const QByteArray capture = file.readAll();

    TPositionStats stats;
    TReceiver receiver;
    std::int64_t now = 0;
    for (const QByteArray& line : capture.split('\n'))
        receiver.Feed((line + '\n').toStdString(), now += 100, [&](const TFix& fix) {
            stats.Add({fix.Latitude, fix.Longitude, float(fix.AltitudeMsl)});
        });

    std::vector<std::pair<double, double>> points; // degrees
    for (const QByteArray& line : capture.split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        if (!line.startsWith("$GPGGA") || fields.size() != 15 || fields[3].isEmpty() || fields[6] == "0") continue;
        const auto degrees = [](const QByteArray& field) {
            const double value = field.toDouble();
            return std::trunc(value / 100) + std::fmod(value, 100) / 60;
        };
        points.emplace_back(degrees(fields[2]) * (fields[3] == "S" ? -1 : 1),
                            degrees(fields[4]) * (fields[5] == "W" ? -1 : 1));
    }
    QCOMPARE(stats.Samples(), points.size());
    QCOMPARE(points.size(), std::size_t(187));

    double meanLat = 0, meanLon = 0;
    for (const auto& [lat, lon] : points)
        meanLat += lat / points.size(), meanLon += lon / points.size();
    std::vector<double> radii;
    for (const auto& [lat, lon] : points)
        radii.push_back(std::hypot((lat - meanLat) / Degrees * EarthRadius,
                                   (lon - meanLon) / Degrees * EarthRadius * std::cos(meanLat / Degrees)));
    std::sort(radii.begin(), radii.end());
    const TAccuracy accuracy = stats.Summary();
    QVERIFY2(std::fabs(accuracy.Cep50 - radii[93]) < 0.01, qPrintable(QString::number(accuracy.Cep50)));
    QVERIFY2(std::fabs(accuracy.Cep95 - radii[177]) < 0.01, qPrintable(QString::number(accuracy.Cep95)));
    qInfo("telit-he910: %zu fixes, CEP50 %.2f m, CEP95 %.2f m, 2DRMS %.2f m, altitude sigma %.2f m", accuracy.Samples,
          accuracy.Cep50, accuracy.Cep95, accuracy.Drms2, accuracy.AltitudeSigma);
}

QTEST_GUILESS_MAIN(AccuracyTest)
#include "AccuracyTest.moc"
