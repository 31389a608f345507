#include "PseudoTerminal.h"
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int exitCode;
    QString out, err;
};

Run Gpstest(const QStringList& arguments,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(GPSTEST_EXECUTABLE), arguments);
    if (!process.waitForFinished(20000)) process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// A session with no display and no platform chosen; only the sanitizers' settings are kept.
QProcessEnvironment WithoutDisplay() {
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment environment;
    for (const QString& name : system.keys())
        if (name.endsWith(QLatin1String("SAN_OPTIONS"))) environment.insert(name, system.value(name));
    return environment;
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void lonePort();
    void portAndRate();
    void firstPaint();
    void screenshot();
    void screenshotWithoutDisplay();
};

void CommandLineTest::answers_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QStringList>("err");
    const QStringList none;
    const QStringList rates{QStringLiteral("unsupported baud rate"), QStringLiteral("115200")};
    QTest::newRow("help") << QStringList{"--help"} << 0 << QStringList{"[PORT]",
                                                                       "--port <PORT>",
                                                                       "--baud <RATE>",
                                                                       "--lang <LANG>",
                                                                       "--screenshot <FILE>",
                                                                       "--version",
                                                                       "COM1",
                                                                       "/dev/ttyUSB0",
                                                                       "tcp://HOST:PORT",
                                                                       "udp://[HOST]:PORT",
                                                                       "gpsd://HOST[:PORT]",
                                                                       "file:PATH"}
                          << none;
    QTest::newRow("help among other options")
        << QStringList{"--port", "x", "-h", "--bogus"} << 0 << QStringList{"--port <PORT>"} << none;
    QTest::newRow("version") << QStringList{"--version"} << 0 << QStringList{"GPS Test program 1.0.0\n"} << none;
    QTest::newRow("rate not of a line") << QStringList{"--baud", "12345"} << 2 << none
                                        << (rates + QStringList{"gpstest: ", "'12345'"});
    QTest::newRow("rate zero") << QStringList{"--baud", "0"} << 2 << none << (rates + QStringList{"'0'"});
    QTest::newRow("rate not a number") << QStringList{"--port", "/dev/null", "--baud", "fast"} << 2 << none
                                       << (rates + QStringList{"'fast'"});
    QTest::newRow("rate beyond 32 bits") << QStringList{"--baud", "4294967296"} << 2 << none
                                         << (rates + QStringList{"'4294967296'"});
    QTest::newRow("delay without screenshot") << QStringList{"--screenshot-delay", "200"} << 2 << none
                                              << QStringList{"--screenshot-delay", "--screenshot FILE"};
    QTest::newRow("delay not a number") << QStringList{"--screenshot", "x.png", "--screenshot-delay", "soon"} << 2
                                        << none << QStringList{"whole number of milliseconds"};
    QTest::newRow("unknown option") << QStringList{"--record-all"} << 2 << none
                                    << QStringList{"gpstest: Unknown option 'record-all'"};
    QTest::newRow("option without its value")
        << QStringList{"--baud"} << 2 << none << QStringList{"gpstest: Missing value after '--baud'"};
    QTest::newRow("two ports") << QStringList{"/dev/ttyS0", "/dev/ttyS1"} << 2 << none
                               << QStringList{"gpstest: name one port"};
    QTest::newRow("a port both ways") << QStringList{"--port", "/dev/ttyS0", "/dev/ttyS1"} << 2 << none
                                      << QStringList{"gpstest: name one port"};
    QTest::newRow("language unknown") << QStringList{"--lang", "fr"} << 2 << none
                                      << QStringList{"gpstest: unknown language 'fr'"};
    QTest::newRow("window with nothing to show it on")
        << QStringList{"--port", "/dev/null"} << 1 << none << QStringList{"no display"};
}

// Answered without a display, before any window is made: stdout holds the answer alone, stderr what is wrong.
void CommandLineTest::answers() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, out);
    QFETCH(QStringList, err);
    const Run run = Gpstest(arguments, WithoutDisplay());
    QCOMPARE(run.exitCode, exitCode);
    if (out.isEmpty()) QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
    // An answer comes alone: nothing of the window system's on stderr either.
    if (err.isEmpty()) QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    if (out.size() == 1 && out.front().endsWith(u'\n')) QCOMPARE(run.out, out.front());
    for (const QString& text : out)
        QVERIFY2(run.out.contains(text), qPrintable(run.out));
    for (const QString& text : err)
        QVERIFY2(run.err.contains(text), qPrintable(run.err));
}

// A lone argument is the port, as --port.
void CommandLineTest::lonePort() {
    PseudoTerminal receiver;
    QTemporaryDir dir;
    QProcess process;
    process.start(QStringLiteral(GPSTEST_EXECUTABLE),
                  {receiver.devicePath(), QStringLiteral("--baud"), QStringLiteral("4800"),
                   QStringLiteral("--screenshot"), dir.filePath(QStringLiteral("shot.png"))});
    QTRY_COMPARE_WITH_TIMEOUT(receiver.baudRate(), speed_t(B4800), 4000);
    process.kill();
    process.waitForFinished();
}

// The line runs at the given rate while the program has it open.
void CommandLineTest::portAndRate() {
    PseudoTerminal receiver;
    QTemporaryDir dir;
    QProcess process;
    process.start(QStringLiteral(GPSTEST_EXECUTABLE),
                  {QStringLiteral("--port"), receiver.devicePath(), QStringLiteral("--baud"), QStringLiteral("19200"),
                   QStringLiteral("--screenshot"), dir.filePath(QStringLiteral("shot.png"))});
    QTRY_COMPARE_WITH_TIMEOUT(receiver.baudRate(), speed_t(B19200), 4000);
    process.kill();
    process.waitForFinished();
}

void CommandLineTest::firstPaint() {
    PseudoTerminal receiver;
    const Run run = Gpstest({QStringLiteral("--port"), receiver.devicePath(), QStringLiteral("--exit-when-painted")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("painted\n"));
}

void CommandLineTest::screenshot() {
    PseudoTerminal receiver;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    const Run run = Gpstest({QStringLiteral("--port"), receiver.devicePath(), QStringLiteral("--screenshot"), file,
                             QStringLiteral("--screenshot-delay"), QStringLiteral("200")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.trimmed(), file);
    const QImage shot(file);
    // The whole window but its frame: the menu bar on top, the controls below.
    QVERIFY(shot.width() >= 609 && shot.width() <= 625);
    QVERIFY(shot.height() >= 449 + 12 && shot.height() <= 510);
}

// A screenshot ends by itself, so it needs no display: here, the error box of a device that is no serial port.
void CommandLineTest::screenshotWithoutDisplay() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    const Run run = Gpstest({QStringLiteral("--port"), QStringLiteral("/dev/null"), QStringLiteral("--screenshot"),
                             file, QStringLiteral("--screenshot-delay"), QStringLiteral("200")},
                            WithoutDisplay());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.trimmed(), file);
    QVERIFY(!QImage(file).isNull());
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
