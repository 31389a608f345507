// The restarts sent and what each brought: the time to first fix from the command, the satellites of that fix, a
// run lost before its fix, and the figures over many restarts.
#include "receiver/RestartHistory.h"

#include <QTest>

namespace {

const char* const NoFix = "$GPGGA,092750.000,,,,,0,00,99.9,,,,,,*66\r\n";
const char* const Fix8 = "$GPGGA,092751.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,*77\r\n";

const TReceiverFamily& Ublox() {
    return *FindFamily("ublox");
}

// A restart sent at sentMs whose receiver fixes after the given seconds.
void RestartAndFix(TRestartHistory& history, TReceiver& receiver, TRestartKind kind, std::int64_t sentMs, double ttff) {
    history.Sent(kind, Ublox(), sentMs);
    receiver.Restart(sentMs);
    receiver.Feed(Fix8, sentMs + static_cast<std::int64_t>(ttff * 1000));
    history.Update(receiver);
}

} // namespace

class RestartHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void timesTheFixFromTheCommand() {
        TRestartHistory history;
        TReceiver receiver;
        receiver.Feed(Fix8, 1000);
        history.Sent(TRestartKind::Cold, Ublox(), 5000);
        receiver.Restart(5000);
        QCOMPARE(history.Records().size(), std::size_t(1));
        QVERIFY(!history.Update(receiver));
        receiver.Feed(NoFix, 6000);
        QVERIFY(!history.Update(receiver));
        const std::uint64_t before = history.Version();
        receiver.Feed(Fix8, 36250);
        QVERIFY(history.Update(receiver));
        QVERIFY(history.Version() != before);
        const TRestartRecord& record = history.Records().back();
        QCOMPARE(record.Kind, TRestartKind::Cold);
        QCOMPARE(record.Family, &Ublox());
        QCOMPARE(record.SentMs, std::int64_t(5000));
        QCOMPARE(record.TimeToFirstFixSeconds, std::optional(31.25));
        QCOMPARE(record.SatellitesAtFix, 8);
        QVERIFY(!record.Interrupted);
        // Later fixes leave the record as it is.
        receiver.Feed(Fix8, 40000);
        QVERIFY(!history.Update(receiver));
        QCOMPARE(history.Records().back().TimeToFirstFixSeconds, std::optional(31.25));
    }

    void aRunLostBeforeItsFix() {
        TRestartHistory history;
        TReceiver receiver;
        history.Sent(TRestartKind::Warm, Ublox(), 0);
        receiver.Restart(0);
        history.RunEnded();
        receiver.Reset(2000);
        receiver.Feed(Fix8, 3000);
        QVERIFY(!history.Update(receiver));
        QVERIFY(history.Records().back().Interrupted);
        QVERIFY(!history.Records().back().TimeToFirstFixSeconds);

        // A restart sent while another waits ends the one waiting.
        history.Sent(TRestartKind::Hot, Ublox(), 10000);
        history.Sent(TRestartKind::Cold, Ublox(), 11000);
        QVERIFY(history.Records()[1].Interrupted);
        QVERIFY(!history.Records()[2].Interrupted);
        // An answered restart is no longer waiting: a new run leaves it as it was.
        receiver.Restart(11000);
        receiver.Feed(Fix8, 12500);
        QVERIFY(history.Update(receiver));
        history.RunEnded();
        QVERIFY(!history.Records().back().Interrupted);
        QCOMPARE(history.Records().back().TimeToFirstFixSeconds, std::optional(1.5));
    }

    void figuresOfOneKind() {
        TRestartHistory history;
        TReceiver receiver;
        QCOMPARE(history.Summary(TRestartKind::Cold).Count, std::size_t(0));
        std::int64_t sent = 0;
        for (const double ttff : {31.0, 29.0, 35.0, 30.0, 28.0, 33.0, 32.0, 34.0, 36.0, 40.0}) {
            RestartAndFix(history, receiver, TRestartKind::Cold, sent, ttff);
            sent += 60000;
        }
        RestartAndFix(history, receiver, TRestartKind::Hot, sent, 1.0);
        history.Sent(TRestartKind::Cold, Ublox(), sent + 60000);
        history.RunEnded();
        const TTtffSummary cold = history.Summary(TRestartKind::Cold);
        QCOMPARE(cold.Count, std::size_t(10));
        QCOMPARE(cold.Min, 28.0);
        QCOMPARE(cold.Median, 32.0);
        QCOMPARE(cold.Percentile90, 36.0);
        QCOMPARE(cold.Max, 40.0);
        const TTtffSummary hot = history.Summary(TRestartKind::Hot);
        QCOMPARE(hot.Count, std::size_t(1));
        QCOMPARE(hot.Median, 1.0);
        QCOMPARE(hot.Percentile90, 1.0);
    }

    void keepsTheLatest() {
        TRestartHistory history;
        for (std::size_t index = 0; index < TRestartHistory::Kept + 5; ++index)
            history.Sent(TRestartKind::Hot, Ublox(), std::int64_t(index) * 1000);
        QCOMPARE(history.Records().size(), TRestartHistory::Kept);
        QCOMPARE(history.Records().front().SentMs, std::int64_t(5000));
    }
};

QTEST_APPLESS_MAIN(RestartHistoryTest)
#include "RestartHistoryTest.moc"
