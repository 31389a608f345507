// gpstest-check run as a process on pseudo-terminals, with nmea-replay playing the receivers: real captures
// and the simulator made slow, noisy, weak or careless.
#include "PseudoTerminal.h"
#include "Sentences.h"

#include <csignal>
#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

class TestCheckRun : public QObject {
    Q_OBJECT
private slots:
    void judgesEachThreshold_data();
    void judgesEachThreshold();
    void judgesFourAtOnce();
    void failsAReceiverUnpluggedMidway();
    void endsWhenSettledAndSendsNothing();
    void interruptedRunStillReports();
    void usageErrors_data();
    void usageErrors();

private:
    QTemporaryDir dir_;
};

namespace {

// Limits every simulated receiver keeps, so that a row's one tightened limit is the only one judged to fail.
const QStringList LooseLimits{"--max-ttff",  "10",   "--min-availability", "0",   "--min-sats",  "0",
                              "--min-snr4",  "0",    "--max-hdop",         "99",  "--max-cep50", "1000",
                              "--max-cep95", "1000", "--max-rejected",     "100", "--min-rate",  "0"};

// A receiver played by nmea-replay on a pseudo-terminal of its own, fast and unpaced.
class Replay {
public:
    explicit Replay(const QStringList& arguments) {
        process_.start(NMEA_REPLAY, QStringList{"--speed", "8", "--baud", "0", "--seed", "5"} + arguments);
        if (process_.waitForStarted() && process_.waitForReadyRead(10000))
            path_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    ~Replay() {
        process_.terminate();
        process_.waitForFinished(5000);
    }
    const QString& path() const { return path_; }
    void unplug() { ::kill(static_cast<pid_t>(process_.processId()), SIGKILL); }

private:
    QProcess process_;
    QString path_;
};

QString capture(const char* name) {
    return QStringLiteral(GPSTEST_NMEA_DIR "/gpsd-%1.nmea").arg(QLatin1String(name));
}

struct Outcome {
    int exitCode = -1;
    QString output, errors;
};

Outcome finish(QProcess& check) {
    Outcome outcome;
    if (check.state() != QProcess::NotRunning) check.waitForFinished(60000);
    if (check.state() != QProcess::NotRunning || check.exitStatus() != QProcess::NormalExit) return outcome;
    outcome.exitCode = check.exitCode();
    outcome.output = QString::fromLocal8Bit(check.readAllStandardOutput());
    outcome.errors = QString::fromLocal8Bit(check.readAllStandardError());
    return outcome;
}

Outcome runCheck(const QStringList& arguments) {
    QProcess check;
    check.start(GPSTEST_CHECK, arguments);
    return finish(check);
}

QJsonObject readJson(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

const QJsonObject receiver(const QJsonObject& report, const QString& port) {
    for (const QJsonValue value : report["receivers"].toArray())
        if (value["port"].toString() == port) return value.toObject();
    return {};
}

QStringList failedVerdicts(const QJsonObject& receiver) {
    QStringList failed;
    for (const QJsonValue verdict : receiver["verdicts"].toArray())
        if (!verdict["passed"].toBool()) failed << verdict["name"].toString();
    return failed;
}

// "suite case" for each failure element of a JUnit file, and the number of test cases.
QStringList junitFailures(const QString& path, int& cases) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {"unreadable"};
    QXmlStreamReader xml(&file);
    QStringList failures;
    QString suite, testCase;
    cases = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"testsuite") suite = xml.attributes().value("name").toString();
        if (xml.name() == u"testcase") testCase = xml.attributes().value("name").toString(), ++cases;
        if (xml.name() == u"failure") failures << suite + " " + testCase;
    }
    return xml.hasError() ? QStringList{xml.errorString()} : failures;
}

// The progress line that tells of a receiver's first fix.
QRegularExpression fixLine(const QString& port) {
    return QRegularExpression("^" + QRegularExpression::escape(port) + "  \\d+ s  fix after",
                              QRegularExpression::MultilineOption);
}

} // namespace

void TestCheckRun::judgesEachThreshold_data() {
    QTest::addColumn<QStringList>("replay");
    QTest::addColumn<QStringList>("limits");
    QTest::addColumn<QString>("failing"); // the one verdict that fails, empty when the receiver passes
    QTest::newRow("good receiver") << QStringList{"--noise", "0.3"}
                                   << QStringList{"--max-ttff",  "2",  "--min-availability", "90", "--min-sats",  "4",
                                                  "--min-snr4",  "38", "--max-hdop",         "2",  "--max-cep50", "1",
                                                  "--max-cep95", "2",  "--max-rejected",     "0",  "--min-rate",  "500"}
                                   << "";
    QTest::newRow("slow to fix") << QStringList{"--fix-delay", "2.5"} << QStringList{"--max-ttff", "1"} << "max-ttff";
    QTest::newRow("fix held too little") << QStringList{"--fix-delay", "2"} << QStringList{"--min-availability", "80"}
                                         << "min-availability";
    QTest::newRow("too few satellites") << QStringList{} << QStringList{"--min-sats", "13"} << "min-sats";
    QTest::newRow("weak") << QStringList{"--snr-offset", "-15"} << QStringList{"--min-snr4", "35"} << "min-snr4";
    QTest::newRow("poor geometry") << QStringList{} << QStringList{"--max-hdop", "0.5"} << "max-hdop";
    QTest::newRow("noisy") << QStringList{"--noise", "20"} << QStringList{"--max-cep50", "1"} << "max-cep50";
    QTest::newRow("noisy tail") << QStringList{"--noise", "20"} << QStringList{"--max-cep95", "1.5"} << "max-cep95";
    QTest::newRow("off the reference") << QStringList{}
                                       << QStringList{"--reference", "22.5440,113.9394", "--max-mean-error", "50"}
                                       << "max-mean-error";
    QTest::newRow("bad checksums") << QStringList{"--bad-checksums", "0.3"} << QStringList{"--max-rejected", "5"}
                                   << "max-rejected";
    QTest::newRow("too slow a line") << QStringList{} << QStringList{"--min-rate", "50000"} << "min-rate";
    QTest::newRow("talker missing") << QStringList{} << QStringList{"--talkers", "GP,GL"} << "talkers";
}

void TestCheckRun::judgesEachThreshold() {
    QFETCH(QStringList, replay);
    QFETCH(QStringList, limits);
    QFETCH(QString, failing);
    Replay receiver1(replay);
    QVERIFY(receiver1.path().startsWith("/dev/pts/"));
    const QString json = dir_.filePath("one.json");
    const Outcome outcome =
        runCheck(LooseLimits + limits + QStringList{"--duration", "3", "--json", json, receiver1.path()});
    QCOMPARE(outcome.exitCode, failing.isEmpty() ? 0 : 1);
    const QJsonObject report = readJson(json);
    QCOMPARE(failedVerdicts(receiver(report, receiver1.path())),
             failing.isEmpty() ? QStringList{} : QStringList{failing});
    QCOMPARE(report["passed"].toBool(), failing.isEmpty());
    const QString table = outcome.output.mid(outcome.output.indexOf("Receiver"));
    QVERIFY2(table.contains(receiver1.path() + (failing.isEmpty() ? "  PASS" : "  FAIL")), qPrintable(outcome.output));
}

void TestCheckRun::judgesFourAtOnce() {
    if (!QFileInfo::exists(capture("quectel-eg25-g-2"))) QSKIP("the receiver captures are not at hand");
    Replay quectel({capture("quectel-eg25-g-2")});
    Replay skytraq({capture("skytraq-fixB")});
    Replay simulated({});
    Replay careless({"--bad-checksums", "0.3"});
    const QString json = dir_.filePath("four.json"), junit = dir_.filePath("four.xml");
    const Outcome outcome = runCheck({"--duration", "3", "--json", json, "--junit", junit, quectel.path(),
                                      skytraq.path(), simulated.path(), careless.path()});
    QCOMPARE(outcome.exitCode, 1);

    const QJsonObject report = readJson(json);
    QCOMPARE(report["receivers"].toArray().size(), 4);
    const QJsonObject gn = receiver(report, quectel.path());
    QVERIFY2(failedVerdicts(gn).isEmpty(), qPrintable(failedVerdicts(gn).join(' ')));
    QCOMPARE(gn["figures"]["talkers"].toVariant().toStringList(), (QStringList{"GP", "GN", "GL", "GA"}));
    QVERIFY(gn["figures"]["ttff_s"].toDouble() < 1.5);
    QVERIFY(gn["figures"]["sentences_accepted"].toInt() > 50);
    QCOMPARE(receiver(report, skytraq.path())["figures"]["talkers"].toVariant().toStringList(),
             (QStringList{"GP", "BD"}));
    QCOMPARE(failedVerdicts(receiver(report, simulated.path())), QStringList{});
    QCOMPARE(failedVerdicts(receiver(report, careless.path())), QStringList{"max-rejected"});

    int cases = 0;
    QCOMPARE(junitFailures(junit, cases), QStringList{careless.path() + " max-rejected"});
    QCOMPARE(cases, 4 * 4); // link and the default limits: max-ttff, min-availability, max-rejected
    // Not on a terminal: plain progress lines, each receiver's first fix among them.
    for (const Replay* replay : {&quectel, &skytraq, &simulated, &careless})
        QVERIFY2(outcome.output.contains(fixLine(replay->path())), qPrintable(outcome.output));
    QVERIFY(!outcome.output.contains("\x1b["));
}

void TestCheckRun::failsAReceiverUnpluggedMidway() {
    Replay staying({});
    auto leaving = std::make_unique<Replay>(QStringList{});
    const QString leavingPath = leaving->path();
    const QString json = dir_.filePath("unplugged.json"), junit = dir_.filePath("unplugged.xml");
    QProcess check;
    check.start(GPSTEST_CHECK,
                {"--duration", "4", "--silence", "1", "--json", json, "--junit", junit, staying.path(), leavingPath});
    // Unplugged once it has been heard with a fix.
    QString heard;
    QTRY_VERIFY_WITH_TIMEOUT(
        (heard += QString::fromLocal8Bit(check.readAllStandardOutput())).contains(fixLine(leavingPath)), 10000);
    leaving->unplug();
    const Outcome outcome = finish(check);
    QCOMPARE(outcome.exitCode, 1);

    const QJsonObject report = readJson(json);
    const QJsonObject gone = receiver(report, leavingPath);
    QCOMPARE(failedVerdicts(gone), QStringList{"link"});
    const QString failure = gone["failure"].toString();
    QVERIFY2(failure == "vanished: " + leavingPath + " is gone" || failure.startsWith("went silent: no data for"),
             qPrintable(failure));
    QVERIFY(gone["figures"]["listened_s"].toDouble() < 3.9);
    QCOMPARE(failedVerdicts(receiver(report, staying.path())), QStringList{});
    QVERIFY(receiver(report, staying.path())["figures"]["listened_s"].toDouble() >= 4);
    int cases = 0;
    QCOMPARE(junitFailures(junit, cases), QStringList{leavingPath + " link"});
    QVERIFY((heard + outcome.output).contains(leavingPath + "  FAILED: " + failure));
}

void TestCheckRun::endsWhenSettledAndSendsNothing() {
    PseudoTerminal line;
    QProcess check;
    check.start(GPSTEST_CHECK, {"--settle", "1", "--max-ttff", "5", line.devicePath()});
    QVERIFY(check.waitForStarted());
    // A receiver with a fix from its first burst, ten bursts a second.
    int second = 0;
    QTimer bursts;
    connect(&bursts, &QTimer::timeout, [&] {
        const QByteArray time = QByteArray::number(120000 + second++) + ".00";
        line.write(Sentence("GPGGA," + time + ",2232.5863,N,11356.3658,E,1,07,1.5,41.4,M,-3.2,M,,") +
                   Sentence("GPRMC," + time + ",A,2232.5863,N,11356.3658,E,0.03,18.4,151226,,"));
    });
    bursts.start(100);
    QTRY_COMPARE_WITH_TIMEOUT(check.state(), QProcess::NotRunning, 20000);
    const Outcome outcome = finish(check);
    bursts.stop();
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.output));
    QVERIFY2(outcome.output.contains(line.devicePath() + "  PASS"), qPrintable(outcome.output));
    // Settled one second after the first fix, well before the time-to-first-fix limit.
    QVERIFY(second < 40);
    QCOMPARE(line.readSent(), QByteArray());
}

void TestCheckRun::interruptedRunStillReports() {
    Replay receiver1({});
    const QString json = dir_.filePath("interrupted.json");
    QProcess check;
    check.start(GPSTEST_CHECK, LooseLimits + QStringList{"--max-ttff", "60", "--json", json, receiver1.path()});
    QString heard;
    QTRY_VERIFY_WITH_TIMEOUT(
        (heard += QString::fromLocal8Bit(check.readAllStandardOutput())).contains(fixLine(receiver1.path())), 10000);
    check.terminate();
    const Outcome outcome = finish(check);
    QCOMPARE(outcome.exitCode, 0);
    const QJsonObject judged = receiver(readJson(json), receiver1.path());
    QCOMPARE(failedVerdicts(judged), QStringList{});
    QVERIFY(judged["figures"]["listened_s"].toDouble() < 30);
}

void TestCheckRun::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no port") << QStringList{"--duration", "1"} << "gpstest-check: no port given\n";
    QTest::newRow("bad limit") << QStringList{"--max-ttff", "soon", "ttyUSB0"}
                               << "gpstest-check: max-ttff needs a number of 0 or more or off, not \"soon\"\n";
    QTest::newRow("no thresholds file") << QStringList{"--thresholds", "/nonexistent/limits.ini", "ttyUSB0"}
                                        << "gpstest-check: cannot read the thresholds file /nonexistent/limits.ini: ";
    QTest::newRow("report unwritable") << QStringList{"--duration", "0.1", "--json", "/nonexistent/r.json", "/dev/null"}
                                       << "gpstest-check: cannot write /nonexistent/r.json: ";
}

void TestCheckRun::usageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Outcome outcome = runCheck(arguments);
    QCOMPARE(outcome.exitCode, 2);
    QVERIFY2(outcome.errors.startsWith(message), qPrintable(outcome.errors));
}

QTEST_GUILESS_MAIN(TestCheckRun)
#include "tst_check_run.moc"
