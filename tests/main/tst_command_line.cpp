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

Run Gpstest(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(GPSTEST_EXECUTABLE), arguments);
    if (!process.waitForFinished(20000)) process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void help();
    void version();
    void unsupportedRate_data();
    void unsupportedRate();
    void portAndRate();
    void firstPaint();
    void screenshot();
};

void CommandLineTest::help() {
    const Run run = Gpstest({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    for (const char* option : {"--port <DEVICE>", "--baud <RATE>", "--screenshot <FILE>", "--version"})
        QVERIFY2(run.out.contains(QLatin1String(option)), option);
}

void CommandLineTest::version() {
    const Run run = Gpstest({QStringLiteral("--version")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.trimmed(), QStringLiteral("GPS Test program 1.0.0"));
}

void CommandLineTest::unsupportedRate_data() {
    QTest::addColumn<QString>("rate");
    QTest::newRow("not a line rate") << "12345";
    QTest::newRow("zero") << "0";
    QTest::newRow("not a number") << "fast";
    QTest::newRow("beyond 32 bits") << "4294967296";
}

// Refused with the rates the line takes.
void CommandLineTest::unsupportedRate() {
    QFETCH(QString, rate);
    PseudoTerminal receiver;
    const Run run = Gpstest({QStringLiteral("--port"), receiver.devicePath(), QStringLiteral("--baud"), rate});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QStringLiteral("unsupported baud rate '%1'").arg(rate)), qPrintable(run.err));
    QVERIFY(run.err.contains(QStringLiteral("115200")));
    QVERIFY(run.out.isEmpty());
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

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
