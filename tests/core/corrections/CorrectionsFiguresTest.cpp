// What a corrections link has sent, as the receiver window and the checker show it: bytes and messages by type,
// the rate over the last ten seconds, the age of the latest; and the time from the first correction to RTK.
#include "corrections/CorrectionsTally.h"
#include "corrections/Rtcm3Framer.h"
#include "corrections/RtkProgress.h"
#include "RtcmFrames.h"

#include <QTest>
#include <utility>

using namespace rtcmframes;

namespace {

// A second of a base's corrections, its frames sent at once: 1005, then MSM4 of four systems, GLONASS biases.
constexpr std::size_t SecondBytes = 25 + 4 * 156 + 14;

void SendSecond(TCorrectionsTally& tally, std::int64_t atMs) {
    tally.Sent(1005, 25, atMs);
    for (const std::uint16_t type : {1074, 1084, 1094, 1124})
        tally.Sent(type, 156, atMs);
    tally.Sent(1230, 14, atMs);
}

} // namespace

class CorrectionsFiguresTest : public QObject {
    Q_OBJECT

private slots:
    void nothingSentHasNoAgeAndNoRate() {
        const TCorrectionsFigures figures = TCorrectionsTally().Figures(5000);
        QCOMPARE(figures.Frames, 0u);
        QVERIFY(!figures.AgeSeconds);
        QVERIFY(!figures.FirstMs);
        QCOMPARE(figures.BytesPerSecond, 0.0);
    }

    // The rate is of the last ten seconds: a stream at 1 Hz reads its own rate from its second second on, however
    // long it ran, and a stream that stopped falls to nothing ten seconds later while its age grows.
    void rateAndAge_data() {
        QTest::addColumn<int>("seconds"); // of corrections, one burst a second from 0
        QTest::addColumn<int>("atMs");    // when the figures are read
        QTest::addColumn<double>("rate"); // bytes per second
        QTest::addColumn<double>("age");  // seconds
        const double second = SecondBytes;
        QTest::newRow("the first burst alone: a second's worth") << 1 << 0 << second << 0.0;
        QTest::newRow("two bursts, read with the second") << 2 << 1000 << second * 2 / 1 << 0.0;
        QTest::newRow("three bursts over two seconds") << 3 << 2500 << second * 3 / 2.5 << 0.5;
        QTest::newRow("a minute at 1 Hz") << 60 << 59400 << second << 0.4;
        QTest::newRow("stopped five seconds ago") << 60 << 64000 << second / 2 << 5.0;
        QTest::newRow("stopped ten seconds ago") << 60 << 69000 << 0.0 << 10.0;
    }
    void rateAndAge() {
        QFETCH(int, seconds);
        QFETCH(int, atMs);
        QFETCH(double, rate);
        QFETCH(double, age);
        TCorrectionsTally tally;
        for (int at = 0; at < seconds; ++at)
            SendSecond(tally, at * 1000);
        const TCorrectionsFigures figures = tally.Figures(atMs);
        QCOMPARE(figures.BytesPerSecond, rate);
        QCOMPARE(figures.AgeSeconds.value_or(-1), age);
        QCOMPARE(figures.Bytes, std::uint64_t(seconds) * SecondBytes);
        QCOMPARE(figures.Frames, std::uint64_t(seconds) * 6);
        QCOMPARE(figures.FirstMs.value_or(-1), 0);
        QCOMPARE(figures.LatestMs.value_or(-1), (seconds - 1) * 1000);
    }

    void messagesByTypeUntilReset() {
        TCorrectionsTally tally;
        for (int at = 0; at < 10; ++at)
            SendSecond(tally, at * 1000);
        tally.Unsent();
        const TCorrectionsFigures figures = tally.Figures(10000);
        const std::map<std::uint16_t, std::uint64_t> expected{{1005, 10}, {1074, 10}, {1084, 10},
                                                              {1094, 10}, {1124, 10}, {1230, 10}};
        QVERIFY(figures.MessageCounts == expected);
        QCOMPARE(figures.UnsentFrames, 1u);
        tally.Reset();
        QVERIFY(tally.Figures(11000).MessageCounts.empty());
        QVERIFY(!tally.Figures(11000).AgeSeconds);
    }

    // The message number is read from whole frames as the framing reads it.
    void messageTypeOfAFrame() {
        QCOMPARE(Rtcm3MessageType(Station1005(2003, 1, 2, 3)), 1005);
        QCOMPARE(Rtcm3MessageType(Message(4095, 2)), 4095);
        QCOMPARE(Rtcm3MessageType(Frame({0x40})), 0);
        QCOMPARE(Rtcm3MessageType(Frame({})), 0);
    }

    // Epochs are GGA qualities at their times: single, DGPS, float, fixed, as a receiver converges.
    void timeToRtk_data() {
        QTest::addColumn<QList<int>>("qualities");  // one epoch a second from 0
        QTest::addColumn<int>("firstCorrectionMs"); // -1: none
        QTest::addColumn<double>("toFloat");        // -1: none
        QTest::addColumn<double>("toFixed");
        QTest::newRow("converges") << QList<int>{1, 1, 2, 2, 5, 5, 5, 4, 4} << 1500 << 2.5 << 5.5;
        QTest::newRow("fixed at once counts as float too") << QList<int>{1, 4, 4} << 0 << 1.0 << 1.0;
        QTest::newRow("fixed, lost, fixed again: the first") << QList<int>{2, 4, 1, 5, 4} << 0 << 1.0 << 1.0;
        QTest::newRow("float only") << QList<int>{2, 5, 5} << 0 << 1.0 << -1.0;
        QTest::newRow("no corrections: RTK is none of theirs") << QList<int>{4, 4} << -1 << -1.0 << -1.0;
        QTest::newRow("fixed before the first correction") << QList<int>{4, 4, 1, 4} << 2500 << 0.5 << 0.5;
    }
    void timeToRtk() {
        QFETCH(QList<int>, qualities);
        QFETCH(int, firstCorrectionMs);
        QFETCH(double, toFloat);
        QFETCH(double, toFixed);
        TRtkProgress progress;
        bool sent = false;
        for (int epoch = 0; epoch < qualities.size(); ++epoch) {
            const std::int64_t at = epoch * 1000;
            // Corrections go on after the first: only the first starts the clock.
            if (firstCorrectionMs >= 0 && at >= firstCorrectionMs)
                progress.CorrectionSent(std::exchange(sent, true) ? at : firstCorrectionMs);
            progress.Epoch(qualities[epoch], at);
        }
        QCOMPARE(progress.SecondsToFloat().value_or(-1), toFloat);
        QCOMPARE(progress.SecondsToFixed().value_or(-1), toFixed);
        progress.Reset();
        QVERIFY(!progress.FirstCorrectionMs() && !progress.SecondsToFixed());
    }
};

QTEST_APPLESS_MAIN(CorrectionsFiguresTest)
#include "CorrectionsFiguresTest.moc"
