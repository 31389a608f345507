// The receiver model's numbers against a plain reading of the same text: decimals of every length and shape, and
// the small numbers of a satellite, whether the sentence ends within the chunk or the chunk ends with it.
#include "receiver/Receiver.h"
#include "status/RecordText.h"

#include <QTest>

#include <cstdlib>
#include <string>

namespace {

std::string Sentence(const std::string& body) {
    return Sentence(QByteArray::fromStdString(body)).toStdString();
}

// The ways a sentence arrives: followed by more in the same chunk, or last in its chunk with nothing after it.
enum class TEnding { WithinChunk, AtChunkEnd };

void Feed(TReceiver& receiver, const std::string& sentence, TEnding ending) {
    if (ending == TEnding::WithinChunk)
        receiver.Feed(sentence + Sentence("GPTXT,01,01,02,a message that follows the sentence"), 1000);
    else
        receiver.Feed(sentence.substr(0, sentence.size() - 1), 1000); // ends with its CR
}

const TEnding Endings[] = {TEnding::WithinChunk, TEnding::AtChunkEnd};

} // namespace

class ReceiverNumberTest : public QObject {
    Q_OBJECT

private slots:
    void decimals_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("broken");
        for (const char* text : {"0",
                                 "7",
                                 "12.5",
                                 ".5",
                                 "5.",
                                 "545.4",
                                 "0.000001",
                                 "99999.99",
                                 "1234567",
                                 "12345678",
                                 "123456789",
                                 "1.2345678",
                                 "12.345678",
                                 "1234567.8",
                                 "12345678.1234567",
                                 "123456789012345",
                                 "0.12345678901234",
                                 "4807.038123",
                                 "01131.000000",
                                 ".123456789012345",
                                 "123456789012345.",
                                 "1234567890.12345",
                                 "9999999999999.99",
                                 "000000000000001",
                                 "12345678.",
                                 "00000000.0000001",
                                 "-4807.03812345",
                                 "12345678901234567",
                                 "1234567.1234567890",
                                 "00012.50",
                                 "-12.5",
                                 "+3.25",
                                 "-.5"})
            QTest::newRow(text) << QString(text) << false;
        for (const char* text :
             {".", "-", "1.2.3", "12a", "1e5", "5-", "12.5 ", "1234567890123456", "0000000000000001", "12345.678a",
              "1234567-8", "12.34.5678", " 12345678", "123456789.12345-", "-1234567.8.12345678"})
            QTest::newRow(text) << QString(text) << true;
    }
    // Each as a GGA's altitude, equal to the correctly rounded value of its text, or breaking the sentence.
    void decimals() {
        QFETCH(QString, text);
        QFETCH(bool, broken);
        const std::string altitude = text.toStdString();
        const std::string sentence =
            Sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9," + altitude + ",M,46.9,M,,");
        for (const TEnding ending : Endings) {
            TReceiver receiver;
            Feed(receiver, sentence, ending);
            const TSentenceCounts& counts = receiver.Counts();
            QCOMPARE(counts.Rejected[static_cast<std::size_t>(TRejection::BadLayout)], std::uint64_t{broken});
            if (broken) continue;
            const double expected = std::strtod(altitude.c_str(), nullptr);
            QVERIFY2(receiver.Fix().AltitudeMsl == expected,
                     qPrintable(QString::number(receiver.Fix().AltitudeMsl, 'g', 17)));
        }
    }

    // The same texts as the last field of a GST, ending where the body ends.
    void lastFieldDecimals_data() { decimals_data(); }
    void lastFieldDecimals() {
        QFETCH(QString, text);
        QFETCH(bool, broken);
        const std::string sigma = text.toStdString();
        const std::string sentence = Sentence("GPGST,172814.0,0.006,0.023,0.020,273.6,0.023,0.020," + sigma);
        for (const TEnding ending : Endings) {
            TReceiver receiver;
            Feed(receiver, sentence, ending);
            QCOMPARE(receiver.Gst().Present, !broken);
            if (broken) continue;
            const double expected = std::strtod(sigma.c_str(), nullptr);
            QVERIFY2(receiver.Gst().AltitudeSigma == expected,
                     qPrintable(QString::number(receiver.Gst().AltitudeSigma, 'g', 17)));
        }
    }

    void satelliteNumbers_data() {
        QTest::addColumn<QString>("fields"); // elevation, azimuth and SNR
        QTest::addColumn<int>("elevation");
        QTest::addColumn<int>("azimuth");
        QTest::addColumn<int>("snr");
        QTest::newRow("one digit each") << "5,7,0" << 5 << 7 << 0;
        QTest::newRow("leading zeros") << "05,007,09" << 5 << 7 << 9;
        QTest::newRow("highest") << "90,359,99" << 90 << 359 << 99;
        QTest::newRow("past the range") << "91,360,100" << -1 << -1 << -1;
        QTest::newRow("empty") << ",," << -1 << -1 << -1;
        QTest::newRow("below the horizon") << "-5,123,45" << -5 << 123 << 45;
        QTest::newRow("lowest") << "-90,0,0" << -90 << 0 << 0;
        QTest::newRow("four digits") << "0045,0123,0033" << 45 << 123 << 33;
        QTest::newRow("four digits past the range") << "1234,1234,1234" << -1 << -1 << -1;
    }
    // A satellite's numbers as a one-message GSV group of four gives them, at each of its four places (so at
    // each distance from the sentence's start) among satellites with plain numbers.
    void satelliteNumbers() {
        QFETCH(QString, fields);
        QFETCH(int, elevation);
        QFETCH(int, azimuth);
        QFETCH(int, snr);
        for (int place = 0; place < 4; ++place)
            for (const TEnding ending : Endings) {
                TReceiver receiver;
                Feed(receiver, Sentence(GroupOfFour(place, fields.toStdString())), ending);
                QCOMPARE(receiver.Satellites().size(), std::size_t{4});
                for (int k = 0; k < 4; ++k) {
                    const TSatellite& satellite = receiver.Satellites()[static_cast<std::size_t>(k)];
                    QCOMPARE(satellite.Svid, static_cast<std::uint16_t>(k + 1));
                    QCOMPARE(int{satellite.Elevation}, k == place ? elevation : 10);
                    QCOMPARE(int{satellite.Azimuth}, k == place ? azimuth : 100);
                    QCOMPARE(int{satellite.Snr}, k == place ? snr : 20);
                }
            }
    }

    // A broken small number breaks the sentence wherever it stands: the group it belongs to is not taken.
    void brokenSatelliteNumber() {
        for (const char* fields : {"5a,7,0", "5,7-,0", "5,7,+", "5,1.5,0", "5,7,0 "})
            for (int place = 0; place < 4; ++place)
                for (const TEnding ending : Endings) {
                    TReceiver receiver;
                    Feed(receiver, Sentence(GroupOfFour(place, fields)), ending);
                    QVERIFY2(receiver.Satellites().empty(), fields);
                    QCOMPARE(receiver.Counts().Rejected[static_cast<std::size_t>(TRejection::BadLayout)],
                             std::uint64_t{1});
                }
    }

private:
    // GPS satellites 1 to 4, the one at `place` with the given elevation, azimuth and SNR fields.
    static std::string GroupOfFour(int place, const std::string& fields) {
        std::string body = "GPGSV,1,1,04";
        for (int k = 0; k < 4; ++k)
            body += ",0" + std::to_string(k + 1) + "," + (k == place ? fields : "10,100,20");
        return body;
    }
};

QTEST_GUILESS_MAIN(ReceiverNumberTest)
#include "ReceiverNumberTest.moc"
