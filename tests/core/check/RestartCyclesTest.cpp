// Restart cycles judged from what a receiver sends: when each restart is due, what answers it, its time to first fix,
// and the verdicts on the cycles.
#include "check/CheckFixtures.h"
#include "check/CheckReport.h"
#include "check/CheckVerdict.h"
#include "Sentences.h"

#include <QRegularExpression>
#include <QTest>

class RestartCyclesTest : public QObject {
    Q_OBJECT
private slots:
    void cycles_data();
    void cycles();
    void figuresAcrossRestarts();
    void verdicts_data();
    void verdicts();
    void tableAndProgress();
};

namespace {

std::string Nmea(const QByteArray& body) {
    return Sentence(body).toStdString();
}

// A GGA at msMs on the receiver's clock, with a fix or without one.
std::string Gga(std::int64_t ms, bool fix) {
    const QByteArray time = QByteArray::number(100000 + ms / 1000) + ".00";
    return Nmea(fix ? "GPGGA," + time + ",4724.79434,N,00837.69012,E,1,09,0.80,438.9,M,47.3,M,,"
                    : "GPGGA," + time + ",,,,,0,00,99.99,,,,,,");
}

const std::string MediaTekRelease = Nmea("PMTK705,AXN_5.1.7_3333_19020118,0027,nmea-replay,1.0");

TCyclePlan Plan(std::size_t cycles, const TReceiverFamily* family = nullptr, double timeoutSeconds = 20) {
    TCyclePlan plan;
    plan.Kind = TRestartKind::Cold;
    plan.Cycles = cycles;
    plan.TimeoutSeconds = timeoutSeconds;
    plan.SettleSeconds = 2;
    plan.Family = family;
    return plan;
}

// Plays steps "MS WHAT" on a receiver opened at 0 that named itself a MediaTek: "fix", "nofix" (a GGA with or without
// a fix), "due" (a restart is due: it goes at once), "wait" (none is due).
QString Play(TReceiverCheck& check, const QStringList& steps) {
    check.Opened(0);
    check.Feed(MediaTekRelease, 0);
    for (const QString& step : steps) {
        const std::int64_t ms = step.section(' ', 0, 0).toLongLong();
        const QString what = step.section(' ', 1);
        if (what == "fix" || what == "nofix") {
            check.Feed(Gga(ms, what == "fix"), ms);
        } else if (const TReceiverFamily* family = check.RestartDue(ms); (what == "due") != (family != nullptr)) {
            return step + ": " + (family ? "due" : "not due");
        } else if (family) {
            check.Restarted(*family, ms);
        }
    }
    return {};
}

} // namespace

void RestartCyclesTest::cycles_data() {
    QTest::addColumn<int>("planned");
    QTest::addColumn<double>("timeout");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<double>>("ttffs");  // per cycle begun; -1 for one not answered
    QTest::addColumn<QStringList>("failures"); // per cycle begun
    QTest::addColumn<QString>("failure");      // the cycling's own
    QTest::addColumn<bool>("over");            // at the last step
    const QStringList settled{"1000 fix", "2000 fix", "2900 wait", "3000 due"};
    QTest::newRow("answered twice") << 2 << 20.0 << settled + QStringList{"4000 nofix", "5000 nofix", "9500 fix",
                                                                          "11000 wait", "11500 due",  "12000 nofix",
                                                                          "14000 fix",  "15900 wait", "16000 wait"}
                                    << QList<double>{6.5, 2.5} << QStringList{"", ""} << "" << true;
    QTest::newRow("old epochs first") << 1 << 20.0
                                      << settled + QStringList{"3500 fix", "4000 nofix", "7000 fix", "8000 fix"}
                                      << QList<double>{4.0} << QStringList{""} << "" << false;
    QTest::newRow("kept its fix") << 2 << 20.0 << settled + QStringList{"4000 fix", "5000 fix",  "6000 fix",
                                                                        "7000 fix", "8900 wait", "9000 due"}
                                  << QList<double>{-1, -1}
                                  << QStringList{"kept its fix: no loss of fix in 3 s after the restart", ""} << ""
                                  << false;
    // A timeout shorter than the time a receiver is given to take the command bounds that time too.
    QTest::newRow("kept past a short timeout")
        << 2 << 2.0 << settled + QStringList{"4000 fix", "5100 fix", "7000 wait", "7100 due", "8000 fix", "9101 wait"}
        << QList<double>{-1, -1}
        << QStringList{"kept its fix: no loss of fix in 2 s after the restart",
                       "kept its fix: no loss of fix in 2 s after the restart"}
        << "" << false;
    QTest::newRow("no fix in time") << 3 << 20.0 << settled + QStringList{"4000 nofix", "22000 nofix", "23001 wait"}
                                    << QList<double>{-1} << QStringList{"no fix within 20 s of the restart"} << ""
                                    << true;
    QTest::newRow("a fix too late") << 1 << 20.0 << settled + QStringList{"3500 fix", "4000 nofix", "23500 fix"}
                                    << QList<double>{-1} << QStringList{"no fix within 20 s of the restart"} << ""
                                    << true;
    QTest::newRow("no answer") << 1 << 20.0 << settled + QStringList{"23001 wait"} << QList<double>{-1}
                               << QStringList{"no answer: neither a loss of fix nor a fix within 20 s of the restart"}
                               << "" << true;
    QTest::newRow("no fix to restart from")
        << 1 << 20.0 << QStringList{"1000 nofix", "20000 wait", "20001 wait"} << QList<double>{} << QStringList{}
        << "no fix to restart from within 20 s of the port's opening" << true;
}

void RestartCyclesTest::cycles() {
    QFETCH(int, planned);
    QFETCH(double, timeout);
    QFETCH(QStringList, steps);
    QFETCH(QList<double>, ttffs);
    QFETCH(QStringList, failures);
    QFETCH(QString, failure);
    QFETCH(bool, over);
    TReceiverCheck check;
    check.Cycle(Plan(static_cast<std::size_t>(planned), nullptr, timeout));
    const QString wrong = Play(check, steps);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    const std::int64_t endMs = steps.last().section(' ', 0, 0).toLongLong();
    const TCycleFigures cycles = *check.Figures(endMs).Restarts;
    QList<double> times;
    QStringList reasons;
    for (const TRestartCycle& cycle : cycles.Cycles) {
        times << cycle.TtffSeconds.value_or(-1);
        reasons << QString::fromStdString(cycle.Failure);
    }
    QCOMPARE(times, ttffs);
    QCOMPARE(reasons, failures);
    QCOMPARE(QString::fromStdString(cycles.Failure), failure);
    QCOMPARE(check.CyclesOver(endMs), over);
    QCOMPARE(cycles.Family, ttffs.isEmpty() ? nullptr : FindFamily("mediatek"));
}

void RestartCyclesTest::figuresAcrossRestarts() {
    // The model begins a run at each restart; the receiver's figures and what it said of itself span them all.
    TReceiverCheck check;
    check.Cycle(Plan(1));
    QVERIFY(Play(check, {"1000 fix", "3000 due", "4000 nofix", "6000 fix", "7000 nofix"}).isEmpty());
    check.Feed("$GPGGA,1*FF\r\n", 7500);
    const TCheckFigures figures = check.Figures(8000);
    QCOMPARE(figures.Sentences.Accepted, std::uint64_t(5));
    QCOMPARE(figures.Sentences.RejectedTotal(), std::uint64_t(1));
    QCOMPARE(figures.Talkers, std::vector<std::string>{"GP"});
    QCOMPARE(figures.Fixes, std::size_t(2));
    QCOMPARE(figures.TtffSeconds, 1.0); // from the port's opening
    // The epochs count from each run's first fix: the search a restart asks for is not held against the receiver,
    // a fix lost after it is.
    QCOMPARE(figures.Epochs.Epochs, std::uint64_t(3));
    QCOMPARE(figures.Epochs.WithFix, std::uint64_t(2));
    QCOMPARE(figures.Availability, 2.0 / 3);
    QCOMPARE(figures.Identity.Family, FindFamily("mediatek"));
    QCOMPARE(figures.Identity.Model, std::string("nmea-replay"));
    QCOMPARE(figures.Identity.Firmware, std::string("AXN_5.1.7_3333_19020118"));

    // A receiver that has said nothing of itself is restarted only with its family named.
    TReceiverCheck silent;
    silent.Cycle(Plan(1));
    silent.Opened(0);
    silent.Feed(Gga(1000, true), 1000);
    QCOMPARE(silent.RestartDue(3000), nullptr);
    QCOMPARE(silent.Figures(3000).Restarts->Failure,
             std::string("the receiver has not said what it is: name its family with --family"));
    TReceiverCheck named;
    named.Cycle(Plan(1, FindFamily("ublox")));
    named.Opened(0);
    named.Feed(MediaTekRelease + Gga(1000, true), 1000);
    QCOMPARE(named.RestartDue(3000), FindFamily("ublox")); // the user's word over the receiver's
}

void RestartCyclesTest::verdicts_data() {
    QTest::addColumn<QList<double>>("ttffs"); // -1: the cycle kept its fix
    QTest::addColumn<QString>("limits");
    QTest::addColumn<QStringList>("failed");
    QTest::addColumn<QStringList>("skipped");
    QTest::addColumn<QString>("restarts"); // its message
    const QList<double> ten{31, 29, 30, 30.5, 28, 33, 29.5, 30, 32, 45};
    QTest::newRow("within") << ten << "--max-ttff 40 --max-ttff-median 31" << QStringList{} << QStringList{}
                            << "10 of 10 cold restarts answered (MediaTek), TTFF 31.0, 29.0, 30.0, 30.5, 28.0, 33.0, "
                               "29.5, 30.0, 32.0, 45.0 s";
    QTest::newRow("90th percentile over") << ten << "--max-ttff 32.5" << QStringList{"ttff-p90"} << QStringList{} << "";
    QTest::newRow("median over") << ten << "--max-ttff 60 --max-ttff-median 29.9" << QStringList{"ttff-median"}
                                 << QStringList{} << "";
    QTest::newRow("one kept its fix")
        << QList<double>{30, -1, 31} << "" << QStringList{"restarts"} << QStringList{}
        << "2 of 3 cold restarts answered (MediaTek), TTFF 30.0, 31.0 s; cycle 2: kept its fix";
    QTest::newRow("none answered") << QList<double>{-1} << "--max-ttff-median 30" << QStringList{"restarts"}
                                   << QStringList{"ttff-min", "ttff-median", "ttff-p90", "ttff-max"}
                                   << "0 of 1 cold restarts answered (MediaTek); cycle 1: kept its fix";
}

void RestartCyclesTest::verdicts() {
    QFETCH(QList<double>, ttffs);
    QFETCH(QString, limits);
    QFETCH(QStringList, failed);
    QFETCH(QStringList, skipped);
    QFETCH(QString, restarts);
    TCheckFigures figures = GoodFigures();
    TCycleFigures& cycles = figures.Restarts.emplace();
    cycles.Planned = static_cast<std::size_t>(ttffs.size());
    cycles.Family = FindFamily("mediatek");
    std::vector<double> answered;
    for (const double ttff : ttffs) {
        TRestartCycle& cycle = cycles.Cycles.emplace_back();
        if (ttff < 0) {
            cycle.Failure = "kept its fix";
            continue;
        }
        cycle.TtffSeconds = ttff;
        answered.push_back(ttff);
    }
    cycles.Summary = SummariseTtffs(answered);
    QStringList failedKeys, skippedKeys, keys;
    QString message;
    for (const TVerdict& verdict : Judge(figures, LimitsOf(limits))) {
        const QString key = QString::fromStdString(verdict.Key);
        keys << key;
        if (!verdict.Skipped.empty())
            skippedKeys << key;
        else if (!verdict.Passed)
            failedKeys << key;
        if (key == "restarts") message = QString::fromStdString(verdict.Message);
    }
    // The cycles' statistics take max-ttff's place, and max-ttff-median's.
    QVERIFY(!keys.contains("max-ttff") && !keys.contains("max-ttff-median"));
    QCOMPARE(keys.mid(0, 6), (QStringList{"link", "restarts", "ttff-min", "ttff-median", "ttff-p90", "ttff-max"}));
    QCOMPARE(failedKeys, failed);
    QCOMPARE(skippedKeys, skipped);
    if (!restarts.isEmpty()) QCOMPARE(message, restarts);
}

void RestartCyclesTest::tableAndProgress() {
    TCheckFigures figures = GoodFigures();
    figures.Identity = {FindFamily("casic"), "ATGM336H", "URANUS5 V5.3.0.0"};
    TCycleFigures& cycles = figures.Restarts.emplace();
    cycles.Kind = TRestartKind::Hot;
    cycles.Planned = 3;
    cycles.Cycles = {{10, 2.1, 9, {}}, {15, std::nullopt, 0, "kept its fix"}, {20, std::nullopt, 0, {}}};
    cycles.Summary = SummariseTtffs({2.1});
    const std::vector<TCheckResult> results{{"ttyUSB0", figures, Judge(figures, LimitsOf("--max-ttff 2"))}};
    const QString table = QString::fromStdString(ResultTable(results));
    QVERIFY2(table.contains(QRegularExpression("\nReceiver +Family +Model +Firmware\nttyUSB0 +CASIC +ATGM336H +URANUS5 "
                                               "V5.3.0.0\n")),
             qPrintable(table));
    QVERIFY2(table.contains(QRegularExpression("\nReceiver +Restart +Answered +Min s +Median s +P90 s +Max s +TTFF per "
                                               "cycle s\nttyUSB0 +hot +1/3\\* +2.1 +2.1 +2.1\\* +2.1 +2.1 - -\n")),
             qPrintable(table));
    QVERIFY2(table.contains("ttyUSB0 FAIL ttff-p90: TTFF 90th percentile 2.1 s of 1 restarts, at most 2.0 s\n"),
             qPrintable(table));
    // The main table's TTFF column is the figure max-ttff judges: the 90th percentile, marked as failing.
    QVERIFY2(table.section('\n', 1, 1).contains(QRegularExpression("^ttyUSB0 +FAIL +2.1\\* +2.1 ")), qPrintable(table));
    QCOMPARE(QString::fromStdString(ProgressLine("ttyUSB0", figures)).section("  ", 2, 3),
             QString("fix after 4.2 s  hot 3/3 searching"));
}

QTEST_GUILESS_MAIN(RestartCyclesTest)
#include "RestartCyclesTest.moc"
