// Real receiver captures, fed to the decoder as the main window does: chunk texts of at most 1001 characters.
#include "RecordText.h"
#include "status/ChunkText.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

QDir CaptureDir() {
    return QDir(QStringLiteral(GPSTEST_NMEA_DIR));
}

QByteArray ReadCapture(const QString& name) {
    QFile file(CaptureDir().filePath(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), std::size_t(bytes.size())};
}

TGpsData DecodeAsChunkTexts(const QByteArray& capture) {
    TGpsData data{};
    ForEachChunkText(View(capture), [&](std::string_view text) { ParseGpsData(text, data); });
    return data;
}

TGpsData Fix(const char* utc, double lat, char ns, double lon, char ew, float alt, const char* status, float speed,
             float course, std::initializer_list<std::pair<int, TSatInfo>> satellites) {
    TGpsData data{};
    data.UTCTime.assign(utc);
    data.Latitude = lat;
    data.NS = ns;
    data.Longitude = lon;
    data.EW = ew;
    data.Altitude = alt;
    data.Status.assign(status);
    data.Speed = speed;
    data.Course = course;
    for (const auto& [slot, sat] : satellites)
        data.Sats[slot - 1] = sat;
    return data;
}

void SkipWithoutCaptures() {
    if (!CaptureDir().exists()) QSKIP("The receiver captures are absent (GPSTEST_NMEA_DIR)");
}

} // namespace

class CaptureTest : public QObject {
    Q_OBJECT

private slots:
    void everyCaptureDecodes_data() {
        SkipWithoutCaptures();
        QTest::addColumn<QString>("name");
        const QStringList names = CaptureDir().entryList({QStringLiteral("*.nmea")}, QDir::Files, QDir::Name);
        QVERIFY(!names.isEmpty());
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << name;
    }

    // At the program's own cut and at other cuts, as a slower or faster line would deliver the text.
    void everyCaptureDecodes() {
        QFETCH(QString, name);
        const QByteArray capture = ReadCapture(name);
        QVERIFY(!capture.isEmpty());
        std::size_t total = 0;
        int misfits = 0;
        ForEachChunkText(View(capture), [&](std::string_view text) {
            misfits += text.empty() || text.size() > MaxChunkText;
            total += text.size();
        });
        QCOMPARE(misfits, 0);
        QCOMPARE(total, std::size_t(capture.size() - capture.count('\0')));

        for (const qsizetype cut : {qsizetype(1), qsizetype(64), qsizetype(333), qsizetype(MaxChunkText)}) {
            TGpsData data{};
            for (qsizetype at = 0; at < capture.size(); at += cut)
                ParseGpsData(View(capture.mid(at, cut)), data);
            const std::string_view status = data.Status.view();
            QVERIFY2(status.empty() || status == "No Fix" || status == "2D Fix" || status == "3D Fix",
                     qPrintable(RecordText(data)));
            QVERIFY(data.UTCTime.view().size() <= 6);
        }
    }

    // Each whole GGA and GSA line on its own, against the fields read off the line by splitting at commas.
    void linesMatchTheirFields() {
        SkipWithoutCaptures();
        int checked = 0;
        for (const QString& name : CaptureDir().entryList({QStringLiteral("*.nmea")}, QDir::Files)) {
            for (QByteArray line : ReadCapture(name).split('\n')) {
                if (line.endsWith('\r')) line.chop(1);
                const QList<QByteArray> fields = line.left(line.indexOf('*')).split(',');
                if (line.count('$') != 1) continue;
                const TGpsData data = Decoded(line);
                if (line.startsWith("$GPGGA,") && line.count(',') == 14 && fields.size() == 15) {
                    QCOMPARE(data.UTCTime.view(), View(fields[1].left(6)));
                    QCOMPARE(data.NS, fields[3].isEmpty() ? '\0' : fields[3][0]);
                    QCOMPARE(data.EW, fields[5].isEmpty() ? '\0' : fields[5][0]);
                    QCOMPARE(data.Latitude < 0, fields[3].startsWith('S') && fields[2].toDouble() > 0);
                    ++checked;
                } else if (line.startsWith("$GPGSA,") && line.count(',') == 17 && fields.size() == 18) {
                    const char* expected = fields[2] == "3" ? "3D Fix" : fields[2] == "2" ? "2D Fix" : "No Fix";
                    QCOMPARE(data.Status.view(), std::string_view(expected));
                    ++checked;
                }
            }
        }
        QVERIFY(checked > 1000);
    }

    void spotChecks_data() {
        SkipWithoutCaptures();
        QTest::addColumn<QString>("name");
        QTest::addColumn<TGpsData>("expected");
        // Values read off the last sentences of each type in the files; short GSV messages and RMC
        // sentences with a mode field have other comma counts and leave their fields alone.
        // Without a checksum the last SNR runs on through the line feed up to the next '$': it is no
        // number, and stepping past that '$' passes over the second GSV message.
        QTest::newRow("hp58534a")
            << "gpsd-hp58534a.nmea"
            << Fix("222450", -33.817228333333333, 'S', 18.732136666666667, 'E', 115.4f, "", 0, 0,
                   {{1, {7, 38, 351, 0}}, {2, {8, 60, 306, 31}}, {3, {11, 73, 114, 35}}, {4, {17, 36, 265, 0}}});
        QTest::newRow("garmin17n") << "gpsd-garmin17n.nmea"
                                   << Fix("093803", 52.219065, 'N', 21.010851666666667, 'E', 137.2f, "3D Fix", 0, 0,
                                          {{5, {18, 50, 135, 50}},
                                           {6, {19, 15, 291, 46}},
                                           {7, {21, 59, 69, 51}},
                                           {8, {22, 30, 169, 49}},
                                           {9, {26, 14, 65, 48}},
                                           {10, {27, 8, 336, 38}},
                                           {11, {29, 14, 48, 44}},
                                           {12, {44, 18, 130, 41}}});
        QTest::newRow("mtk-3329") << "gpsd-mtk-3329.nmea"
                                  << Fix("102131", 51.484366666666667, 'N', 6.5381733333333333, 'E', 29.7f, "2D Fix", 0,
                                         0,
                                         {{1, {32, 86, 204, 0}},
                                          {2, {24, 84, 113, 0}},
                                          {3, {11, 73, 162, 0}},
                                          {4, {20, 54, 245, 15}},
                                          {5, {17, 32, 308, 32}},
                                          {6, {14, 27, 45, 32}},
                                          {7, {19, 15, 167, 0}},
                                          {8, {23, 14, 188, 25}}});
        QTest::newRow("tn204") << "gpsd-tn204.nmea"
                               << Fix("230155", 33.810133333333333, 'N', -118.35206666666667, 'W', 49.0f, "3D Fix", 0,
                                      209.4f,
                                      {{1, {7, 43, 197, 45}},
                                       {2, {8, 68, 62, 43}},
                                       {3, {11, 18, 89, 0}},
                                       {4, {26, 24, 314, 41}},
                                       {5, {27, 48, 103, 46}},
                                       {6, {28, 66, 323, 43}},
                                       {7, {29, 33, 306, 44}},
                                       {8, {31, 10, 40, 0}}});
    }

    void spotChecks() {
        QFETCH(QString, name);
        QFETCH(TGpsData, expected);
        TGpsData actual = DecodeAsChunkTexts(ReadCapture(name));
        // Positions as read by hand carry only so many digits.
        QVERIFY2(qAbs(actual.Latitude - expected.Latitude) < 1e-12, qPrintable(RecordText(actual)));
        QVERIFY2(qAbs(actual.Longitude - expected.Longitude) < 1e-12, qPrintable(RecordText(actual)));
        actual.Latitude = expected.Latitude;
        actual.Longitude = expected.Longitude;
        QCOMPARE(RecordText(actual), RecordText(expected));
    }
};

QTEST_APPLESS_MAIN(CaptureTest)
#include "CaptureTest.moc"
