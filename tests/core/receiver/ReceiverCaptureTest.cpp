// Every real receiver capture through the receiver model: fed whole, as the main window's chunk texts and in
// other cuts, always to the same state, with sensible figures.
#include "receiver/Receiver.h"
#include "receiver/ReceiverText.h"
#include "status/ChunkText.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cmath>

namespace {

QDir CaptureDir() {
    return QDir(QStringLiteral(GPSTEST_NMEA_DIR));
}

} // namespace

class ReceiverCaptureTest : public QObject {
    Q_OBJECT

private slots:
    void everyCapture_data() {
        if (!CaptureDir().exists()) QSKIP("The receiver captures are absent (GPSTEST_NMEA_DIR)");
        QTest::addColumn<QString>("name");
        const QStringList names = CaptureDir().entryList({QStringLiteral("*.nmea")}, QDir::Files, QDir::Name);
        QVERIFY(!names.isEmpty());
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << name;
    }

    void everyCapture() {
        QFETCH(QString, name);
        QFile file(CaptureDir().filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const std::string_view capture(bytes.constData(), std::size_t(bytes.size()));

        TReceiver whole;
        whole.Feed(capture, 0);
        const std::string expected = ReceiverStateText(whole);
        for (const std::size_t size : {std::size_t(1), std::size_t(7), std::size_t(64), MaxChunkText}) {
            TReceiver cut;
            for (std::size_t at = 0; at < capture.size(); at += size)
                cut.Feed(capture.substr(at, size), 0);
            QCOMPARE(ReceiverStateText(cut), expected);
        }

        QVERIFY(whole.Counts().Accepted > 0);
        QVERIFY(whole.Satellites().size() <= 256);
        const TFix& fix = whole.Fix();
        if (fix.HasPosition) {
            QVERIFY(std::abs(fix.Latitude) <= 90 && std::abs(fix.Longitude) <= 180);
            QVERIFY(fix.Latitude != 0 || fix.Longitude != 0);
        }
        for (const TSatellite& s : whole.Satellites()) {
            QVERIFY(s.System != TGnss::Unknown);
            QVERIFY(s.Elevation >= -90 && s.Elevation <= 90);
            QVERIFY(s.Azimuth >= -1 && s.Azimuth < 360);
            QVERIFY(s.Snr >= -1 && s.Snr <= 99);
        }
        // A receiver that reports its fix only through GN sentences still gives a position.
        const bool gnFix = capture.find("$GNGGA") != capture.npos && capture.find("$GPGGA") == capture.npos;
        if (gnFix && capture.find(",A,") != capture.npos) QVERIFY(fix.HasPosition || whole.TimeToFirstFixSeconds());
    }

    // The receivers that send HDT: every HDT line taken, the heading the last one gives.
    void headings_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("heading");
        QTest::newRow("Hemisphere, heading mostly empty") << "gpsd-hemi.nmea" << 274.11;
        QTest::newRow("RST 39") << "gpsd-rst39.nmea" << 74.79;
        QTest::newRow("Saab R4, from a gyro (HE)") << "gpsd-saab-r4.nmea" << 4.1;
        QTest::newRow("Skytraq PX1172RH, moving base") << "gpsd-skytraq-PX1172RH_DS.nmea" << 244.67;
    }
    void headings() {
        QFETCH(QString, name);
        QFETCH(double, heading);
        QFile file(CaptureDir().filePath(name));
        if (!file.open(QIODevice::ReadOnly)) QSKIP("The receiver captures are absent (GPSTEST_NMEA_DIR)");
        const QByteArray bytes = file.readAll();
        int headingLines = 0;
        TFeedCallbacks callbacks;
        callbacks.OnSentence = [&](std::string_view sentence, std::optional<TRejection> rejected) {
            if (sentence.size() < 7 || sentence.substr(3, 4) != "HDT,") return;
            ++headingLines;
            QVERIFY2(!rejected, std::string(sentence).c_str());
        };
        TReceiver receiver;
        ForEachChunkText({bytes.constData(), std::size_t(bytes.size())},
                         [&](std::string_view text) { receiver.Feed(text, 0, callbacks); });
        QCOMPARE(headingLines, bytes.count("HDT,"));
        QVERIFY(receiver.Fix().HasHeading);
        QCOMPARE(receiver.Fix().HeadingDegrees, heading);
    }

    // Figures a reader of the captures can check by eye.
    void knownReceivers() {
        if (!CaptureDir().exists()) QSKIP("The receiver captures are absent (GPSTEST_NMEA_DIR)");
        QFile file(CaptureDir().filePath("gpsd-ublox-neo-m9n-nmea.nmea"));
        if (!file.open(QIODevice::ReadOnly)) QSKIP("gpsd-ublox-neo-m9n-nmea.nmea is absent");
        const QByteArray bytes = file.readAll();
        TReceiver receiver;
        ForEachChunkText({bytes.constData(), std::size_t(bytes.size())},
                         [&](std::string_view text) { receiver.Feed(text, 0); });
        QCOMPARE(receiver.Counts().RejectedTotal(), 0u);
        QVERIFY(receiver.Fix().HasPosition);
        QVERIFY(receiver.Fix().Quality > 0);
        QVERIFY(receiver.Satellites().size() >= 30);
        int used = 0;
        for (const TSatellite& s : receiver.Satellites())
            used += s.Used;
        QVERIFY(used >= 12);
    }
};

QTEST_APPLESS_MAIN(ReceiverCaptureTest)
#include "ReceiverCaptureTest.moc"
