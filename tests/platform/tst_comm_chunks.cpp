// Chunks as the component delivers them from a real pseudo-terminal.
#include "OpenOnLine.h"

#include <chrono>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <thread>

class TestCommChunks : public QObject {
    Q_OBJECT
private slots:
    void burstsApartGiveOneChunkEach();
    void piecesCloserThanTheGapMakeOneChunk();
    void longBurstIsCutAfterEvery2048Bytes();
    void everyByteOnceInOrder();
    void whatWaitedBeforeOpeningIsDiscarded();
    void nullCharactersCanBeIgnored();
    void chunksReachANestedEventLoop();
    void nothingIsDeliveredAfterClose();
    void theLineIsNeverWritten();
};

void TestCommChunks::burstsApartGiveOneChunkEach() {
    OpenPort port;
    auto& [line, comm, recorder] = port;
    line.write("$GPGGA,first burst\r\n");
    QTimer::singleShot(300, [&] { line.write("$GPRMC,second burst\r\n"); });
    QTRY_COMPARE_WITH_TIMEOUT(recorder.chunks.size(), 2, 3000);
    QCOMPARE(recorder.chunks[0], QByteArray("$GPGGA,first burst\r\n"));
    QCOMPARE(recorder.chunks[1], QByteArray("$GPRMC,second burst\r\n"));
    QVERIFY(!recorder.wrongSender);
    QVERIFY(!recorder.wrongThread);
}

void TestCommChunks::piecesCloserThanTheGapMakeOneChunk() {
    OpenPort port;
    auto& [line, comm, recorder] = port;
    std::thread sender([&] {
        for (int piece = 0; piece < 5; ++piece) {
            line.write(QByteArray(10, char('a' + piece)));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    QTRY_COMPARE_WITH_TIMEOUT(recorder.totalBytes(), 50, 3000);
    sender.join();
    QCOMPARE(recorder.chunks.size(), 1);
}

void TestCommChunks::longBurstIsCutAfterEvery2048Bytes() {
    OpenPort port;
    auto& [line, comm, recorder] = port;
    line.write(QByteArray(5000, 'x'));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.chunks.size(), 3, 3000);
    QCOMPARE(recorder.chunks[0].size(), 2048);
    QCOMPARE(recorder.chunks[1].size(), 2048);
    QCOMPARE(recorder.chunks[2].size(), 904);
}

void TestCommChunks::everyByteOnceInOrder() {
    OpenPort port;
    auto& [line, comm, recorder] = port;
    // Within what the component queues for a window that is busy meanwhile (this test writes it all first).
    QByteArray stream(200 * 1024, Qt::Uninitialized);
    QRandomGenerator random(20261215);
    for (char& byte : stream)
        byte = static_cast<char>(random.bounded(256));
    line.write(stream);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.totalBytes(), stream.size(), 5000);
    QVERIFY(recorder.all() == stream);
    QCOMPARE(comm.DroppedBytes(), 0u);
    for (const QByteArray& chunk : recorder.chunks)
        QVERIFY(chunk.size() >= 1 && chunk.size() <= 2048);
}

void TestCommChunks::whatWaitedBeforeOpeningIsDiscarded() {
    PseudoTerminal line;
    line.write("stale bytes from before the opening");
    QTRY_VERIFY(line.pendingInput() > 0);
    TComm comm;
    ChunkRecorder recorder(comm);
    openOn(comm, line);
    line.write("fresh");
    QTRY_COMPARE(recorder.chunks.size(), 1);
    QCOMPARE(recorder.chunks[0], QByteArray("fresh"));
}

void TestCommChunks::nullCharactersCanBeIgnored() {
    OpenPort port;
    auto& [line, comm, recorder] = port;
    const QByteArray withNulls("a\0b\0\0c", 6);
    line.write(withNulls);
    QTRY_COMPARE(recorder.chunks.size(), 1);
    QCOMPARE(recorder.chunks[0], withNulls);
    comm.SetIgnoreNullChar(true);
    line.write(withNulls);
    QTRY_COMPARE(recorder.chunks.size(), 2);
    QCOMPARE(recorder.chunks[1], QByteArray("abc"));
}

// A modal dialog or a message box runs a loop of its own; chunks go on arriving through it.
void TestCommChunks::chunksReachANestedEventLoop() {
    OpenPort port;
    auto& [line, comm, recorder] = port;
    QEventLoop modalLoop;
    QObject::connect(&comm, &TComm::OnReceiveData, &modalLoop, &QEventLoop::quit);
    QTimer::singleShot(0, [&] { line.write("during the dialog"); });
    QTimer::singleShot(5000, &modalLoop, &QEventLoop::quit);
    modalLoop.exec();
    QCOMPARE(recorder.chunks, QList<QByteArray>{"during the dialog"});
}

void TestCommChunks::nothingIsDeliveredAfterClose() {
    OpenPort port;
    auto& [line, comm, recorder] = port;
    line.write(QByteArray(3000, 'z'));
    QTRY_COMPARE(recorder.chunks.size(), 1);
    comm.Close();
    QTest::qWait(300);
    QCOMPARE(recorder.chunks.size(), 1);
}

void TestCommChunks::theLineIsNeverWritten() {
    OpenPort port;
    auto& [line, comm, recorder] = port;
    line.write("$GPGGA,echo?\r\n");
    QTRY_COMPARE(recorder.chunks.size(), 1);
    comm.SetBaudRate(4800);
    comm.Close();
    QCOMPARE(line.readSent(), QByteArray());
}

QTEST_GUILESS_MAIN(TestCommChunks)
#include "tst_comm_chunks.moc"
