// The checker's judging core: thresholds, verdicts, statistics and the table, without a port.
#include "check/CheckFixtures.h"
#include "check/CheckReport.h"
#include "Sentences.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

class CheckCoreTest : public QObject {
    Q_OBJECT
private slots:
    void limitsRefused_data();
    void limitsRefused();
    void verdicts_data();
    void verdicts();
    void aFailedLinkSkipsTheLimits();
    void anInterruptedReceiverIsIncomplete();
    void mediansAndStrongestSignals();
    void accuracyAboutAReference();
    void settling_data();
    void settling();
    void table();
    void figuresFromSentences();
    void verticalErrorAboutTheReference();
};

namespace {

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

void CheckCoreTest::limitsRefused_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number") << "min-snr4"
                                  << "40dB"
                                  << "min-snr4 needs a number from 0 to 99 or off, not \"40dB\"";
    QTest::newRow("negative") << "max-cep50"
                              << "-1"
                              << "max-cep50 needs a number of 0 or more or off, not \"-1\"";
    QTest::newRow("a share above all") << "min-availability"
                                       << "150"
                                       << "min-availability needs a number from 0 to 100 or off, not \"150\"";
    QTest::newRow("rejected above all") << "max-rejected"
                                        << "200"
                                        << "max-rejected needs a number from 0 to 100 or off, not \"200\"";
    QTest::newRow("more satellites than a sentence holds")
        << "min-sats"
        << "100"
        << "min-sats needs a number from 0 to 99 or off, not \"100\"";
    QTest::newRow("infinite") << "max-hdop"
                              << "inf"
                              << "max-hdop needs a number of 0 or more or off, not \"inf\"";
    QTest::newRow("talker") << "talkers"
                            << "GPS"
                            << "talkers: \"GPS\" is not a two-letter talker";
    QTest::newRow("talker of a digit") << "talkers"
                                       << "GP,G1"
                                       << "talkers: \"G1\" is not a two-letter talker";
}

void CheckCoreTest::limitsRefused() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, message);
    TLimits limits;
    try {
        limits.Set(key.toStdString(), value.toStdString());
        QFAIL("no usage error");
    } catch (const EUsageError& error) {
        QCOMPARE(QString::fromStdString(error.what()), message);
    }
    // The edges of a range are limits that can be met.
    QVERIFY(limits.Set("min-availability", "100") && limits.Set("max-rejected", "0") && limits.Set("min-sats", "99"));
    QCOMPARE(limits[TMeasure::Availability], 100.0);
    QVERIFY(!limits.Set("max-speed", "3"));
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
    QTest::newRow("rtk fixed") << "--min-rtk-fixed 80"
                               << "min-rtk-fixed" << false << "RTK 75.0 %, at least 80.0 %";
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
    QTest::newRow("mean error") << "--max-mean-error 1"
                                << "max-mean-error" << true << "Error 0.80 m, at most 1.00 m";
    QTest::newRow("vertical error") << "--max-vertical-error 2"
                                    << "max-vertical-error" << false << "Vert 2.30 m, at most 2.00 m";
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
    const TLimits limits = LimitsOf(option);
    const auto find = [&](const std::vector<TVerdict>& verdicts) {
        return *std::find_if(verdicts.begin(), verdicts.end(), [&](auto& v) { return v.Key == key.toStdString(); });
    };
    const TVerdict verdict = find(Judge(GoodFigures(), limits));
    QCOMPARE(verdict.Passed, good);
    QCOMPARE(QString::fromStdString(verdict.Message), message);

    QVERIFY(verdict.Skipped.empty());

    // A receiver that never sent a fix fails on every figure a fix gives.
    TCheckFigures silent;
    silent.Opened = true;
    silent.ListenedSeconds = 12;
    const TVerdict unmeasured = find(Judge(silent, limits));
    if (key != "min-rate" && key != "max-rejected" && key != "talkers") QVERIFY(!unmeasured.Passed);
    if (key == "max-ttff") QCOMPARE(unmeasured.Message, std::string("no fix in 12.0 s"));
}

// One cause, one failure: the link's, with its reason; the limits it left unmeasured are not judged.
void CheckCoreTest::aFailedLinkSkipsTheLimits() {
    const TLimits limits = LimitsOf("--min-sats 4 --talkers GP");
    for (const bool opened : {false, true}) {
        TCheckFigures gone = opened ? GoodFigures() : TCheckFigures();
        gone.Failure = opened ? "went silent: no data for 5 s" : "cannot open /dev/ttyUSB9: not found";
        const TCheckResult result{"/dev/ttyUSB9", gone, Judge(gone, limits)};
        QCOMPARE(result.Outcome(), TOutcome::Fail);
        QCOMPARE(result.Verdicts.size(), std::size_t(6)); // link, the three defaults, min-sats, talkers
        QCOMPARE(result.Verdicts[0].Key, std::string("link"));
        QVERIFY(!result.Verdicts[0].Passed && result.Verdicts[0].Skipped.empty());
        QCOMPARE(result.Verdicts[0].Message, gone.Failure);
        for (std::size_t index = 1; index < result.Verdicts.size(); ++index) {
            QVERIFY(!result.Verdicts[index].Passed);
            QCOMPARE(result.Verdicts[index].Skipped, std::string("not judged: the link failed"));
        }
        const QString table = QString::fromStdString(ResultTable({&result, 1}));
        QCOMPARE(table.count(QRegularExpression("^\\S+ FAIL ", QRegularExpression::MultilineOption)), 1);
        QVERIFY2(table.contains("/dev/ttyUSB9 FAIL link: " + QString::fromStdString(gone.Failure) + "\n"),
                 qPrintable(table));
        QVERIFY(!table.contains('*'));
    }
}

// Stopped early, a receiver is neither passed nor failed: what it measured stays, judged by nothing.
void CheckCoreTest::anInterruptedReceiverIsIncomplete() {
    const TLimits limits = LimitsOf("--max-hdop 0.5");
    TCheckFigures cut = GoodFigures();
    cut.ListenedSeconds = 2;
    cut.Interrupted = true;
    const TCheckResult result{"ttyUSB0", cut, Judge(cut, limits)};
    QCOMPARE(result.Outcome(), TOutcome::Incomplete);
    QVERIFY(!result.Passed());
    QVERIFY(result.Verdicts[0].Passed);
    QCOMPARE(result.Verdicts[0].Message, std::string("listened 2.0 s before the run was interrupted"));
    const auto hdop =
        std::find_if(result.Verdicts.begin(), result.Verdicts.end(), [](auto& v) { return v.Key == "max-hdop"; });
    QCOMPARE(hdop->Skipped, std::string("not judged: the run was interrupted after 2.0 s"));
    QCOMPARE(hdop->Value, 0.9); // measured all the same
    const QString table = QString::fromStdString(ResultTable({&result, 1}));
    QVERIFY2(table.contains(QRegularExpression("\\nttyUSB0 +INCOMPLETE ")), qPrintable(table));
    QVERIFY(table.endsWith("ttyUSB0 INCOMPLETE: interrupted after 2.0 s\n"));
    QVERIFY(!table.contains("FAIL"));

    TReceiverCheck waitedFor;
    waitedFor.Interrupt(5000);
    const TCheckFigures never = waitedFor.Figures(5000);
    QVERIFY(never.Interrupted && !never.Opened);
    const std::vector<TVerdict> verdicts = Judge(never, limits);
    QCOMPARE(verdicts[0].Skipped, std::string("not judged: the run was interrupted while waiting for the port"));
    QCOMPARE((TCheckResult{"ttyUSB1", never, verdicts}.Outcome()), TOutcome::Incomplete);
    // Once ended, a receiver is not interrupted after the fact.
    TReceiverCheck ended;
    ended.Opened(0);
    ended.Stop(1000);
    ended.Interrupt(2000);
    QVERIFY(!ended.Figures(2000).Interrupted);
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
    QTest::addColumn<double>("duration"); // 0: none
    QTest::addColumn<QString>("limits");
    QTest::addColumn<int>("bytesAtMs"); // -1: nothing arrives
    QTest::addColumn<int>("nowMs");
    QTest::addColumn<bool>("settled");
    QTest::newRow("duration running") << 10.0 << "" << -1 << 9999 << false;
    QTest::newRow("duration over") << 10.0 << "" << -1 << 10000 << true;
    QTest::newRow("waiting for a fix") << 0.0 << "--max-ttff 20" << 100 << 20000 << false;
    QTest::newRow("ttff missed") << 0.0 << "--max-ttff 20" << 100 << 20001 << true;
}

void CheckCoreTest::settling() {
    QFETCH(double, duration);
    QFETCH(QString, limits);
    QFETCH(int, bytesAtMs);
    QFETCH(int, nowMs);
    QFETCH(bool, settled);
    const std::optional<double> durationSeconds = duration > 0 ? std::optional(duration) : std::nullopt;
    const TLimits parsed = LimitsOf(limits);
    TReceiverCheck check;
    check.Opened(0);
    if (bytesAtMs >= 0) check.Feed("$GPTXT,01,01,02,searching*00\r\n", bytesAtMs);
    QCOMPARE(VerdictsSettled(check, parsed, durationSeconds, 30, nowMs), settled);
    check.Fail("vanished", nowMs);
    QVERIFY(VerdictsSettled(check, parsed, durationSeconds, 30, nowMs));
    QCOMPARE(check.Figures(nowMs).Failure, std::string("vanished"));
}

void CheckCoreTest::table() {
    const TLimits limits = LimitsOf("--max-hdop 0.8 --talkers GP");
    TCheckFigures gone;
    gone.Failure = "vanished: /dev/ttyUSB1 is gone";
    const std::vector<TCheckResult> results{{"odd<&\"port\">", GoodFigures(), Judge(GoodFigures(), limits)},
                                            {"b", gone, Judge(gone, limits)}};
    // The table marks each failed figure and lists each failure.
    const QString table = QString::fromStdString(ResultTable(results));
    // Each heading carries its unit, once, unless there is none or it is the unit itself.
    QVERIFY2(table.section('\n', 0, 0)
                 .contains(QRegularExpression(
                     QStringLiteral("^Receiver +Result +TTFF s +TTFF med s +Fix % +RTK % +Sats +SNR4 dB-Hz +HDOP "
                                    "+CEP50 m +CEP95 m +Error m +Vert m +Rejected % +B/s +Talkers$"))),
             qPrintable(table));
    QVERIFY2(table.contains("0.90*"), qPrintable(table));
    // With corrections, the fix types' shares of the epochs; a receiver never heard has none.
    QVERIFY2(
        table.contains(QRegularExpression("\nReceiver +Epochs +No fix % +Single % +DGPS % +RTK float % +RTK "
                                          "fixed %\nodd<&\"port\"> +60 +5.0 +10.0 +5.0 +5.0 +75.0\nb +0( +-){5}\n")),
        qPrintable(table));
    // A receiver that never opened measured nothing.
    QVERIFY2(table.section('\n', 2, 2).contains(QRegularExpression("^b +FAIL( +-){14}$")), qPrintable(table));
    QVERIFY(table.contains("b FAIL link: vanished: /dev/ttyUSB1 is gone\n"));
    QVERIFY(table.contains("odd<&\"port\"> FAIL max-hdop: HDOP 0.90, at most 0.80\n"));
    QCOMPARE(table.count(QRegularExpression("^\\S+ FAIL ", QRegularExpression::MultilineOption)), 2);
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

void CheckCoreTest::verticalErrorAboutTheReference() {
    // An RMC fix carries no altitude: it counts horizontally, and never as an altitude of 0.
    TReceiverCheck check(TReference{47.41323, 8.62817, 440.0});
    check.Opened(0);
    check.Feed(Nmea("GPRMC,104422.00,A,4724.79434,N,00837.69012,E,0.0,,010124,,,A"), 500);
    check.Feed(Nmea("GPGGA,104423.00,4724.79434,N,00837.69012,E,1,12,0.59,438.0,M,47.3,M,,"), 1500);
    check.Feed(Nmea("GPGGA,104424.00,4724.79434,N,00837.69012,E,1,12,0.59,443.0,M,47.3,M,,"), 2500);
    const TCheckFigures figures = check.Figures(3000);
    QCOMPARE(figures.Fixes, std::size_t(3));
    QCOMPARE(*figures.MeanAltitudeError, 0.5);
    QCOMPARE(*figures.VerticalRms, std::sqrt((2.0 * 2.0 + 3.0 * 3.0) / 2));
    QCOMPARE(MeasuredValue(figures, TMeasure::VerticalError), figures.VerticalRms);
    // Without the reference's altitude there is no vertical error.
    TReceiverCheck flat(TReference{47.41323, 8.62817, std::nullopt});
    flat.Opened(0);
    flat.Feed(Nmea("GPGGA,104423.00,4724.79434,N,00837.69012,E,1,12,0.59,438.0,M,47.3,M,,"), 1500);
    QVERIFY(!flat.Figures(3000).VerticalRms && !flat.Figures(3000).MeanAltitudeError);
}

QTEST_GUILESS_MAIN(CheckCoreTest)
#include "CheckCoreTest.moc"
