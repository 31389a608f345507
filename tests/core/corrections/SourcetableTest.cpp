// A caster's sourcetable: every field of its STR, CAS and NET lines, what a table leaves out or gets wrong, and
// the distance from the receiver to each mountpoint.
#include "corrections/Sourcetable.h"

#include <cmath>
#include <QStringList>
#include <QTest>

namespace {

// Lines as real casters write them: a base with its position, a network stream placed at 0 and 0, one with
// fields left out and misc holding semicolons, CAS and NET lines.
const char* const Table =
    "CAS;rtk2go.com;2101;RTK2go;SNIP;0;USA;47.61;-122.33;3.143.243.81;2101;http://rtk2go.com\r\n"
    "NET;SNIP;SNIP;B;N;http://www.use-snip.com;none;http://rtk2go.com/sample-map/;\r\n"
    "STR;FFMJ00DEU0;Frankfurt;RTCM 3.3;1005(10),1077(1),1087(1),1097(1),1127(1),1230(10);2;"
    "GPS+GLO+GAL+BDS;IGS;DEU;50.09;8.66;0;0;LEICA GR50;none;B;N;5600;\r\n"
    "STR;VRS_RTCM32;Network RTK;RTCM 3.2;1004(1),1012(1),1033(10);2;GPS+GLO;SAPOS;DEU;0.00;0.00;1;"
    "1;Trimble Pivot;none;B;Y;9600;VRS;region=HE;note\r\n"
    "STR;SHORT;;RTCM 3;;x;GPS\n"
    "ENDSOURCETABLE\r\n"
    "STR;AFTER;;RTCM 3\r\n";

// The haversine on the sphere of the great circle's radius, worked apart from it.
double Haversine(double lat1, double lon1, double lat2, double lon2) {
    const double toRadians = M_PI / 180, dLat = (lat2 - lat1) * toRadians, dLon = (lon2 - lon1) * toRadians;
    const double a = std::pow(std::sin(dLat / 2), 2) +
                     std::cos(lat1 * toRadians) * std::cos(lat2 * toRadians) * std::pow(std::sin(dLon / 2), 2);
    return 2 * 6378137 * std::asin(std::sqrt(a));
}

} // namespace

class SourcetableTest : public QObject {
    Q_OBJECT

private slots:
    void everyFieldOfAStream() {
        const TSourcetable table = ReadSourcetable(Table);
        QVERIFY(table.Ended);
        QCOMPARE(table.Streams.size(), 3u);
        const TSourcetableStream& base = table.Streams[0];
        QCOMPARE(base.Mountpoint, std::string("FFMJ00DEU0"));
        QCOMPARE(base.Identifier, std::string("Frankfurt"));
        QCOMPARE(base.Format, std::string("RTCM 3.3"));
        QCOMPARE(base.FormatDetails, std::string("1005(10),1077(1),1087(1),1097(1),1127(1),1230(10)"));
        QCOMPARE(base.Carrier, 2);
        QCOMPARE(base.NavSystem, std::string("GPS+GLO+GAL+BDS"));
        QCOMPARE(base.Network, std::string("IGS"));
        QCOMPARE(base.Country, std::string("DEU"));
        QCOMPARE(base.Latitude.value_or(-1), 50.09);
        QCOMPARE(base.Longitude.value_or(-1), 8.66);
        QVERIFY(!base.WantsGga);
        QCOMPARE(base.Solution, 0);
        QCOMPARE(base.Generator, std::string("LEICA GR50"));
        QCOMPARE(base.Compression, std::string("none"));
        QCOMPARE(base.Authentication, std::string("B"));
        QVERIFY(!base.Fee);
        QCOMPARE(base.Bitrate.value_or(-1), 5600);
        QCOMPARE(base.Misc, std::string(""));
    }

    // A network stream wants the receiver's GGA and has no position of its own; misc keeps its semicolons.
    void aNetworkStream() {
        const TSourcetable table = ReadSourcetable(Table);
        const TSourcetableStream* vrs = table.Find("VRS_RTCM32");
        QVERIFY(vrs);
        QVERIFY(vrs->WantsGga);
        QCOMPARE(vrs->Solution, 1);
        QVERIFY(vrs->Fee);
        QVERIFY(!vrs->Latitude && !vrs->Longitude);
        QCOMPARE(vrs->Misc, std::string("VRS;region=HE;note"));
        QVERIFY(!DistanceToStream(*vrs, 50, 8));
    }

    // Fields a line leaves out stay empty, a number that does not read stays absent, nothing after the end counts.
    void whatATableLeavesOut() {
        const TSourcetable table = ReadSourcetable(Table);
        const TSourcetableStream* shortLine = table.Find("SHORT");
        QVERIFY(shortLine);
        QCOMPARE(shortLine->Carrier, 0);
        QCOMPARE(shortLine->NavSystem, std::string("GPS"));
        QCOMPARE(shortLine->Authentication, std::string("N"));
        QVERIFY(!shortLine->Bitrate && !shortLine->Latitude);
        QVERIFY(!table.Find("AFTER"));
        QVERIFY(!table.Find("ffmj00deu0"));

        const TSourcetable cut = ReadSourcetable("STR;A;;RTCM 3;;2;GPS;;DEU;91;8;1\r\nSTR;B;;RTCM 3;;2;GPS;;;45;nan;0");
        QVERIFY(!cut.Ended);
        QCOMPARE(cut.Streams.size(), 2u);
        QVERIFY(!cut.Streams[0].Latitude);
        QVERIFY(cut.Streams[0].WantsGga);
        QVERIFY(!cut.Streams[1].Longitude);
        QVERIFY(ReadSourcetable("").Streams.empty());
    }

    void casterAndNetworkLines() {
        const TSourcetable table = ReadSourcetable(Table);
        QCOMPARE(table.Casters.size(), 1u);
        const TSourcetableCaster& caster = table.Casters[0];
        QCOMPARE(caster.Host, std::string("rtk2go.com"));
        QCOMPARE(caster.Port.value_or(-1), 2101);
        QCOMPARE(caster.Identifier, std::string("RTK2go"));
        QCOMPARE(caster.Operator, std::string("SNIP"));
        QVERIFY(!caster.WantsGga);
        QCOMPARE(caster.Country, std::string("USA"));
        QCOMPARE(caster.Latitude.value_or(-1), 47.61);
        QCOMPARE(caster.Longitude.value_or(-1), -122.33);
        QCOMPARE(caster.FallbackHost, std::string("3.143.243.81"));
        QCOMPARE(caster.FallbackPort.value_or(-1), 2101);
        QCOMPARE(caster.Misc, std::string("http://rtk2go.com"));
        QCOMPARE(table.Networks.size(), 1u);
        const TSourcetableNetwork& network = table.Networks[0];
        QCOMPARE(network.Identifier, std::string("SNIP"));
        QCOMPARE(network.Operator, std::string("SNIP"));
        QCOMPARE(network.Authentication, std::string("B"));
        QVERIFY(!network.Fee);
        QCOMPARE(network.WebNetwork, std::string("http://www.use-snip.com"));
        QCOMPARE(network.WebStreams, std::string("none"));
        QCOMPARE(network.WebRegistration, std::string("http://rtk2go.com/sample-map/"));
    }

    void distanceToAMountpoint_data() {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::newRow("at the base") << 50.09 << 8.66;
        QTest::newRow("Mainz, 30 km") << 49.99 << 8.27;
        QTest::newRow("Munich") << 48.14 << 11.58;
        QTest::newRow("across the meridian, London") << 51.51 << -0.13;
        QTest::newRow("the far side of the earth") << -50.09 << -171.34;
    }
    void distanceToAMountpoint() {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        const TSourcetable table = ReadSourcetable(Table);
        const TSourcetableStream& base = table.Streams[0];
        const std::optional<double> distance = DistanceToStream(base, latitude, longitude);
        QVERIFY(distance);
        const double expected = Haversine(latitude, longitude, 50.09, 8.66);
        QVERIFY2(
            std::fabs(*distance - expected) < 0.01 + expected * 1e-9,
            qPrintable(QString("%1 m, the haversine gives %2 m").arg(*distance, 0, 'f', 3).arg(expected, 0, 'f', 3)));
    }

    // The bases nearest first, those without a place after them in the table's order; no position, the table's order.
    void streamsToChooseFrom() {
        const std::string table = std::string(Table).substr(0, std::string(Table).find("ENDSOURCETABLE")) +
                                  "STR;MUNICH;Munich;RTCM 3.3;;2;GPS;;DEU;48.14;11.58;0;0;;none;N;N;;\r\n"
                                  "STR;MAINZ;Mainz;RTCM 3.3;;2;GPS;;DEU;49.99;8.27;0;0;;none;N;N;;\r\n";
        const TSourcetable sources = ReadSourcetable(table);
        const auto names = [](const std::vector<TStreamChoice>& choices) {
            QStringList listed;
            for (const TStreamChoice& choice : choices)
                listed << QString::fromStdString(choice.Stream->Mountpoint) +
                              (choice.Metres ? QString(" %1 km").arg(std::lround(*choice.Metres / 1000)) : QString());
            return listed;
        };
        QCOMPARE(names(StreamsByDistance(sources, 49.87, 8.65)), // Darmstadt
                 (QStringList{"FFMJ00DEU0 25 km", "MAINZ 30 km", "MUNICH 288 km", "VRS_RTCM32", "SHORT"}));
        QCOMPARE(names(StreamsByDistance(sources, std::nullopt, std::nullopt)),
                 (QStringList{"FFMJ00DEU0", "VRS_RTCM32", "SHORT", "MUNICH", "MAINZ"}));
    }
};

QTEST_GUILESS_MAIN(SourcetableTest)
#include "SourcetableTest.moc"
