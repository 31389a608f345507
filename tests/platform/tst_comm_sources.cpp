// Sources beyond the serial line, over real sockets on 127.0.0.1 and real capture files: what they
// deliver, how they are named, and why opening one fails.
#include "Captures.h"
#include "CommSourceName.h"
#include "OpenOnLine.h"

#include <QNetworkDatagram>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <unistd.h>

Q_DECLARE_METATYPE(TSourceFault)

class TestSources : public QObject {
    Q_OBJECT
private slots:
    void sourceNamesAreTheirOwnDevice();
    void sourceNamesRead_data();
    void sourceNamesRead();
    void openFailsNamingTheSource_data();
    void openFailsNamingTheSource();
    void serialOpenFailsWithItsReason_data();
    void serialOpenFailsWithItsReason();
    void tcpServerBurstsArriveAsChunks();
    void slowWindowHoldsTheTcpServerBackAndLosesNothing();
    void udpDatagramsArriveAsChunks();
    void captureFileReplaysByTimeOfFixInALoop();
    void tcpServerIsSentWhatTheOwnerSends();
    void sourcesThatCannotSendRefuse_data();
    void sourcesThatCannotSendRefuse();
};

namespace {

// A loopback port nobody listens on now.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

quint16 freeUdpPort() {
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// The component opened on a TCP server of the test's, and the server's end of the connection.
struct OnTcpServer {
    QTcpServer server;
    TComm comm;
    ChunkRecorder recorder{comm};
    QTcpSocket* peer = nullptr;
    OnTcpServer() {
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        comm.SetCommName(QStringLiteral("tcp://127.0.0.1:%1").arg(server.serverPort()));
        comm.Open();
        QTRY_VERIFY(server.hasPendingConnections());
        peer = server.nextPendingConnection();
    }
};

} // namespace

void TestSources::sourceNamesAreTheirOwnDevice() {
    for (const QString name : {"tcp://127.0.0.1:10110", "udp://:10110", "gpsd://localhost", "file:/tmp/a.nmea"})
        QCOMPARE(TComm::DevicePath(name), name);
}

void TestSources::sourceNamesRead_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("device"); // gpsd's device, or the path of a serial device or capture
    QTest::newRow("tcp") << "tcp://10.0.0.5:2000" << int(TSourceKind::Tcp) << "10.0.0.5" << 2000 << "";
    QTest::newRow("udp on any address") << "udp://:10110" << int(TSourceKind::Udp) << "" << 10110 << "";
    QTest::newRow("gpsd's port") << "gpsd://localhost" << int(TSourceKind::Gpsd) << "localhost" << 2947 << "";
    QTest::newRow("gpsd's device") << "gpsd://[::1]:2948/dev/ttyUSB0" << int(TSourceKind::Gpsd) << "::1" << 2948
                                   << "/dev/ttyUSB0";
    QTest::newRow("gpsd's device on its port")
        << "gpsd://gps/dev/pts/3" << int(TSourceKind::Gpsd) << "gps" << 2947 << "/dev/pts/3";
    QTest::newRow("capture") << "file:../a b.nmea" << int(TSourceKind::File) << "" << 0 << "../a b.nmea";
    QTest::newRow("serial") << "COM3" << int(TSourceKind::Serial) << "" << 0 << "/dev/ttyS2";
    QTest::newRow("no kind of source known") << "http://x" << int(TSourceKind::Serial) << "" << 0 << "/dev/http://x";
}

void TestSources::sourceNamesRead() {
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, device);
    const TSourceName source = ParseSourceName(name);
    QCOMPARE(int(source.Kind), kind);
    QCOMPARE(source.Host, host);
    QCOMPARE(int(source.Port), port);
    QCOMPARE(source.Kind == TSourceKind::Gpsd ? source.Device : source.Path, device);
}

void TestSources::openFailsNamingTheSource_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<TSourceFault>("fault");
    const QString closed = QString::number(freePort());
    QTest::newRow("nobody listening") << "tcp://127.0.0.1:" + closed
                                      << "cannot connect to 127.0.0.1:" + closed + ": connection refused"
                                      << TSourceFault::Refused;
    QTest::newRow("no gpsd running") << "gpsd://127.0.0.1:" + closed
                                     << "cannot connect to gpsd at 127.0.0.1:" + closed + ": connection refused"
                                     << TSourceFault::Refused;
    QTest::newRow("tcp without a port") << "tcp://127.0.0.1"
                                        << "tcp://127.0.0.1: no port: name the source as tcp://HOST:PORT"
                                        << TSourceFault::NotFound;
    QTest::newRow("tcp without a host") << "tcp://:2000"
                                        << "tcp://:2000: no host: name the source as tcp://HOST:PORT"
                                        << TSourceFault::NotFound;
    QTest::newRow("port out of range") << "udp://:70000"
                                       << "udp://:70000: port 70000 is out of range (1–65535)"
                                       << TSourceFault::NotFound;
    QTest::newRow("port zero") << "tcp://127.0.0.1:0"
                               << "tcp://127.0.0.1:0: port 0 is out of range (1–65535)" << TSourceFault::NotFound;
    QTest::newRow("port not a number") << "tcp://127.0.0.1:20o0"
                                       << "tcp://127.0.0.1:20o0: \"20o0\" is not a port number: name the source as "
                                          "tcp://HOST:PORT"
                                       << TSourceFault::NotFound;
    QTest::newRow("gpsd without a host") << "gpsd://"
                                         << "gpsd://: no host: name the source as gpsd://HOST[:PORT][/DEVICE]"
                                         << TSourceFault::NotFound;
    QTest::newRow("gpsd without its device") << "gpsd://localhost/"
                                             << "gpsd://localhost/: no device after '/': name the source as "
                                                "gpsd://HOST[:PORT][/DEVICE]"
                                             << TSourceFault::NotFound;
    QTest::newRow("udp on a name") << "udp://gps.local:10110"
                                   << "udp://gps.local:10110: give the local address as digits or localhost"
                                   << TSourceFault::NotFound;
    QTest::newRow("a capture without a path")
        << "file:"
        << "file:: no path: name the source as file:PATH" << TSourceFault::NotFound;
    QTest::newRow("a capture that is not there")
        << "file:/tmp/gpstest-no-such-capture.nmea"
        << "cannot read file:/tmp/gpstest-no-such-capture.nmea: No such file or directory" << TSourceFault::NotFound;
    QTest::newRow("a capture without sentences") << "file:/dev/null"
                                                 << "file:/dev/null holds no sentences" << TSourceFault::Other;
}

void TestSources::openFailsNamingTheSource() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(TSourceFault, fault);
    TComm comm;
    comm.SetCommName(name);
    QCOMPARE(openError(comm), message);
    QCOMPARE(comm.LastOpenFailure(), fault);
    QVERIFY(!comm.IsOpen());
}

// The message stays the one every serial failure gives; the reason tells them apart.
void TestSources::serialOpenFailsWithItsReason_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<TSourceFault>("fault");
    QTest::newRow("absent") << "/dev/gpstest-no-such-device"
                            << "Error opening serial port" << TSourceFault::NotFound;
    QTest::newRow("COM0") << "COM0"
                          << "Error opening serial port" << TSourceFault::NotFound;
    QTest::newRow("a directory") << "/tmp"
                                 << "Error opening serial port" << TSourceFault::NotSerialDevice;
    QTest::newRow("no line") << "/dev/null"
                             << "File handle is not a comm handle " << TSourceFault::NotSerialDevice;
    QTest::newRow("held by another program") << "<held>"
                                             << "Error opening serial port" << TSourceFault::InUse;
    QTest::newRow("no access") << "<no access>"
                               << "Error opening serial port" << TSourceFault::PermissionDenied;
}

void TestSources::serialOpenFailsWithItsReason() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(TSourceFault, fault);
    PseudoTerminal line;
    QProcess holder;
    if (name == "<held>") {
        holder.start("flock", {"--exclusive", "--close", line.devicePath(), "sh", "-c", "echo locked; exec cat"});
        QVERIFY(holder.waitForReadyRead());
        name = line.devicePath();
    }
    if (name == "<no access>") {
        if (::geteuid() == 0) QSKIP("root may open any device");
        QVERIFY(QFile::setPermissions(line.devicePath(), QFileDevice::ReadOwner));
        name = line.devicePath();
    }
    TComm comm;
    comm.SetCommName(name);
    QCOMPARE(openError(comm), message);
    QCOMPARE(comm.LastOpenFailure(), fault);
    holder.kill();
    holder.waitForFinished();
}

void TestSources::tcpServerBurstsArriveAsChunks() {
    const QList<QByteArray> bursts = captureBursts("gpsd-bn-9015.nmea");
    if (bursts.isEmpty()) QSKIP("the receiver captures are not at hand");
    OnTcpServer tcp;
    QVERIFY(tcp.comm.LastOpenFailure() == TSourceFault::None);
    ChunkRecorder& recorder = tcp.recorder;
    QTcpSocket* peer = tcp.peer;
    int sent = 0;
    QTimer pace;
    QObject::connect(&pace, &QTimer::timeout, [&] {
        if (sent < 3) peer->write(bursts[sent++]);
    });
    pace.start(250);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.chunks.size(), 3, 5000);
    QCOMPARE(recorder.chunks, bursts.first(3));
    QCOMPARE(peer->bytesAvailable(), 0); // nothing is ever sent to a TCP server
    QVERIFY(!recorder.wrongThread);
}

// A window that takes 0.5 ms per chunk against a server that sends 4 MB at once: TCP holds the server back.
void TestSources::slowWindowHoldsTheTcpServerBackAndLosesNothing() {
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    TComm comm;
    QByteArray received;
    QObject::connect(&comm, &TComm::OnReceiveData, &comm, [&](QObject*, const void* buffer, quint16 length) {
        received.append(static_cast<const char*>(buffer), length);
        QThread::usleep(500); // the window's work on the chunk
    });
    comm.SetCommName(QStringLiteral("tcp://127.0.0.1:%1").arg(server.serverPort()));
    comm.Open();
    QTRY_VERIFY(server.hasPendingConnections());
    QTcpSocket* peer = server.nextPendingConnection();
    QByteArray stream(4 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype index = 0; index < stream.size(); ++index)
        stream[index] = char('0' + index % 43);
    peer->write(stream);
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), stream.size(), 60000);
    QVERIFY(received == stream);
    QCOMPARE(comm.DroppedBytes(), 0u);
}

void TestSources::udpDatagramsArriveAsChunks() {
    const QList<QByteArray> bursts = captureBursts("gpsd-bn-9015.nmea");
    if (bursts.isEmpty()) QSKIP("the receiver captures are not at hand");
    const quint16 port = freeUdpPort();
    TComm comm;
    ChunkRecorder recorder(comm);
    comm.SetCommName(QStringLiteral("udp://127.0.0.1:%1").arg(port));
    comm.Open();
    TComm second;
    second.SetCommName(comm.CommName());
    QCOMPARE(openError(second), QStringLiteral("cannot listen on udp://127.0.0.1:%1: address in use").arg(port));
    QUdpSocket sender;
    int sent = 0;
    QTimer pace;
    QObject::connect(&pace, &QTimer::timeout, [&] {
        if (sent < 3) sender.writeDatagram(bursts[sent++], QHostAddress::LocalHost, port);
    });
    pace.start(250);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.chunks.size(), 3, 5000);
    QCOMPARE(recorder.chunks, bursts.first(3));
}

void TestSources::captureFileReplaysByTimeOfFixInALoop() {
    QTemporaryDir dir;
    QFile capture(dir.filePath("two-fixes.nmea"));
    QVERIFY(capture.open(QIODevice::WriteOnly));
    const QByteArray first = "$GPGGA,120000.00,3015.5,S,11322.6,E,1,08,1.0,545.4,M,,M,,*7B\r\n"
                             "$GPRMC,120000.00,A,3015.5,S,11322.6,E,0.0,0.0,151226,,,A*63\r\n";
    const QByteArray second = "$GPGGA,120001.00,3015.5,S,11322.6,E,1,08,1.0,545.4,M,,M,,*7A\r\n";
    capture.write(first + "\n# a note in the capture\n" + second);
    capture.close();
    TComm comm;
    ChunkRecorder recorder(comm);
    comm.SetCommName("file:" + capture.fileName());
    comm.Open();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.chunks.size(), 3, 5000);
    QCOMPARE(recorder.chunks, (QList<QByteArray>{first, second, first}));
}

// An Ethernet receiver, or ser2net in front of a serial one, takes its commands over the same connection.
void TestSources::tcpServerIsSentWhatTheOwnerSends() {
    OnTcpServer tcp;
    const QByteArray cold("\xB5\x62\x06\x04\x04\x00\xFF\xFF\x02\x00\x0E\x61", 12);
    tcp.comm.Send(cold);
    QTRY_COMPARE(tcp.peer->bytesAvailable(), cold.size());
    QCOMPARE(tcp.peer->readAll(), cold);
    // And it still delivers.
    tcp.peer->write("$GPGGA,after the command\r\n");
    QTRY_COMPARE(tcp.recorder.all(), QByteArray("$GPGGA,after the command\r\n"));
}

void TestSources::sourcesThatCannotSendRefuse_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("UDP") << "udp";
    QTest::newRow("gpsd") << "gpsd";
    QTest::newRow("capture file") << "file";
}

// UDP has nobody to answer, gpsd takes commands of its own, and a capture file is the past.
void TestSources::sourcesThatCannotSendRefuse() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QFile capture(dir.filePath("one.nmea"));
    QVERIFY(capture.open(QIODevice::WriteOnly));
    capture.write("$GPGGA,120000.00,3015.5,S,11322.6,E,1,08,1.0,545.4,M,,M,,*7B\r\n");
    capture.close();
    QTcpServer gpsd;
    QVERIFY(gpsd.listen(QHostAddress::LocalHost, 0));
    const QString name = kind == "udp"    ? QStringLiteral("udp://127.0.0.1:%1").arg(freeUdpPort())
                         : kind == "gpsd" ? QStringLiteral("gpsd://127.0.0.1:%1").arg(gpsd.serverPort())
                                          : "file:" + capture.fileName();
    TComm comm;
    comm.SetCommName(name);
    comm.Open();
    QCOMPARE(sendError(comm, "$PMTK103*30\r\n"), QStringLiteral("this source cannot send to the receiver"));
    if (kind != "gpsd") return;
    // gpsd hears its watch request alone.
    QTRY_VERIFY(gpsd.hasPendingConnections());
    QTcpSocket* peer = gpsd.nextPendingConnection();
    QTRY_VERIFY(peer->bytesAvailable() > 0);
    QTest::qWait(100);
    QCOMPARE(peer->readAll(), QByteArray("?WATCH={\"enable\":true,\"nmea\":true}\n"));
}

QTEST_GUILESS_MAIN(TestSources)
#include "tst_comm_sources.moc"
