// gpstest-check restarting receivers in cycles, nmea-replay playing receivers of two families on pseudo-terminals:
// each kind of restart timed from its command, and restarts that go unanswered.
#include "CheckProcess.h"
#include "JunitReading.h"

#include <memory>
#include <QTemporaryDir>
#include <QTest>

class TestCheckRestarts : public QObject {
    Q_OBJECT
private slots:
    void eachKindForTwoFamilies_data();
    void eachKindForTwoFamilies();
    void restartsNotAnswered();

private:
    QTemporaryDir dir_;
};

namespace {

// The simulator's seconds from a restart's command to its first fix; the tests keep them short.
const QStringList SearchTimes{"--cold-ttff", "3", "--warm-ttff", "2", "--hot-ttff", "1.5"};

// A receiver of one family, four bursts a second, unpaced, that names itself once the checker listens.
std::unique_ptr<ReplayProcess> Receiver(const QString& family, const QStringList& more = {}) {
    return std::make_unique<ReplayProcess>(QStringList{"--speed", "4", "--baud", "0", "--family", family} +
                                           SearchTimes + more);
}

} // namespace

void TestCheckRestarts::eachKindForTwoFamilies_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("seconds"); // as the simulator is set
    QTest::newRow("cold") << "cold" << 3.0;
    QTest::newRow("warm") << "warm" << 2.0;
    QTest::newRow("hot") << "hot" << 1.5;
}

// Two receivers of two families cycled at once, each sent its own family's command as its sentences name it (a
// MediaTek sentence, a u-blox UBX frame): the simulator answers no other. Each restart's time to first fix is the
// simulator's, within its jitter of 5 %, plus the line's delay: a chunk ends 100 ms after the burst with the fix.
void TestCheckRestarts::eachKindForTwoFamilies() {
    QFETCH(QString, kind);
    QFETCH(double, seconds);
    const auto mediatek = Receiver("mediatek", {"--delay", "2"});
    const auto ublox = Receiver("ublox", {"--delay", "2"});
    const QString json = dir_.filePath(kind + ".json"), junit = dir_.filePath(kind + ".xml");
    const Outcome outcome =
        runCheck(LooseLimits + QStringList{"--max-ttff-median", "10", "--restart", kind, "--cycles", "2", "--settle",
                                           "1", "--cycle-timeout", "10", "--json", json, "--junit", junit,
                                           mediatek->path(), ublox->path()});
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.output + outcome.errors));
    const QJsonObject report = readJson(json);
    for (const auto& [replay, family] : {std::pair{mediatek.get(), "mediatek"}, std::pair{ublox.get(), "ublox"}}) {
        const QJsonObject judged = receiver(report, replay->path());
        QCOMPARE(judged["receiver"]["family"].toString(), QString(family));
        QCOMPARE(judged["receiver"]["model"].toString(), QString("nmea-replay"));
        const QJsonObject restarts = judged["figures"]["restarts"].toObject();
        QCOMPARE(restarts["kind"].toString(), kind);
        QCOMPARE(restarts["family"].toString(), QString(family));
        QCOMPARE(restarts["answered"].toInt(), 2);
        const QJsonArray cycles = restarts["cycles"].toArray();
        QCOMPARE(cycles.size(), 2);
        for (const QJsonValue cycle : cycles) {
            const double ttff = cycle["ttff_s"].toDouble();
            QVERIFY2(ttff >= seconds * 0.95 && ttff <= seconds * 1.05 + 0.5,
                     qPrintable(QStringLiteral("%1 %2: TTFF %3 s").arg(family).arg(kind).arg(ttff)));
            QVERIFY(cycle["satellites_at_fix"].toInt() >= 4);
        }
        QVERIFY(restarts["ttff_min_s"].toDouble() <= restarts["ttff_median_s"].toDouble());
        QVERIFY(restarts["ttff_p90_s"].toDouble() <= restarts["ttff_max_s"].toDouble());
        QCOMPARE(failedVerdicts(judged), QStringList{});
    }
    // One case per receiver and statistic, beside the link, the cycles and the other limits.
    const JunitReading reading = ReadJunit(junit);
    QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
    QCOMPARE(reading.cases, 2 * 14);
    QVERIFY2(outcome.output.contains(
                 QRegularExpression("\\n" + QRegularExpression::escape(mediatek->path()) + " +" + kind + " +2/2 ")),
             qPrintable(outcome.output));
}

// A receiver deaf to the commands it is sent keeps its fix; one that searches longer than the cycle's timeout fails
// the cycle, and its cycles end there.
void TestCheckRestarts::restartsNotAnswered() {
    const auto deaf = Receiver("casic");
    const auto slow = Receiver("mediatek", {"--cold-ttff", "30"});
    const QString json = dir_.filePath("unanswered.json");
    const Outcome outcome =
        runCheck(LooseLimits + QStringList{"--restart", "cold", "--family", "mediatek", "--cycles", "2", "--settle",
                                           "1", "--cycle-timeout", "3", "--json", json, deaf->path(), slow->path()});
    QCOMPARE(outcome.exitCode, 1);
    const QJsonObject report = readJson(json);
    const QJsonObject kept = receiver(report, deaf->path()), late = receiver(report, slow->path());
    QCOMPARE(failedVerdicts(kept), QStringList{"restarts"});
    QCOMPARE(skippedVerdicts(kept), (QStringList{"ttff-min", "ttff-median", "ttff-p90", "ttff-max"}));
    QCOMPARE(failedVerdicts(late), QStringList{"restarts"});
    const auto failures = [](const QJsonObject& judged) {
        QStringList reasons;
        for (const QJsonValue cycle : judged["figures"]["restarts"]["cycles"].toArray())
            reasons << cycle["failure"].toString();
        return reasons;
    };
    const QString keptFix = "kept its fix: no loss of fix in 3 s after the restart";
    QCOMPARE(failures(kept), (QStringList{keptFix, keptFix}));
    QCOMPARE(failures(late), QStringList{"no fix within 3 s of the restart"});
    QVERIFY2(outcome.output.contains(slow->path() + " FAIL restarts: 0 of 2 cold restarts answered (MediaTek); cycle "
                                                    "1: no fix within 3 s of the restart\n"),
             qPrintable(outcome.output));
}

QTEST_GUILESS_MAIN(TestCheckRestarts)
#include "tst_check_restarts.moc"
