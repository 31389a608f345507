// The receiver model on real receivers' sentences: layouts of every NMEA version, checks, numbering, the
// satellites in view and the receiver-test figures.
#include "Receiver.h"
#include "ReceiverText.h"

#include <QTest>

#include <cmath>
#include <string>
#include <vector>

// Needed so that a test table can have a column of this type and QFETCH can read it back.
Q_DECLARE_METATYPE(TGnss)
Q_DECLARE_METATYPE(TRejection)

namespace {

// Ends each sentence with CR LF, as receivers do, and adds no checksum: a sentence without one is
// sent as it stands and counts as unchecked.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        text.append(line).append("\r\n");
    return text;
}

// One epoch of a u-blox ZED-F9P (NMEA 4.11: system IDs in GSA, signal IDs in GSV), trimmed to one signal a system.
const std::string ZedF9pEpoch = Lines({
    "$GNRMC,003956.00,A,4552.65403,S,17030.00668,E,0.025,,120419,,,A,V*07",
    "$GNVTG,,T,,M,0.025,N,0.045,K,A*3B",
    "$GNGGA,003956.00,4552.65403,S,17030.00668,E,1,12,0.64,14.2,M,1.8,M,,*56",
    "$GNGSA,A,3,13,16,21,15,10,29,27,20,,,,,1.05,0.64,0.83,1*03",
    "$GNGSA,A,3,82,66,81,,,,,,,,,,1.05,0.64,0.83,2*0C",
    "$GNGSA,A,3,07,12,33,,,,,,,,,,1.05,0.64,0.83,3*0A",
    "$GNGSA,A,3,13,12,22,19,08,21,,,,,,,1.05,0.64,0.83,4*0B",
    "$GPGSV,3,1,12,05,06,110,19,10,24,284,34,13,37,124,29,15,63,083,11,1*60",
    "$GPGSV,3,2,12,16,11,248,10,20,52,273,34,21,79,231,30,24,07,045,,1*64",
    "$GPGSV,3,3,12,26,04,276,,27,15,218,31,29,24,004,13,30,00,159,,1*69",
    "$GLGSV,3,1,10,65,53,144,,66,58,305,32,67,06,313,,72,09,137,,1*7A",
    "$GLGSV,3,2,10,73,06,174,,74,05,132,,81,64,223,35,82,13,214,33,1*7F",
    "$GLGSV,3,3,10,87,14,030,17,88,62,024,,1*74",
    "$GAGSV,3,1,09,02,00,179,,04,09,322,,07,11,134,11,11,09,227,,7*74",
    "$GAGSV,3,2,09,12,61,237,31,18,50,265,32,19,63,342,,26,11,044,,7*7B",
    "$GAGSV,3,3,09,33,62,034,08,7*41",
    "$GBGSV,3,1,10,01,29,321,,03,12,292,,04,37,345,,08,49,229,27,1*7D",
    "$GBGSV,3,2,10,10,00,282,,12,66,330,23,13,23,233,17,19,28,123,16,1*7F",
    "$GBGSV,3,3,10,21,41,301,35,22,82,135,17,1*7E",
    "$GNGLL,4552.65403,S,17030.00668,E,003956.00,A,A*6C",
});

// Counts the satellites of one system in the receiver's present list. With usedOnly it leaves out
// those in view that no GSA names, which is how the tests see the effect of GSA sentences.
int CountSatellites(const TReceiver& receiver, TGnss system, bool usedOnly = false) {
    int count = 0;
    for (const TSatellite& s : receiver.Satellites())
        count += s.System == system && (!usedOnly || s.Used);
    return count;
}

// Gives the first match, or null when the satellite is not in view. The pointer leads into the
// receiver's own list, so use it before the next Feed or Reset.
const TSatellite* FindSatellite(const TReceiver& receiver, TGnss system, int svid) {
    for (const TSatellite& s : receiver.Satellites())
        if (s.System == system && s.Svid == svid) return &s;
    return nullptr;
}

// One figure of the fix by name, for tables of sentences.
double Figure(const TFix& fix, const QString& name) {
    // Every figure is returned as a double so that one table column can hold them all; flags
    // become 0 or 1.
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
    if (name == "Pdop") return fix.Pdop;
    if (name == "Hdop") return fix.Hdop;
    if (name == "Vdop") return fix.Vdop;
    if (name == "SatellitesUsed") return fix.SatellitesUsed;
    // Packs the date into one number, year first: 8 October 2002 gives 2002 * 10000 + 10 * 100 + 8
    // = 20021008.
    if (name == "Date") return fix.Year * 10000 + fix.Month * 100 + fix.Day;
    // Packed in the same way, 03:08:07 gives 30807. No time gives -1, which can't be mistaken for
    // midnight, 0.
    if (name == "Time") return fix.HasTime ? fix.Hour * 10000 + fix.Minute * 100 + fix.Second : -1;
    // A misspelt name in a table stops the program here. qFatal does not return, so the function
    // needs no value after it.
    qFatal("no figure %s", qPrintable(name));
}

} // namespace

// Each test makes its own TReceiver and shares nothing with the others. Time is never taken from a
// clock: it is the second argument of Feed, in milliseconds, so timeouts and rates are tested
// without waiting.
class ReceiverTest : public QObject {
    Q_OBJECT

private slots:
    // One row per sentence layout, each a real receiver's line, and one figure it sets.
    void sentenceLayouts_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<double>("expected");
        // Lets the rows pass plain literals and whole numbers, which are converted here to the
        // column types; a value of another type streamed into a row would not match its column.
        const auto row = [](const char* name, const char* line, const char* figure, double expected) {
            QTest::newRow(name) << QString(line) << QString(figure) << expected;
        };
        const char* gga = "$GPGGA,125106,3854.5087,N,07726.4523,W,8,10,2.0,268.8,M,-33.9,M,,*7F";
        row("GGA quality", gga, "Quality", 8);
        // The first two digits are degrees and the rest minutes: 3854.5087 is 38 degrees and
        // 54.5087 minutes, or 38 + 54.5087 / 60.
        row("GGA latitude", gga, "Latitude", 38 + 54.5087 / 60);
        row("GGA longitude west", gga, "Longitude", -(77 + 26.4523 / 60));
        row("GGA altitude", gga, "AltitudeMsl", 268.8);
        row("GGA negative geoid separation", gga, "GeoidSeparation", -33.9);
        row("GGA satellites used", gga, "SatellitesUsed", 10);
        row("GGA HDOP", gga, "Hdop", 2.0);
        row("GGA time without decimals", gga, "Time", 125106);
        const char* gnGga = "$GNGGA,003956.00,4552.65403,S,17030.00668,E,1,12,0.64,14.2,M,1.8,M,,*56";
        row("GN GGA south", gnGga, "Latitude", -(45 + 52.65403 / 60));
        row("GN GGA position", gnGga, "HasPosition", 1);
        const char* gns = "$GNGNS,043539.00,4333.190206,N,00127.618380,E,AAAAN,14,1.3,250.8,50.0,,,V*62";
        // GNS has no quality number but a letter for each system, here "AAAAN". One system without
        // a fix does not spoil the quality of the others.
        row("GNS 4.10 with status: quality", gns, "Quality", 1);
        row("GNS 4.10 with status: position", gns, "Longitude", 1 + 27.618380 / 60);
        row("GNS 4.10 with status: altitude", gns, "AltitudeMsl", 250.8);
        // A sentence of empty fields is still a good one: it is accepted and says that there is no
        // fix.
        row("GNS without fix", "$GNGNS,191434.96,,,,,NNN,,,,,,*36", "HasPosition", 0);
        row("GNS differential", "$GNGNS,213712.000,4111.59903,N,11156.54809,W,AANN,13,0.93,01482.5,-016.5,,*52",
            "SatellitesUsed", 13);
        // An RMC without the mode field after the variation's direction. The date 081002 is day,
        // month, year, so it stands for 8 October 2002.
        const char* rmc2 = "$GPRMC,142216,A,3348.452,N,11821.143,W,000.0,353.6,081002,013.8,E*66";
        row("RMC 2.0 course", rmc2, "CourseDegrees", 353.6);
        row("RMC 2.0 date", rmc2, "Date", 20021008);
        row("RMC 2.0 quality without GGA", rmc2, "Quality", 1);
        const char* rmc23 = "$GPRMC,083723.00,A,5155.55442,N,00434.65873,E,0.211,,210810,,,A*7F";
        row("RMC 2.3 speed", rmc23, "SpeedKnots", 0.211);
        // An empty course must stay apart from a course of 0 degrees; the VTG row below, with 0.0,
        // does have one.
        row("RMC 2.3 no course", rmc23, "HasCourse", 0);
        const char* rmc41 = "$GNRMC,003956.00,A,4552.65403,S,17030.00668,E,0.025,,120419,,,A,V*07";
        row("RMC 4.1 with status", rmc41, "Latitude", -(45 + 52.65403 / 60));
        row("RMC 4.1 date", rmc41, "Date", 20190412);
        row("RMC void, mode N", "$GPRMC,,V,,,,,,,,,,N*53", "HasPosition", 0);
        row("GLL 3.0 with mode", "$GPGLL,5155.55442,N,00434.65873,E,083723.00,A,A*6E", "Latitude", 51 + 55.55442 / 60);
        // The position fields are filled in, but status V makes them void, so the coordinates
        // alone must not count as a fix.
        row("GLL void", "$GPGLL,3854.5087,N,07726.4523,W,125106,V,S*55", "HasPosition", 0);
        row("VTG 2.0", "$GPVTG,0.0,T,10.5,M,0.0,N,0.0,K*7A", "HasCourse", 1);
        row("VTG 2.3 knots", "$GNVTG,,T,,M,0.025,N,0.045,K,A*3B", "SpeedKnots", 0.025);
        row("ZDA date", "$GPZDA,030807.00,10,08,2006,00,00*67", "Date", 20060810);
        row("ZDA time", "$GPZDA,030807.00,10,08,2006,00,00*67", "Time", 30807);
        row("GSA 2.x", "$GPGSA,A,3,10,28,09,13,,,,,,,,,03.4,01.7,03.0*00", "Pdop", 3.4);
        row("GSA 2.x mode", "$GPGSA,A,3,10,28,09,13,,,,,,,,,03.4,01.7,03.0*00", "Mode", 3);
        row("GSA 4.11", "$GNGSA,A,3,07,12,33,,,,,,,,,,1.05,0.64,0.83,3*0A", "Vdop", 0.83);
        // Twice the usual twelve satellite places. The DOP values are the last three fields, so a
        // fixed place counted from the front would find empty fields here.
        row("GSA 24 places", "$GPGSA,A,3,27,23,13,07,25,,,,,,,,,,,,,,,,,,,,07.9,06.0,05.2", "Hdop", 6.0);
        // The fourth value, 3.3, stands where the NMEA 4.11 row above has its system ID, and must
        // not disturb the three before it.
        row("GSA with a fourth DOP", "$BDGSA,A,3,02,03,04,,,,,,,,,,5.1,1.3,4.9,3.3*2F", "Pdop", 5.1);
    }
    // Feeds one line to a new receiver. The counts are checked before the figure, so a sentence
    // that was refused shows up as that and not as a wrong value.
    void sentenceLayouts() {
        QFETCH(QString, line);
        QFETCH(QString, figure);
        QFETCH(double, expected);
        TReceiver receiver;
        receiver.Feed(line.toStdString() + "\r\n", 0);
        QCOMPARE(receiver.Counts().RejectedTotal(), 0u);
        QCOMPARE(receiver.Counts().Accepted, 1u);
        // QCOMPARE allows for rounding between doubles, which the sums of degrees and minutes
        // need.
        QCOMPARE(Figure(receiver.Fix(), figure), expected);
    }

    // Each row is a stretch of bytes with the counts it must leave and the one kind of rejection
    // expected, if any.
    void checks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("accepted");
        QTest::addColumn<int>("unchecked");
        QTest::addColumn<int>("rejection"); // -1 for none
        const auto row = [](const char* name, const QString& text, int accepted, int unchecked, int rejection) {
            QTest::newRow(name) << text << accepted << unchecked << rejection;
        };
        const QString gga = "$GPGGA,125106,3854.5087,N,07726.4523,W,8,10,2.0,268.8,M,-33.9,M,,";
        // The kinds are kept as int so that -1 can stand for no rejection.
        const int badChecksum = int(TRejection::BadChecksum), tooLong = int(TRejection::TooLong);
        const int badCharacter = int(TRejection::BadCharacter), badLayout = int(TRejection::BadLayout);
        row("good checksum", gga + "*7F\r\n", 1, 0, -1);
        row("lower-case checksum", "$GPGLL,5155.55442,N,00434.65873,E,083723.00,A,A*6e\n", 1, 0, -1);
        // A sentence without a checksum is accepted and also counted as unchecked, so the two
        // counts overlap.
        row("absent checksum", gga + "\r\n", 1, 1, -1);
        row("bad checksum", gga + "*7E\r\n", 0, 0, badChecksum);
        row("one checksum digit", gga + "*7\r\n", 0, 0, badChecksum);
        row("star inside", "$GPGGA,125106,3854.5087,N,07726*4523,W,8,10,2.0,268.8,M,-33.9,M,,*7F\r\n", 0, 0,
            badChecksum);
        row("LF only", gga + "*7F\n", 1, 0, -1);
        row("CR only", gga + "*7F\r", 1, 0, -1);
        // The next '$' ends a sentence that lost its line end, so both count: two accepted and
        // none rejected.
        row("ended by the next $", gga + "*7F$GPVTG,0.0,T,10.5,M,0.0,N,0.0,K*7A\n", 2, 0, -1);
        // The nothing between the two '$' is not counted as a rejected sentence.
        row("doubled $", "$$GPVTG,0.0,T,10.5,M,0.0,N,0.0,K*7A\n", 1, 0, -1);
        // The length includes the '$' and the checksum but not the line end: 4 + 113 + 3 = 120.
        // One more 'A' in the next row passes the limit.
        row("120 characters", "$PX," + QString(113, 'A') + "*65\n", 1, 0, -1);
        row("121 characters", "$PX," + QString(114, 'A') + "*24\n", 0, 0, tooLong);
        // However long the line, it is one rejection, and the sentence after it is read as usual.
        row("long line then a sentence", "$PX," + QString(300, 'A') + "\n$GPVTG,0.0,T,10.5,M,0.0,N,0.0,K*7A\n", 1, 0,
            tooLong);
        // The two bytes are one character in UTF-8, and checks() turns it into the single byte
        // 0xE9, which lies above 126.
        row("byte above 126", "$GPVTG,0.0,T,10.5,M,0.0,N,0.0,K\xc3\xa9*7A\n", 0, 0, badCharacter);
        row("DEL", "$GPVTG,0.0,T,10.5,M,0.0,N,0.0,K\x7f\n", 0, 0, badCharacter);
        // A sentence the receiver model has no use for is still a good sentence, so it counts as
        // accepted.
        row("unknown type", "$SDDBT,18.0,f,5.4,M,3.0,F*3D\n", 1, 0, -1);
        row("proprietary", "$PGRME,15.0,M,22.5,M,27.0,M*1A\n", 1, 0, -1);
        row("too few fields", "$GPGSA,A,1,,,,*32\n", 0, 0, badLayout);
        row("not a number", "$GPRMC,000231.099,A,4829.0005,N,00022.0015,E,0.15,212.28,2208-1,,,A*73\n", 0, 0,
            badLayout);
        // Cut off before its checksum, it can't be caught by that check, so the layout has to
        // refuse it. The same holds for the partial GSV in the next row.
        row("cut GGA", "$GPGGA,012530.562,4131.7353,N,09336.8150,W,0,00,50.\n", 0, 0, badLayout);
        row("GSV with a partial satellite", "$GPGSV,3,2,11,25,32,097\n", 0, 0, badLayout);
        // Bytes outside a sentence, a '!' message among them, count neither as accepted nor as
        // rejected.
        row("noise between sentences", "\x01\xff!AIVDM,1,1\n$GPVTG,0.0,T,10.5,M,0.0,N,0.0,K*7A\n", 1, 0, -1);
    }
    void checks() {
        QFETCH(QString, text);
        QFETCH(int, accepted);
        QFETCH(int, unchecked);
        QFETCH(int, rejection);
        // Latin-1 gives one byte for each character, so lengths in the table are lengths on the
        // line.
        const QByteArray bytes = text.toLatin1();
        TReceiver receiver;
        receiver.Feed({bytes.constData(), std::size_t(bytes.size())}, 0);
        const TSentenceCounts& counts = receiver.Counts();
        QCOMPARE(int(counts.Accepted), accepted);
        QCOMPARE(int(counts.Unchecked), unchecked);
        // The total is checked as well as the kind, so a sentence counted under two kinds would
        // fail.
        QCOMPARE(int(counts.RejectedTotal()), rejection < 0 ? 0 : 1);
        if (rejection >= 0) QCOMPARE(int(counts.Rejected[std::size_t(rejection)]), 1);
    }

    // Every cut of a burst into two Feed calls leaves the state one call leaves.
    void everyCutGivesTheSameState() {
        // The overlong line between the two epochs puts cuts inside a line that is being rejected,
        // and the second epoch shows that reading recovers after it.
        const std::string burst = ZedF9pEpoch + "$PX," + std::string(200, 'A') + "\r\n" + ZedF9pEpoch;
        TReceiver whole;
        whole.Feed(burst, 5000);
        const std::string expected = ReceiverStateText(whole);
        // Runs from 1 to one before the end, so neither part is ever empty. The cuts also fall
        // between CR and LF and inside checksums.
        for (std::size_t cut = 1; cut < burst.size(); ++cut) {
            TReceiver split;
            // Both parts carry the time of the whole burst, so a difference in the state can come
            // only from the cut.
            split.Feed(std::string_view(burst).substr(0, cut), 5000);
            split.Feed(std::string_view(burst).substr(cut), 5000);
            const std::string state = ReceiverStateText(split);
            // Compared by hand so that the failure can name the cut and print the state it left.
            if (state != expected) QFAIL(qPrintable(QString("cut at %1:\n%2").arg(cut).arg(state.c_str())));
        }
    }

    void multiConstellationEpoch() {
        TReceiver receiver;
        receiver.Feed(ZedF9pEpoch, 1000);
        const TFix& fix = receiver.Fix();
        QCOMPARE(fix.Quality, 1);
        QCOMPARE(fix.Mode, 3);
        // This is GGA's own figure. The GSA sentences name 8 + 3 + 3 + 6 = 20 satellites, and the
        // fix keeps the 12 all the same.
        QCOMPARE(fix.SatellitesUsed, 12);
        QCOMPARE(fix.Pdop, 1.05);
        QCOMPARE(fix.Hour * 3600 + fix.Minute * 60 + fix.Second, 39 * 60 + 56.0);
        // RMC, VTG, GGA and GLL, four GSA and twelve GSV make 20.
        QCOMPARE(receiver.Counts().Accepted, 20u);
        // The four totals are those in the headers of the GSV groups, so no satellite is lost
        // between messages or entered twice.
        QCOMPARE(CountSatellites(receiver, TGnss::GPS), 12);
        QCOMPARE(CountSatellites(receiver, TGnss::GLONASS), 10);
        QCOMPARE(CountSatellites(receiver, TGnss::Galileo), 9);
        QCOMPARE(CountSatellites(receiver, TGnss::BeiDou), 10);
        QCOMPARE(CountSatellites(receiver, TGnss::GPS, true), 8);
        QCOMPARE(CountSatellites(receiver, TGnss::GLONASS, true), 3);
        QCOMPARE(CountSatellites(receiver, TGnss::Galileo, true), 3);
        QCOMPARE(CountSatellites(receiver, TGnss::BeiDou, true), 6);
        // The sentences number GLONASS satellites from 65, while the model keeps the number within
        // the system: 82 becomes 18. Its figures come from "82,13,214,33" and the signal from the
        // last field of that GSV.
        const TSatellite* glonass = FindSatellite(receiver, TGnss::GLONASS, 82 - 64);
        QVERIFY(glonass);
        QVERIFY(glonass->Used);
        QCOMPARE(glonass->Elevation, 13);
        QCOMPARE(glonass->Azimuth, 214);
        QCOMPARE(glonass->Snr, 33);
        QCOMPARE(glonass->Signal, 1);
        const TSatellite* galileo = FindSatellite(receiver, TGnss::Galileo, 33);
        QVERIFY(galileo && galileo->Used && galileo->Signal == 7 && galileo->Snr == 8);
        // The talkers come in the order in which they were first heard, and each one once, though
        // GN returns at the end of the epoch.
        const std::vector<std::string> talkers(receiver.Talkers().begin(), receiver.Talkers().end());
        QCOMPARE(talkers, (std::vector<std::string>{"GN", "GP", "GL", "GA", "GB"}));
    }

    void numbering_data() {
        QTest::addColumn<QString>("talker");
        QTest::addColumn<int>("number");
        QTest::addColumn<TGnss>("system");
        QTest::addColumn<int>("svid");
        const auto row = [](const char* talker, int number, TGnss system, int svid) {
            // Builds the row's name from the talker and the number, so a failure names the pair.
            QTest::addRow("%s %d", talker, number) << QString(talker) << number << system << svid;
        };
        row("GP", 1, TGnss::GPS, 1);
        row("GP", 32, TGnss::GPS, 32);
        // SBAS satellites sent as 33 to 64 are kept under their real numbers, 87 higher: 33 gives
        // 120 and 64 gives 151. Those sent as 120 to 158 are kept as they are.
        row("GP", 33, TGnss::SBAS, 120);
        row("GP", 64, TGnss::SBAS, 151);
        row("GP", 65, TGnss::GLONASS, 1);
        row("GP", 96, TGnss::GLONASS, 32);
        // Between the ranges lies a number of no system. The 0 in such rows is a filler that
        // numbering() does not compare.
        row("GP", 97, TGnss::Unknown, 0);
        row("GP", 120, TGnss::SBAS, 120);
        row("GP", 158, TGnss::SBAS, 158);
        // From here on an offset marks the system: 193 - 192 = 1 for QZSS, 201 - 200 = 1 for
        // BeiDou, 301 - 300 = 1 for Galileo, and 401 - 400 = 1 for BeiDou once more.
        row("GP", 193, TGnss::QZSS, 1);
        row("GN", 201, TGnss::BeiDou, 1);
        row("GN", 263, TGnss::BeiDou, 63);
        row("GN", 301, TGnss::Galileo, 1);
        row("GN", 336, TGnss::Galileo, 36);
        row("GN", 401, TGnss::BeiDou, 1);
        row("GL", 79, TGnss::GLONASS, 15);
        // Small numbers belong to the talker's system: 1 is Galileo here and GPS under GP.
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
        // A number of no system does not make the sentence bad; it is accepted and just adds no
        // satellite.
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
        // All five groups use the number 7, so the number alone can't tell which satellite the GSA
        // means; only the system ID at its end can.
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
        // By their numbers, 7 is GPS, 66 is GLONASS 2 and 201 is BeiDou 1. The two GSA belong to
        // one epoch, so the second adds to the first and all three satellites are used.
        receiver.Feed(Lines({"$GPGSV,1,1,03,07,45,180,40,66,30,90,35,201,20,270,30",
                             "$GNGSA,A,3,07,,,,,,,,,,,,2.0,1.0,1.5", "$GNGSA,A,3,66,201,,,,,,,,,,,2.0,1.0,1.5"}),
                      0);
        QCOMPARE(CountSatellites(receiver, TGnss::GPS, true), 1);
        QCOMPARE(CountSatellites(receiver, TGnss::GLONASS, true), 1);
        QCOMPARE(CountSatellites(receiver, TGnss::BeiDou, true), 1);
        // The GGA brings a new time and so a new epoch, whose single GSA replaces both earlier
        // ones. The GSV is not repeated: the satellites stay in view and lose only their used
        // mark.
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
        // A group in two messages, of four satellites and one, which gives five once the second
        // has come.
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
        // At 5000 the GP group is 4 s old and still listed, so its two satellites and the new
        // GLONASS one make three.
        receiver.Feed(Lines({"$GLGSV,1,1,01,70,45,180,40"}), 5000);
        QCOMPARE(receiver.Satellites().size(), std::size_t(3));
        // An empty Feed only moves the time on. The group with a gap at 2000 must not count as a
        // return, or the GP satellites would still be here.
        receiver.Feed("", 6001); // the GP group, last complete at 1000, has not come back for 5 s
        QCOMPARE(receiver.Satellites().size(), std::size_t(1));
        QCOMPARE(receiver.Satellites()[0].System, TGnss::GLONASS);
        // A complete group of no satellites empties its talker's list at once, without waiting for
        // the 5 s.
        receiver.Feed(Lines({"$GLGSV,1,1,00"}), 6500);
        QVERIFY(receiver.Satellites().empty());
    }

    // -1 stands for a value that is absent or out of range. Each row spoils at most one reading,
    // and the others must survive.
    void badValues_data() {
        QTest::addColumn<QString>("satellite");
        QTest::addColumn<int>("elevation");
        QTest::addColumn<int>("azimuth");
        QTest::addColumn<int>("snr");
        // The highest values allowed: 359 for the azimuth, since 360 is refused below, and 99 for
        // the SNR.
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
        // The second satellite has good readings but a number of no system, so it is the one that
        // drops out, while a bad reading in the first costs only that reading.
        receiver.Feed(QString("$GPGSV,1,1,02,%1,99,45,180,40\r\n").arg(satellite).toStdString(), 0);
        QCOMPARE(receiver.Counts().Accepted, 1u);
        QCOMPARE(receiver.Satellites().size(), std::size_t(1)); // number 99 is no satellite
        QCOMPARE(int(receiver.Satellites()[0].Elevation), elevation);
        QCOMPARE(int(receiver.Satellites()[0].Azimuth), azimuth);
        QCOMPARE(int(receiver.Satellites()[0].Snr), snr);
    }

    void receiverTestFigures() {
        TReceiver receiver;
        std::vector<double> fixLatitudes;
        // Feed calls this for each new fix, so the number of latitudes collected is the number of
        // fixes reported.
        const auto onFix = [&](const TFix& fix) { fixLatitudes.push_back(fix.Latitude); };
        // The first sentence starts the receiver's time at 10 s although it has no fix; the time
        // to first fix is measured from here.
        receiver.Feed(Lines({"$GPGGA,125105,,,,,0,00,,,M,,M,,"}), 10'000, onFix);
        QVERIFY(!receiver.TimeToFirstFixSeconds());
        receiver.Feed(Lines({"$GPGGA,125106,3854.5087,N,07726.4523,W,1,10,2.0,268.8,M,-33.9,M,,",
                             "$GPRMC,125106,A,3854.5087,N,07726.4523,W,0.0,0.0,241011,10.5,W,A"}),
                      12'500, onFix);
        // 12'500 - 10'000 ms = 2.5 s.
        QCOMPARE(receiver.TimeToFirstFixSeconds(), std::optional<double>(2.5));
        QCOMPARE(fixLatitudes.size(), std::size_t(1)); // GGA and RMC of one epoch: one fix
        receiver.Feed(Lines({"$GPGGA,125107,3854.5088,N,07726.4523,W,1,10,2.0,268.8,M,-33.9,M,,",
                             "$GPGST,131519.00,11,,,,0.70,0.49,1.1*53", "$GPTXT,01,01,02,ANTSTATUS=OK"}),
                      13'400, onFix);
        QCOMPARE(fixLatitudes.size(), std::size_t(2));
        receiver.Feed(Lines({"$GPGGA,125108,,,,,0,00,,,M,,M,,"}), 13'900, onFix);
        // Second 1 brought no sentence and still counts as one without a fix. Second 3 counts as
        // one with a fix because of the GGA at 13'400, although the one at 13'900 has lost it.
        QCOMPARE(receiver.FixAvailability(), 2.0 / 4.0); // seconds 0 to 3 of the run, fixes in 2 and 3
        QCOMPARE(receiver.Gst().RangeRms, 11.0);
        QCOMPARE(receiver.Gst().AltitudeSigma, 1.1);
        // Empty GST fields become NaN and not 0, which would pass for a perfect figure. NaN equals
        // nothing, not even itself, so it has to be tested with isnan.
        QVERIFY(std::isnan(receiver.Gst().SemiMajor));
        QCOMPARE(receiver.TextMessages().size(), std::size_t(1));
        QCOMPARE(receiver.TextMessages()[0], std::string("ANTSTATUS=OK"));
        QCOMPARE(receiver.LastSentenceMs(), std::optional<std::int64_t>(13'900));
        // The reference is taken before Reset and read after it: Reset must clear the fix in
        // place, so that callers may hold on to it.
        const TFix& fix = receiver.Fix();
        receiver.Reset(20'000);
        QCOMPARE(&receiver.Fix(), &fix);
        QVERIFY(!fix.HasPosition && !receiver.TimeToFirstFixSeconds() && receiver.Talkers().empty());
        QCOMPARE(receiver.Counts().Accepted, 0u);
    }

    // Without GGA or GNS, RMC's status stands for the fix.
    void timeToFirstFixFromRmc() {
        // The void RMC at 0 starts the time, and the valid one at 3000 is the first fix, so 3 s
        // have passed.
        TReceiver receiver;
        receiver.Feed(Lines({"$GPRMC,,V,,,,,,,,,,N*53"}), 0);
        receiver.Feed(Lines({"$GPRMC,083723.00,A,5155.55442,N,00434.65873,E,0.211,,210810,,,A*7F"}), 3000);
        QCOMPARE(receiver.TimeToFirstFixSeconds(), std::optional<double>(3.0));
        QCOMPARE(receiver.Fix().Quality, 1);
    }

    // A receiver may send texts without end, so the list keeps a few; the oldest have to go, since
    // the last one sent must still be there.
    void textMessagesStayFew() {
        TReceiver receiver;
        for (int i = 0; i < 20; ++i)
            receiver.Feed(QString("$GPTXT,01,01,02,message %1\r\n").arg(i).toStdString(), i);
        QVERIFY(receiver.TextMessages().size() <= 8);
        QCOMPARE(receiver.TextMessages().back(), std::string("message 19"));
    }

    // Sends far more than the table may hold: 8 talkers with 16 signals, each a group of 16
    // messages with 4 satellites, or 8192 entries in all.
    void satelliteTableIsBounded() {
        TReceiver receiver;
        const char* talkers[] = {"GP", "GL", "GA", "GB", "GQ", "GI", "GN", "BD"};
        for (const char* talker : talkers) {
            for (int signal = 0; signal < 16; ++signal) {
                std::string group;
                for (int message = 1; message <= 16; ++message) {
                    QString line = QString("$%1GSV,16,%2,64").arg(talker).arg(message);
                    // The numbers run from 5 (message 1, k 0) to 68 (message 16, k 3), so each
                    // group has 64 different ones, as its header says.
                    for (int k = 0; k < 4; ++k)
                        line += QString(",%1,45,180,40").arg((message * 4 + k) % 463 + 1);
                    // The signal ID is one hex digit, so 10 is sent as A and 15 as F.
                    group += line.toStdString() + QString(",%1\r\n").arg(signal, 0, 16).toUpper().toStdString();
                }
                receiver.Feed(group, 0);
            }
        }
        // The two bounds belong together: the table must not grow past 256, and it must not meet
        // that limit by throwing nearly everything away.
        QVERIFY(receiver.Satellites().size() <= 256);
        QVERIFY(receiver.Satellites().size() >= 100);
    }
};

// No application object is made, since the receiver model needs no event loop.
QTEST_APPLESS_MAIN(ReceiverTest)
#include "ReceiverTest.moc"
