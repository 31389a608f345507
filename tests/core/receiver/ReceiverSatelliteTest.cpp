// The receiver model's satellites in view: numbering of every system, GSV groups, GSA sets and bad values.
#include "receiver/Receiver.h"
#include "ReceiverLines.h"

#include <QTest>

#include <string>
#include <vector>

Q_DECLARE_METATYPE(TGnss)

namespace {

int CountSatellites(const TReceiver& receiver, TGnss system, bool usedOnly = false) {
    int count = 0;
    for (const TSatellite& s : receiver.Satellites())
        count += s.System == system && (!usedOnly || s.Used);
    return count;
}

const TSatellite* FindSatellite(const TReceiver& receiver, TGnss system, int svid) {
    for (const TSatellite& s : receiver.Satellites())
        if (s.System == system && s.Svid == svid) return &s;
    return nullptr;
}

} // namespace

class ReceiverSatelliteTest : public QObject {
    Q_OBJECT

private slots:

    void multiConstellationEpoch() {
        TReceiver receiver;
        receiver.Feed(ZedF9pEpoch, 1000);
        const TFix& fix = receiver.Fix();
        QCOMPARE(fix.Quality, 1);
        QCOMPARE(fix.Mode, 3);
        QCOMPARE(fix.SatellitesUsed, 12);
        QCOMPARE(fix.Pdop, 1.05);
        QCOMPARE(fix.Hour * 3600 + fix.Minute * 60 + fix.Second, 39 * 60 + 56.0);
        QCOMPARE(receiver.Counts().Accepted, 20u);
        QCOMPARE(CountSatellites(receiver, TGnss::GPS), 12);
        QCOMPARE(CountSatellites(receiver, TGnss::GLONASS), 10);
        QCOMPARE(CountSatellites(receiver, TGnss::Galileo), 9);
        QCOMPARE(CountSatellites(receiver, TGnss::BeiDou), 10);
        QCOMPARE(CountSatellites(receiver, TGnss::GPS, true), 8);
        QCOMPARE(CountSatellites(receiver, TGnss::GLONASS, true), 3);
        QCOMPARE(CountSatellites(receiver, TGnss::Galileo, true), 3);
        QCOMPARE(CountSatellites(receiver, TGnss::BeiDou, true), 6);
        const TSatellite* glonass = FindSatellite(receiver, TGnss::GLONASS, 82 - 64);
        QVERIFY(glonass);
        QVERIFY(glonass->Used);
        QCOMPARE(glonass->Elevation, 13);
        QCOMPARE(glonass->Azimuth, 214);
        QCOMPARE(glonass->Snr, 33);
        QCOMPARE(glonass->Signal, 1);
        const TSatellite* galileo = FindSatellite(receiver, TGnss::Galileo, 33);
        QVERIFY(galileo && galileo->Used && galileo->Signal == 7 && galileo->Snr == 8);
        const std::vector<std::string> talkers(receiver.Talkers().begin(), receiver.Talkers().end());
        QCOMPARE(talkers, (std::vector<std::string>{"GN", "GP", "GL", "GA", "GB"}));
    }

    void numbering_data() {
        QTest::addColumn<QString>("talker");
        QTest::addColumn<int>("number");
        QTest::addColumn<TGnss>("system");
        QTest::addColumn<int>("svid");
        const auto row = [](const char* talker, int number, TGnss system, int svid) {
            QTest::addRow("%s %d", talker, number) << QString(talker) << number << system << svid;
        };
        row("GP", 1, TGnss::GPS, 1);
        row("GP", 32, TGnss::GPS, 32);
        row("GP", 33, TGnss::SBAS, 120);
        row("GP", 64, TGnss::SBAS, 151);
        row("GP", 65, TGnss::GLONASS, 1);
        row("GP", 96, TGnss::GLONASS, 32);
        row("GP", 97, TGnss::Unknown, 0);
        row("GP", 120, TGnss::SBAS, 120);
        row("GP", 158, TGnss::SBAS, 158);
        row("GP", 193, TGnss::QZSS, 1);
        row("GN", 201, TGnss::BeiDou, 1);
        row("GN", 263, TGnss::BeiDou, 63);
        row("GN", 301, TGnss::Galileo, 1);
        row("GN", 336, TGnss::Galileo, 36);
        row("GN", 401, TGnss::BeiDou, 1);
        row("GL", 79, TGnss::GLONASS, 15);
        row("GA", 1, TGnss::Galileo, 1);
        row("GA", 36, TGnss::Galileo, 36);
        row("GA", 103, TGnss::Galileo, 3);
        row("GA", 37, TGnss::Unknown, 0);
        row("GB", 63, TGnss::BeiDou, 63);
        row("BD", 214, TGnss::BeiDou, 14);
        row("GQ", 1, TGnss::QZSS, 1);
        row("QZ", 202, TGnss::QZSS, 10);
        row("GQ", 11, TGnss::Unknown, 0);
        row("GI", 14, TGnss::NavIC, 14);
        row("GI", 15, TGnss::Unknown, 0);
    }
    // Through a GSV, as receivers send the numbers.
    void numbering() {
        QFETCH(QString, talker);
        QFETCH(int, number);
        QFETCH(TGnss, system);
        QFETCH(int, svid);
        TReceiver receiver;
        receiver.Feed(QString("$%1GSV,1,1,01,%2,45,180,40\r\n").arg(talker).arg(number).toStdString(), 0);
        QCOMPARE(receiver.Counts().Accepted, 1u);
        if (system == TGnss::Unknown) {
            QVERIFY(receiver.Satellites().empty());
            return;
        }
        QCOMPARE(receiver.Satellites().size(), std::size_t(1));
        QCOMPARE(receiver.Satellites()[0].System, system);
        QCOMPARE(int(receiver.Satellites()[0].Svid), svid);
    }

    void gsaSystemIds_data() {
        QTest::addColumn<int>("systemId");
        QTest::addColumn<TGnss>("system");
        QTest::newRow("1 GPS") << 1 << TGnss::GPS;
        QTest::newRow("3 Galileo") << 3 << TGnss::Galileo;
        QTest::newRow("4 BeiDou") << 4 << TGnss::BeiDou;
        QTest::newRow("5 QZSS") << 5 << TGnss::QZSS;
        QTest::newRow("6 NavIC") << 6 << TGnss::NavIC;
    }
    // Satellite 7 of the GSA's system is used; the GSV lists satellite 7 of every system.
    void gsaSystemIds() {
        QFETCH(int, systemId);
        QFETCH(TGnss, system);
        TReceiver receiver;
        receiver.Feed(Lines({"$GPGSV,1,1,01,07,45,180,40", "$GAGSV,1,1,01,07,45,180,40", "$GBGSV,1,1,01,07,45,180,40",
                             "$GQGSV,1,1,01,07,45,180,40", "$GIGSV,1,1,01,07,45,180,40"}),
                      0);
        receiver.Feed(QString("$GNGSA,A,3,07,,,,,,,,,,,,1.0,1.0,1.0,%1\r\n").arg(systemId).toStdString(), 0);
        QCOMPARE(receiver.Satellites().size(), std::size_t(5));
        for (const TSatellite& s : receiver.Satellites())
            QCOMPARE(s.Used, s.System == system);
    }

    // A GN GSA without system ID takes its system from the numbers; a new epoch's set replaces the last one.
    void gsaSetsReplaceEachOther() {
        TReceiver receiver;
        receiver.Feed(Lines({"$GPGSV,1,1,03,07,45,180,40,66,30,90,35,201,20,270,30",
                             "$GNGSA,A,3,07,,,,,,,,,,,,2.0,1.0,1.5", "$GNGSA,A,3,66,201,,,,,,,,,,,2.0,1.0,1.5"}),
                      0);
        QCOMPARE(CountSatellites(receiver, TGnss::GPS, true), 1);
        QCOMPARE(CountSatellites(receiver, TGnss::GLONASS, true), 1);
        QCOMPARE(CountSatellites(receiver, TGnss::BeiDou, true), 1);
        receiver.Feed(Lines({"$GPGGA,125106,3854.5087,N,07726.4523,W,1,01,2.0,268.8,M,-33.9,M,,",
                             "$GNGSA,A,2,66,,,,,,,,,,,,2.0,1.0,1.5"}),
                      1000);
        QCOMPARE(CountSatellites(receiver, TGnss::GPS, true), 0);
        QCOMPARE(CountSatellites(receiver, TGnss::GLONASS, true), 1);
        QCOMPARE(CountSatellites(receiver, TGnss::BeiDou, true), 0);
        QCOMPARE(receiver.Fix().Mode, 2);
    }

    void gsvGroupsShrinkAndVanish() {
        TReceiver receiver;
        receiver.Feed(
            Lines({"$GPGSV,2,1,05,01,10,010,30,02,20,020,31,03,30,030,32,04,40,040,33", "$GPGSV,2,2,05,05,50,050,34"}),
            0);
        QCOMPARE(receiver.Satellites().size(), std::size_t(5));
        receiver.Feed(Lines({"$GPGSV,1,1,02,01,10,010,30,05,50,050,34"}), 1000);
        QCOMPARE(receiver.Satellites().size(), std::size_t(2));
        // A group missing a message does not replace the last complete one.
        receiver.Feed(
            Lines({"$GPGSV,3,1,09,01,10,010,30,02,20,020,31,03,30,030,32,04,40,040,33", "$GPGSV,3,3,09,09,50,050,34"}),
            2000);
        QCOMPARE(receiver.Satellites().size(), std::size_t(2));
        receiver.Feed(Lines({"$GLGSV,1,1,01,70,45,180,40"}), 5000);
        QCOMPARE(receiver.Satellites().size(), std::size_t(3));
        receiver.Feed("", 6001); // the GP group, last complete at 1000, has not come back for 5 s
        QCOMPARE(receiver.Satellites().size(), std::size_t(1));
        QCOMPARE(receiver.Satellites()[0].System, TGnss::GLONASS);
        receiver.Feed(Lines({"$GLGSV,1,1,00"}), 6500);
        QVERIFY(receiver.Satellites().empty());
    }

    void badValues_data() {
        QTest::addColumn<QString>("satellite");
        QTest::addColumn<int>("elevation");
        QTest::addColumn<int>("azimuth");
        QTest::addColumn<int>("snr");
        QTest::newRow("all good") << "07,45,359,99" << 45 << 359 << 99;
        QTest::newRow("elevation beyond 90") << "07,95,180,40" << -1 << 180 << 40;
        QTest::newRow("below the horizon") << "07,-5,180,40" << -5 << 180 << 40;
        QTest::newRow("azimuth 360") << "07,45,360,40" << 45 << -1 << 40;
        QTest::newRow("SNR above 99") << "07,45,180,120" << 45 << 180 << -1;
        QTest::newRow("untracked") << "07,45,180," << 45 << 180 << -1;
        QTest::newRow("no position") << "07,,,40" << -1 << -1 << 40;
    }
    void badValues() {
        QFETCH(QString, satellite);
        QFETCH(int, elevation);
        QFETCH(int, azimuth);
        QFETCH(int, snr);
        TReceiver receiver;
        receiver.Feed(QString("$GPGSV,1,1,02,%1,99,45,180,40\r\n").arg(satellite).toStdString(), 0);
        QCOMPARE(receiver.Counts().Accepted, 1u);
        QCOMPARE(receiver.Satellites().size(), std::size_t(1)); // number 99 is no satellite
        QCOMPARE(int(receiver.Satellites()[0].Elevation), elevation);
        QCOMPARE(int(receiver.Satellites()[0].Azimuth), azimuth);
        QCOMPARE(int(receiver.Satellites()[0].Snr), snr);
    }

    void satelliteTableIsBounded() {
        TReceiver receiver;
        const char* talkers[] = {"GP", "GL", "GA", "GB", "GQ", "GI", "GN", "BD"};
        for (const char* talker : talkers) {
            for (int signal = 0; signal < 16; ++signal) {
                std::string group;
                for (int message = 1; message <= 16; ++message) {
                    QString line = QString("$%1GSV,16,%2,64").arg(talker).arg(message);
                    for (int k = 0; k < 4; ++k)
                        line += QString(",%1,45,180,40").arg((message * 4 + k) % 463 + 1);
                    group += line.toStdString() + QString(",%1\r\n").arg(signal, 0, 16).toUpper().toStdString();
                }
                receiver.Feed(group, 0);
            }
        }
        QVERIFY(receiver.Satellites().size() <= 256);
        QVERIFY(receiver.Satellites().size() >= 100);
    }
};

QTEST_APPLESS_MAIN(ReceiverSatelliteTest)
#include "ReceiverSatelliteTest.moc"
