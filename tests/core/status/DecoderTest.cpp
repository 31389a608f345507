// The decoder on sentences a receiver sends and on the faults a line delivers.
#include "RecordText.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <QTest>
#include <type_traits>

namespace {

const QByteArray Gga = Sentence("GPGGA,123519.00,3015.5,S,12345.678,E,1,08,0.9,545.4,M,46.9,M,,");
const QByteArray Gsa = Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
const QByteArray Rmc = Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
const QByteArray Gsv1 = Sentence("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00");
const QByteArray Gsv2 = Sentence("GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00");
const QByteArray Gsv3 = Sentence("GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,00,,,,");

// A record with every field set, so that a stray write shows.
TGpsData Seeded() {
    TGpsData data{};
    data.Status.assign("Seeded");
    data.Latitude = 1.5;
    data.Longitude = 2.5;
    data.NS = 'n';
    data.EW = 'e';
    data.UTCTime.assign("seed");
    data.Altitude = 3.5f;
    data.Speed = 4.5f;
    data.Course = 5.5f;
    for (int i = 0; i < 12; ++i)
        data.Sats[i] = {100 + i, 10 + i, 200 + i, 30 + i};
    return data;
}

TGpsData WithGga(TGpsData data) {
    data.UTCTime.assign("123519");
    data.Latitude = -30.258333333333336;
    data.NS = 'S';
    data.Longitude = 123.76129999999999;
    data.EW = 'E';
    data.Altitude = 545.4f;
    return data;
}

TGpsData WithGsa(TGpsData data) {
    data.Status.assign("3D Fix");
    return data;
}

TGpsData WithRmc(TGpsData data) {
    data.Speed = 22.4f;
    data.Course = 84.4f;
    return data;
}

TGpsData WithSats(TGpsData data, int firstSlot, std::initializer_list<TSatInfo> sats) {
    for (const TSatInfo& sat : sats)
        data.Sats[firstSlot++ - 1] = sat;
    return data;
}

TGpsData WithGsv1(TGpsData data) {
    return WithSats(data, 1, {{3, 3, 111, 0}, {4, 15, 270, 0}, {6, 1, 10, 0}, {13, 6, 292, 0}});
}
TGpsData WithGsv2(TGpsData data) {
    return WithSats(data, 5, {{14, 25, 170, 0}, {16, 57, 208, 39}, {18, 67, 296, 40}, {19, 40, 246, 0}});
}
TGpsData WithGsv3(TGpsData data) {
    return WithSats(data, 9, {{22, 42, 67, 42}, {24, 14, 311, 43}, {27, 5, 244, 0}, {}});
}

// A GSV message carrying the four given satellite groups.
QByteArray GsvMessage(const QByteArray& message, const QByteArray& groups) {
    return Sentence("GPGSV,3," + message + ",11," + groups);
}
const QByteArray Groups = "14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00";

// A GGA sentence with the given latitude, its hemisphere, longitude, its hemisphere and altitude.
QByteArray GgaWith(const QByteArray& lat, const QByteArray& ns, const QByteArray& lon, const QByteArray& ew,
                   const QByteArray& alt) {
    return Sentence("GPGGA,123519," + lat + "," + ns + "," + lon + "," + ew + ",1,08,0.9," + alt + ",M,46.9,M,,");
}

TGpsData Position(double lat, char ns, double lon, char ew, float alt) {
    TGpsData data = Seeded();
    data.UTCTime.assign("123519");
    data.Latitude = lat;
    data.NS = ns;
    data.Longitude = lon;
    data.EW = ew;
    data.Altitude = alt;
    return data;
}

} // namespace

class DecoderTest : public QObject {
    Q_OBJECT

private slots:
    void recordStartsEmpty() {
        static_assert(std::is_trivially_copyable_v<TGpsData>);
        TGpsData zero{};
        QCOMPARE(zero.Status.view(), std::string_view());
        QCOMPARE(zero.UTCTime.view(), std::string_view());
        QCOMPARE(zero.NS, '\0');
        for (const TSatInfo& sat : zero.Sats)
            QCOMPARE(sat.PRN, 0);
    }

    void decodes_data() {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<TGpsData>("expected");
        const TGpsData seeded = Seeded();
        const double inf = std::numeric_limits<double>::infinity();

        QTest::newRow("gga worked example") << Gga << WithGga(seeded);
        QTest::newRow("gga north east") << GgaWith("4807.038", "N", "01131.000", "E", "545.4")
                                        << Position(48.117299999999986, 'N', 11.516666666666667, 'E', 545.4f);
        QTest::newRow("gga south west") << GgaWith("3349.0337", "S", "01843.9282", "W", "-12")
                                        << Position(-33.817228333333325, 'S', -18.73213666666667, 'W', -12.f);
        QTest::newRow("gga lower-case hemispheres keep sign")
            << GgaWith("3349.0337", "s", "01843.9282", "w", "0")
            << Position(33.817228333333325, 's', 18.73213666666667, 'w', 0.f);
        QTest::newRow("gga hemisphere first letter")
            << GgaWith("3349.0337", "South", "01843.9282", "West", "0")
            << Position(-33.817228333333325, 'S', -18.73213666666667, 'W', 0.f);
        QTest::newRow("gga empty fields") << Sentence("GPGGA,,,,,,,,,,,,,,") << [&] {
            TGpsData data = Position(0, '\0', 0, '\0', 0);
            data.UTCTime.assign("");
            return data;
        }();
        QTest::newRow("gga short time") << Sentence("GPGGA,1235,,,,,,,,,,,,,") << [&] {
            TGpsData data = Position(0, '\0', 0, '\0', 0);
            data.UTCTime.assign("1235");
            return data;
        }();
        QTest::newRow("gga 8-bit bytes") << "\xb0\xff\x80" + GgaWith("4807.038", "\xd3", "01131.000", "\xff", "1")
                                         << Position(48.117299999999986, '\xd3', 11.516666666666667, '\xff', 1.f);
        QTest::newRow("gga decimal forms") << GgaWith("  +4807.038e0  ", "N", "1131.", "E", " -3.25E+1 ")
                                           << Position(48.117299999999986, 'N', 11.516666666666667, 'E', -32.5f);
        QTest::newRow("gga invalid decimals give 0")
            << GgaWith("4807.038.1", "N", "0x1131", "E", "1e") << Position(0, 'N', 0, 'E', 0.f);
        QTest::newRow("gga overflowing decimals")
            << GgaWith("1e999", "N", "-1E999", "E", "1e-999") << Position(inf, 'N', -inf, 'E', 0.f);

        QTest::newRow("gsa 3d") << Gsa << WithGsa(seeded);
        for (const auto& [fix, status] : {std::pair{"2", "2D Fix"},
                                          {"1", "No Fix"},
                                          {"", "No Fix"},
                                          {"x3", "3D Fix"},
                                          {"3D", "No Fix"},
                                          {" 2", "2D Fix"}}) {
            TGpsData data = seeded;
            data.Status.assign(status);
            QTest::addRow("gsa fix \"%s\"", fix)
                << Sentence("GPGSA,A," + QByteArray(fix) + ",,,,,,,,,,,,,2.5,1.3,2.1") << data;
        }

        QTest::newRow("rmc") << Rmc << WithRmc(seeded);
        QTest::newRow("rmc void status still taken")
            << Sentence("GPRMC,123519,V,,,,,022.4,084.4,230394,003.1,W") << WithRmc(seeded);
        QTest::newRow("rmc with mode field skipped")
            << Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A") << seeded;
        QTest::newRow("star does not end comma count") << Rmc.chopped(2) + ",X\r\n" << seeded;

        QTest::newRow("gsv message 1") << Gsv1 << WithGsv1(seeded);
        QTest::newRow("gsv message 2") << Gsv2 << WithGsv2(seeded);
        QTest::newRow("gsv message 3 empty group") << Gsv3 << WithGsv3(seeded);
        QTest::newRow("gsv message 4 fills nothing") << GsvMessage("4", Groups) << seeded;
        QTest::newRow("gsv message 0 fills nothing") << GsvMessage("0", Groups) << seeded;
        QTest::newRow("gsv message -1 fills nothing") << GsvMessage("-1", Groups) << seeded;
        const TGpsData groupsInFirstSlots =
            WithSats(seeded, 1, {{14, 25, 170, 0}, {16, 57, 208, 39}, {18, 67, 296, 40}, {19, 40, 246, 0}});
        QTest::newRow("gsv empty message fills 1 to 4") << GsvMessage("", Groups) << groupsInFirstSlots;
        QTest::newRow("gsv invalid message fills 1 to 4") << GsvMessage("2 ", Groups) << groupsInFirstSlots;
        QTest::newRow("gsv hex message") << GsvMessage("0x2", Groups) << WithGsv2(seeded);
        QTest::newRow("gsv short layout skipped") << Sentence("GPGSV,3,3,09,32,16,070,00") << seeded;
        QTest::newRow("gsv integer forms")
            << GsvMessage("1", "0x1F,  07,+5,-3,X1a,07 ,1e2,2147483648,-2147483648,2147483647,0X7fffffff,0x80000000,"
                               "-0x80000000,-,x,0x")
            << WithSats(seeded, 1,
                        {{31, 7, 5, -3}, {26, 0, 0, 0}, {INT32_MIN, INT32_MAX, INT32_MAX, 0}, {INT32_MIN, 0, 0, 0}});

        QTest::newRow("six sentences in order")
            << Gga + Gsa + Rmc + Gsv1 + Gsv2 + Gsv3 << WithGsv3(WithGsv2(WithGsv1(WithRmc(WithGsa(WithGga(seeded))))));
        QTest::newRow("second gga wins") << GgaWith("3349.0337", "S", "01843.9282", "W", "-12") + Gga
                                         << WithGga(seeded);
        QTest::newRow("wrong checksum taken") << Gga.left(Gga.size() - 4) + "00\r\n" << WithGga(seeded);
        QTest::newRow("no dollar") << QByteArray("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,,,\r\n")
                                   << seeded;
        QTest::newRow("begins with a tail") << Gsa.mid(20) + Gga << WithGga(seeded);
        QTest::newRow("cut before last comma") << Gga.left(Gga.indexOf(",,")) << seeded;
        QTest::newRow("cut in last field")
            << QByteArray("$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,4") << [&] {
                   TGpsData data = WithGsv1(seeded);
                   data.Sats[3].SNR = 4;
                   return data;
               }();
        QTest::newRow("cut after the last comma") << Gga.left(Gga.size() - 5) << WithGga(seeded);
        QTest::newRow("line break inside") << QByteArray(Gga).replace("1,08", "1,\r\n08") << seeded;
        QTest::newRow("other talkers") << QByteArray(Gga).replace("$GP", "$GN") +
                                              QByteArray(Gsa).replace("$GP", "$GL") +
                                              QByteArray(Rmc).replace("$GP", "$GB") +
                                              QByteArray(Gsv1).replace("$GP", "$GA")
                                       << seeded;
        QTest::newRow("lower-case token") << QByteArray(Gga).replace("GPGGA", "gpgga") << seeded;
        QTest::newRow("token with space") << QByteArray(Gga).replace("GPGGA", "GPGGA ") << seeded;
        QTest::newRow("dollar as last byte") << Gga + "$" << WithGga(seeded);
        QTest::newRow("dollar alone") << QByteArray("$") << seeded;
        QTest::newRow("empty chunk") << QByteArray() << seeded;
        QTest::newRow("token ending at dollar hides the next sentence") << "$" + Gga << seeded;
        QTest::newRow("last field ending at dollar hides the next sentence")
            << Gsv1.left(Gsv1.indexOf('*')) + Gga << WithGsv1(seeded);

        const QByteArray longJunk(5000, '\xe9');
        QTest::newRow("long unused field")
            << QByteArray(Gga).replace(",1,08,", "," + longJunk + ",08,") << WithGga(seeded);
        QTest::newRow("long number fields")
            << GgaWith(QByteArray(3000, '0') + "4807.038" + QByteArray(3000, '0'), "N", "1131." + QByteArray(4000, '0'),
                       "E", QByteArray(2000, '9'))
            << Position(48.117299999999986, 'N', 11.516666666666667, 'E', std::numeric_limits<float>::infinity());
        QTest::newRow("long integer field") << GsvMessage("1", QByteArray(4000, '0') + "7,1,2,3,,,,,,,,,,,,")
                                            << WithSats(seeded, 1, {{7, 1, 2, 3}, {}, {}, {}});
        QTest::newRow("long token") << "$GP" + QByteArray(5000, 'G') + "," + Gga << WithGga(seeded);
    }

    void decodes() {
        QFETCH(QByteArray, chunk);
        QFETCH(TGpsData, expected);
        QCOMPARE(RecordText(Decoded(chunk, Seeded())), RecordText(expected));
    }

    void nothingCarriedBetweenChunks() {
        const qsizetype cut = Gga.indexOf("545.4");
        TGpsData data = Decoded(Gga.left(cut), Seeded());
        QCOMPARE(RecordText(Decoded(Gga.mid(cut), data)), RecordText(Seeded()));
    }

    // Every cut of a chunk, once inside the longer buffer, where reading past the end would find the rest of
    // the sentences, and once alone in a buffer of exactly its size, where a memory checker sees such a read.
    void readsNothingPastTheEnd() {
        const QByteArray all = Gga + Gsa + Rmc + Gsv1 + Gsv2 + Gsv3 + QByteArray(Gga).replace("M,,*", "M,,");
        for (qsizetype length = 0; length <= all.size(); ++length) {
            TGpsData inPlace = Seeded();
            ParseGpsData(std::string_view(all.constData(), std::size_t(length)), inPlace);
            const std::unique_ptr<char[]> alone(new char[std::size_t(length)]);
            std::copy_n(all.constData(), length, alone.get());
            TGpsData fromAlone = Seeded();
            ParseGpsData(std::string_view(alone.get(), std::size_t(length)), fromAlone);
            QCOMPARE(RecordText(inPlace), RecordText(fromAlone));
        }
    }
};

QTEST_APPLESS_MAIN(DecoderTest)
#include "DecoderTest.moc"
