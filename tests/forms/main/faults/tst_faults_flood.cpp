// A receiver line that sends as fast as it can: the window keeps answering and painting, memory stays
// flat, and what it could not take is counted and shown.
#include "main/ReceiverViews.h"
#include "MainOnPty.h"
#include "ProcessGauges.h"
#include "Sentences.h"

#include <algorithm>
#include <atomic>
#include <QApplication>
#include <QElapsedTimer>
#include <thread>
#include <time.h>
#include <utility>

class FloodTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("GPS Test program")); }
    void windowAnswersAFloodWithFlatMemory();
    void censusShowsTheDroppedBytes();
};

namespace {

constexpr int FloodMs = 10000;
constexpr int TickMs = 20;

// CPU time of the calling thread: what the window's own work costs, whatever else the machine runs.
qint64 ThreadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

void FloodTest::windowAnswersAFloodWithFlatMemory() {
    MainOnPty main;
    QByteArray burst;
    for (int fix = 0; fix < 20; ++fix)
        burst += ExampleGga() + Gsv(1, {{7, 45, 90, 40}, {9, 20, 180, 0}, {12, 60, 270, 30}, {15, 5, 10, 25}});
    main.receiver.write(burst);
    QTRY_COMPARE(main.text("lblHB"), QStringLiteral("545"));
    const long rssStartKb = gauges::StatusKb("VmRSS");
    const std::size_t heapStart = gauges::LiveHeapBytes();

    std::atomic<bool> flooding = true, sent = false;
    std::thread sender([&] {
        while (flooding)
            main.receiver.write(burst);
        sent = true;
    });
    // The test's own timer stands for everything the window does between chunks: paints, clicks, ticks.
    long rssMaxKb = rssStartKb;
    std::size_t heapMax = heapStart;
    qint64 worstLateMs = 0, worstBusyMs = 0, cpuAtTick = ThreadCpuMs();
    QElapsedTimer sinceTick, flood;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        worstLateMs = std::max(worstLateMs, sinceTick.restart() - TickMs);
        const qint64 cpu = ThreadCpuMs();
        worstBusyMs = std::max(worstBusyMs, cpu - std::exchange(cpuAtTick, cpu));
        rssMaxKb = std::max(rssMaxKb, gauges::StatusKb("VmRSS"));
        heapMax = std::max(heapMax, gauges::LiveHeapBytes());
    });
    flood.start();
    sinceTick.start();
    tick.start(TickMs);
    QTRY_VERIFY_WITH_TIMEOUT(flood.hasExpired(FloodMs), FloodMs + 5000);
    tick.stop();
    flooding = false;
    // The line drains while the sender finishes its last write; until then an empty line may fill again.
    QTRY_VERIFY_WITH_TIMEOUT(sent && main.receiver.pendingInput() == 0, 10000);
    sender.join();

    const std::uint64_t dropped = main.frm.Comm1.DroppedBytes();
    qInfo("flood of %d s: VmRSS %ld -> max %ld kB, live heap %zu -> max %zu kB, worst timer lateness %lld ms "
          "(window's own work between two ticks at most %lld ms), %llu bytes dropped",
          FloodMs / 1000, rssStartKb, rssMaxKb, heapStart / 1024, heapMax / 1024, worstLateMs, worstBusyMs,
          static_cast<unsigned long long>(dropped));
    QVERIFY(dropped > 0);
    QVERIFY2(heapMax - heapStart < 20u * 1024 * 1024, "the heap grew by 20 MB or more");
    // The sanitizer's quarantine of freed blocks counts as resident; the live heap stands for it there.
    if (!gauges::UnderAddressSanitizer())
        QVERIFY2(rssMaxKb - rssStartKb < 20 * 1024, "resident memory grew by 20 MB or more");
    // A loaded machine may keep the thread from running at all; what the window's own work holds it up is its CPU.
    QVERIFY2(worstBusyMs < 200, "the window's event loop was blocked for 200 ms or more");
    // Still the receiver's window: a fresh sentence shows, once the flood's last chunk has been handled (a
    // sentence joining it could be cut at its 2048th byte).
    QElapsedTimer sinceChunk;
    sinceChunk.start();
    QObject::connect(&main.frm.Comm1, &TComm::OnReceiveData, &tick, [&] { sinceChunk.restart(); });
    QTRY_VERIFY_WITH_TIMEOUT(sinceChunk.hasExpired(500), 10000);
    main.receiver.write(Gga("101010.000", "3015.5", 'S', "11322.6", 'E', "600.0"));
    QTRY_COMPARE(main.text("lblTime"), QStringLiteral("101010"));
}

void FloodTest::censusShowsTheDroppedBytes() {
    TReceiver receiver;
    TReceiverViews views(receiver);
    views.SetPort(true, QStringLiteral("/dev/pts/3"));
    views.Tick(1000);
    views.SetDroppedBytes(123456);
    const QList<TViewLine> lines = views.CensusLines();
    QVERIFY(std::any_of(lines.begin(), lines.end(), [](const TViewLine& line) {
        return line.Text == QStringLiteral("窗口处理不及，已丢弃 123456 字节");
    }));
}

QTEST_MAIN(FloodTest)
#include "tst_faults_flood.moc"
