// Opening, closing and programming the port on real pseudo-terminals.
#include "OpenOnLine.h"

#include <fcntl.h>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <sys/resource.h>
#include <unistd.h>

Q_DECLARE_METATYPE(TStopBits)

class TestCommPort : public QObject {
    Q_OBJECT
private slots:
    void devicePathFollowsThePortName_data();
    void devicePathFollowsThePortName();
    void openFailsWithTheReason_data();
    void openFailsWithTheReason();
    void secondOpeningFailsWhileTheFirstHoldsThePort();
    void anotherProgramHoldingThePortKeepsItFromUs();
    void closeThenReopenDeliversAgain();
    void closeOnAClosedPortDoesNothing();
    void baudRateChangeReprogramsTheOpenLine();
    void lineFlagsFollowTheSettingsAtOnce();
    void parityWaitsForTheNextReprogramming();
    void storingTheHeldValueLeavesTheLineAlone();
    void longerGapSetOnTheOpenPortJoinsBursts();
    void settingsWithoutALinuxCounterpartAreKept();
    void refusedSettingKeepsPortAndSettings();
    void refusedSettingFailsTheOpening();
    void vanishedLinkStopsChunksWithoutSpinning();
    void readOnlyOpensTheDeviceForReadingOnly_data();
    void readOnlyOpensTheDeviceForReadingOnly();
    void sentBytesReachTheReceiverWhileItSends();
    void sendingIsRefusedWhereNothingCanGo();
};

namespace {

std::chrono::microseconds cpuTimeUsed() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Descriptors of this process open on path with the access mode (O_RDONLY, O_RDWR).
int descriptorsOpenAs(const QString& path, int accessMode) {
    int count = 0;
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::NoDotAndDotDot | QDir::System)) {
        if (fd.symLinkTarget() != path) continue;
        QFile info("/proc/self/fdinfo/" + fd.fileName());
        if (!info.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("flags:") && (line.mid(6).trimmed().toInt(nullptr, 8) & O_ACCMODE) == accessMode)
                ++count;
    }
    return count;
}

} // namespace

void TestCommPort::devicePathFollowsThePortName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("COM1 is the first serial port") << "COM1"
                                                   << "/dev/ttyS0";
    QTest::newRow("COM4") << "COM4"
                          << "/dev/ttyS3";
    QTest::newRow("COM12") << "COM12"
                           << "/dev/ttyS11";
    QTest::newRow("lower case com2") << "com2"
                                     << "/dev/ttyS1";
    QTest::newRow("COM0 is no numbered port") << "COM0"
                                              << "/dev/COM0";
    QTest::newRow("a path is used as it is") << "/dev/pts/3"
                                             << "/dev/pts/3";
    QTest::newRow("other names lie under /dev") << "ttyUSB0"
                                                << "/dev/ttyUSB0";
    QTest::newRow("a subdirectory of /dev") << "serial/by-id/gps"
                                            << "/dev/serial/by-id/gps";
}

void TestCommPort::devicePathFollowsThePortName() {
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(TComm::DevicePath(name), path);
}

void TestCommPort::openFailsWithTheReason_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("absent device") << "/dev/gpstest-no-such-device"
                                   << "Error opening serial port";
    QTest::newRow("absent name under /dev") << "gpstest-no-such-device"
                                            << "Error opening serial port";
    QTest::newRow("a directory") << "/tmp"
                                 << "Error opening serial port";
    QTest::newRow("a character device that is no line") << "/dev/null"
                                                        << "File handle is not a comm handle ";
    QTest::newRow("a regular file") << "<regular file>"
                                    << "File handle is not a comm handle ";
}

void TestCommPort::openFailsWithTheReason() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryFile regularFile;
    QVERIFY(regularFile.open());
    TComm comm;
    comm.SetCommName(name == "<regular file>" ? regularFile.fileName() : name);
    QCOMPARE(openError(comm), message);
    QVERIFY(!comm.IsOpen());
}

void TestCommPort::secondOpeningFailsWhileTheFirstHoldsThePort() {
    PseudoTerminal line;
    TComm first;
    openOn(first, line);
    QCOMPARE(openError(first), QString("This serial port already opened"));
    QVERIFY(first.IsOpen());

    TComm second;
    second.SetCommName(line.devicePath());
    QCOMPARE(openError(second), QString("Error opening serial port"));
    QVERIFY(!second.IsOpen());

    first.Close();
    second.Open();
    QVERIFY(second.IsOpen());
}

void TestCommPort::anotherProgramHoldingThePortKeepsItFromUs() {
    PseudoTerminal line;
    QProcess holder;
    holder.start("flock", {"--exclusive", "--close", line.devicePath(), "sh", "-c", "echo locked; exec cat"});
    QVERIFY(holder.waitForReadyRead());
    TComm comm;
    comm.SetCommName(line.devicePath());
    QCOMPARE(openError(comm), QString("Error opening serial port"));
    holder.kill();
    holder.waitForFinished();
    QCOMPARE(openError(comm), QString());
}

void TestCommPort::closeThenReopenDeliversAgain() {
    OpenPort port;
    auto& [line, comm, recorder] = port;
    line.write("first opening");
    QTRY_COMPARE(recorder.chunks.size(), 1);
    comm.Close();
    QVERIFY(!comm.IsOpen());
    comm.Open();
    line.write("second opening");
    QTRY_COMPARE(recorder.chunks.size(), 2);
    QCOMPARE(recorder.chunks[1], QByteArray("second opening"));
}

void TestCommPort::closeOnAClosedPortDoesNothing() {
    TComm comm;
    comm.Close();
    QVERIFY(!comm.IsOpen());
}

void TestCommPort::baudRateChangeReprogramsTheOpenLine() {
    OpenPort port;
    auto& [line, comm, recorder] = port;
    QCOMPARE(line.baudRate(), speed_t(B9600));
    comm.SetBaudRate(19200);
    QCOMPARE(line.baudRate(), speed_t(B19200));
    QCOMPARE(comm.BaudRate(), 19200u);
    line.write("still receiving");
    QTRY_COMPARE(recorder.chunks.size(), 1);
}

void TestCommPort::lineFlagsFollowTheSettingsAtOnce() {
    PseudoTerminal line;
    TComm comm;
    openOn(comm, line);
    QCOMPARE(line.lineSettings().c_iflag & (IXON | IXOFF | INPCK), tcflag_t(0));
    comm.SetOutx_XonXoffFlow(true);
    QVERIFY(line.lineSettings().c_iflag & IXON);
    comm.SetInx_XonXoffFlow(true);
    QVERIFY(line.lineSettings().c_iflag & IXOFF);
    comm.SetParityCheck(true);
    QVERIFY(line.lineSettings().c_iflag & INPCK);
    comm.SetXonChar(0x05);
    comm.SetXoffChar(0x06);
    QCOMPARE(line.lineSettings().c_cc[VSTART], cc_t(0x05));
    QCOMPARE(line.lineSettings().c_cc[VSTOP], cc_t(0x06));
    comm.SetOutx_XonXoffFlow(false);
    QVERIFY(!(line.lineSettings().c_iflag & IXON));
}

// A pseudo-terminal holds to 8 data bits without parity whatever it is told, so even parity is
// refused once it takes part in programming the line.
void TestCommPort::parityWaitsForTheNextReprogramming() {
    PseudoTerminal line;
    TComm comm;
    openOn(comm, line);
    comm.SetParity(TParity::Even);
    QCOMPARE(comm.Parity(), TParity::Even);
    try {
        comm.SetBaudRate(19200);
        QFAIL("even parity was accepted by a pseudo-terminal");
    } catch (const ECommsError& error) {
        QCOMPARE(QString(error.what()), QString("The serial port cannot use even parity"));
    }
    QCOMPARE(comm.BaudRate(), 9600u);
    QCOMPARE(line.baudRate(), speed_t(B9600));
    comm.SetParity(TParity::None);
    comm.SetBaudRate(19200);
    QCOMPARE(line.baudRate(), speed_t(B19200));
}

// The line is moved behind the component's back; storing what the component holds must not move it back.
void TestCommPort::storingTheHeldValueLeavesTheLineAlone() {
    PseudoTerminal line;
    TComm comm;
    openOn(comm, line);
    const int fd = ::open(line.devicePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    termios moved = line.lineSettings();
    ::cfsetspeed(&moved, B1200);
    QCOMPARE(::tcsetattr(fd, TCSANOW, &moved), 0);
    ::close(fd);
    comm.SetBaudRate(9600);
    comm.SetSettings(comm.Settings());
    QCOMPARE(line.baudRate(), speed_t(B1200));
    comm.SetBaudRate(4800);
    QCOMPARE(line.baudRate(), speed_t(B4800));
}

void TestCommPort::longerGapSetOnTheOpenPortJoinsBursts() {
    OpenPort port;
    auto& [line, comm, recorder] = port;
    comm.SetReadIntervalTimeout(1000);
    line.write("first half, ");
    QTimer::singleShot(200, [&] { line.write("second half"); });
    QTRY_COMPARE_WITH_TIMEOUT(recorder.chunks.size(), 1, 5000);
    QCOMPARE(recorder.chunks[0], QByteArray("first half, second half"));
}

void TestCommPort::settingsWithoutALinuxCounterpartAreKept() {
    OpenPort port;
    auto& [line, comm, recorder] = port;
    comm.SetXonLimit(100);
    comm.SetXoffLimit(200);
    comm.SetReplaceWhenParityError(true);
    comm.SetReplacedChar('?');
    comm.SetOutx_DsrFlow(true);
    comm.SetDsrSensitivity(true);
    comm.SetTxContinueOnXoff(false);
    comm.SetWriteTotalTimeoutConstant(50);
    QCOMPARE(comm.XonLimit(), quint16(100));
    QCOMPARE(comm.XoffLimit(), quint16(200));
    QVERIFY(comm.ReplaceWhenParityError());
    QCOMPARE(comm.ReplacedChar(), '?');
    QVERIFY(comm.Outx_DsrFlow() && comm.DsrSensitivity() && !comm.TxContinueOnXoff());
    QCOMPARE(comm.WriteTotalTimeoutConstant(), 50u);
    line.write("still receiving");
    QTRY_COMPARE(recorder.chunks.size(), 1);
}

void TestCommPort::refusedSettingKeepsPortAndSettings() {
    OpenPort port;
    auto& [line, comm, recorder] = port;
    const TCommSettings before = comm.Settings();
    try {
        comm.SetStopBits(TStopBits::_1_5);
        QFAIL("1.5 stop bits were accepted");
    } catch (const ECommsError& error) {
        QCOMPARE(QString(error.what()), QString("The serial port cannot use 1.5 stop bits"));
    }
    TCommSettings several = before;
    several.BaudRate = 19200;
    several.StopBits = TStopBits::_1_5;
    QVERIFY_THROWS_EXCEPTION(ECommsError, comm.SetSettings(several));
    QVERIFY(comm.Settings() == before);
    QCOMPARE(line.baudRate(), speed_t(B9600));
    QVERIFY(!(line.lineSettings().c_cflag & CSTOPB));
    QVERIFY(comm.IsOpen());
    line.write("still receiving");
    QTRY_COMPARE(recorder.chunks.size(), 1);
}

void TestCommPort::refusedSettingFailsTheOpening() {
    PseudoTerminal line;
    TComm comm;
    comm.SetStopBits(TStopBits::_1_5);
    QCOMPARE(comm.StopBits(), TStopBits::_1_5);
    comm.SetCommName(line.devicePath());
    QCOMPARE(openError(comm), QString("The serial port cannot use 1.5 stop bits"));
    QVERIFY(!comm.IsOpen());
    comm.SetStopBits(TStopBits::_2);
    comm.Open();
    QVERIFY(line.lineSettings().c_cflag & CSTOPB);
}

// As when a USB receiver is unplugged mid-stream: the device hangs up under the open port.
void TestCommPort::vanishedLinkStopsChunksWithoutSpinning() {
    auto line = std::make_unique<PseudoTerminal>();
    TComm comm;
    ChunkRecorder recorder(comm);
    openOn(comm, *line);
    line->write("$GPGGA,before the plug was pulled\r\n");
    QTRY_COMPARE(recorder.chunks.size(), 1);
    line->hangUp();
    const auto cpuBefore = cpuTimeUsed();
    QTest::qWait(500);
    const auto cpuUsed = cpuTimeUsed() - cpuBefore;
    QCOMPARE(recorder.chunks.size(), 1);
    QVERIFY2(cpuUsed < std::chrono::milliseconds(150),
             qPrintable(QString("%1 ms of CPU in 500 ms").arg(cpuUsed.count() / 1000.0)));
    comm.SetBaudRate(4800);
    QVERIFY(comm.IsOpen());
    comm.Close();
    QVERIFY(!comm.IsOpen());
}

void TestCommPort::readOnlyOpensTheDeviceForReadingOnly_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("readingOnly");
    QTest::addColumn<int>("readingAndWriting");
    // The pseudo-terminal holds one descriptor of its own for reading and writing.
    QTest::newRow("read-only") << true << 2 << 1;
    QTest::newRow("reading and writing") << false << 0 << 3;
}

void TestCommPort::readOnlyOpensTheDeviceForReadingOnly() {
    QFETCH(bool, readOnly);
    QFETCH(int, readingOnly);
    QFETCH(int, readingAndWriting);
    PseudoTerminal line;
    TComm comm;
    ChunkRecorder recorder(comm);
    comm.SetReadOnly(readOnly);
    QCOMPARE(comm.ReadOnly(), readOnly);
    openOn(comm, line);
    QCOMPARE(descriptorsOpenAs(line.devicePath(), O_RDONLY), readingOnly);
    QCOMPARE(descriptorsOpenAs(line.devicePath(), O_RDWR), readingAndWriting);
    line.write("still receiving");
    QTRY_COMPARE(recorder.chunks.size(), 1);
}

// Commands go out from the owning thread while the reading thread takes a receiver's stream in: every command arrives
// whole and in order, and no received byte is lost.
void TestCommPort::sentBytesReachTheReceiverWhileItSends() {
    OpenPort port;
    QByteArray stream;
    int written = 0;
    QTimer receiver;
    QObject::connect(&receiver, &QTimer::timeout, [&] {
        const QByteArray burst = QByteArray("$GPGGA,burst ") + QByteArray::number(written++) + "\r\n";
        stream += burst;
        port.line.write(burst);
    });
    receiver.start(2);
    QByteArray commands;
    for (int index = 0; index < 50; ++index) {
        const QByteArray command = "$PTEST,command " + QByteArray::number(index) + "\r\n";
        port.comm.Send(command);
        commands += command;
        QTest::qWait(3);
    }
    // The line hands them over in pieces.
    QByteArray sent;
    QTRY_COMPARE(sent += port.line.readSent(), commands);
    receiver.stop();
    QTRY_COMPARE(port.recorder.all(), stream);
    QVERIFY(!port.recorder.wrongThread);
}

void TestCommPort::sendingIsRefusedWhereNothingCanGo() {
    PseudoTerminal line;
    TComm comm;
    comm.SetCommName(line.devicePath());
    QCOMPARE(sendError(comm, "$PMTK101*32\r\n"), QStringLiteral("the port is not open: nothing was sent"));

    // A port opened for reading only, as the acceptance test opens its receivers, sends nothing.
    comm.SetReadOnly(true);
    comm.Open();
    QCOMPARE(sendError(comm, "$PMTK101*32\r\n"),
             QStringLiteral("this port is open for reading only: nothing was sent"));
    QCOMPARE(line.readSent(), QByteArray());
    comm.Close();

    // A receiver unplugged is tried again; meanwhile nothing can reach it.
    comm.SetReadOnly(false);
    comm.Open();
    QCOMPARE(sendError(comm, "$PMTK101*32\r\n"), QString());
    QByteArray sent;
    QTRY_COMPARE(sent += line.readSent(), QByteArray("$PMTK101*32\r\n"));
    line.hangUp();
    QTRY_VERIFY(comm.SourceLost());
    QCOMPARE(sendError(comm, "$PMTK101*32\r\n"), QStringLiteral("the receiver's source is lost: nothing was sent"));
}

QTEST_GUILESS_MAIN(TestCommPort)
#include "tst_comm_port.moc"
