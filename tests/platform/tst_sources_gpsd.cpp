// A real gpsd as the source: gpsd reads nmea-replay's pseudo-terminal, and the component asks it for NMEA.
#include "ChunkRecorder.h"
#include "Comm.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

class TestGpsdSource : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void onlyNmeaSentencesArrive();
    void gpsdStoppedAndStartedAgainIsResumed();

private:
    void startGpsd();
    void stopGpsd();
    bool tryOpen(TComm& comm);

    QString gpsdProgram;
    QProcess replay;
    QProcess gpsd;
    QString device;
    quint16 port = 0;
};

void TestGpsdSource::initTestCase() {
    gpsdProgram = QStandardPaths::findExecutable("gpsd", {"/usr/sbin", "/usr/local/sbin", "/usr/bin"});
    if (gpsdProgram.isEmpty()) QSKIP("gpsd is not installed (Debian package gpsd)");
    replay.start(NMEA_REPLAY, {"--speed", "4", "--seed", "3"});
    QVERIFY(replay.waitForStarted() && replay.waitForReadyRead(5000));
    device = QString::fromLocal8Bit(replay.readLine()).trimmed();
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    port = probe.serverPort();
    probe.close();
    startGpsd();
}

void TestGpsdSource::cleanupTestCase() {
    stopGpsd();
    replay.terminate();
    replay.waitForFinished(5000);
}

void TestGpsdSource::startGpsd() {
    gpsd.start(gpsdProgram, {"-N", "-n", "-S", QString::number(port), device});
    QVERIFY(gpsd.waitForStarted());
}

void TestGpsdSource::stopGpsd() {
    if (gpsd.state() == QProcess::NotRunning) return;
    gpsd.terminate();
    gpsd.waitForFinished(5000);
}

// gpsd takes a moment to listen after it has started.
bool TestGpsdSource::tryOpen(TComm& comm) {
    if (comm.IsOpen()) return true;
    try {
        comm.Open();
        return true;
    } catch (const ECommsError&) {
        return false;
    }
}

void TestGpsdSource::onlyNmeaSentencesArrive() {
    TComm comm;
    ChunkRecorder recorder(comm);
    comm.SetCommName(QStringLiteral("gpsd://127.0.0.1:%1").arg(port));
    QTRY_VERIFY_WITH_TIMEOUT(tryOpen(comm), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.all().count("$GPGGA") >= 3, 10000);
    // gpsd's own answers (VERSION, DEVICES, WATCH) are JSON: none of it passes.
    QVERIFY(!recorder.all().contains("class"));
    for (const QByteArray& line : recorder.all().split('\n'))
        QVERIFY2(line.isEmpty() || line.startsWith('$'), line.constData());
}

void TestGpsdSource::gpsdStoppedAndStartedAgainIsResumed() {
    TComm comm;
    ChunkRecorder recorder(comm);
    QSignalSpy lost(&comm, &TComm::OnSourceLost);
    QSignalSpy back(&comm, &TComm::OnSourceBack);
    comm.SetCommName(QStringLiteral("gpsd://127.0.0.1:%1").arg(port));
    QTRY_VERIFY_WITH_TIMEOUT(tryOpen(comm), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.all().contains("$GPGGA"), 10000);
    stopGpsd();
    QTRY_VERIFY(comm.SourceLost());
    QCOMPARE(lost.size(), 1);
    QVERIFY(comm.IsOpen());
    const qsizetype before = recorder.chunks.size();
    startGpsd();
    QTRY_COMPARE_WITH_TIMEOUT(back.size(), 1, 10000);
    QVERIFY(!comm.SourceLost());
    QTRY_VERIFY_WITH_TIMEOUT(recorder.chunks.mid(before).join().contains("$GPGGA"), 10000);
}

QTEST_GUILESS_MAIN(TestGpsdSource)
#include "tst_sources_gpsd.moc"
