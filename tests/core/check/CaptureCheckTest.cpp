// A capture read as the receiver that sent it, on its own clock: the steps of its times of fix, its pieces, and
// every shared capture judged as it is judged live.
#include "check/CaptureCheck.h"
#include "check/CheckFixtures.h"
#include "check/CheckVerdict.h"
#include "Sentences.h"

#include <QDir>
#include <QFile>
#include <QTest>

class CaptureCheckTest : public QObject {
    Q_OBJECT
private slots:
    void captureClock_data();
    void captureClock();
    void captureCutAnywhere();
    void capturesJudgedWithoutFault();
};

namespace {

// One burst of a receiver: with a fix at time of day hhmmss[.ss], or still searching.
QByteArray Burst(const QByteArray& time, bool fix = true) {
    if (!fix) return Sentence("GPGGA," + time + ",,,,,0,00,99.99,,,,,,");
    return Sentence("GPGGA," + time + ",2232.5863,N,11356.3658,E,1,07,1.5,41.4,M,-3.2,M,,") +
           Sentence("GPRMC," + time + ",A,2232.5863,N,11356.3658,E,0.03,18.4,151226,,");
}

QByteArray TimeOfDay(int second, int tenths = -1) {
    second %= 24 * 3600;
    QByteArray time =
        QByteArray::number(second / 3600 * 10000 + second / 60 % 60 * 100 + second % 60).rightJustified(6, '0');
    return tenths < 0 ? time : time + '.' + QByteArray::number(tenths) + '0';
}

// count bursts, a second apart from first (a second of the day), the first searching of them without a fix.
QByteArray Bursts(int first, int count, int searching = 0) {
    QByteArray bursts;
    for (int index = 0; index < count; ++index)
        bursts += Burst(TimeOfDay(first + index), index >= searching);
    return bursts;
}

TCheckFigures Analysed(const QByteArray& capture, qsizetype piece = 0) {
    TReceiverCheck check;
    TCaptureReading reading(check);
    const qsizetype step = piece > 0 ? piece : std::max<qsizetype>(capture.size(), 1);
    for (qsizetype at = 0; at < capture.size(); at += step)
        reading.Read(std::string_view(capture.constData() + at, std::size_t(std::min(step, capture.size() - at))));
    reading.End();
    return check.Figures(0);
}

} // namespace

void CaptureCheckTest::captureClock_data() {
    QTest::addColumn<QByteArray>("capture");
    QTest::addColumn<double>("listened"); // seconds
    QTest::addColumn<double>("ttff");     // seconds, -1: none
    QTest::addColumn<int>("fixes");
    const int noon = 12 * 3600;
    QTest::newRow("a minute at 1 Hz") << Bursts(noon, 60) << 60.0 << 0.0 << 60;
    QTest::newRow("searching for 5 s") << Bursts(noon, 60, 5) << 60.0 << 5.0 << 55;
    QTest::newRow("across midnight") << Bursts(24 * 3600 - 10, 20) << 20.0 << 0.0 << 20;
    // A pause is time without fixes, judged by availability: the receiver is not gone.
    QTest::newRow("a 7 s pause") << Bursts(noon, 10) + Bursts(noon + 16, 10) << 26.0 << 0.0 << 20;
    // Beyond what a receiver's pause can be, as the monitor's replay takes it: one second.
    QTest::newRow("a clock set back") << Bursts(noon, 10) + Bursts(noon - 3600, 10) << 20.0 << 0.0 << 20;
    QTest::newRow("cut and joined an hour on") << Bursts(noon, 10) + Bursts(noon + 3600, 10) << 20.0 << 0.0 << 20;
    QByteArray tenHertz;
    for (int second = 0; second < 6; ++second)
        for (int tenth = 0; tenth < 10; ++tenth)
            tenHertz += Burst(TimeOfDay(noon + second, tenth));
    QTest::newRow("10 Hz") << tenHertz << 6.0 << 0.0 << 60;
    QByteArray untimed;
    for (int index = 0; index < 10; ++index)
        untimed += Sentence("GPGSA,A,3,04,05,09,12,,,,,,,,,2.5,1.3,2.1") +
                   Sentence("GPGSV,1,1,04,04,40,100,44,05,30,200,41,09,20,300,38,12,10,045,35");
    QTest::newRow("no times at all") << untimed << 10.0 << -1.0 << 0;
    QTest::newRow("nothing but noise") << QByteArray("\r\n# a capture header\n\n") << 0.0 << -1.0 << 0;
}

// A capture keeps its own clock: its times of fix, whatever time the reading takes.
void CaptureCheckTest::captureClock() {
    QFETCH(QByteArray, capture);
    QFETCH(double, listened);
    QFETCH(double, ttff);
    QFETCH(int, fixes);
    const TCheckFigures figures = Analysed(capture);
    QCOMPARE(figures.ListenedSeconds, listened);
    QCOMPARE(figures.TtffSeconds.value_or(-1), ttff);
    QCOMPARE(figures.Fixes, std::size_t(fixes));
    QCOMPARE(figures.Failure, std::string(listened > 0 ? "" : "the capture holds no sentences"));
    QVERIFY(!figures.Interrupted);
    if (listened > 0) QCOMPARE(figures.BytesPerSecond, double(figures.Bytes) / listened);
}

// Read in pieces of any size, a capture gives the figures it gives read whole.
void CaptureCheckTest::captureCutAnywhere() {
    // Several megabytes, read in batches that cut bursts.
    QList<QByteArray> captures{Bursts(12 * 3600, 30, 4) + Bursts(12 * 3600 + 37, 20), Bursts(0, 14000)};
    for (const char* name : {"gpsd-quectel-eg25-g.nmea", "gpsd-gp-320fw-2019-04-07-coldboot.nmea"}) {
        QFile file(QStringLiteral(GPSTEST_NMEA_DIR "/") + name);
        if (file.open(QIODevice::ReadOnly)) captures << file.readAll();
    }
    for (const QByteArray& capture : captures) {
        const TCheckFigures whole = Analysed(capture);
        QVERIFY(whole.ListenedSeconds > 10);
        for (const qsizetype piece : {capture.size() > 1000000 ? 4099 : 1, 7, 100, 4096}) {
            const TCheckFigures cut = Analysed(capture, piece);
            QCOMPARE(cut.ListenedSeconds, whole.ListenedSeconds);
            QCOMPARE(cut.TtffSeconds, whole.TtffSeconds);
            QCOMPARE(cut.Fixes, whole.Fixes);
            QCOMPARE(cut.Bytes, whole.Bytes);
            QCOMPARE(cut.Sentences.Accepted, whole.Sentences.Accepted);
            QCOMPARE(cut.Sentences.RejectedTotal(), whole.Sentences.RejectedTotal());
            QCOMPARE(cut.Talkers, whole.Talkers);
        }
    }
}

void CaptureCheckTest::capturesJudgedWithoutFault() {
    const QDir captures(QStringLiteral(GPSTEST_NMEA_DIR));
    const QStringList names = captures.entryList({"*.nmea"}, QDir::Files);
    if (names.isEmpty()) QSKIP("the receiver captures are not at hand");
    const TLimits limits = LimitsOf("--max-cep50 5 --min-snr4 30 --max-hdop 2 --min-sats 5");
    for (const QString& name : names) {
        QFile file(captures.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        TReceiverCheck check;
        check.Opened(0);
        std::int64_t now = 0;
        for (qsizetype at = 0; at < bytes.size(); at += 300)
            check.Feed(std::string_view(bytes.constData() + at, std::min<qsizetype>(300, bytes.size() - at)),
                       now += 100);
        check.Stop(now);
        const TCheckFigures figures = check.Figures(now + 5000);
        QCOMPARE(figures.ListenedSeconds, static_cast<double>(now) / 1000);
        QCOMPARE(figures.Bytes, static_cast<std::uint64_t>(bytes.size()));
        QVERIFY2(figures.Availability >= 0 && figures.Availability <= 1, qPrintable(name));
        QVERIFY2(figures.RejectedShare >= 0 && figures.RejectedShare <= 1, qPrintable(name));
        QVERIFY2(!figures.Cep50 || (*figures.Cep50 >= 0 && *figures.Cep50 <= *figures.Cep95), qPrintable(name));
        QVERIFY2(!figures.TtffSeconds == !figures.Fixes, qPrintable(name));
        const std::vector<TVerdict> verdicts = Judge(figures, limits);
        QVERIFY2(verdicts.size() == 8 && verdicts[0].Passed, qPrintable(name));

        // Read as a capture, on its own clock, at once.
        TReceiverCheck capture;
        TCaptureReading reading(capture);
        reading.Read(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        reading.End();
        const TCheckFigures analysed = capture.Figures(0);
        QVERIFY2(analysed.Failure.empty(), qPrintable(name + ": " + QString::fromStdString(analysed.Failure)));
        QVERIFY2(analysed.ListenedSeconds >= 1, qPrintable(name));
        QCOMPARE(analysed.Fixes, figures.Fixes);
        QCOMPARE(analysed.Talkers, figures.Talkers);
    }
}

QTEST_GUILESS_MAIN(CaptureCheckTest)
#include "CaptureCheckTest.moc"
