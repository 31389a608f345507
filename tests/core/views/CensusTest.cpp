// The sentence census: what each chunk text holds and why sentences were not decoded, the line's state,
// and the same judgement as the decoder's on every capture.
#include "receiver/Receiver.h"
#include "status/ChunkText.h"
#include "status/GpsFunc.h"
#include "status/NumberFormat.h"
#include "views/SentenceCensus.h"

#include <climits>
#include <cmath>
#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

const QByteArray Gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
const QByteArray Gsa = "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39\r\n";
const QByteArray Rmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
const QByteArray Gsv = "$GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75\r\n";

// One chunk with the texts the decoder takes from it when nothing is held from the chunk before or for the next.
void AddChunk(TSentenceCensus& census, const QByteArray& chunk, std::int64_t nowMs) {
    const std::string bytes = chunk.toStdString();
    std::vector<std::string_view> texts;
    ForEachChunkText(bytes, [&](std::string_view text) { texts.push_back(text); });
    census.AddChunk(bytes, texts, nowMs);
}

// One entry per token, by name: the letters of the fates that befell its sentences with their counts
// (D decoded, T talker not GP, F field count, X type not decoded, $ dollar taken), then B and the
// number of bad checksums if any.
QString Tallies(const TCensusReport& report) {
    static const char Letters[] = "DTFX$";
    QStringList entries;
    for (const auto& [token, tally] : report.Tokens) {
        QString entry = QString::fromStdString(token);
        for (std::size_t fate = 0; fate < SentenceFateCount; ++fate)
            if (tally.ByFate[fate]) entry += QStringLiteral(" %1%2").arg(Letters[fate]).arg(tally.ByFate[fate]);
        if (tally.BadChecksums) entry += QStringLiteral(" B%1").arg(tally.BadChecksums);
        entries << entry;
    }
    entries.sort();
    return entries.join(QLatin1Char('|'));
}

// Which fields the decoder wrote, from a record filled with values it never writes.
struct TWritten {
    bool Gga, Gsa, Rmc, Gsv;
};
TWritten DecodeMarked(std::string_view text, TGpsData& data) {
    data = {};
    data.Status.assign("?");
    data.Latitude = NAN;
    data.Speed = NAN;
    for (TSatInfo& sat : data.Sats)
        sat.PRN = INT_MIN;
    ParseGpsData(text, data);
    bool gsv = false;
    for (const TSatInfo& sat : data.Sats)
        gsv |= sat.PRN != INT_MIN;
    return {!std::isnan(data.Latitude), data.Status.view() != "?", !std::isnan(data.Speed), gsv};
}

} // namespace

class CensusTest : public QObject {
    Q_OBJECT
private slots:
    void chunkTexts_data();
    void chunkTexts();
    void lineState_data();
    void lineState();
    void windowForgetsOldChunks();
    void fixedTableOrder();
    void sameJudgementAsTheDecoder();
    void longSentencesAreNoErrors_data();
    void longSentencesAreNoErrors();
};

void CensusTest::chunkTexts_data() {
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QString>("tallies");
    QTest::newRow("the four GP sentences")
        << Gga + Gsa + Rmc + Gsv << QStringLiteral("GPGGA D1|GPGSA D1|GPGSV D1|GPRMC D1");
    QTest::newRow("other talkers")
        << QByteArray("$GNGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*59\r\n"
                      "$GLGSV,1,1,01,65,40,083,46*5A\r\n$gpgga,1,2,N,3,E,1,08,0.9,545.4,M,46.9,M,,\r\n")
        << QStringLiteral("GLGSV T1|GNGGA T1|gpgga X1");
    QTest::newRow("wrong comma counts")
        << QByteArray("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*07\r\n"
                      "$GPGSV,1,1,03,01,40,083,46,02,17,308,41,12,07,344,39*41\r\n")
        << QStringLiteral("GPGSV F1|GPRMC F1");
    QTest::newRow("bad checksums, decoded all the same")
        << QByteArray(Gga).replace("*47", "*48") + QByteArray(Gsa).replace("*39", "*G9") + Rmc
        << QStringLiteral("GPGGA D1 B1|GPGSA D1 B1|GPRMC D1");
    QTest::newRow("lower-case checksum digits")
        << QByteArray("$GPZDA,160012.71,11,03,2004,-1,00*7d\r\n") << QStringLiteral("GPZDA X1");
    QTest::newRow("checksum cut off by the end of the text") << Gga.left(Gga.size() - 3) << QStringLiteral("GPGGA D1");
    QTest::newRow("other sentence types") << QByteArray("$GPZDA,160012.71,11,03,2004,-1,00*7D\r\n$PSRF150,1*3E\r\n")
                                          << QStringLiteral("GPZDA X1|PSRF150 X1");
    QTest::newRow("no '$'") << QByteArray("\x8f\xe0\x12 line noise\r\n") << QStringLiteral("");
    QTest::newRow("a sentence cut short") << Gga.left(25) << QStringLiteral("GPGGA F1");
    QTest::newRow("a sentence's tail, then a whole one") << Gga.mid(30) + Rmc << QStringLiteral("GPRMC D1");
    QTest::newRow("GSV without checksum takes the next '$'")
        << QByteArray("$GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45\r\n") + Gga
        << QStringLiteral("GPGGA $1|GPGSV D1");
    QTest::newRow("'$$' before the address") << "$" + Gga << QStringLiteral(" X1|GPGGA $1");
    QTest::newRow("NUL between sentences") << Gga + QByteArray(1, '\0') + Gsa << QStringLiteral("GPGGA D1|GPGSA D1");
}

void CensusTest::chunkTexts() {
    QFETCH(QByteArray, chunk);
    QFETCH(QString, tallies);
    TSentenceCensus census;
    census.SetPort(true, 0);
    AddChunk(census, chunk, 500);
    const TCensusReport report = census.Report(1000);
    QCOMPARE(Tallies(report), tallies);
    QCOMPARE(report.BytesPerSecond, double(chunk.size()));
    QCOMPARE(report.Line, TLineState::Receiving);
}

void CensusTest::lineState_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<QList<int>>("chunkTimes");
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<int>("reportAt");
    QTest::addColumn<TLineState>("state");
    const QByteArray noise("\xf8\x80\x80\xf8\x00\x78", 6);
    QTest::newRow("port closed") << false << QList<int>{} << QByteArray() << 5000 << TLineState::Closed;
    QTest::newRow("just opened") << true << QList<int>{} << QByteArray() << 2999 << TLineState::Waiting;
    QTest::newRow("open, nothing for 3 s") << true << QList<int>{} << QByteArray() << 3000 << TLineState::Silent;
    QTest::newRow("sentences") << true << QList<int>{0, 1000, 2000, 3000} << Gga << 3500 << TLineState::Receiving;
    QTest::newRow("sentences, then quiet") << true << QList<int>{0, 1000} << Gga << 4000 << TLineState::Silent;
    QTest::newRow("noise for 2 s") << true << QList<int>{0, 1000, 2000} << noise << 2500 << TLineState::Receiving;
    QTest::newRow("noise for 3 s") << true << QList<int>{0, 1000, 2000, 3000} << noise << 3000 << TLineState::NoDollar;
    QTest::newRow("noise long after opening")
        << true << QList<int>{60000, 61000} << noise << 61500 << TLineState::Receiving;
}

void CensusTest::lineState() {
    QFETCH(bool, open);
    QFETCH(QList<int>, chunkTimes);
    QFETCH(QByteArray, chunk);
    QFETCH(int, reportAt);
    QFETCH(TLineState, state);
    TSentenceCensus census;
    census.SetPort(open, 0);
    for (int time : chunkTimes)
        AddChunk(census, chunk, time);
    QCOMPARE(census.Report(reportAt).Line, state);
}

void CensusTest::windowForgetsOldChunks() {
    TSentenceCensus census;
    census.SetPort(true, 0);
    AddChunk(census, Gga, 0);
    for (int second = 1; second <= 20; ++second)
        AddChunk(census, QByteArray(1000, 'x'), second * 1000);
    census.Expire(20000);
    const TCensusReport report = census.Report(20000);
    QCOMPARE(Tallies(report), QString());
    QCOMPARE(report.BytesPerSecond, 1000.0);
    QCOMPARE(report.GgaAgeMs, std::optional<std::int64_t>(20000));
    QCOMPARE(report.Line, TLineState::NoDollar);
}

// Rows keep their places whatever arrives most: the decoder's four sentences first, in its own order, then the
// others alphabetically.
void CensusTest::fixedTableOrder() {
    const QByteArray others = "$GPZDA,1*00\r\n$BDGSV,1*00\r\n$GNGSA,A,3*00\r\n";
    const QList<QByteArray> runs = {Gga + Gsa + Rmc + Gsv + others, Gsv + Gsv + Gsv + others + others + Rmc + Gsa + Gga,
                                    others + Gsa + Gga + Gsv + Gsv + Rmc + Rmc + Rmc + Rmc};
    for (const QByteArray& run : runs) {
        TSentenceCensus census;
        AddChunk(census, run, 0);
        QStringList order;
        for (const auto& [token, tally] : census.Report(0).Tokens)
            order << QString::fromStdString(token);
        QCOMPARE(order.join(' '), QStringLiteral("GPGGA GPGSA GPRMC GPGSV BDGSV GNGSA GPZDA"));
    }
}

// Every capture, cut into chunks that split sentences: a sentence type counts as decoded in a chunk text
// exactly when the decoder writes its fields, and the last decoded GGA's own text gives the decoder's position.
void CensusTest::sameJudgementAsTheDecoder() {
    const QDir dir(QStringLiteral(GPSTEST_NMEA_DIR));
    const QStringList files = dir.entryList({QStringLiteral("*.nmea")});
    if (files.isEmpty()) QSKIP("needs the receiver captures");
    int decoded = 0;
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray capture = file.readAll();
        for (qsizetype at = 0; at < capture.size(); at += 700) {
            const std::string text = capture.mid(at, 700).toStdString();
            TWritten census{false, false, false, false};
            std::string_view lastGga;
            TSentenceWalker walker(text);
            TSentence sentence;
            while (walker.Next(sentence)) {
                if (sentence.Fate != TSentenceFate::Decoded) continue;
                ++decoded;
                const std::string_view type = sentence.Token.substr(2);
                if (type == "GGA") census.Gga = true, lastGga = sentence.Text;
                if (type == "GSA") census.Gsa = true;
                if (type == "RMC") census.Rmc = true;
                const int message = ParseNmeaInteger(NmeaField(sentence.Text, 2)).value_or(1);
                if (type == "GSV" && message >= 1 && message <= 3) census.Gsv = true;
            }
            TGpsData data;
            const TWritten decoder = DecodeMarked(text, data);
            const QByteArray where = (name + " at " + QString::number(at)).toUtf8();
            QVERIFY2(decoder.Gga == census.Gga && decoder.Gsa == census.Gsa && decoder.Rmc == census.Rmc &&
                         decoder.Gsv == census.Gsv,
                     where.constData());
            if (lastGga.empty()) continue;
            TGpsData alone{};
            ParseGpsData(lastGga, alone);
            QVERIFY2(alone.Latitude == data.Latitude && alone.Longitude == data.Longitude &&
                         alone.Altitude == data.Altitude,
                     where.constData());
        }
    }
    qInfo("%d decoded sentences in %lld captures", decoded, static_cast<long long>(files.size()));
}

void CensusTest::longSentencesAreNoErrors_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("accepted");
    QTest::addColumn<int>("badChecksums");
    // Every line read by hand: a sentence from '$' to its line end, its checksum checked.
    QTest::newRow("MediaTek $PMTKCHN, 203 characters") << "gpsd-mtk-3301.nmea" << 59 << 0;
    QTest::newRow("Quectel LC79D $PGLOR, up to 132") << "gpsd-quectelLC79D.nmea" << 682 << 0;
    // gpsd cut these $PGLOR lines short and wrote *00 after them: the one true fault of the three.
    QTest::newRow("gpsd forwarder, $PGLOR cut short") << "gpsd-gpsdf.nmea" << 1455 << 46;
}

// Proprietary sentences far past NMEA's 82 characters, with good checksums, are taken by the model and the census
// alike, chunk by chunk as the main window has them; what either counts as a fault is the same.
void CensusTest::longSentencesAreNoErrors() {
    QFETCH(QString, name);
    QFETCH(int, accepted);
    QFETCH(int, badChecksums);
    QFile file(QDir(QStringLiteral(GPSTEST_NMEA_DIR)).filePath(name));
    if (!file.open(QIODevice::ReadOnly)) QSKIP("The receiver captures are absent (GPSTEST_NMEA_DIR)");
    const std::string capture = file.readAll().toStdString();
    TReceiver receiver;
    TSentenceCensus census;
    TChunkTexts chunkTexts;
    for (std::size_t at = 0; at < capture.size(); at += 2048) {
        const std::string_view chunk = std::string_view(capture).substr(at, 2048);
        receiver.Feed(chunk, 0);
        census.AddChunk(chunk, chunkTexts.Take(chunk), 0);
    }
    const TSentenceCounts& counts = receiver.Counts();
    QCOMPARE(int(counts.Accepted), accepted);
    QCOMPARE(int(counts.Rejected[std::size_t(TRejection::BadChecksum)]), badChecksums);
    QCOMPARE(int(counts.RejectedTotal()), badChecksums);
    QCOMPARE(census.Report(0).BadChecksums, badChecksums);
}

QTEST_GUILESS_MAIN(CensusTest)
#include "CensusTest.moc"
