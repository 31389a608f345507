// Great-circle distance and bearing between points typed in degrees, as the error test dialog shows them.
#include "status/GreatCircle.h"
#include "RecordText.h"
#include "status/FloatErrors.h"
#include "status/NumberFormat.h"

#include <cmath>
#include <QTest>

Q_DECLARE_METATYPE(long double)

namespace {

struct Result {
    double Distance;
    double Bearing;
};

Result Calc(long double lon1, long double lat1, long double lon2, long double lat2) {
    double bearing = -1;
    const double distance = CalcDistance(DegToRadChecked(lon1), DegToRadChecked(lat1), DegToRadChecked(lon2),
                                         DegToRadChecked(lat2), bearing);
    return {distance, bearing};
}

QString Shown(double value) {
    return QString::fromStdString(FormatGeneral(value, '.'));
}

} // namespace

class GreatCircleTest : public QObject {
    Q_OBJECT

private slots:
    void workedValues_data() {
        QTest::addColumn<double>("lon1");
        QTest::addColumn<double>("lat1");
        QTest::addColumn<double>("lon2");
        QTest::addColumn<double>("lat2");
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QString>("bearing");
        const auto row = [](const char* name, double lon1, double lat1, double lon2, double lat2, const char* distance,
                            const char* bearing) {
            QTest::newRow(name) << lon1 << lat1 << lon2 << lat2 << QString(distance) << QString(bearing);
        };
        row("dialog defaults", -10, 45, 125, 0, "13358338.8951928", "54.7356103172453");
        row("quarter circle east", 0, 0, 90, 0, "10018754.1713946", "90");
        row("quarter circle west", 0, 0, -90, 0, "10018754.1713946", "270");
        row("across 180 eastward", 179, 0, -179, 0, "222638.981586547", "90");
        row("across 180 westward", -179, 0, 179, 0, "222638.981586547", "270");
        row("from the north pole", 0, 90, 0, 0, "10018754.1713946", "0");
        row("from the south pole", 0, -90, 0, 0, "10018754.1713946", "180");
        row("to the north pole", 0, 0, 0, 90, "10018754.1713946", "0");
        row("to the south pole", 0, 0, 0, -90, "10018754.1713946", "180");
        row("all zeros", 0, 0, 0, 0, "6.378137E-6", "0");
        row("antipodes", 0, 0, 180, 0, "20037508.3427892", "0");
    }

    void workedValues() {
        QFETCH(double, lon1);
        QFETCH(double, lat1);
        QFETCH(double, lon2);
        QFETCH(double, lat2);
        QFETCH(QString, distance);
        QFETCH(QString, bearing);
        const Result result = Calc(lon1, lat1, lon2, lat2);
        QCOMPARE(Shown(result.Distance), distance);
        QCOMPARE(Shown(result.Bearing), bearing);
    }

    // Each longitude is brought into range by one turn at most: the distance holds, the side does not.
    void longitudeBeyondOneTurn() {
        const Result beyond = Calc(714, 0, 0, 0);
        const Result inRange = Calc(-6, 0, 0, 0);
        QVERIFY(Shown(beyond.Distance).startsWith("667916.94"));
        QVERIFY(Shown(inRange.Distance).startsWith("667916.94"));
        QCOMPARE(Shown(beyond.Bearing), "270");
        QCOMPARE(Shown(inRange.Bearing), "90");
    }

    // Coincident points give the floor or a hair above it and a bearing of 0, never a failure.
    void coincidentPoints() {
        for (int lat = -89; lat <= 89; lat += 4) {
            for (int lon = -180; lon <= 180; lon += 15) {
                const Result result = Calc(lon, lat, lon, lat);
                QVERIFY2(result.Distance >= 6.378e-6 && result.Distance < 0.01,
                         qPrintable(QStringLiteral("%1, %2: %3").arg(lon).arg(lat).arg(result.Distance)));
                QVERIFY2(result.Bearing == 0 || result.Bearing == 360,
                         qPrintable(QStringLiteral("%1, %2: %3").arg(lon).arg(lat).arg(result.Bearing)));
            }
        }
    }

    // Along one meridian the course is due north or due south, up to a rounding residue.
    void pointsOnOneMeridian() {
        for (int lon = -180; lon <= 180; lon += 20) {
            for (int lat = -80; lat <= 80; lat += 5) {
                for (const long double step : {1.0L, 0.01L, 0.001L}) {
                    const Result north = Calc(lon, lat, lon, lat + step);
                    const Result south = Calc(lon, lat + step, lon, lat);
                    const QString where = QStringLiteral("%1, %2 step %3").arg(lon).arg(lat).arg(double(step));
                    QVERIFY2(std::fabs(north.Bearing) < 0.01 || std::fabs(north.Bearing - 360) < 0.01,
                             qPrintable(where + QStringLiteral(" north %1").arg(north.Bearing)));
                    QVERIFY2(std::fabs(south.Bearing - 180) < 0.01,
                             qPrintable(where + QStringLiteral(" south %1").arg(south.Bearing)));
                    QVERIFY2(std::fabs(north.Distance - double(step) * 111319.49079327357) < 1,
                             qPrintable(where + QStringLiteral(" distance %1").arg(north.Distance)));
                }
            }
        }
    }

    void degreesToRadians_data() {
        QTest::addColumn<long double>("degrees");
        QTest::addColumn<double>("radians");
        QTest::newRow("half turn") << 180.0L << 3.141592653589793;
        QTest::newRow("one degree") << 1.0L << 0.017453292519943295;
        QTest::newRow("negative") << -90.0L << -1.5707963267948966;
        QTest::newRow("underflow passes") << 1e-4000L << 0.0;
        QTest::newRow("largest that fits") << 1.03e310L << 1.7976891295541595e308;
    }

    void degreesToRadians() {
        QFETCH(long double, degrees);
        QFETCH(double, radians);
        QCOMPARE(ExactText(DegToRadChecked(degrees)), ExactText(radians));
    }

    void degreesToRadiansOverflow_data() {
        QTest::addColumn<long double>("degrees");
        QTest::newRow("just beyond a double") << 1.0301e310L;
        QTest::newRow("negative") << -1.0301e310L;
        QTest::newRow("extended range") << 1e4000L;
    }

    void degreesToRadiansOverflow() {
        QFETCH(long double, degrees);
        QVERIFY_THROWS_EXCEPTION(EOverflow, DegToRadChecked(degrees));
    }
};

QTEST_APPLESS_MAIN(GreatCircleTest)
#include "GreatCircleTest.moc"
