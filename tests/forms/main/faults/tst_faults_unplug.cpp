// The receiver goes away and comes back under the same name: the window says so at once, lets go of
// everything it held, and resumes by itself within 2 s of the receiver's return.
// A port that cannot be opened at all says why.
#include "main/Main.h"
#include "main/SourceNote.h"
#include "ProcessGauges.h"
#include "PseudoTerminal.h"
#include "Sentences.h"

#include <memory>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

class UnplugTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("GPS Test program")); }
    void receiverOnALinkKilledAndStartedAgain();
    void tcpServerClosedAndOpenedAgain();
    void sentenceCutByTheUnplugIsDropped();
    void failedOpeningIsExplained_data();
    void failedOpeningIsExplained();
};

namespace {

// Resuming counts from the source's return: one try a second, then the first chunk.
constexpr int ResumeMs = 2000;

QString labelText(const TfrmMain& frm, const char* name) {
    return frm.findChild<QLabel*>(name)->text();
}

// nmea-replay on the link, returning the device it made.
QString startReplay(QProcess& replay, const QString& link) {
    replay.start(NMEA_REPLAY, {"--link", link, "--speed", "4", "--baud", "115200"});
    if (!replay.waitForStarted() || !replay.waitForReadyRead(5000)) return {};
    return QString::fromLocal8Bit(replay.readLine()).trimmed();
}

// A TCP server of NMEA: a fix each 250 ms to every client, the time of fix counting up.
class NmeaServer : public QObject {
public:
    bool listen(quint16 port) { return server_.listen(QHostAddress::LocalHost, port); }
    quint16 port() const { return server_.serverPort(); }
    void start() {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = server_.nextPendingConnection())
                clients_.append(client);
        });
        connect(&pace_, &QTimer::timeout, this, [this] {
            const QByteArray time = QByteArray::number(100000 + ++fixes_) + ".000";
            for (QTcpSocket* client : std::as_const(clients_))
                client->write(Gga(time, "3015.5", 'S', "11322.6", 'E', "545.4"));
        });
        pace_.start(250);
    }
    // The server goes away: its clients are cut off and nobody listens any more.
    void close() {
        for (QTcpSocket* client : std::as_const(clients_)) {
            client->abort();
            client->deleteLater();
        }
        clients_.clear();
        server_.close();
    }

private:
    QTcpServer server_;
    QList<QTcpSocket*> clients_;
    QTimer pace_;
    int fixes_ = 0;
};

} // namespace

void UnplugTest::receiverOnALinkKilledAndStartedAgain() {
    const QString link =
        QDir::temp().filePath(QStringLiteral("gpstest-unplug-%1").arg(QCoreApplication::applicationPid()));
    auto replay = std::make_unique<QProcess>();
    const QString firstDevice = startReplay(*replay, link);
    QVERIFY(!firstDevice.isEmpty());
    QTRY_COMPARE(QFileInfo(link).symLinkTarget(), firstDevice);

    TfrmMain frm{TPortChoice{link, {}}};
    frm.show();
    QSignalSpy lost(&frm.Comm1, &TComm::OnSourceLost);
    QSignalSpy back(&frm.Comm1, &TComm::OnSourceBack);
    QTRY_VERIFY_WITH_TIMEOUT(!labelText(frm, "lblTime").isEmpty(), 5000);
    const int descriptorsBefore = gauges::OpenDescriptors();

    replay->kill();
    replay->waitForFinished();
    QTRY_COMPARE(lost.size(), 1);
    QVERIFY(frm.Comm1.SourceLost());
    QCOMPARE(SourceNote(frm.Comm1), QStringLiteral("数据源已断开，每秒重试"));
    QCOMPARE(gauges::OpenDescriptorsOn(firstDevice), 0);

    replay = std::make_unique<QProcess>();
    QVERIFY(!startReplay(*replay, link).isEmpty());
    const QString timeBefore = labelText(frm, "lblTime");
    QTRY_VERIFY_WITH_TIMEOUT(labelText(frm, "lblTime") != timeBefore, ResumeMs);
    QCOMPARE(back.size(), 1);
    QVERIFY(!frm.Comm1.SourceLost());
    QCOMPARE(SourceNote(frm.Comm1), QString());
    QCOMPARE(gauges::OpenDescriptors(), descriptorsBefore);

    frm.close();
    replay->terminate();
    QVERIFY(replay->waitForFinished(5000));
}

void UnplugTest::tcpServerClosedAndOpenedAgain() {
    NmeaServer server;
    QVERIFY(server.listen(0));
    server.start();
    const quint16 port = server.port();
    TfrmMain frm{TPortChoice{QStringLiteral("tcp://127.0.0.1:%1").arg(port), {}}};
    frm.show();
    QSignalSpy back(&frm.Comm1, &TComm::OnSourceBack);
    QTRY_VERIFY_WITH_TIMEOUT(!labelText(frm, "lblTime").isEmpty(), 5000);
    const int descriptorsBefore = gauges::OpenDescriptors();

    server.close();
    QTRY_VERIFY(frm.Comm1.SourceLost());
    // Tries that find nobody listening say so.
    QTRY_COMPARE_WITH_TIMEOUT(SourceNote(frm.Comm1), QStringLiteral("数据源已断开，每秒重试（连接被拒绝）"), 3000);

    QVERIFY(server.listen(port));
    const QString timeBefore = labelText(frm, "lblTime");
    QTRY_VERIFY_WITH_TIMEOUT(labelText(frm, "lblTime") != timeBefore, ResumeMs);
    QCOMPARE(back.size(), 1);
    QCOMPARE(gauges::OpenDescriptors(), descriptorsBefore);

    // Closing the window ends the tries.
    server.close();
    QTRY_VERIFY(frm.Comm1.SourceLost());
    frm.close();
    QVERIFY(!frm.Comm1.IsOpen());
    QVERIFY(server.listen(port));
    QTest::qWait(1500);
    QCOMPARE(back.size(), 1);
}

// Half a sentence is on the line when the receiver goes; it comes back in the middle of another. The two halves
// are not joined into one sentence: no checksum or layout error is counted, and the labels keep what was whole.
void UnplugTest::sentenceCutByTheUnplugIsDropped() {
    const QString link =
        QDir::temp().filePath(QStringLiteral("gpstest-cut-%1").arg(QCoreApplication::applicationPid()));
    QFile::remove(link);
    const auto removeLink = qScopeGuard([&] { QFile::remove(link); });
    auto first = std::make_unique<PseudoTerminal>();
    QVERIFY(QFile::link(first->devicePath(), link));
    TfrmMain frm{TPortChoice{link, {}}};
    frm.show();
    QSignalSpy lost(&frm.Comm1, &TComm::OnSourceLost);
    QSignalSpy back(&frm.Comm1, &TComm::OnSourceBack);
    first->write(ExampleGga());
    QTRY_COMPARE(frm.Receiver.Counts().Accepted, 1u);

    first->write("$GPGGA,092751.000,3016.0,S,113");
    QTest::qWait(400); // the chunk ends: its unfinished sentence is held for the next
    first->hangUp();
    QTRY_COMPARE(lost.size(), 1);

    PseudoTerminal second;
    QFile::remove(link);
    QVERIFY(QFile::link(second.devicePath(), link));
    QTRY_COMPARE_WITH_TIMEOUT(back.size(), 1, ResumeMs + 1000);
    second.write("22,228,45*75\r\n" + Gga("092752.000", "3016.5", 'S', "11323.5", 'E', "545.4"));
    QTRY_COMPARE(frm.Receiver.Counts().Accepted, 2u);
    QCOMPARE(frm.Receiver.Counts().RejectedTotal(), 0u);
    QCOMPARE(frm.GpsData.Longitude, 113 + 23.5 / 60);
    QCOMPARE(labelText(frm, "lblJD"), QStringLiteral("E113.391666666667"));
    frm.close();
}

// The error box keeps its one message; the census line under it says why.
void UnplugTest::failedOpeningIsExplained_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("note");
    QTest::newRow("absent") << "/dev/gpstest-no-such-device" << QStringLiteral("找不到该设备");
    QTest::newRow("COM0") << "COM0" << QStringLiteral("找不到该设备");
    QTest::newRow("a directory") << "/tmp" << QStringLiteral("不是串口设备");
    QTest::newRow("no line") << "/dev/null" << QStringLiteral("不是串口设备");
    QTest::newRow("held by another program") << "<held>" << QStringLiteral("已被其他程序占用");
    QTest::newRow("nobody listening") << "<refused>" << QStringLiteral("连接被拒绝");
}

void UnplugTest::failedOpeningIsExplained() {
    QFETCH(QString, name);
    QFETCH(QString, note);
    TComm holder;
    PseudoTerminal line;
    if (name == "<held>") {
        holder.SetCommName(line.devicePath());
        holder.Open();
        name = line.devicePath();
    }
    if (name == "<refused>") {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        name = QStringLiteral("tcp://127.0.0.1:%1").arg(probe.serverPort());
    }
    TComm comm;
    comm.SetCommName(name);
    QVERIFY_THROWS_EXCEPTION(ECommsError, comm.Open());
    QCOMPARE(SourceNote(comm), note);
}

QTEST_MAIN(UnplugTest)
#include "tst_faults_unplug.moc"
