// A real gpsd as the source: gpsd reads nmea-replay's pseudo-terminals, and the component asks it for NMEA, of
// one device or of its only one.
#include "ChunkRecorder.h"
#include "Comm.h"
#include "ReplayProcess.h"

#include <memory>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

namespace {

quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A receiver simulated at the latitude given, on a pseudo-terminal of its own.
class Receiver : public ReplayProcess {
public:
    explicit Receiver(const char* latitude)
        : ReplayProcess({"--speed", "4", "--baud", "0", "--seed", "7", "--lat", latitude}) {}
    const QString& device() const { return path(); }
};

} // namespace

class TestGpsdSource : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void onlyNmeaSentencesArrive();
    void gpsdStoppedAndStartedAgainIsResumed();
    void oneOfTwoDevices_data();
    void oneOfTwoDevices();

private:
    void startGpsd();
    void stopGpsd();
    bool tryOpen(TComm& comm);

    QString gpsdProgram;
    QProcess replay;
    // gpsd serving two receivers, one south of the equator and one north.
    std::unique_ptr<Receiver> south, north;
    QProcess twoGpsd;
    quint16 twoPort = 0;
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
    port = FreePort();
    startGpsd();

    south = std::make_unique<Receiver>("-33.9");
    north = std::make_unique<Receiver>("51.5");
    QVERIFY(south->device().startsWith("/dev/") && north->device().startsWith("/dev/"));
    twoPort = FreePort();
    twoGpsd.start(gpsdProgram, {"-N", "-n", "-S", QString::number(twoPort), north->device(), south->device()});
    QVERIFY(twoGpsd.waitForStarted());
}

void TestGpsdSource::cleanupTestCase() {
    twoGpsd.terminate();
    twoGpsd.waitForFinished(5000);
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

void TestGpsdSource::oneOfTwoDevices_data() {
    QTest::addColumn<QString>("device");  // "<south>", "<north>" for the receivers' own
    QTest::addColumn<QString>("failure"); // "<port>", "<first>", "<second>" device as they are; empty: it opens
    QTest::newRow("all of two") << ""
                                << "gpsd at 127.0.0.1:<port> serves 2 devices: name one, as "
                                   "gpsd://127.0.0.1:<port><first> or gpsd://127.0.0.1:<port><second>";
    QTest::newRow("the southern one") << "<south>"
                                      << "";
    QTest::newRow("the northern one") << "<north>"
                                      << "";
    QTest::newRow("one it does not have") << "/dev/gpstest-no-such-receiver"
                                          << "gpsd at 127.0.0.1:<port>: No such device as "
                                             "/dev/gpstest-no-such-receiver";
}

// Two receivers on one gpsd never mix into one: the one named is watched alone, and naming none is refused.
void TestGpsdSource::oneOfTwoDevices() {
    QFETCH(QString, device);
    QFETCH(QString, failure);
    const auto named = [&](QString text) {
        return text.replace("<port>", QString::number(twoPort))
            .replace("<south>", south->device())
            .replace("<north>", north->device())
            .replace("<first>", std::min(south->device(), north->device()))
            .replace("<second>", std::max(south->device(), north->device()));
    };
    TComm comm;
    ChunkRecorder recorder(comm);
    comm.SetCommName(QStringLiteral("gpsd://127.0.0.1:%1").arg(twoPort) + named(device));
    // Until gpsd listens, and has opened both devices.
    QString error;
    const auto settled = [&] {
        if (comm.IsOpen()) return true;
        try {
            comm.Open();
            return true;
        } catch (const ECommsError& opening) {
            error = QString::fromStdString(opening.what());
            return !error.startsWith("cannot connect") && !error.contains("serves 1 ");
        }
    };
    QTRY_VERIFY_WITH_TIMEOUT(settled(), 10000);
    QCOMPARE(comm.IsOpen(), failure.isEmpty());
    if (!failure.isEmpty()) {
        QCOMPARE(error, named(failure));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(recorder.all().count("$GPGGA") >= 4, 10000);
        const QByteArray hemisphere = device == "<south>" ? ",S," : ",N,";
        for (const QByteArray& line : recorder.all().split('\n'))
            if (line.startsWith("$GPGGA") && line.contains(",E,"))
                QVERIFY2(line.contains(hemisphere), line.constData());
    }
}

QTEST_GUILESS_MAIN(TestGpsdSource)
#include "tst_sources_gpsd.moc"
