// The receiver model on real receivers' sentences: layouts of every NMEA version, checks, cuts across Feed calls
// and the receiver-test figures.
#include "receiver/Receiver.h"
#include "receiver/ReceiverText.h"
#include "ReceiverLines.h"

#include <QTest>

#include <cmath>
#include <string>
#include <vector>

Q_DECLARE_METATYPE(TRejection)

namespace {

// One figure of the fix by name, for tables of sentences.
double Figure(const TFix& fix, const QString& name) {
    if (name == "Quality") return fix.Quality;
    if (name == "Mode") return fix.Mode;
    if (name == "HasPosition") return fix.HasPosition;
    if (name == "Latitude") return fix.Latitude;
    if (name == "Longitude") return fix.Longitude;
    if (name == "HasAltitude") return fix.HasAltitude;
    if (name == "AltitudeMsl") return fix.AltitudeMsl;
    if (name == "GeoidSeparation") return fix.GeoidSeparation;
    if (name == "SpeedKnots") return fix.SpeedKnots;
    if (name == "HasCourse") return fix.HasCourse;
    if (name == "CourseDegrees") return fix.CourseDegrees;
    if (name == "HasHeading") return fix.HasHeading;
    if (name == "HeadingDegrees") return fix.HeadingDegrees;
    if (name == "Pdop") return fix.Pdop;
    if (name == "Hdop") return fix.Hdop;
    if (name == "Vdop") return fix.Vdop;
    if (name == "SatellitesUsed") return fix.SatellitesUsed;
    if (name == "CorrectionAge") return fix.CorrectionAgeSeconds;
    if (name == "Date") return fix.Year * 10000 + fix.Month * 100 + fix.Day;
    if (name == "Time") return fix.HasTime ? fix.Hour * 10000 + fix.Minute * 100 + fix.Second : -1;
    qFatal("no figure %s", qPrintable(name));
}

} // namespace

class ReceiverSentenceTest : public QObject {
    Q_OBJECT

private slots:
    // One row per sentence layout, each a real receiver's line, and one figure it sets.
    void sentenceLayouts_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<double>("expected");
        const auto row = [](const char* name, const char* line, const char* figure, double expected) {
            QTest::newRow(name) << QString(line) << QString(figure) << expected;
        };
        const char* gga = "$GPGGA,125106,3854.5087,N,07726.4523,W,8,10,2.0,268.8,M,-33.9,M,,*7F";
        row("GGA quality", gga, "Quality", 8);
        row("GGA latitude", gga, "Latitude", 38 + 54.5087 / 60);
        row("GGA longitude west", gga, "Longitude", -(77 + 26.4523 / 60));
        row("GGA altitude", gga, "AltitudeMsl", 268.8);
        row("GGA negative geoid separation", gga, "GeoidSeparation", -33.9);
        row("GGA satellites used", gga, "SatellitesUsed", 10);
        row("GGA HDOP", gga, "Hdop", 2.0);
        row("GGA time without decimals", gga, "Time", 125106);
        const char* rtkFixed =
            "$GNGGA,133859.80,4134.50180205,N,09345.03586649,W,4,19,0.7,280.827,M,-31.442,M,5.8,0002*6D";
        row("GGA RTK fixed", rtkFixed, "Quality", 4);
        row("GGA RTK fixed: eight decimals", rtkFixed, "Latitude", 41 + 34.50180205 / 60);
        row("GGA age of corrections", rtkFixed, "CorrectionAge", 5.8);
        row("GGA RTK float: age of corrections",
            "$GPGGA,003832.000,4404.1271062,N,12118.8438377,W,5,14,0.8,1127.630,M,-20.300,M,1.000,0000*74",
            "CorrectionAge", 1.0);
        row("GGA without corrections: no age", gga, "CorrectionAge", NAN);
        const char* gnGga = "$GNGGA,003956.00,4552.65403,S,17030.00668,E,1,12,0.64,14.2,M,1.8,M,,*56";
        row("GN GGA south", gnGga, "Latitude", -(45 + 52.65403 / 60));
        row("GN GGA position", gnGga, "HasPosition", 1);
        row("GGA latitude of twenty digits",
            "$GPGGA,125106,38540000000000000000.1,N,07726.4523,W,8,10,2.0,268.8,M,-33.9,M,,", "HasPosition", 0);
        const char* gns = "$GNGNS,043539.00,4333.190206,N,00127.618380,E,AAAAN,14,1.3,250.8,50.0,,,V*62";
        row("GNS 4.10 with status: quality", gns, "Quality", 1);
        row("GNS 4.10 with status: position", gns, "Longitude", 1 + 27.618380 / 60);
        row("GNS 4.10 with status: altitude", gns, "AltitudeMsl", 250.8);
        row("GNS without fix", "$GNGNS,191434.96,,,,,NNN,,,,,,*36", "HasPosition", 0);
        row("GNS differential", "$GNGNS,213712.000,4111.59903,N,11156.54809,W,AANN,13,0.93,01482.5,-016.5,,*52",
            "SatellitesUsed", 13);
        const char* rmc2 = "$GPRMC,142216,A,3348.452,N,11821.143,W,000.0,353.6,081002,013.8,E*66";
        row("RMC 2.0 course", rmc2, "CourseDegrees", 353.6);
        row("RMC 2.0 date", rmc2, "Date", 20021008);
        row("RMC 2.0 quality without GGA", rmc2, "Quality", 1);
        const char* rmc23 = "$GPRMC,083723.00,A,5155.55442,N,00434.65873,E,0.211,,210810,,,A*7F";
        row("RMC 2.3 speed", rmc23, "SpeedKnots", 0.211);
        row("RMC 2.3 no course", rmc23, "HasCourse", 0);
        const char* rmc41 = "$GNRMC,003956.00,A,4552.65403,S,17030.00668,E,0.025,,120419,,,A,V*07";
        row("RMC 4.1 with status", rmc41, "Latitude", -(45 + 52.65403 / 60));
        row("RMC 4.1 date", rmc41, "Date", 20190412);
        row("RMC void, mode N", "$GPRMC,,V,,,,,,,,,,N*53", "HasPosition", 0);
        row("GLL 3.0 with mode", "$GPGLL,5155.55442,N,00434.65873,E,083723.00,A,A*6E", "Latitude", 51 + 55.55442 / 60);
        row("GLL void", "$GPGLL,3854.5087,N,07726.4523,W,125106,V,S*55", "HasPosition", 0);
        row("VTG 2.0", "$GPVTG,0.0,T,10.5,M,0.0,N,0.0,K*7A", "HasCourse", 1);
        row("VTG 2.3 knots", "$GNVTG,,T,,M,0.025,N,0.045,K,A*3B", "SpeedKnots", 0.025);
        row("ZDA date", "$GPZDA,030807.00,10,08,2006,00,00*67", "Date", 20060810);
        row("ZDA time", "$GPZDA,030807.00,10,08,2006,00,00*67", "Time", 30807);
        row("GSA 2.x", "$GPGSA,A,3,10,28,09,13,,,,,,,,,03.4,01.7,03.0*00", "Pdop", 3.4);
        row("GSA 2.x mode", "$GPGSA,A,3,10,28,09,13,,,,,,,,,03.4,01.7,03.0*00", "Mode", 3);
        row("GSA 4.11", "$GNGSA,A,3,07,12,33,,,,,,,,,,1.05,0.64,0.83,3*0A", "Vdop", 0.83);
        row("GSA 24 places", "$GPGSA,A,3,27,23,13,07,25,,,,,,,,,,,,,,,,,,,,07.9,06.0,05.2", "Hdop", 6.0);
        row("GSA with a fourth DOP", "$BDGSA,A,3,02,03,04,,,,,,,,,,5.1,1.3,4.9,3.3*2F", "Pdop", 5.1);
        row("HDT", "$GNHDT,244.28,T*13", "HeadingDegrees", 244.28);
        row("HDT of a gyro", "$HEHDT,4.1,T*2A", "HasHeading", 1);
        row("HDT without a heading", "$GPHDT,,T*1B", "HasHeading", 0);
    }
    void sentenceLayouts() {
        QFETCH(QString, line);
        QFETCH(QString, figure);
        QFETCH(double, expected);
        TReceiver receiver;
        receiver.Feed(line.toStdString() + "\r\n", 0);
        QCOMPARE(receiver.Counts().RejectedTotal(), 0u);
        QCOMPARE(receiver.Counts().Accepted, 1u);
        QCOMPARE(Figure(receiver.Fix(), figure), expected);
    }

    // The fix mode and the satellites used as GSA gives them, or GGA when the receiver sends no GSA.
    void modeAndUsedWithoutGsa_data() {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("used");
        const auto row = [](const char* name, std::initializer_list<const char*> lines, int mode, int used) {
            QTest::newRow(name) << QString::fromStdString(Lines(lines)) << mode << used;
        };
        row("GGA and RMC only, RTK fixed",
            {"$GNGGA,133901.50,4134.50180366,N,09345.03586734,W,4,19,0.7,280.829,M,-31.442,M,7.5,0002*62",
             "$GNRMC,133901.50,A,4134.50180366,N,09345.03586734,W,0.018,273.328,180320,11.5982,E,D*36"},
            3, 19);
        row("GGA without a fix", {"$GPGGA,125105,,,,,0,00,,,M,,M,,"}, 1, 0);
        row("GGA fix without an altitude", {"$GPGGA,125106,3854.5087,N,07726.4523,W,1,05,2.0,,M,,M,,"}, 2, 5);
        row("RMC alone", {"$GPRMC,083723.00,A,5155.55442,N,00434.65873,E,0.211,,210810,,,A*7F"}, 2, 0);
        row("GSA says 2D beside GGA's altitude",
            {"$GPGGA,120326,4221.3871,N,01322.0800,E,1,03,3.1,746.1,M,44.2,M,,",
             "$GPGSA,A,2,01,03,,14,,,,,,,,,3.1,3.1,"},
            2, 3);
        row("GSA before each epoch's GGA",
            {"$GPGSA,A,2,01,03,,14,,,,,,,,,3.1,3.1,",
             "$GPGGA,120326,4221.3871,N,01322.0800,E,1,03,3.1,746.1,M,44.2,M,,",
             "$GPGSA,A,2,01,03,,14,,,,,,,,,3.1,3.1,",
             "$GPGGA,120327,4221.3871,N,01322.0800,E,1,03,3.1,746.1,M,44.2,M,,"},
            2, 3);
        row("GSA no longer sent",
            {"$GPGSA,A,2,01,03,,14,,,,,,,,,3.1,3.1,",
             "$GPGGA,120326,4221.3871,N,01322.0800,E,1,03,3.1,746.1,M,44.2,M,,",
             "$GPGGA,120327,4221.3871,N,01322.0800,E,1,03,3.1,746.1,M,44.2,M,,",
             "$GPGGA,120328,4221.3871,N,01322.0800,E,1,03,3.1,746.1,M,44.2,M,,"},
            3, 3);
    }
    void modeAndUsedWithoutGsa() {
        QFETCH(QString, lines);
        QFETCH(int, mode);
        QFETCH(int, used);
        TReceiver receiver;
        receiver.Feed(lines.toStdString(), 0);
        QCOMPARE(receiver.Counts().RejectedTotal(), 0u);
        QCOMPARE(receiver.Fix().Mode, mode);
        QCOMPARE(receiver.Fix().SatellitesUsed, used);
    }

    void checks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("accepted");
        QTest::addColumn<int>("unchecked");
        QTest::addColumn<int>("rejection"); // -1 for none
        const auto row = [](const char* name, const QString& text, int accepted, int unchecked, int rejection) {
            QTest::newRow(name) << text << accepted << unchecked << rejection;
        };
        const QString gga = "$GPGGA,125106,3854.5087,N,07726.4523,W,8,10,2.0,268.8,M,-33.9,M,,";
        const int badChecksum = int(TRejection::BadChecksum), tooLong = int(TRejection::TooLong);
        const int badCharacter = int(TRejection::BadCharacter), badLayout = int(TRejection::BadLayout);
        row("good checksum", gga + "*7F\r\n", 1, 0, -1);
        row("lower-case checksum", "$GPGLL,5155.55442,N,00434.65873,E,083723.00,A,A*6e\n", 1, 0, -1);
        row("absent checksum", gga + "\r\n", 1, 1, -1);
        row("bad checksum", gga + "*7E\r\n", 0, 0, badChecksum);
        row("one checksum digit", gga + "*7\r\n", 0, 0, badChecksum);
        row("star inside", "$GPGGA,125106,3854.5087,N,07726*4523,W,8,10,2.0,268.8,M,-33.9,M,,*7F\r\n", 0, 0,
            badChecksum);
        row("LF only", gga + "*7F\n", 1, 0, -1);
        row("CR only", gga + "*7F\r", 1, 0, -1);
        row("ended by the next $", gga + "*7F$GPVTG,0.0,T,10.5,M,0.0,N,0.0,K*7A\n", 2, 0, -1);
        row("doubled $", "$$GPVTG,0.0,T,10.5,M,0.0,N,0.0,K*7A\n", 1, 0, -1);
        row("120 characters", "$PX," + QString(113, 'A') + "*65\n", 1, 0, -1);
        row("121 characters", "$PX," + QString(114, 'A') + "*24\n", 1, 0, -1);
        // Proprietary sentences of real receivers, far past NMEA's 82 characters with a good checksum.
        row("Quectel LC79D $PGLOR, 132 characters",
            "$PGLOR,4,PWR,mA,29.9,RFTm,1000,OscTm,1000,MeasTm,1000,UTC,115033.00,GNSSmA,29.9,CPUTm,359,COPTm,111,"
            "SrchTm,66,TrkTm,615,RpcTm,161*01\r\n",
            1, 0, -1);
        row("MediaTek $PMTKCHN, 203 characters",
            "$PMTKCHN,14001,29001,23001,02001,21001,11001,16001,28001,05001,20001,22001,18001,06001,19001,07001,"
            "09001,25001,08001,13001,30001,10001,03001,04001,27001,26001,01001,24001,15001,31001,17001,12001,"
            "32001*46\n",
            1, 0, -1);
        row("1000 characters", "$PX," + QString(993, 'A') + "*65\n", 1, 0, -1);
        row("1001 characters", "$PX," + QString(994, 'A') + "*24\n", 0, 0, tooLong);
        row("a long proprietary sentence with a bad checksum", "$PX," + QString(300, 'A') + "*25\n", 0, 0, badChecksum);
        row("long line then a sentence", "$PX," + QString(3000, 'A') + "\n$GPVTG,0.0,T,10.5,M,0.0,N,0.0,K*7A\n", 1, 0,
            tooLong);
        // A known type past 128 characters is read by its fields all the same.
        row("TXT of 200 characters", "$GPTXT,01,01,02," + QString(184, 'x') + "\n", 1, 1, -1);
        row("byte above 126", "$GPVTG,0.0,T,10.5,M,0.0,N,0.0,K\xc3\xa9*7A\n", 0, 0, badCharacter);
        row("DEL", "$GPVTG,0.0,T,10.5,M,0.0,N,0.0,K\x7f\n", 0, 0, badCharacter);
        row("unknown type", "$SDDBT,18.0,f,5.4,M,3.0,F*3D\n", 1, 0, -1);
        row("proprietary", "$PGRME,15.0,M,22.5,M,27.0,M*1A\n", 1, 0, -1);
        row("too few fields", "$GPGSA,A,1,,,,*32\n", 0, 0, badLayout);
        row("not a number", "$GPRMC,000231.099,A,4829.0005,N,00022.0015,E,0.15,212.28,2208-1,,,A*73\n", 0, 0,
            badLayout);
        row("cut GGA", "$GPGGA,012530.562,4131.7353,N,09336.8150,W,0,00,50.\n", 0, 0, badLayout);
        row("GSV with a partial satellite", "$GPGSV,3,2,11,25,32,097\n", 0, 0, badLayout);
        row("HDT without its reference field", "$GPHDT,274.07*7B\n", 0, 0, badLayout);
        row("HDT magnetic", "$GPHDT,274.07,M*1A\n", 0, 0, badLayout);
        row("HDT heading not a number", "$GPHDT,27a.07,T\n", 0, 0, badLayout);
        row("noise between sentences", "\x01\xff!AIVDM,1,1\n$GPVTG,0.0,T,10.5,M,0.0,N,0.0,K*7A\n", 1, 0, -1);
    }
    void checks() {
        QFETCH(QString, text);
        QFETCH(int, accepted);
        QFETCH(int, unchecked);
        QFETCH(int, rejection);
        const QByteArray bytes = text.toLatin1();
        TReceiver receiver;
        receiver.Feed({bytes.constData(), std::size_t(bytes.size())}, 0);
        const TSentenceCounts& counts = receiver.Counts();
        QCOMPARE(int(counts.Accepted), accepted);
        QCOMPARE(int(counts.Unchecked), unchecked);
        QCOMPARE(int(counts.RejectedTotal()), rejection < 0 ? 0 : 1);
        if (rejection >= 0) QCOMPARE(int(counts.Rejected[std::size_t(rejection)]), 1);
    }

    // Every cut of a burst into two Feed calls leaves the state one call leaves.
    void everyCutGivesTheSameState() {
        const std::string burst = ZedF9pEpoch + "$PX," + std::string(200, 'A') + "\r\n" + ZedF9pEpoch + "$PX," +
                                  std::string(1200, 'A') + "\r\n" + ZedF9pEpoch;
        TReceiver whole;
        whole.Feed(burst, 5000);
        const std::string expected = ReceiverStateText(whole);
        for (std::size_t cut = 1; cut < burst.size(); ++cut) {
            TReceiver split;
            split.Feed(std::string_view(burst).substr(0, cut), 5000);
            split.Feed(std::string_view(burst).substr(cut), 5000);
            const std::string state = ReceiverStateText(split);
            if (state != expected) QFAIL(qPrintable(QString("cut at %1:\n%2").arg(cut).arg(state.c_str())));
        }
    }

    void receiverTestFigures() {
        TReceiver receiver;
        std::vector<double> fixLatitudes;
        const auto onFix = [&](const TFix& fix) { fixLatitudes.push_back(fix.Latitude); };
        receiver.Feed(Lines({"$GPGGA,125105,,,,,0,00,,,M,,M,,"}), 10'000, onFix);
        QVERIFY(!receiver.TimeToFirstFixSeconds());
        receiver.Feed(Lines({"$GPGGA,125106,3854.5087,N,07726.4523,W,1,10,2.0,268.8,M,-33.9,M,,",
                             "$GPRMC,125106,A,3854.5087,N,07726.4523,W,0.0,0.0,241011,10.5,W,A"}),
                      12'500, onFix);
        QCOMPARE(receiver.TimeToFirstFixSeconds(), std::optional<double>(2.5));
        QCOMPARE(fixLatitudes.size(), std::size_t(1)); // GGA and RMC of one epoch: one fix
        receiver.Feed(Lines({"$GPGGA,125107,3854.5088,N,07726.4523,W,1,10,2.0,268.8,M,-33.9,M,,",
                             "$GPGST,131519.00,11,,,,0.70,0.49,1.1*53", "$GPTXT,01,01,02,ANTSTATUS=OK"}),
                      13'400, onFix);
        QCOMPARE(fixLatitudes.size(), std::size_t(2));
        receiver.Feed(Lines({"$GPGGA,125108,,,,,0,00,,,M,,M,,"}), 13'900, onFix);
        QCOMPARE(receiver.FixAvailability(), 2.0 / 4.0); // epochs 12:51:05 to 12:51:08, fixes in two
        QCOMPARE(receiver.Gst().RangeRms, 11.0);
        QCOMPARE(receiver.Gst().AltitudeSigma, 1.1);
        QVERIFY(std::isnan(receiver.Gst().SemiMajor));
        QCOMPARE(receiver.TextMessages().size(), std::size_t(1));
        QCOMPARE(receiver.TextMessages()[0], std::string("ANTSTATUS=OK"));
        QCOMPARE(receiver.LastSentenceMs(), std::optional<std::int64_t>(13'900));
        const TFix& fix = receiver.Fix();
        receiver.Reset(20'000);
        QCOMPARE(&receiver.Fix(), &fix);
        QVERIFY(!fix.HasPosition && !receiver.TimeToFirstFixSeconds() && receiver.Talkers().empty());
        QCOMPARE(receiver.Counts().Accepted, 0u);
    }

    // Without GGA or GNS, RMC's status stands for the fix.
    void timeToFirstFixFromRmc() {
        TReceiver receiver;
        receiver.Feed(Lines({"$GPRMC,,V,,,,,,,,,,N*53"}), 0);
        receiver.Feed(Lines({"$GPRMC,083723.00,A,5155.55442,N,00434.65873,E,0.211,,210810,,,A*7F"}), 3000);
        QCOMPARE(receiver.TimeToFirstFixSeconds(), std::optional<double>(3.0));
        QCOMPARE(receiver.Fix().Quality, 1);
    }

    // A heading the receiver no longer has is not shown as if it still held.
    void headingGoesWhenTheReceiverLosesIt() {
        TReceiver receiver;
        receiver.Feed(Lines({"$GPHDT,274.11,T*04"}), 0);
        QVERIFY(receiver.Fix().HasHeading);
        QCOMPARE(receiver.Fix().HeadingDegrees, 274.11);
        receiver.Feed(Lines({"$GPHDT,,T*1B"}), 1000);
        QVERIFY(!receiver.Fix().HasHeading);
    }

    void textMessagesStayFew() {
        TReceiver receiver;
        for (int i = 0; i < 20; ++i)
            receiver.Feed(QString("$GPTXT,01,01,02,message %1\r\n").arg(i).toStdString(), i);
        QVERIFY(receiver.TextMessages().size() <= 8);
        QCOMPARE(receiver.TextMessages().back(), std::string("message 19"));
    }

    // Every framed line reaches the sentence callback as it came, with the verdict the counts got.
    void eachSentenceIsTold() {
        const std::string tooLong = "$GPTXT,01,01,02," + std::string(1100, 'x');
        const std::string stream = Lines({"$GPGGA,125106,3854.5087,N,07726.4523,W,8,10,2.0,268.8,M,-33.9,M,,*7F",
                                          "$GPGGA,125106,3854.5087,N,07726.4523,W,8,10,2.0,268.8,M,-33.9,M,,*7E",
                                          "$GPGSA,A,9x", "$PMTK011,MTKGPS*08", tooLong.c_str()}) +
                                   "$GPRMC,1\x01" + "2\r\n";
        std::vector<std::pair<std::string, std::optional<TRejection>>> told;
        TFeedCallbacks callbacks;
        callbacks.OnSentence = [&](std::string_view sentence, std::optional<TRejection> rejected) {
            told.emplace_back(sentence, rejected);
        };
        TReceiver receiver;
        for (std::size_t at = 0; at < stream.size(); at += 7)
            receiver.Feed(std::string_view(stream).substr(at, 7), 0, callbacks);
        QCOMPARE(told.size(), std::size_t(6));
        QCOMPARE(told[0].first, std::string("$GPGGA,125106,3854.5087,N,07726.4523,W,8,10,2.0,268.8,M,-33.9,M,,*7F"));
        QVERIFY(!told[0].second);
        QCOMPARE(told[1].second, std::optional(TRejection::BadChecksum));
        QCOMPARE(told[2].second, std::optional(TRejection::BadLayout));
        QVERIFY(!told[3].second);
        QCOMPARE(told[4].second, std::optional(TRejection::TooLong));
        QVERIFY(tooLong.starts_with(told[4].first));
        QCOMPARE(told[5], std::make_pair(std::string("$GPRMC,1\x01"
                                                     "2"),
                                         std::optional(TRejection::BadCharacter)));
        QCOMPARE(receiver.Counts().RejectedTotal(), std::uint64_t(4));
    }

    // A receiver names itself in its proprietary sentences: the latest of each address is kept.
    void keepsTheLatestProprietarySentences() {
        TReceiver receiver;
        receiver.Feed(Lines({"$PMTK705,AXN_3.8_3333_1,0000,V3.8.1 GSW3.2.5_3.5.00.00-C23P1.00,*40", "$PMTK010,001*2E",
                             "$PMTK705,AXN_5.1.7_3333_18011100,0004,QUECTEL-L76,1.0*17", "$GPGGA,,,,,,0,00,,,M,,M,,"}),
                      0);
        const auto kept = receiver.ProprietarySentences();
        QCOMPARE(kept.size(), std::size_t(2));
        QCOMPARE(kept[0].Address, std::string("PMTK705"));
        QCOMPARE(kept[0].Text, std::string("$PMTK705,AXN_5.1.7_3333_18011100,0004,QUECTEL-L76,1.0"));
        QCOMPARE(kept[1].Address, std::string("PMTK010"));
    }

    // A source lost mid-sentence: what arrives next is not that sentence's rest.
    void aDroppedPartialIsNotJoined() {
        TReceiver receiver;
        receiver.Feed("$GPGGA,125106,3854.5087,N,07726.45", 0);
        receiver.DropPartial();
        receiver.Feed(Lines({"$GPGGA,125106,3854.5087,N,07726.4523,W,8,10,2.0,268.8,M,-33.9,M,,*7F"}), 10);
        QCOMPARE(receiver.Counts().Accepted, std::uint64_t(1));
        QCOMPARE(receiver.Counts().RejectedTotal(), std::uint64_t(0));
    }

    // After a restart command, time to first fix counts from the moment it was sent.
    void restartClocksFromTheCommand() {
        TReceiver receiver;
        receiver.Feed(Lines({"$GPGGA,125106,3854.5087,N,07726.4523,W,1,10,2.0,268.8,M,-33.9,M,,"}), 1000);
        receiver.Restart(5000);
        QVERIFY(!receiver.Fix().HasPosition && !receiver.TimeToFirstFixSeconds());
        receiver.Feed(Lines({"$GPGGA,125107,,,,,0,00,,,M,,M,,"}), 6000);
        receiver.Feed(Lines({"$GPGGA,125130,3854.5087,N,07726.4523,W,1,10,2.0,268.8,M,-33.9,M,,"}), 29'500);
        QCOMPARE(receiver.TimeToFirstFixSeconds(), std::optional<double>(24.5));
    }
};

QTEST_APPLESS_MAIN(ReceiverSentenceTest)
#include "ReceiverSentenceTest.moc"
