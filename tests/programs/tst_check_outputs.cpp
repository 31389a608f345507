// What gpstest-check writes besides its table and reports: the receivers' captures and a JSON line a second.
#include "CheckProcess.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestCheckOutputs : public QObject {
    Q_OBJECT
private slots:
    void keepsTheFailedReceiversCaptures();
    void streamsJsonLines();

private:
    QTemporaryDir dir_;
};

// Two receivers, each judged by its own table of the thresholds file; the one that fails leaves its capture, which
// judged again as a file gives the sentences it gave live.
void TestCheckOutputs::keepsTheFailedReceiversCaptures() {
    Replay clean({}), careless({"--bad-checksums", "0.3"});
    const QString thresholds = dir_.filePath("bench.toml");
    QFile file(thresholds);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("max-rejected = \"off\"\n[receiver.\"" + careless.path().toUtf8() + "\"]\nmax-rejected = 5\n");
    file.close();
    const QString captures = dir_.filePath("captures/bench 1"), json = dir_.filePath("kept.json");
    const Outcome outcome = runCheck({"--duration", "3", "--thresholds", thresholds, "--record-dir", captures,
                                      "--record-failed", "--json", json, clean.path(), careless.path()});
    QCOMPARE(outcome.exitCode, 1);
    const QJsonObject report = readJson(json);
    QCOMPARE(failedVerdicts(receiver(report, clean.path())), QStringList{});
    QCOMPARE(failedVerdicts(receiver(report, careless.path())), QStringList{"max-rejected"});
    QCOMPARE(receiver(report, careless.path())["thresholds"]["max-rejected"].toDouble(), 5.0);

    // pts/N as pts_N.nmea: only the failed receiver's is kept.
    const QString kept = QString(careless.path()).remove("/dev/").replace('/', '_') + ".nmea";
    QCOMPARE(QDir(captures).entryList(QDir::Files), QStringList{kept});
    const QString again = dir_.filePath("again.json");
    runCheck({"--max-ttff", "off", "--json", again, "file:" + QDir(captures).filePath(kept)});
    const QJsonObject live = receiver(report, careless.path())["figures"].toObject();
    const QJsonObject analysed =
        receiver(readJson(again), "file:" + QDir(captures).filePath(kept))["figures"].toObject();
    QCOMPARE(analysed["bytes"], live["bytes"]);
    QCOMPARE(analysed["sentences_accepted"], live["sentences_accepted"]);
    QCOMPARE(analysed["sentences_rejected"], live["sentences_rejected"]);
}

// A JSON line per receiver and second on standard output, for a dashboard; the table moves to standard error.
void TestCheckOutputs::streamsJsonLines() {
    Replay receiver1({});
    const Outcome outcome = runCheck({"--duration", "3", "--jsonl", "-", receiver1.path(), "/dev/gpstest-absent"});
    QCOMPARE(outcome.exitCode, 1);
    QVERIFY2(
        outcome.errors.contains(QRegularExpression("\n" + QRegularExpression::escape(receiver1.path()) + " +PASS ")),
        qPrintable(outcome.errors));
    QStringList states, absent;
    for (const QString& line : outcome.output.split('\n', Qt::SkipEmptyParts)) {
        QJsonParseError error{};
        const QJsonDocument json = QJsonDocument::fromJson(line.toUtf8(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(line));
        QVERIFY(!json["time_utc"].toString().isEmpty() && json["figures"].isObject());
        (json["port"].toString() == receiver1.path() ? states : absent) << json["state"].toString();
    }
    // One a second while listening (three, or four as the seconds fall), then how it ended; a failure once.
    QVERIFY2(states.size() >= 4 && states.size() <= 6, qPrintable(states.join(' ')));
    QCOMPARE(states.last(), QStringLiteral("passed"));
    QVERIFY(states.mid(1, states.size() - 2).count(QStringLiteral("fix")) == states.size() - 2);
    QCOMPARE(absent, QStringList{"failed"});
}

QTEST_GUILESS_MAIN(TestCheckOutputs)
#include "tst_check_outputs.moc"
