// gpstest-check sending corrections: rtklib's caster on 127.0.0.1 fed a second of a base's RTCM 3 each second, with a
// corrupt frame among them, and nmea-replay receivers that answer corrections. The time to RTK fixed against the
// simulator's setting, the corrections' figures in the table and reports, the caster's password in none of them,
// a receiver left without corrections by its own table; a receiver too slow to fix, a mountpoint that does not
// exist and a refused password.
#include "CheckProcess.h"
#include "RtklibCaster.h"

#include <QTemporaryDir>

using namespace ntriptest;

namespace {

const QString Password = QStringLiteral("s3cret-pw");

// The base's caster, its user "rover".
struct TBase : TRtklibBase {
    TBase() : TRtklibBase("rover", Password) {}
    QString Error() const { return Caster.Error; }
    QByteArray Returned() { return Caster.Returned(); }
};

// Runs the checker while the event loop feeds the caster.
Outcome runWhileFeeding(const QStringList& arguments) {
    QProcess check;
    check.start(GPSTEST_CHECK, arguments);
    if (!QTest::qWaitFor([&] { return check.state() == QProcess::NotRunning; }, 60000)) return {};
    return finish(check);
}

QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestCheckNtrip : public QObject {
    Q_OBJECT
private slots:
    void bringsEachReceiverToRtkFixed();
    void failsWhatCorrectionsDoNotBring_data();
    void failsWhatCorrectionsDoNotBring();

private:
    QTemporaryDir dir_;
};

// Two receivers, corrections for every one but the second, which its own table leaves without: the first reaches RTK
// fixed its two seconds after the first correction, plus a burst (an eighth of a second) and the line's pause.
void TestCheckNtrip::bringsEachReceiverToRtkFixed() {
    TBase base;
    QVERIFY2(base.Start(), qPrintable(base.Error()));
    Replay rtk({"--rtk-float", "1", "--rtk-fixed", "2", "--rtk-timeout", "3"});
    Replay plain({});
    const QString thresholds = dir_.filePath("rtk.toml"), json = dir_.filePath("rtk.json"),
                  junit = dir_.filePath("rtk.xml");
    QFile file(thresholds);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QString("ntrip = \"%1\"\nmax-time-to-rtk-fixed = 4\n[receiver.\"%2\"]\nntrip = false\n"
                       "max-time-to-rtk-fixed = \"off\"\n")
                   .arg(base.Url(), plain.path())
                   .toUtf8());
    file.close();
    const Outcome outcome =
        runWhileFeeding(LooseLimits + QStringList{"--settle", "2", "--thresholds", thresholds, "--json", json,
                                                  "--junit", junit, rtk.path(), plain.path()});
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.output + outcome.errors));

    const QJsonObject report = readJson(json);
    const QJsonObject figures = receiver(report, rtk.path())["figures"].toObject();
    const double toFixed = figures["time_to_rtk_fixed_s"].toDouble();
    QVERIFY2(toFixed >= 1.95 && toFixed <= 2.5, qPrintable(QString::number(toFixed)));
    const QJsonObject corrections = figures["corrections"].toObject();
    QCOMPARE(corrections["caster"].toString(), base.Shown());
    QVERIFY(corrections["corrupt_frames"].toInt() >= 1);
    const QJsonObject messages = corrections["messages"].toObject();
    QCOMPARE(messages.keys(), (QStringList{"1005", "1074", "1084", "1094", "1124", "1230"}));
    QVERIFY(corrections["frames"].toInt() >= 6 * 2 && corrections["bytes_per_second"].toDouble() > 300);
    QVERIFY(figures["correction_age_s"].toDouble() < 1.5);
    QVERIFY(receiver(report, plain.path())["figures"]["corrections"].isNull());
    QVERIFY(receiver(report, plain.path())["figures"]["time_to_rtk_fixed_s"].isNull());

    // The table's column and the corrections' line, and the receiver's position back at the base.
    QVERIFY2(outcome.output.contains(QRegularExpression(" To RTK s ")), qPrintable(outcome.output));
    QVERIFY2(outcome.output.contains(rtk.path() + " corrections from " + base.Shown() + ": "),
             qPrintable(outcome.output));
    QVERIFY(fileText(junit).contains("name=\"max-time-to-rtk-fixed\""));
    QVERIFY(base.Returned().contains("$GPGGA,"));
    for (const QString& text : {outcome.output, outcome.errors, fileText(json), fileText(junit)})
        QVERIFY(!text.contains(Password));
}

void TestCheckNtrip::failsWhatCorrectionsDoNotBring_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("mountpoint");
    QTest::addColumn<QString>("failed");  // the verdict
    QTest::addColumn<QString>("message"); // its message, "{caster}" for the caster as shown
    QTest::newRow("too slow to fix") << Password << "MP"
                                     << "max-time-to-rtk-fixed"
                                     << "no RTK fixed in 2.";
    QTest::newRow("no such mountpoint")
        << Password << "NOPE"
        << "link"
        << "corrections: {caster}: the caster has no mountpoint NOPE (it answered with its sourcetable)";
    QTest::newRow("refused password")
        << "wrong-pw"
        << "MP"
        << "link"
        << "corrections: {caster}: the caster refused the user name or password (HTTP/1.0 401 Unauthorized)";
}

void TestCheckNtrip::failsWhatCorrectionsDoNotBring() {
    QFETCH(QString, password);
    QFETCH(QString, mountpoint);
    QFETCH(QString, failed);
    QFETCH(QString, message);
    TBase base;
    QVERIFY2(base.Start(), qPrintable(base.Error()));
    Replay slow({"--rtk-float", "10", "--rtk-fixed", "30"});
    const QString json = dir_.filePath("fails.json");
    const Outcome outcome =
        runWhileFeeding(LooseLimits + QStringList{"--settle", "1", "--ntrip", base.Url(password, mountpoint),
                                                  "--max-time-to-rtk-fixed", "2", "--json", json, slow.path()});
    QCOMPARE(outcome.exitCode, 1);
    const QJsonObject judged = receiver(readJson(json), slow.path());
    QCOMPARE(failedVerdicts(judged), QStringList{failed});
    for (const QJsonValue verdict : judged["verdicts"].toArray())
        if (verdict["name"].toString() == failed)
            QVERIFY2(
                verdict["message"].toString().startsWith(QString(message).replace("{caster}", base.Shown(mountpoint))),
                qPrintable(verdict["message"].toString()));
    QVERIFY(!outcome.output.contains(password) && !fileText(json).contains(password));
}

QTEST_GUILESS_MAIN(TestCheckNtrip)
#include "tst_check_ntrip.moc"
