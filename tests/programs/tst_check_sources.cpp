// gpstest-check on the sources beyond a plugged-in receiver: captures read on their own clock, a port that appears
// late, and gpsd serving two receivers.
#include "CheckProcess.h"
#include "receiver/CaptureBursts.h"
#include "Sentences.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

class TestCheckSources : public QObject {
    Q_OBJECT
private slots:
    void aCapturesPauseIsNoSilence();
    void aDayJudgedInSeconds();
    void aCaptureGivesWhatItsReplayGives();
    void waitsForALatePort_data();
    void waitsForALatePort();
    void gpsdDevices();
    void longProprietarySentences_data();
    void longProprietarySentences();
    void fixTypesOfAnRtkReceiver();

private:
    QTemporaryDir dir_;
};

// A cold start whose times of fix stop for 7 s: a live run of that receiver heard it all along.
void TestCheckSources::aCapturesPauseIsNoSilence() {
    const QString coldBoot = capture("gp-320fw-2019-04-07-coldboot");
    if (!QFileInfo::exists(coldBoot)) QSKIP("the receiver captures are not at hand");
    const QString json = dir_.filePath("coldboot.json");
    const Outcome outcome = runCheck({"--json", json, "file:" + coldBoot});
    QCOMPARE(outcome.exitCode, 1);
    const QJsonObject judged = receiver(readJson(json), "file:" + coldBoot);
    QVERIFY(judged["failure"].isNull());
    QVERIFY(failedVerdicts(judged).contains("max-rejected")); // its corrupt lines are its own fault
    QVERIFY(!failedVerdicts(judged).contains("link"));
    QVERIFY(skippedVerdicts(judged).isEmpty());
    const double listened = judged["figures"]["listened_s"].toDouble();
    QVERIFY2(listened > 7, qPrintable(QString::number(listened)));
}

// A day at 1 Hz, read at once on the receiver's clock: a day listened, every fix counted, in a few seconds.
void TestCheckSources::aDayJudgedInSeconds() {
    const QString day = dir_.filePath("day.nmea");
    QFile file(day);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const int start = 6 * 3600, seconds = 24 * 3600;
    for (int second = start; second < start + seconds; ++second) {
        const int of = second % (24 * 3600);
        const QByteArray time =
            QByteArray::number(of / 3600 * 10000 + of / 60 % 60 * 100 + of % 60).rightJustified(6, '0');
        // Searching for the first 40 s, and 600 s without a fix at noon.
        const bool fix = second >= start + 40 && (second < 12 * 3600 || second >= 12 * 3600 + 600);
        file.write(fix ? Sentence("GPGGA," + time + ".00,2232.5863,N,11356.3658,E,1,08,0.9,41.4,M,-3.2,M,,")
                       : Sentence("GPGGA," + time + ".00,,,,,0,00,99.99,,,,,,"));
    }
    file.close();
    const QString json = dir_.filePath("day.json");
    QElapsedTimer run;
    run.start();
    const Outcome outcome = runCheck({"--max-ttff", "45", "--json", json, "file:" + day});
    QVERIFY2(run.elapsed() < 20000, qPrintable(QString::number(run.elapsed())));
    QCOMPARE(outcome.exitCode, 0);
    const QJsonObject figures = receiver(readJson(json), "file:" + day)["figures"].toObject();
    QCOMPARE(figures["listened_s"].toDouble(), double(seconds));
    QCOMPARE(figures["ttff_s"].toDouble(), 40.0);
    QCOMPARE(figures["fixes"].toInt(), seconds - 40 - 600);
    QCOMPARE(figures["sentences_accepted"].toInt(), seconds);
    QCOMPARE(figures["bytes"].toInteger(), file.size());
}

// The capture read at once gives the figures nmea-replay's live replay of it gives, but for the clock's.
void TestCheckSources::aCaptureGivesWhatItsReplayGives() {
    const QString quectel = capture("quectel-eg25-g");
    if (!QFileInfo::exists(quectel)) QSKIP("the receiver captures are not at hand");
    QFile file(quectel);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const std::size_t bursts = CaptureBursts(std::string_view(bytes.constData(), std::size_t(bytes.size()))).size();
    const QString json = dir_.filePath("capture.json"), liveJson = dir_.filePath("live.json");
    const QStringList linkAlone{"--max-ttff", "off", "--min-availability", "off", "--max-rejected", "off"};
    QCOMPARE(runCheck(linkAlone + QStringList{"--json", json, "file:" + quectel}).exitCode, 0);
    // Every burst once, after the checker has opened the line.
    Replay live({"--delay", "1", "--bursts", QString::number(bursts), "--speed", "40", quectel});
    QCOMPARE(runCheck(linkAlone +
                      QStringList{"--json", liveJson, "--duration", QString::number(2.5 + bursts / 40.0), live.path()})
                 .exitCode,
             0);
    const QJsonObject analysed = receiver(readJson(json), "file:" + quectel)["figures"].toObject();
    const QJsonObject heard = receiver(readJson(liveJson), live.path())["figures"].toObject();
    QVERIFY(analysed["fixes"].toInt() > 10);
    for (const char* figure : {"fixes", "sentences_accepted", "sentences_rejected", "talkers", "satellites_used",
                               "hdop", "cep50_m", "cep95_m", "bytes"})
        QVERIFY2(analysed[figure] == heard[figure], figure);
    // Its own clock: a second per time of fix, where the replay sent forty a second.
    QVERIFY(analysed["listened_s"].toDouble() > 10 * heard["listened_s"].toDouble() / 2);
}

void TestCheckSources::waitsForALatePort_data() {
    QTest::addColumn<QString>("wait");
    QTest::addColumn<bool>("passes");
    QTest::newRow("waited for") << "6" << true;
    QTest::newRow("not waited for") << "0" << false;
}

// A receiver plugged in after the run began: with --wait it is judged from its opening, without it fails at once.
void TestCheckSources::waitsForALatePort() {
    QFETCH(QString, wait);
    QFETCH(bool, passes);
    const QString link = dir_.filePath("late-gps");
    const QString json = dir_.filePath("late.json");
    QProcess check;
    check.start(GPSTEST_CHECK, LooseLimits + QStringList{"--wait", wait, "--settle", "1", "--json", json, link});
    QVERIFY(check.waitForStarted());
    QTest::qWait(1500);
    Replay late({"--link", link});
    const Outcome outcome = finish(check);
    QCOMPARE(outcome.exitCode, passes ? 0 : 1);
    const QJsonObject judged = receiver(readJson(json), link);
    if (passes) {
        QVERIFY2(outcome.output.contains(link + "  waiting for the port: cannot open " + link + ": not found"),
                 qPrintable(outcome.output));
        QVERIFY(judged["figures"]["ttff_s"].toDouble() < 1.5); // from the opening, not the run's start
    } else {
        QCOMPARE(judged["failure"].toString(), "cannot open " + link + ": not found");
    }
}

// Two receivers on one gpsd: the one named is judged alone; naming none fails at once, naming both.
void TestCheckSources::gpsdDevices() {
    const QString gpsdProgram = QStandardPaths::findExecutable("gpsd", {"/usr/sbin", "/usr/local/sbin", "/usr/bin"});
    if (gpsdProgram.isEmpty()) QSKIP("gpsd is not installed (Debian package gpsd)");
    Replay south({"--lat", "-33.9", "--speed", "4"}), north({"--lat", "51.5", "--speed", "4"});
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    const QString at = QStringLiteral("gpsd://127.0.0.1:%1").arg(port);
    QProcess gpsd;
    gpsd.start(gpsdProgram, {"-N", "-n", "-S", QString::number(port), south.path(), north.path()});
    QVERIFY(gpsd.waitForStarted());
    const QString json = dir_.filePath("gpsd.json");
    // gpsd takes some seconds to listen and answer.
    const Outcome outcome =
        runCheck(LooseLimits + QStringList{"--wait", "10", "--duration", "3", "--json", json, at, at + south.path()});
    gpsd.terminate();
    gpsd.waitForFinished(5000);
    QCOMPARE(outcome.exitCode, 1);
    const QJsonObject report = readJson(json);
    const QString both = std::min(south.path(), north.path()), other = std::max(south.path(), north.path());
    QCOMPARE(receiver(report, at)["failure"].toString(),
             QStringLiteral("gpsd at 127.0.0.1:%1 serves 2 devices: name one, as %2%3 or %2%4")
                 .arg(port)
                 .arg(at, both, other));
    QVERIFY(receiver(report, at)["figures"]["listened_s"].toDouble() < 1);
    const QJsonObject one = receiver(report, at + south.path());
    QCOMPARE(failedVerdicts(one), QStringList{});
    QVERIFY(one["figures"]["fixes"].toInt() >= 8);
}

void TestCheckSources::longProprietarySentences_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("address");
    QTest::newRow("$PGLOR") << "quectelLC79D" << QByteArray("$PGLOR,");
    QTest::newRow("$PMTKCHN") << "mtk-3301" << QByteArray("$PMTKCHN,");
}

// Real receivers' proprietary sentences longer than 120 characters, whose checksums hold, are sentences: a capture's
// rejected lines are exactly those whose checksum is wrong, as a plain reading of the file finds them.
void TestCheckSources::longProprietarySentences() {
    QFETCH(QString, name);
    QFETCH(QByteArray, address);
    const QString path = capture(name.toLatin1().constData());
    if (!QFileInfo::exists(path)) QSKIP("the receiver captures are not at hand");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    int sentences = 0, badChecksums = 0, longOnes = 0;
    for (QByteArray line : file.readAll().split('\n')) {
        line = line.trimmed();
        if (!line.startsWith('$')) continue;
        ++sentences;
        const qsizetype star = line.lastIndexOf('*');
        if (star < 0 || star + 3 != line.size()) continue;
        const bool holds = Sentence(line.mid(1, star - 1)).trimmed() == line;
        badChecksums += !holds;
        longOnes += holds && line.startsWith(address) && line.size() > 120;
    }
    QVERIFY2(longOnes > 0, "the capture has no long sentence of the address");
    const QString json = dir_.filePath(name + ".json");
    runCheck({"--max-ttff", "off", "--json", json, "file:" + path});
    const QJsonObject figures = receiver(readJson(json), "file:" + path)["figures"].toObject();
    QCOMPARE(figures["sentences_rejected"]["too_long"].toInt(), 0);
    QCOMPARE(figures["sentences_rejected"]["bad_checksum"].toInt(), badChecksums);
    QCOMPARE(figures["sentences_accepted"].toInt() + badChecksums, sentences);
}

// A real RTK receiver at 10 Hz, its GGA qualities counted by a plain reading of the capture: --min-rtk-fixed judges
// the share of its epochs in RTK fixed, and the other fix types' shares are reported beside it.
void TestCheckSources::fixTypesOfAnRtkReceiver() {
    const QString path = capture("nmea-rtk");
    if (!QFileInfo::exists(path)) QSKIP("the receiver captures are not at hand");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QMap<int, int> byQuality;
    int epochs = 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith('$') && line.mid(3, 4) == "GGA,") {
            ++byQuality[line.split(',')[6].toInt()];
            ++epochs;
        }
    QVERIFY(byQuality[4] > 0 && byQuality[2] > 0);
    const QString json = dir_.filePath("rtk.json");
    const Outcome outcome = runCheck({"--max-ttff", "off", "--min-rtk-fixed", "50", "--json", json, "file:" + path});
    QCOMPARE(outcome.exitCode, 1);
    const QJsonObject judged = receiver(readJson(json), "file:" + path);
    QCOMPARE(failedVerdicts(judged), QStringList{"min-rtk-fixed"});
    const QJsonObject figures = judged["figures"].toObject();
    QCOMPARE(figures["epochs"].toInt(), epochs);
    QCOMPARE(figures["rtk_fixed_percent"].toDouble(), 100.0 * byQuality[4] / epochs);
    QCOMPARE(figures["dgps_percent"].toDouble(), 100.0 * byQuality[2] / epochs);
    QCOMPARE(figures["rtk_float_percent"].toDouble(), 0.0);
    QVERIFY2(outcome.output.contains(QRegularExpression("\\nReceiver +Epochs +No fix % +Single % +DGPS % +RTK float % "
                                                        "+RTK fixed %\\nfile:\\S+ +122 +0.0 +0.0 +85.2 +0.0 +14.8\\n")),
             qPrintable(outcome.output));
}

QTEST_GUILESS_MAIN(TestCheckSources)
#include "tst_check_sources.moc"
