// The checker's judging core: thresholds, command line, verdicts, statistics and reports, without a port.
#include "check/CheckReport.h"
#include "Sentences.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

class CheckCoreTest : public QObject {
    Q_OBJECT
private slots:
    void thresholdsFromFileAndCommandLine();
    void usageErrors_data();
    void usageErrors();
    void verdicts_data();
    void verdicts();
    void mediansAndStrongestSignals();
    void accuracyAboutAReference();
    void settling_data();
    void settling();
    void reportsReadBack();
    void figuresFromSentences();
    void capturesJudgedWithoutFault();
};

namespace {

std::vector<std::string> Split(const QString& line) {
    std::vector<std::string> arguments;
    for (const QString& word : line.split(' ', Qt::SkipEmptyParts))
        arguments.push_back(word.toStdString());
    return arguments;
}

TCheckOptions Parse(const QString& line, const std::string& file = {}) {
    return ParseCheckOptions(Split(line), [&](const std::string&) { return file; });
}

// A receiver that did well for a minute.
TCheckFigures GoodFigures() {
    TCheckFigures figures;
    figures.ListenedSeconds = 60;
    figures.TtffSeconds = 4.2;
    figures.Availability = 0.95;
    figures.Fixes = 56;
    figures.SatellitesUsed = 9;
    figures.Snr4 = 41.5;
    figures.Hdop = 0.9;
    figures.Cep50 = 1.2;
    figures.Cep95 = 3.1;
    figures.MeanError = 0.8;
    figures.Bytes = 30000;
    figures.BytesPerSecond = 500;
    figures.Sentences.Accepted = 990;
    figures.Sentences.Rejected[0] = 10;
    figures.RejectedShare = 0.01;
    figures.Talkers = {"GN", "GP"};
    return figures;
}

// A sentence with its checksum, as a receiver sends it.
std::string Nmea(const QByteArray& body) {
    return Sentence(body).toStdString();
}

TSatellite Tracked(TGnss system, int svid, int snr, int signal = 1) {
    return {system, static_cast<std::uint16_t>(svid), 40,
            100,    static_cast<std::int16_t>(snr),   static_cast<std::uint8_t>(signal),
            true};
}

} // namespace

void CheckCoreTest::thresholdsFromFileAndCommandLine() {
    const std::string file = "# bench limits\n[thresholds]\nmax-ttff = 45\nmin-snr4 = 38 ; dB-Hz\n"
                             "max-cep50 = \"2.5\"\ntalkers = [\"gp\", \"GL\"]\nmax-rejected = off\n\n";
    const TCheckOptions options = Parse("--thresholds t.toml --max-ttff=30 --min-sats 6 /dev/ttyUSB0", file);
    const TLimits& limits = options.Limits;
    QCOMPARE(limits[TMeasure::Ttff], 30.0); // the command line wins over the file
    QCOMPARE(limits[TMeasure::Snr4], 38.0);
    QCOMPARE(limits[TMeasure::Cep50], 2.5);
    QCOMPARE(limits[TMeasure::SatellitesUsed], 6.0);
    QCOMPARE(limits[TMeasure::Availability], 90.0); // a default stays
    QVERIFY(!limits[TMeasure::Rejected]);
    QVERIFY(!limits[TMeasure::Hdop]);
    QCOMPARE(limits.Talkers, (std::vector<std::string>{"GP", "GL"}));
    QCOMPARE(options.Ports, std::vector<std::string>{"/dev/ttyUSB0"});
}

void CheckCoreTest::usageErrors_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("no port") << "--duration 5"
                             << ""
                             << "no port given";
    QTest::newRow("twice") << "a b a"
                           << ""
                           << "a is given twice";
    QTest::newRow("unknown") << "--max-speed 3 a"
                             << ""
                             << "unknown option --max-speed";
    QTest::newRow("no value") << "a --max-ttff"
                              << ""
                              << "--max-ttff needs a value";
    QTest::newRow("bad number") << "--min-snr4 40dB a"
                                << ""
                                << "min-snr4 needs a number of 0 or more or off, not \"40dB\"";
    QTest::newRow("negative") << "--max-cep50 -1 a"
                              << ""
                              << "max-cep50 needs a number of 0 or more or off, not \"-1\"";
    QTest::newRow("zero duration") << "--duration 0 a"
                                   << ""
                                   << "--duration needs a number above 0, not \"0\"";
    QTest::newRow("reference") << "--reference 22.5 a"
                               << ""
                               << "--reference needs LAT,LON or LAT,LON,ALT in degrees and metres, not \"22.5\"";
    QTest::newRow("reference off the globe")
        << "--reference 95,10 a"
        << ""
        << "--reference needs LAT,LON or LAT,LON,ALT in degrees and metres, not \"95,10\"";
    QTest::newRow("error without reference") << "--max-mean-error 3 a"
                                             << ""
                                             << "max-mean-error needs --reference";
    QTest::newRow("endless") << "--max-ttff off a"
                             << ""
                             << "without max-ttff, --duration is needed to end the run";
    QTest::newRow("talker") << "--talkers GPS a"
                            << ""
                            << "talkers: \"GPS\" is not a two-letter talker";
    QTest::newRow("file key") << "--thresholds t a"
                              << "max-ttff = 45\nmax-speed = 3\n"
                              << "t:2: unknown threshold \"max-speed\"";
    QTest::newRow("file line") << "--thresholds t a"
                               << "\n\nmax-ttff 45\n"
                               << "t:3: expected key = value";
    QTest::newRow("file value") << "--thresholds t a"
                                << "min-sats = many"
                                << "t:1: min-sats needs a number of 0 or more or off, not \"many\"";
}

void CheckCoreTest::usageErrors() {
    QFETCH(QString, line);
    QFETCH(QString, file);
    QFETCH(QString, message);
    try {
        Parse(line, file.toStdString());
        QFAIL("no usage error");
    } catch (const EUsageError& error) {
        QCOMPARE(QString::fromStdString(error.what()), message);
    }
}

void CheckCoreTest::verdicts_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("good");       // judged on GoodFigures()
    QTest::addColumn<QString>("message"); // on GoodFigures()
    QTest::newRow("ttff") << "--max-ttff 4.2"
                          << "max-ttff" << true << "TTFF 4.2 s, at most 4.2 s";
    QTest::newRow("ttff late") << "--max-ttff 4"
                               << "max-ttff" << false << "TTFF 4.2 s, at most 4.0 s";
    QTest::newRow("availability") << "--min-availability 96"
                                  << "min-availability" << false << "Fix 95.0 %, at least 96.0 %";
    QTest::newRow("sats") << "--min-sats 9"
                          << "min-sats" << true << "Sats 9.0, at least 9.0";
    QTest::newRow("snr4") << "--min-snr4 42"
                          << "min-snr4" << false << "SNR4 41.5 dB-Hz, at least 42.0 dB-Hz";
    QTest::newRow("hdop") << "--max-hdop 0.8"
                          << "max-hdop" << false << "HDOP 0.90, at most 0.80";
    QTest::newRow("cep50") << "--max-cep50 2.5"
                           << "max-cep50" << true << "CEP50 1.20 m, at most 2.50 m";
    QTest::newRow("cep95") << "--max-cep95 3"
                           << "max-cep95" << false << "CEP95 3.10 m, at most 3.00 m";
    QTest::newRow("mean error") << "--reference 1,2 --max-mean-error 1"
                                << "max-mean-error" << true << "Error 0.80 m, at most 1.00 m";
    QTest::newRow("rejected") << "--max-rejected 0.5"
                              << "max-rejected" << false << "Rejected 1.00 %, at most 0.50 %";
    QTest::newRow("rate") << "--min-rate 600"
                          << "min-rate" << false << "B/s 500 B/s, at least 600 B/s";
    QTest::newRow("talkers") << "--talkers GP,GN"
                             << "talkers" << true << "seen GN, GP";
    QTest::newRow("talker missing") << "--talkers GP,GL"
                                    << "talkers" << false << "not seen: GL (seen GN, GP)";
}

void CheckCoreTest::verdicts() {
    QFETCH(QString, option);
    QFETCH(QString, key);
    QFETCH(bool, good);
    QFETCH(QString, message);
    const TLimits limits = Parse(option + " a").Limits;
    const auto find = [&](const std::vector<TVerdict>& verdicts) {
        return *std::find_if(verdicts.begin(), verdicts.end(), [&](auto& v) { return v.Key == key.toStdString(); });
    };
    const TVerdict verdict = find(Judge(GoodFigures(), limits));
    QCOMPARE(verdict.Passed, good);
    QCOMPARE(QString::fromStdString(verdict.Message), message);

    // A receiver that never fixed and went away fails on its link and on every figure a fix gives.
    TCheckFigures gone;
    gone.ListenedSeconds = 12;
    gone.Failure = "went silent: no data for 5 s";
    const std::vector<TVerdict> verdicts = Judge(gone, limits);
    QCOMPARE(verdicts.front().Key, std::string("link"));
    QVERIFY(!verdicts.front().Passed);
    QCOMPARE(verdicts.front().Message, gone.Failure);
    if (key != "min-rate" && key != "max-rejected") QVERIFY(!find(verdicts).Passed);
    if (key == "max-ttff") QCOMPARE(find(verdicts).Message, std::string("no fix in 12.0 s"));
}

void CheckCoreTest::mediansAndStrongestSignals() {
    TMedianCounter median;
    QVERIFY(!median.Median());
    for (const double value : {7.0, 9.0, 8.0})
        median.Add(value);
    QCOMPARE(median.Median(), 8.0);
    median.Add(12);
    QCOMPARE(median.Median(), 8.5);

    // A satellite on two signals counts once, with its stronger; an untracked one not at all.
    const std::vector<TSatellite> view{Tracked(TGnss::GPS, 5, 30),      Tracked(TGnss::GPS, 5, 44, 7),
                                       Tracked(TGnss::GLONASS, 5, 40),  Tracked(TGnss::GPS, 7, -1),
                                       Tracked(TGnss::Galileo, 11, 36), Tracked(TGnss::BeiDou, 3, 20)};
    QVERIFY(std::abs(*StrongestFourMean(view) - (44 + 40 + 36 + 20) / 4.0) < 1e-12);
    QVERIFY(!StrongestFourMean(std::span(view).first(4)));
}

void CheckCoreTest::accuracyAboutAReference() {
    // Fixes 1 m either side, east and west, of a point 10 m north of the reference.
    const double metresPerDegree = 111195.0;
    const double north = 10 / metresPerDegree, east = 1 / (metresPerDegree * std::cos(22.5 * M_PI / 180));
    TPositionStats stats;
    for (int index = 0; index < 10; ++index)
        stats.Add({22.5 + north, 114.0 + (index % 2 ? east : -east), 50});
    const TAccuracy aboutMean = stats.Summary();
    const TAccuracy aboutReference = stats.SummaryAbout(22.5, 114.0);
    QVERIFY(std::abs(aboutMean.Cep50 - 1) < 0.01 && std::abs(aboutMean.Cep95 - 1) < 0.01);
    QVERIFY2(std::abs(aboutReference.Cep50 - std::hypot(10, 1)) < 0.05, std::to_string(aboutReference.Cep50).c_str());
    const TOffset mean = stats.MeanFrom(22.5, 114.0);
    QVERIFY(std::abs(mean.North - 10) < 0.05 && std::abs(mean.East) < 0.01);
    QCOMPARE(stats.MeanAltitude(), 50.0);
}

void CheckCoreTest::settling_data() {
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("bytesAtMs"); // -1: nothing arrives
    QTest::addColumn<int>("nowMs");
    QTest::addColumn<bool>("settled");
    QTest::newRow("duration running") << "--duration 10" << -1 << 9999 << false;
    QTest::newRow("duration over") << "--duration 10" << -1 << 10000 << true;
    QTest::newRow("waiting for a fix") << "--max-ttff 20" << 100 << 20000 << false;
    QTest::newRow("ttff missed") << "--max-ttff 20" << 100 << 20001 << true;
}

void CheckCoreTest::settling() {
    QFETCH(QString, options);
    QFETCH(int, bytesAtMs);
    QFETCH(int, nowMs);
    QFETCH(bool, settled);
    const TCheckOptions parsed = Parse(options + " a");
    TReceiverCheck check;
    check.Opened(0);
    if (bytesAtMs >= 0) check.Feed("$GPTXT,01,01,02,searching*00\r\n", bytesAtMs);
    QCOMPARE(VerdictsSettled(check, parsed.Limits, parsed.DurationSeconds, parsed.SettleSeconds, nowMs), settled);
    check.Fail("vanished", nowMs);
    QVERIFY(VerdictsSettled(check, parsed.Limits, parsed.DurationSeconds, parsed.SettleSeconds, nowMs));
    QCOMPARE(check.Figures(nowMs).Failure, std::string("vanished"));
}

void CheckCoreTest::reportsReadBack() {
    const TCheckOptions options = Parse("--reference 22.5,114,40 --max-hdop 0.8 --talkers GP a b");
    TCheckFigures gone;
    gone.Failure = "vanished: /dev/ttyUSB1 is gone";
    std::vector<TCheckResult> results{{"odd<&\"port\">", GoodFigures(), Judge(GoodFigures(), options.Limits)},
                                      {"b", gone, Judge(gone, options.Limits)}};

    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(JsonReport(results, options)));
    QVERIFY(json.isObject());
    QCOMPARE(json["passed"].toBool(true), false);
    QCOMPARE(json["reference"]["altitude"].toDouble(), 40.0);
    QCOMPARE(json["thresholds"]["max-hdop"].toDouble(), 0.8);
    const QJsonArray receivers = json["receivers"].toArray();
    QCOMPARE(receivers.size(), 2);
    QCOMPARE(receivers[0]["port"].toString(), QStringLiteral("odd<&\"port\">"));
    QCOMPARE(receivers[0]["figures"]["ttff_s"].toDouble(), 4.2);
    QCOMPARE(receivers[0]["figures"]["sentences_rejected"]["bad_checksum"].toInt(), 10);
    QCOMPARE(receivers[0]["figures"]["talkers"].toArray().size(), 2);
    QCOMPARE(receivers[1]["failure"].toString(), QStringLiteral("vanished: /dev/ttyUSB1 is gone"));
    QVERIFY(receivers[1]["figures"]["ttff_s"].isNull());
    const QJsonArray verdicts = receivers[0]["verdicts"].toArray();
    QCOMPARE(verdicts.size(), static_cast<qsizetype>(results[0].Verdicts.size()));
    QCOMPARE(verdicts[0]["name"].toString(), QStringLiteral("link"));

    // JUnit: a suite per receiver, a case per verdict, a failure element on each failed one.
    QXmlStreamReader xml(QByteArray::fromStdString(JunitReport(results)));
    QStringList suites, failedCases;
    QString testCase;
    int cases = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"testsuite") suites << xml.attributes().value("name").toString();
        if (xml.name() == u"testcase") testCase = xml.attributes().value("name").toString(), ++cases;
        if (xml.name() == u"failure") failedCases << suites.last() + " " + testCase;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(suites, (QStringList{"odd<&\"port\">", "b"}));
    QCOMPARE(cases, 2 * 6);
    QCOMPARE(failedCases, (QStringList{"odd<&\"port\"> max-hdop", "b link", "b max-ttff", "b min-availability",
                                       "b max-hdop", "b max-rejected", "b talkers"}));

    // The table marks each failed figure and lists each failure.
    const QString table = QString::fromStdString(ResultTable(results));
    // Each heading carries its unit, once, unless there is none or it is the unit itself.
    QVERIFY2(table.section('\n', 0, 0)
                 .contains(QRegularExpression(QStringLiteral("^Receiver +Result +TTFF s +Fix % +Sats +SNR4 dB-Hz +HDOP "
                                                             "+CEP50 m +CEP95 m +Error m +Rejected % +B/s +Talkers$"))),
             qPrintable(table));
    QVERIFY2(table.contains("0.90*"), qPrintable(table));
    QVERIFY(table.contains("b FAIL link: vanished: /dev/ttyUSB1 is gone\n"));
    QVERIFY(table.contains("odd<&\"port\"> FAIL max-hdop: HDOP 0.90, at most 0.80\n"));
}

void CheckCoreTest::figuresFromSentences() {
    // A multi-constellation receiver whose first fix comes 2.5 s after the port opened.
    const std::string searching = Nmea("GNGGA,104422.00,,,,,0,00,99.99,,,,,,");
    const std::string burst = Nmea("GNGGA,104423.00,4724.79434,N,00837.69012,E,1,12,0.59,438.9,M,47.3,M,,") +
                              Nmea("GPGSV,2,1,07,05,34,068,41,13,58,296,44,15,29,207,38,18,22,143,36") +
                              Nmea("GPGSV,2,2,07,20,22,099,33,29,65,104,46,30,11,314,28") +
                              Nmea("GLGSV,1,1,02,65,38,257,40,66,14,320,31");
    const std::string next = Nmea("GNGGA,104424.00,4724.79434,N,00837.69012,E,1,12,0.59,438.9,M,47.3,M,,");
    const std::string spoilt = "$GPGGA,1*FF\r\n";
    TReceiverCheck check(TReference{47.41323, 8.62817, std::nullopt});
    check.Feed(burst, 100); // before the opening: not heard
    check.Opened(1000);
    check.Feed(searching, 1500);
    check.Feed(burst, 3500);
    check.Feed(next + spoilt, 4500);
    const TCheckFigures figures = check.Figures(5000);
    QCOMPARE(figures.ListenedSeconds, 4.0);
    QCOMPARE(figures.TtffSeconds, 2.5);
    QCOMPARE(figures.Fixes, std::size_t(2));
    QCOMPARE(figures.SatellitesUsed, 12.0);
    QCOMPARE(figures.Hdop, 0.59);
    QCOMPARE(figures.Snr4, (46 + 44 + 41 + 40) / 4.0);
    QCOMPARE(figures.Cep50, figures.MeanError); // two fixes at one point, some metres off the reference
    QVERIFY(*figures.MeanError > 1 && *figures.MeanError < 30);
    QCOMPARE(figures.Sentences.Rejected[static_cast<std::size_t>(TRejection::BadChecksum)], std::uint64_t(1));
    QCOMPARE(figures.RejectedShare, 1.0 / 7);
    QCOMPARE(figures.Talkers, (std::vector<std::string>{"GN", "GP", "GL"}));
    QCOMPARE(figures.Bytes, searching.size() + burst.size() + next.size() + spoilt.size());
}

void CheckCoreTest::capturesJudgedWithoutFault() {
    const QDir captures(QStringLiteral(GPSTEST_NMEA_DIR));
    const QStringList names = captures.entryList({"*.nmea"}, QDir::Files);
    if (names.isEmpty()) QSKIP("the receiver captures are not at hand");
    TCheckOptions options = Parse("--max-cep50 5 --min-snr4 30 --max-hdop 2 --min-sats 5 a");
    for (const QString& name : names) {
        QFile file(captures.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        TReceiverCheck check;
        check.Opened(0);
        std::int64_t now = 0;
        for (qsizetype at = 0; at < bytes.size(); at += 300)
            check.Feed(std::string_view(bytes.constData() + at, std::min<qsizetype>(300, bytes.size() - at)),
                       now += 100);
        check.Stop(now);
        const TCheckFigures figures = check.Figures(now + 5000);
        QCOMPARE(figures.ListenedSeconds, static_cast<double>(now) / 1000);
        QCOMPARE(figures.Bytes, static_cast<std::uint64_t>(bytes.size()));
        QVERIFY2(figures.Availability >= 0 && figures.Availability <= 1, qPrintable(name));
        QVERIFY2(figures.RejectedShare >= 0 && figures.RejectedShare <= 1, qPrintable(name));
        QVERIFY2(!figures.Cep50 || (*figures.Cep50 >= 0 && *figures.Cep50 <= *figures.Cep95), qPrintable(name));
        QVERIFY2(!figures.TtffSeconds == !figures.Fixes, qPrintable(name));
        const std::vector<TCheckResult> results{{name.toStdString(), figures, Judge(figures, options.Limits)}};
        QJsonParseError error{};
        QJsonDocument::fromJson(QByteArray::fromStdString(JsonReport(results, options)), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(name + ": " + error.errorString()));
    }
}

QTEST_GUILESS_MAIN(CheckCoreTest)
#include "CheckCoreTest.moc"
