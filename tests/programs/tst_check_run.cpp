// gpstest-check run as a process on pseudo-terminals, with nmea-replay playing the receivers: real captures
// and the simulator made slow, noisy, weak or careless.
#include "CheckProcess.h"
#include "JunitReading.h"
#include "PseudoTerminal.h"
#include "Sentences.h"

#include <fcntl.h>
#include <memory>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/file.h>
#include <unistd.h>

// Starts gpstest-check as a child process and compares its exit code, console text, JSON report
// and JUnit file with what the receivers on its lines were made to do. In most tests a replay
// opens a pseudo-terminal, its path goes on the command line, and the finished run comes back as
// an Outcome whose report is then looked up by that same path. A replay has to stay in scope until
// the run has ended, because the checker reads from it throughout. The exit codes expected are 0
// for a pass, 1 for a failed receiver, 2 for a usage error and 3 for an interrupted run. The tests
// share only a temporary folder, where each uses its own file names, so they do not depend on
// their order.
class TestCheckRun : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row,
    // so renaming one of them means renaming both.
    void judgesEachThreshold_data();
    void judgesEachThreshold();
    void judgesFourAtOnce();
    void failsAReceiverUnpluggedMidway();
    void endsWhenSettledAndSendsNothing();
    void interruptedRunIsIncomplete_data();
    void interruptedRunIsIncomplete();
    void usageErrors_data();
    void usageErrors();
    void helpIsTheReadmes();
    void oneCauseOneFailure();
    void serialFailuresSayWhy_data();
    void serialFailuresSayWhy();
    void availabilityByTheReceiversClock();

private:
    // Removed with its contents when the test object is destroyed. The rows of one test write to
    // the same report name, each run replacing the report before it.
    QTemporaryDir dir_;
};

// Apart from the first, each row breaks a single limit. The name expected in the last column is
// the option without its leading dashes, so --max-ttff fails as "max-ttff".
void TestCheckRun::judgesEachThreshold_data() {
    QTest::addColumn<QStringList>("replay");
    QTest::addColumn<QStringList>("limits");
    QTest::addColumn<QString>("failing"); // the one verdict that fails, empty when the receiver passes
    // Nine limits at once and none may fail. This row also anchors the others: it shows what the
    // simulator achieves when it is barely disturbed.
    QTest::newRow("good receiver") << QStringList{"--noise", "0.3"}
                                   << QStringList{"--max-ttff",  "2",  "--min-availability", "90", "--min-sats",  "4",
                                                  "--min-snr4",  "38", "--max-hdop",         "2",  "--max-cep50", "1",
                                                  "--max-cep95", "2",  "--max-rejected",     "0",  "--min-rate",  "500"}
                                   << "";
    // The fix comes at about 2.5 s, inside the 3 s run but past the limit of 1 s, so the verdict
    // is about a late fix and not a missing one.
    QTest::newRow("slow to fix") << QStringList{"--fix-delay", "2.5"} << QStringList{"--max-ttff", "1"} << "max-ttff";
    // With 2 s of a 3 s run spent without a fix, only about a third of it is left, far below 80.
    QTest::newRow("fix held too little") << QStringList{"--fix-delay", "2"} << QStringList{"--min-availability", "80"}
                                         << "min-availability";
    QTest::newRow("too few satellites") << QStringList{} << QStringList{"--min-sats", "13"} << "min-sats";
    // The first row clears 38 without an offset, so missing 35 here comes from the 15 taken off.
    QTest::newRow("weak") << QStringList{"--snr-offset", "-15"} << QStringList{"--min-snr4", "35"} << "min-snr4";
    // The undisturbed simulator lies between this 0.5 and the 2 that the first row allows.
    QTest::newRow("poor geometry") << QStringList{} << QStringList{"--max-hdop", "0.5"} << "max-hdop";
    // The same noise is judged twice, here by the median limit and in the next row by the 95 %
    // limit. LooseLimits has to leave the other one slack, or two verdicts would fail.
    QTest::newRow("noisy") << QStringList{"--noise", "20"} << QStringList{"--max-cep50", "1"} << "max-cep50";
    QTest::newRow("noisy tail") << QStringList{"--noise", "20"} << QStringList{"--max-cep95", "1.5"} << "max-cep95";
    // This reference is 0.0009 degree north of the 22.5431 used in oneCauseOneFailure. A degree of
    // latitude is about 111 km, so the offset is about 100 m, twice the limit.
    QTest::newRow("off the reference") << QStringList{}
                                       << QStringList{"--reference", "22.5440,113.9394", "--max-mean-error", "50"}
                                       << "max-mean-error";
    QTest::newRow("bad checksums") << QStringList{"--bad-checksums", "0.3"} << QStringList{"--max-rejected", "5"}
                                   << "max-rejected";
    // A hundred times the rate the first row asks for and gets.
    QTest::newRow("too slow a line") << QStringList{} << QStringList{"--min-rate", "50000"} << "min-rate";
    QTest::newRow("talker missing") << QStringList{} << QStringList{"--talkers", "GP,GL"} << "talkers";
}

// Runs one receiver under one row's limits and expects the same judgement in four places: the exit
// code, the receiver's verdicts, the report's overall flag and the printed table.
void TestCheckRun::judgesEachThreshold() {
    QFETCH(QStringList, replay);
    QFETCH(QStringList, limits);
    QFETCH(QString, failing);
    // Not called receiver, because a local of that name would hide the receiver() function that
    // picks an entry out of the report below.
    Replay receiver1(replay);
    QVERIFY(receiver1.path().startsWith("/dev/pts/"));
    const QString json = dir_.filePath("one.json");
    // The row's limits come after LooseLimits, which is there to keep the limits not under test
    // from deciding the result.
    const Outcome outcome =
        runCheck(LooseLimits + limits + QStringList{"--duration", "3", "--json", json, receiver1.path()});
    QCOMPARE(outcome.exitCode, failing.isEmpty() ? 0 : 1);
    const QJsonObject report = readJson(json);
    // The whole list is compared, so a second verdict failing beside the expected one fails the
    // row too.
    QCOMPARE(failedVerdicts(receiver(report, receiver1.path())),
             failing.isEmpty() ? QStringList{} : QStringList{failing});
    QCOMPARE(report["passed"].toBool(), failing.isEmpty());
    // Cut at the table's heading, so that a progress line printed earlier cannot satisfy the check
    // that follows.
    const QString table = outcome.output.mid(outcome.output.indexOf("Receiver"));
    QVERIFY2(table.contains(receiver1.path() + (failing.isEmpty() ? "  PASS" : "  FAIL")), qPrintable(outcome.output));
}

// Two captures, a plain simulator and one with corrupted sentences share a run, which shows that
// one receiver's failure stays its own: the exit code is 1 while the other three have no failed
// verdict.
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
    // The comparison includes the order of the talkers, not just which ones were heard.
    QCOMPARE(gn["figures"]["talkers"].toVariant().toStringList(), (QStringList{"GP", "GN", "GL", "GA"}));
    QVERIFY(gn["figures"]["ttff_s"].toDouble() < 1.5);
    QVERIFY(gn["figures"]["sentences_accepted"].toInt() > 50);
    QCOMPARE(receiver(report, skytraq.path())["figures"]["talkers"].toVariant().toStringList(),
             (QStringList{"GP", "BD"}));
    QCOMPARE(failedVerdicts(receiver(report, simulated.path())), QStringList{});
    QCOMPARE(failedVerdicts(receiver(report, careless.path())), QStringList{"max-rejected"});

    const JunitReading reading = ReadJunit(junit);
    QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
    // A JUnit failure is named by the receiver's path, a space and the verdict.
    QCOMPARE(reading.failures, QStringList{careless.path() + " max-rejected"});
    QCOMPARE(reading.cases, 4 * 4); // link and the default limits: max-ttff, min-availability, max-rejected
    // Not on a terminal: plain progress lines, each receiver's first fix among them.
    for (const Replay* replay : {&quectel, &skytraq, &simulated, &careless})
        QVERIFY2(outcome.output.contains(fixLine(replay->path())), qPrintable(outcome.output));
    QVERIFY(!outcome.output.contains("\x1b["));
}

// Two receivers start alike and one is taken away during the run. It must fail on its link alone,
// with its limits skipped instead of judged on partial data, while the other is heard to the end.
void TestCheckRun::failsAReceiverUnpluggedMidway() {
    Replay staying({});
    auto leaving = std::make_unique<Replay>(QStringList{});
    // Kept apart because the path is still needed as the key into the reports after the
    // unplugging.
    const QString leavingPath = leaving->path();
    const QString json = dir_.filePath("unplugged.json"), junit = dir_.filePath("unplugged.xml");
    QProcess check;
    // Started by hand, since the test has to act while the checker is still running.
    check.start(GPSTEST_CHECK,
                {"--duration", "4", "--silence", "1", "--json", json, "--junit", junit, staying.path(), leavingPath});
    // Unplugged once it has been heard with a fix.
    QString heard;
    // The condition is evaluated again and again, and each reading drains the pipe. The pieces are
    // gathered in heard because the awaited line may arrive split over two readings, and because
    // drained text will not be in the final outcome.
    QTRY_VERIFY_WITH_TIMEOUT(
        (heard += QString::fromLocal8Bit(check.readAllStandardOutput())).contains(fixLine(leavingPath)), 10000);
    leaving->unplug();
    const Outcome outcome = finish(check);
    QCOMPARE(outcome.exitCode, 1);

    const QJsonObject report = readJson(json);
    const QJsonObject gone = receiver(report, leavingPath);
    QCOMPARE(failedVerdicts(gone), QStringList{"link"});
    const QString failure = gone["failure"].toString();
    // Either wording is right, depending on whether the checker first notices the missing device
    // or the hang-up on its open line.
    QVERIFY2(failure == "vanished: " + leavingPath + " is gone" || failure == "vanished: " + leavingPath + " hung up",
             qPrintable(failure));
    QCOMPARE(skippedVerdicts(gone), (QStringList{"max-ttff", "min-availability", "max-rejected"}));
    // Less than the 4 s asked for, so listening to this receiver stopped early. The one that
    // stayed must reach the full 4 s.
    QVERIFY(gone["figures"]["listened_s"].toDouble() < 3.9);
    QCOMPARE(failedVerdicts(receiver(report, staying.path())), QStringList{});
    QVERIFY(receiver(report, staying.path())["figures"]["listened_s"].toDouble() >= 4);
    const JunitReading reading = ReadJunit(junit);
    QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
    QCOMPARE(reading.failures, QStringList{leavingPath + " link"});
    // All three belong to the receiver that left; the one that stayed has every limit judged.
    QCOMPARE(reading.skipped.size(), 3);
    QVERIFY((heard + outcome.output).contains(leavingPath + "  FAILED: " + failure));
}

// Plays the receiver from within the test instead of through a replay, so that the test holds the
// other end of the line and can read back anything the checker writes to it.
void TestCheckRun::endsWhenSettledAndSendsNothing() {
    PseudoTerminal line;
    QProcess check;
    check.start(GPSTEST_CHECK, {"--settle", "1", "--max-ttff", "5", line.devicePath()});
    QVERIFY(check.waitForStarted());
    // A receiver with a fix from its first burst, ten bursts a second.
    int second = 0;
    QTimer bursts;
    // Each burst moves the receiver's clock on by one second, from 120000 upwards. That stays a
    // valid time of day only up to 120059, the sixtieth burst, which the bound of 40 bursts
    // further down keeps out of reach.
    connect(&bursts, &QTimer::timeout, [&] {
        const QByteArray time = QByteArray::number(120000 + second++) + ".00";
        line.write(Sentence("GPGGA," + time + ",2232.5863,N,11356.3658,E,1,07,1.5,41.4,M,-3.2,M,,") +
                   Sentence("GPRMC," + time + ",A,2232.5863,N,11356.3658,E,0.03,18.4,151226,,"));
    });
    // At ten bursts a second, the 40 allowed below are about 4 s, which is less than the 5 s of
    // --max-ttff. A run that waited for that limit would go past them.
    bursts.start(100);
    // This wait keeps the event loop turning, which the timer needs. A blocking wait here would
    // stop the bursts, and the checker would hear nothing.
    QTRY_COMPARE_WITH_TIMEOUT(check.state(), QProcess::NotRunning, 20000);
    const Outcome outcome = finish(check);
    bursts.stop();
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.output));
    QVERIFY2(outcome.output.contains(line.devicePath() + "  PASS"), qPrintable(outcome.output));
    // Settled one second after the first fix, well before the time-to-first-fix limit.
    QVERIFY(second < 40);
    // Whatever the checker had written to the device would be readable at this end.
    QCOMPARE(line.readSent(), QByteArray());
}

void TestCheckRun::interruptedRunIsIncomplete_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("name");
    QTest::newRow("Ctrl+C") << SIGINT << "SIGINT";
    QTest::newRow("terminated") << SIGTERM << "SIGTERM";
    QTest::newRow("hung up") << SIGHUP << "SIGHUP";
}

// Stopped early, the run ends at once and says it is incomplete: never a pass.
void TestCheckRun::interruptedRunIsIncomplete() {
    QFETCH(int, signal);
    QFETCH(QString, name);
    Replay receiver1({});
    const QString json = dir_.filePath("interrupted.json"), junit = dir_.filePath("interrupted.xml");
    QProcess check;
    // The 60 s are far longer than the test waits, so only the signal can end the run. The absent
    // device adds a receiver that has already failed when the signal comes.
    check.start(GPSTEST_CHECK, LooseLimits + QStringList{"--duration", "60", "--json", json, "--junit", junit,
                                                         receiver1.path(), "/dev/gpstest-absent-receiver"});
    QString heard;
    // The signal is held back until a fix is reported, so that it interrupts a receiver which was
    // doing well.
    QTRY_VERIFY_WITH_TIMEOUT(
        (heard += QString::fromLocal8Bit(check.readAllStandardOutput())).contains(fixLine(receiver1.path())), 10000);
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    ::kill(static_cast<pid_t>(check.processId()), signal);
    const Outcome outcome = finish(check);
    QVERIFY2(sinceSignal.elapsed() < 3000, qPrintable(QString::number(sinceSignal.elapsed())));
    // The interruption outranks the failure: the absent receiver alone would have made this 1.
    QCOMPARE(outcome.exitCode, 3);
    // The path is escaped because it is matched literally, and " +" allows for the padding of the
    // table's column.
    QVERIFY2(outcome.output.contains(
                 QRegularExpression("\n" + QRegularExpression::escape(receiver1.path()) + " +INCOMPLETE ")),
             qPrintable(outcome.output));
    QVERIFY(outcome.output.contains("Interrupted by " + name + " after "));

    const QJsonObject report = readJson(json);
    QCOMPARE(report["interrupted"].toBool(), true);
    QCOMPARE(report["interrupted_by"].toString(), name);
    QCOMPARE(report["result"].toString(), QStringLiteral("INCOMPLETE"));
    QVERIFY(report["run_s"].toDouble() < 30);
    const QJsonObject judged = receiver(report, receiver1.path());
    QCOMPARE(judged["result"].toString(), QStringLiteral("INCOMPLETE"));
    QCOMPARE(failedVerdicts(judged), QStringList{});
    // No limit is judged on a run cut short. The count follows the limits in force, so it changes
    // when LooseLimits gains or loses one.
    QCOMPARE(skippedVerdicts(judged).size(), 9);
    QVERIFY(judged["figures"]["listened_s"].toDouble() < 30);
    // A receiver that had failed before stays failed.
    QCOMPARE(receiver(report, "/dev/gpstest-absent-receiver")["result"].toString(), QStringLiteral("FAIL"));
    const JunitReading reading = ReadJunit(junit);
    QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
    // The interrupted receiver is not listed as a failure here, only the one that could not be
    // opened.
    QCOMPARE(reading.failures, QStringList{"/dev/gpstest-absent-receiver link"});
}

// Each message is compared as a prefix of the error output. Rows ending in a newline fix the whole
// line, while the others leave the rest open, such as the system's own reason after the colon.
void TestCheckRun::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no port") << QStringList{"--duration", "1"} << "gpstest-check: no port given\n";
    QTest::newRow("bad limit") << QStringList{"--max-ttff", "soon", "ttyUSB0"}
                               << "gpstest-check: max-ttff needs a number of 0 or more or off, not \"soon\"\n";
    QTest::newRow("no thresholds file") << QStringList{"--thresholds", "/nonexistent/limits.ini", "ttyUSB0"}
                                        << "gpstest-check: cannot read the thresholds file /nonexistent/limits.ini: ";
    // Found before listening starts, not after the run.
    QTest::newRow("report unwritable")
        << QStringList{"--duration", "600", "--json", "/dev/null/r.json", "/dev/null"}
        << "gpstest-check: cannot write /dev/null/r.json: cannot make the folder /dev/null";
    QTest::newRow("report a folder") << QStringList{"--duration", "600", "--junit", "/tmp", "/dev/null"}
                                     << "gpstest-check: cannot write /tmp: it is a folder";
    // /dev/null is not a folder, so nothing can be created beneath it, whatever rights the test
    // runs with.
    QTest::newRow("recordings nowhere") << QStringList{"--duration", "600", "--record-dir", "/dev/null/captures", "a"}
                                        << "gpstest-check: cannot write /dev/null/captures: cannot make the folder";
    QTest::newRow("a share above all") << QStringList{"--min-availability", "150", "ttyUSB0"}
                                       << "gpstest-check: min-availability needs a number from 0 to 100 or off";
    QTest::newRow("baud of no line") << QStringList{"--baud", "9601", "ttyUSB0"}
                                     << "gpstest-check: unsupported baud rate '9601'";
    // Typos in a source's name are usage errors, not receivers that failed.
    QTest::newRow("tcp without its port") << QStringList{"tcp://127.0.0.1"}
                                          << "gpstest-check: tcp://127.0.0.1: no port: name the source as "
                                             "tcp://HOST:PORT\n";
    QTest::newRow("udp port out of range")
        << QStringList{"udp://:99999"} << "gpstest-check: udp://:99999: port 99999 is out of range (1–65535)\n";
    QTest::newRow("gpsd of nowhere") << QStringList{"gpsd://"} << "gpstest-check: gpsd://: no host";
    // The doubled colon is the source as typed, "file:", followed by the message's own separator.
    QTest::newRow("capture of nothing") << QStringList{"file:"} << "gpstest-check: file:: no path";
    // One good source does not save the run: a single bad name refuses the whole command line.
    QTest::newRow("web page") << QStringList{"ttyUSB0", "http://192.168.1.5/nmea"}
                              << "gpstest-check: http://192.168.1.5/nmea: unknown kind of source";
    // Restarts go only to a source that can send them.
    QTest::newRow("restarting UDP") << QStringList{"--restart", "cold", "ttyUSB0", "udp://127.0.0.1:5000"}
                                    << "gpstest-check: udp://127.0.0.1:5000: this source cannot send to the receiver\n";
}

// A refused command line gives code 2, an explanation among the errors and nothing on the normal
// output. The 5 s bound is what catches a check made too late, as several rows ask for a run of
// 600 s.
void TestCheckRun::usageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QElapsedTimer run;
    run.start();
    const Outcome outcome = runCheck(arguments);
    QCOMPARE(outcome.exitCode, 2);
    QVERIFY2(outcome.errors.startsWith(message), qPrintable(outcome.errors));
    QVERIFY(outcome.output.isEmpty());
    QVERIFY(run.elapsed() < 5000);
}

// The README shows --help as it is, so that the two never drift apart.
void TestCheckRun::helpIsTheReadmes() {
    const Outcome outcome = runCheck({"--help"});
    QCOMPARE(outcome.exitCode, 0);
    QFile readme(QStringLiteral(GPSTEST_README));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const QString opening = QStringLiteral("`gpstest-check --help`:\n\n```\n");
    // If the heading is missing, indexOf gives -1 and start ends up one below opening.size(),
    // which the next check catches.
    const qsizetype start = text.indexOf(opening) + opening.size();
    QVERIFY(start >= opening.size());
    // Compared up to the closing fence, character by character, so a changed option or line break
    // in the help has to be copied into the README.
    QCOMPARE(text.mid(start, text.indexOf(QStringLiteral("```"), start) - start), outcome.output);
}

// The README's example where none of its receivers is plugged in: four failures, one per receiver, at once.
void TestCheckRun::oneCauseOneFailure() {
    QStringList ports;
    for (int index = 0; index < 4; ++index)
        ports << QStringLiteral("/dev/gpstest-absent-%1").arg(index);
    const QString json = dir_.filePath("absent.json"), junit = dir_.filePath("absent.xml");
    QElapsedTimer run;
    run.start();
    const Outcome outcome = runCheck(QStringList{"--duration", "120", "--reference", "22.5431,113.9394", "--max-ttff",
                                                 "45", "--min-snr4", "38", "--max-cep50", "2.5", "--max-cep95", "6",
                                                 "--talkers", "GN", "--json", json, "--junit", junit} +
                                     ports);
    // Far below the 120 s asked for: with no receiver left to hear, the run does not sit out its
    // duration.
    QVERIFY(run.elapsed() < 10000);
    QCOMPARE(outcome.exitCode, 1);
    const JunitReading reading = ReadJunit(junit);
    QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
    QCOMPARE(reading.failures.size(), 4);
    // Seven limits for each receiver: the five given here, which are max-ttff, min-snr4,
    // max-cep50, max-cep95 and talkers, and the defaults min-availability and max-rejected. The
    // reference is not a limit.
    QCOMPARE(reading.skipped.size(), 4 * 7);
    for (const QString& port : ports) {
        QVERIFY(reading.failures.contains(port + " link"));
        QCOMPARE(receiver(readJson(json), port)["failure"].toString(), "cannot open " + port + ": not found");
        QVERIFY(outcome.output.contains(port + " FAIL link: cannot open " + port + ": not found\n"));
    }
    // Exactly one space before FAIL picks out the failure lines. Table rows and progress lines
    // have more space there and are not counted. The multiline option lets ^ match at the start of
    // each line.
    QCOMPARE(outcome.output.count(QRegularExpression("^\\S+ FAIL ", QRegularExpression::MultilineOption)), 4);
}

void TestCheckRun::serialFailuresSayWhy_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("failure"); // "<line>" for the pseudo-terminal's device
    // A bare name is looked up under /dev, as the expected message shows.
    QTest::newRow("not plugged in") << "gpstest-absent"
                                    << "cannot open /dev/gpstest-absent: not found";
    // COM ports count from 1 and ttyS devices from 0, so COM100 becomes ttyS99.
    QTest::newRow("COM port beyond the machine's") << "COM100"
                                                   << "cannot open /dev/ttyS99: not found";
    // This path and /dev/null in the next row both exist, so the reason has to be what they are
    // and not that they were not found.
    QTest::newRow("a folder") << "/tmp"
                              << "cannot open /tmp: not a serial device";
    QTest::newRow("no line at all") << "/dev/null"
                                    << "cannot open /dev/null: not a serial device";
    QTest::newRow("held by another program") << "<line>"
                                             << "cannot open <line>: in use by another program";
}

// As the monitor's census says it: the device the name stands for, and why it did not open.
void TestCheckRun::serialFailuresSayWhy() {
    QFETCH(QString, port);
    QFETCH(QString, failure);
    PseudoTerminal line;
    // O_NOCTTY keeps the line from becoming the test's controlling terminal. O_CLOEXEC keeps the
    // checker from inheriting the descriptor, and with it the lock that it is supposed to run
    // into.
    const int holder = ::open(qPrintable(line.devicePath()), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    QVERIFY(holder >= 0 && ::flock(holder, LOCK_EX | LOCK_NB) == 0);
    // Rows without the placeholder pass through unchanged; for them the locked line plays no part.
    port.replace("<line>", line.devicePath());
    failure.replace("<line>", line.devicePath());
    const QString json = dir_.filePath("serial.json");
    // The lock has to be held until this returns, so the holder is closed only afterwards.
    const Outcome outcome = runCheck({"--duration", "30", "--json", json, port});
    ::close(holder);
    QCOMPARE(outcome.exitCode, 1);
    // The entry is found by the name as typed, such as COM100, while its failure names the device
    // that was tried, /dev/ttyS99.
    QCOMPARE(receiver(readJson(json), port)["failure"].toString(), failure);
    QVERIFY2(outcome.output.contains(port + "  FAILED: " + failure + "\n"), qPrintable(outcome.output));
}

// Availability counts the receiver's own epochs, however the line bunches or spreads its bursts: receivers that never
// lose their fix read 100 % at 1 Hz and at 10 Hz with bursts sent late at random (two may land in one second of the
// line's clock, none in the next), and one that loses it in a quarter of its epochs reads 75 %. Each stops sending
// after a whole number of its epochs and is judged before it would count as silent.
void TestCheckRun::availabilityByTheReceiversClock() {
    // What one replay is told to send, and the epochs and availability the report must then show
    // for it.
    struct Row {
        QStringList replay;
        int epochs;
        double availability;
    };
    // Each sends for about 10 s, either 10 epochs at 1 Hz or 100 at 10 Hz. With the 2 s delay they
    // end at about 12 s, shortly before the 14 s run does. The jitter is ten times smaller at 10
    // Hz, in step with the shorter interval. In the last row 25 of 100 epochs have no fix, which
    // leaves 75 %.
    const Row rows[] = {{{"--rate", "1", "--jitter", "0.45", "--bursts", "10"}, 10, 100},
                        {{"--rate", "10", "--baud", "0", "--jitter", "0.045", "--bursts", "100"}, 100, 100},
                        {{"--rate", "10", "--baud", "0", "--drop-fix", "0.25", "--bursts", "100"}, 100, 75}};
    // Holds the replays until the test ends, so that their lines outlive the run.
    std::vector<std::unique_ptr<ReplayProcess>> receivers;
    QStringList ports;
    for (const Row& row : rows) {
        // A seed whose simulated sky keeps four satellites or more in the fix throughout.
        receivers.push_back(std::make_unique<ReplayProcess>(row.replay + QStringList{"--delay", "2", "--seed", "5"}));
        ports << receivers.back()->path();
    }
    const QString json = dir_.filePath("availability.json");
    // The third receiver is expected at exactly 75 %, so this limit also shows that meeting the
    // minimum counts as a pass.
    const Outcome outcome =
        runCheck(LooseLimits + QStringList{"--min-availability", "75", "--duration", "14", "--json", json} + ports);
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.output + outcome.errors));
    const QJsonObject report = readJson(json);
    for (std::size_t index = 0; index < std::size(rows); ++index) {
        // The ports were added in the order of the rows, so one index serves both.
        const QJsonObject figures = receiver(report, ports[qsizetype(index)])["figures"].toObject();
        // Checked before the percentage, because a share is only meaningful if no epoch was lost
        // or counted twice.
        QCOMPARE(figures["epochs"].toInt(), rows[index].epochs);
        QCOMPARE(figures["availability_percent"].toDouble(), rows[index].availability);
    }
}

// Supplies an application object without a display, which the timers and processes above need for
// their event loop.
QTEST_GUILESS_MAIN(TestCheckRun)
#include "tst_check_run.moc"
