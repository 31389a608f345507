// The checker's reports read back with Qt's own readers, the JUnit XML checked against its schema as CI reads it.
#include "CheckDocuments.h"
#include "check/CaptureCheck.h"
#include "check/CheckFixtures.h"
#include "JunitReading.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

class CheckDocumentsTest : public QObject {
    Q_OBJECT
private slots:
    void reportsReadBack();
    void interruptedRun();
    void anyBytesInAPortName();
    void jsonLines();
    void capturesReported();
    void restartsAndIdentityReported();

private:
    QString Saved(const QByteArray& text);

    QTemporaryDir dir_;
};

namespace {

TCheckOptions Options(const QStringList& line) {
    return ReadCheckCommandLine(QStringList{"gpstest-check"} + line).Options;
}

TRunRecord Run(const QString& interruption = {}) {
    TRunRecord run;
    run.Started = QDateTime(QDate(2026, 12, 15), QTime(20, 10, 0, 250), Qt::UTC);
    run.Ended = run.Started.addMSecs(61500);
    run.RunSeconds = 61.5;
    run.Interruption = interruption;
    run.Host = QStringLiteral("bench-3");
    return run;
}

std::vector<TCheckResult> Results(const TCheckOptions& options, const std::vector<TCheckFigures>& figures) {
    std::vector<TCheckResult> results;
    for (std::size_t index = 0; index < figures.size(); ++index)
        results.push_back(
            {options.Ports[index], figures[index], Judge(figures[index], options.LimitsOf(options.Ports[index]))});
    return results;
}

} // namespace

QString CheckDocumentsTest::Saved(const QByteArray& text) {
    static int count = 0;
    const QString path = dir_.filePath(QStringLiteral("report%1.xml").arg(++count));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void CheckDocumentsTest::reportsReadBack() {
    const TCheckOptions options = Options({"--reference", "22.5,114,40", "--max-hdop", "0.8", "--talkers", "GP",
                                           "--duration", "60", "odd<&\"port\">", "b"});
    TCheckFigures gone;
    gone.Failure = "cannot open /dev/b: not found";
    const std::vector<TCheckResult> results = Results(options, {GoodFigures(), gone});

    const QJsonDocument json = QJsonDocument::fromJson(JsonReport(results, options, Run()));
    QVERIFY(json.isObject());
    QCOMPARE(json["tool"].toString(), QStringLiteral("gpstest-check"));
    QVERIFY(!json["version"].toString().isEmpty());
    QCOMPARE(json["host"].toString(), QStringLiteral("bench-3"));
    QCOMPARE(json["started_utc"].toString(), QStringLiteral("2026-12-15T20:10:00.250Z"));
    QCOMPARE(json["ended_utc"].toString(), QStringLiteral("2026-12-15T20:11:01.750Z"));
    QCOMPARE(json["run_s"].toDouble(), 61.5);
    QCOMPARE(json["interrupted"].toBool(true), false);
    QCOMPARE(json["result"].toString(), QStringLiteral("FAIL"));
    QCOMPARE(json["passed"].toBool(true), false);
    QCOMPARE(json["duration_s"].toDouble(), 60.0);
    QCOMPARE(json["reference"]["altitude_m"].toDouble(), 40.0);
    QCOMPARE(json["thresholds"]["max-hdop"].toDouble(), 0.8);
    const QJsonArray receivers = json["receivers"].toArray();
    QCOMPARE(receivers.size(), 2);
    QCOMPARE(receivers[0]["port"].toString(), QStringLiteral("odd<&\"port\">"));
    QCOMPARE(receivers[0]["result"].toString(), QStringLiteral("FAIL"));
    QCOMPARE(receivers[0]["thresholds"]["talkers"].toArray().size(), 1);
    const QJsonValue figures = receivers[0]["figures"];
    QCOMPARE(figures["ttff_s"].toDouble(), 4.2);
    QCOMPARE(figures["availability_percent"].toDouble(), 95.0);
    QCOMPARE(figures["epochs"].toInt(), 60);
    QCOMPARE(figures["epochs_with_fix"].toInt(), 57);
    QCOMPARE(figures["rtk_fixed_percent"].toDouble(), 75.0);
    QCOMPARE(figures["rtk_float_percent"].toDouble(), 5.0);
    QCOMPARE(figures["dgps_percent"].toDouble(), 5.0);
    QCOMPARE(figures["single_percent"].toDouble(), 10.0);
    QCOMPARE(figures["sentences_rejected"]["bad_checksum"].toInt(), 10);
    QCOMPARE(figures["talkers"].toArray().size(), 2);
    QCOMPARE(receivers[1]["failure"].toString(), QStringLiteral("cannot open /dev/b: not found"));
    QVERIFY(receivers[1]["figures"]["ttff_s"].isNull());
    QVERIFY(receivers[1]["figures"]["availability_percent"].isNull()); // never opened: nothing measured
    QVERIFY(receivers[1]["figures"]["rtk_fixed_percent"].isNull());
    const QJsonArray verdicts = receivers[0]["verdicts"].toArray();
    QCOMPARE(verdicts.size(), static_cast<qsizetype>(results[0].Verdicts.size()));
    QCOMPARE(verdicts[0]["name"].toString(), QStringLiteral("link"));
    QCOMPARE(verdicts[1]["unit"].toString(), QStringLiteral("s"));
    QVERIFY(!verdicts[1].toObject().contains("skipped"));
    // One cause, one failure: the link's; what it left unmeasured is skipped.
    for (const QJsonValue verdict : receivers[1]["verdicts"].toArray())
        if (verdict["name"] != QStringLiteral("link"))
            QCOMPARE(verdict["skipped"].toString(), QStringLiteral("not judged: the link failed"));

    const JunitReading junit = ReadJunit(Saved(JunitReport(results, Run())));
    QVERIFY2(junit.error.isEmpty(), qPrintable(junit.error));
    QCOMPARE(junit.suites, (QStringList{"odd<&\"port\">", "b"}));
    QCOMPARE(junit.cases, 2 * 6);
    QCOMPARE(junit.failures, (QStringList{"odd<&\"port\"> max-hdop", "b link"}));
    QCOMPARE(junit.skipped,
             (QStringList{"b max-ttff", "b min-availability", "b max-hdop", "b max-rejected", "b talkers"}));
}

void CheckDocumentsTest::interruptedRun() {
    const TCheckOptions options = Options({"--duration", "60", "ttyUSB0", "ttyUSB1"});
    TCheckFigures cut = GoodFigures();
    cut.ListenedSeconds = 2;
    cut.Interrupted = true;
    TCheckFigures waited;
    waited.Interrupted = true;
    const std::vector<TCheckResult> results = Results(options, {cut, waited});
    const QJsonDocument json = QJsonDocument::fromJson(JsonReport(results, options, Run("SIGTERM")));
    QCOMPARE(json["interrupted"].toBool(), true);
    QCOMPARE(json["interrupted_by"].toString(), QStringLiteral("SIGTERM"));
    QCOMPARE(json["result"].toString(), QStringLiteral("INCOMPLETE"));
    QCOMPARE(json["passed"].toBool(true), false);
    QCOMPARE(json["receivers"][0]["result"].toString(), QStringLiteral("INCOMPLETE"));
    QCOMPARE(json["receivers"][0]["figures"]["listened_s"].toDouble(), 2.0);

    const QString path = Saved(JunitReport(results, Run("SIGTERM")));
    const JunitReading junit = ReadJunit(path);
    QVERIFY2(junit.error.isEmpty(), qPrintable(junit.error));
    QVERIFY(junit.failures.isEmpty());
    QCOMPARE(junit.skipped.size(), 3 + 4); // the limits of both, and the link of the one never opened
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("<property name=\"interrupted\" value=\"SIGTERM\"/>"));
}

// A port's name is whatever bytes the command line held: the reports stay valid UTF-8, JSON and XML.
void CheckDocumentsTest::anyBytesInAPortName() {
    const std::string port = "/dev/tty\xff\xfe\x01USB\x1b[2J\x7f\xc3\xa9";
    TCheckOptions options = Options({"--duration", "1", "a"});
    options.Ports = {port};
    TCheckFigures gone;
    gone.Failure = "cannot open " + port + ": not found";
    const std::vector<TCheckResult> results = Results(options, {gone});

    const JunitReading junit = ReadJunit(Saved(JunitReport(results, Run())));
    QVERIFY2(junit.error.isEmpty(), qPrintable(junit.error));
    QCOMPARE(junit.suites.size(), 1);
    QVERIFY2(junit.suites[0].startsWith("/dev/tty") && junit.suites[0].endsWith("USB\uFFFD[2J\x7f\u00e9"),
             qPrintable(junit.suites[0]));
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(JsonReport(results, options, Run()), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QVERIFY(json["receivers"][0]["port"].toString().endsWith("\u00e9"));
}

void CheckDocumentsTest::jsonLines() {
    const QByteArray line =
        JsonLine("tcp://10.0.0.5:2000", "fix", GoodFigures(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
    QVERIFY(line.endsWith('\n'));
    QCOMPARE(line.count('\n'), 1);
    const QJsonDocument json = QJsonDocument::fromJson(line);
    QCOMPARE(json["time_utc"].toString(), QStringLiteral("2026-01-02T03:04:05.000Z"));
    QCOMPARE(json["port"].toString(), QStringLiteral("tcp://10.0.0.5:2000"));
    QCOMPARE(json["state"].toString(), QStringLiteral("fix"));
    QVERIFY(json["failure"].isNull());
    QCOMPARE(json["figures"]["cep50_m"].toDouble(), 1.2);
}

// Every shared capture, read as the receiver it came from, is reported in valid documents.
void CheckDocumentsTest::capturesReported() {
    const QDir captures(QStringLiteral(GPSTEST_NMEA_DIR));
    const QStringList names = captures.entryList({"*.nmea"}, QDir::Files);
    if (names.isEmpty()) QSKIP("the receiver captures are not at hand");
    TCheckOptions options =
        Options({"--max-cep50", "5", "--min-snr4", "30", "--max-hdop", "2", "--min-sats", "5", "a"});
    options.Ports.clear();
    std::vector<TCheckFigures> figures;
    for (const QString& name : names) {
        QFile file(captures.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        TReceiverCheck check;
        TCaptureReading reading(check);
        reading.Read(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        reading.End();
        options.Ports.push_back(("file:" + name).toStdString());
        figures.push_back(check.Figures(0));
    }
    const std::vector<TCheckResult> results = Results(options, figures);
    QJsonParseError error{};
    QJsonDocument::fromJson(JsonReport(results, options, Run()), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    const JunitReading junit = ReadJunit(Saved(JunitReport(results, Run())));
    QVERIFY2(junit.error.isEmpty(), qPrintable(junit.error));
    QCOMPARE(junit.cases, int(names.size()) * 8);
}

// What a receiver said of itself, and its restarts, cycle by cycle: what it did not say and what was not measured
// are null, never made up.
void CheckDocumentsTest::restartsAndIdentityReported() {
    const TCheckOptions options = Options({"--restart", "cold", "--cycles", "3", "--max-ttff", "35", "a", "b"});
    TCheckFigures cycled = GoodFigures(), silent = GoodFigures();
    cycled.Identity = {FindFamily("ublox"), "NEO-M8N", ""};
    TCycleFigures& restarts = cycled.Restarts.emplace();
    restarts.Planned = 3;
    restarts.Family = FindFamily("ublox");
    restarts.Cycles = {{31.5, 28.25, 11, {}}, {72, 30.5, 10, {}}, {115, std::nullopt, 0, "no fix within 120 s"}};
    restarts.Summary = SummariseTtffs({28.25, 30.5});
    silent.Restarts.emplace().Planned = 3;
    silent.Restarts->Failure = "the receiver has not said what it is: name its family with --family";
    const std::vector<TCheckResult> results = Results(options, {cycled, silent});

    const QJsonDocument json = QJsonDocument::fromJson(JsonReport(results, options, Run()));
    const QJsonValue a = json["receivers"][0], b = json["receivers"][1];
    QCOMPARE(a["receiver"]["family"].toString(), QStringLiteral("ublox"));
    QCOMPARE(a["receiver"]["model"].toString(), QStringLiteral("NEO-M8N"));
    QVERIFY(a["receiver"]["firmware"].isNull());
    QVERIFY(b["receiver"]["family"].isNull());
    const QJsonValue figures = a["figures"]["restarts"];
    QCOMPARE(figures["kind"].toString(), QStringLiteral("cold"));
    QCOMPARE(figures["family"].toString(), QStringLiteral("ublox"));
    QCOMPARE(figures["planned"].toInt(), 3);
    QCOMPARE(figures["answered"].toInt(), 2);
    QCOMPARE(figures["ttff_median_s"].toDouble(), 28.25);
    QCOMPARE(figures["ttff_p90_s"].toDouble(), 30.5);
    QCOMPARE(figures["cycles"][0]["sent_s"].toDouble(), 31.5);
    QCOMPARE(figures["cycles"][1]["satellites_at_fix"].toInt(), 10);
    QVERIFY(figures["cycles"][2]["ttff_s"].isNull());
    QCOMPARE(figures["cycles"][2]["failure"].toString(), QStringLiteral("no fix within 120 s"));
    QVERIFY(figures["cycles"][0]["failure"].isNull());
    QVERIFY(b["figures"]["restarts"]["ttff_min_s"].isNull());
    QCOMPARE(b["figures"]["restarts"]["failure"].toString(), silent.Restarts->Failure.c_str());
    QVERIFY(json["receivers"][0]["figures"].toObject().contains("vertical_rms_m"));
    const QJsonArray verdicts = a["verdicts"].toArray();
    QCOMPARE(verdicts[2]["name"].toString(), QStringLiteral("ttff-min"));
    QCOMPARE(verdicts[2]["unit"].toString(), QStringLiteral("s"));
    QCOMPARE(verdicts[4]["limit"].toDouble(), 35.0);

    const QByteArray xml = JunitReport(results, Run());
    const JunitReading junit = ReadJunit(Saved(xml));
    QVERIFY2(junit.error.isEmpty(), qPrintable(junit.error));
    QCOMPARE(junit.failures, (QStringList{"a restarts", "b restarts"}));
    QCOMPARE(junit.skipped, (QStringList{"b ttff-min", "b ttff-median", "b ttff-p90", "b ttff-max"}));
    QVERIFY(xml.contains(R"(<property name="receiver_model" value="NEO-M8N"/>)"));
    QVERIFY(!xml.contains(R"(name="receiver_firmware")"));
}

QTEST_GUILESS_MAIN(CheckDocumentsTest)
#include "CheckDocumentsTest.moc"
