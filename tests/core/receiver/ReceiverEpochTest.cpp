// Fix availability and the epochs by quality from the receiver's own clock: streams of known epochs, fed with
// jittered arrival times in any cut, and real receivers whose captures show what their clocks did.
#include "receiver/Receiver.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdio>
#include <random>
#include <string>

namespace {

constexpr std::int64_t DayMs = 86'400'000;
constexpr std::int64_t Noon = 12 * 3'600'000;

std::string Checked(const std::string& body) {
    unsigned sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    char checksum[8];
    std::snprintf(checksum, sizeof checksum, "*%02X\r\n", sum);
    return "$" + body + checksum;
}

// hhmmss.ss of a millisecond of the day; empty for none.
std::string TimeField(std::int64_t ms) {
    if (ms < 0) return "";
    ms %= DayMs;
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d.%02d", int(ms / 3'600'000), int(ms / 60'000 % 60),
                  int(ms / 1000 % 60), int(ms % 1000 / 10));
    return text;
}

// One epoch's sentences, in the order given: G GGA, N GNS, R RMC, L GLL (valid when the quality is above 0), r an
// RMC that is valid whatever GGA says. A time of -1 sends empty times.
std::string Epoch(std::int64_t ms, int quality, const char* order) {
    const std::string time = TimeField(ms);
    const bool fix = quality > 0;
    const std::string position = fix ? "4807.038,N,01131.000,E" : ",,,";
    const std::string rmcMode = quality == 4 ? "R" : quality == 5 ? "F" : quality == 2 ? "D" : "A";
    std::string text;
    for (const char* sentence = order; *sentence; ++sentence) {
        switch (*sentence) {
        case 'G':
            text += Checked("GPGGA," + time + "," + position + "," + std::to_string(quality) + ",12,0.9," +
                            (fix ? "545.4" : "") + ",M,46.9,M,,");
            break;
        case 'N':
            text += Checked("GNGNS," + time + "," + position + "," + (fix ? rmcMode + rmcMode : "NN") +
                            ",12,0.9,545.4,46.9,,");
            break;
        case 'R':
            text += Checked("GPRMC," + time + "," + (fix ? "A," : "V,") + position + ",0.0,0.0,230394,,," +
                            (fix ? rmcMode : "N"));
            break;
        case 'r':
            text += Checked("GPRMC," + time + ",A,4807.038,N,01131.000,E,0.0,0.0,230394,,,A");
            break;
        case 'L':
            text += Checked("GPGLL," + position + "," + time + "," + (fix ? "A," + rmcMode : "V,N"));
            break;
        }
    }
    return text;
}

// count epochs from fromMs, stepMs apart (0: the same time again), each with that quality.
std::string Run(std::int64_t fromMs, std::int64_t stepMs, int count, int quality, const char* order = "GR") {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += Epoch(fromMs < 0 ? -1 : fromMs + i * stepMs, quality, order);
    return text;
}

// Feeds the stream in pieces of a few bytes, each arriving at a moment that jitters around the receiver's pace:
// two bursts in one wall-clock second and none in the next change nothing.
TReceiver& FeedJittered(TReceiver& receiver, const std::string& stream, unsigned seed) {
    std::mt19937 random(seed);
    std::int64_t nowMs = 0;
    for (std::size_t at = 0; at < stream.size();) {
        const std::size_t piece = 1 + random() % 300;
        receiver.Feed(std::string_view(stream).substr(at, piece), nowMs);
        at += piece;
        nowMs += static_cast<std::int64_t>(random() % 1500);
    }
    return receiver;
}

QDir CaptureDir() {
    return QDir(QStringLiteral(GPSTEST_NMEA_DIR));
}

} // namespace

class ReceiverEpochTest : public QObject {
    Q_OBJECT

private slots:
    void epochsFromTheReceiversClock_data() {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("epochs");
        QTest::addColumn<int>("withFix");
        const auto row = [](const char* name, const std::string& stream, int epochs, int withFix) {
            QTest::newRow(name) << QByteArray::fromStdString(stream) << epochs << withFix;
        };
        row("1 Hz, fix held", Run(Noon, 1000, 60, 1), 60, 60);
        row("10 Hz, fix held", Run(Noon, 100, 600, 1), 600, 600);
        row("5 Hz, each epoch's GGA, RMC, GLL and GNS", Run(Noon, 200, 300, 1, "GRLN"), 300, 300);
        row("RMC first, as u-blox sends", Run(Noon, 1000, 60, 1, "RG"), 60, 60);
        row("fix lost for 10 of 60 s",
            Run(Noon, 1000, 20, 1) + Run(Noon + 20'000, 1000, 10, 0) + Run(Noon + 30'000, 1000, 30, 1), 60, 50);
        row("silent for 10 of 60 s", Run(Noon, 1000, 20, 1) + Run(Noon + 30'000, 1000, 30, 1), 60, 50);
        std::string lost;
        for (int second = 0; second < 60; ++second)
            if (second % 6 != 3) lost += Epoch(Noon + second * 1000, 1, "GR");
        row("every sixth epoch's sentences lost", lost, 60, 50);
        row("10 Hz, silent for one second", Run(Noon, 100, 300, 1) + Run(Noon + 31'000, 100, 290, 1), 600, 590);
        row("silent across midnight", Run(DayMs - 25'000, 1000, 20, 1) + Run(DayMs + 5000, 1000, 30, 1), 60, 50);
        row("the time held while the fix is lost",
            Run(Noon, 1000, 20, 1) + Run(Noon + 19'000, 0, 10, 0) + Run(Noon + 30'000, 1000, 30, 1), 60, 50);
        row("no time while the fix is lost",
            Run(Noon, 1000, 20, 1) + Run(-1, 0, 10, 0) + Run(Noon + 30'000, 1000, 30, 1), 60, 50);
        row("no time before the first fix", Run(-1, 0, 10, 0) + Run(Noon, 1000, 50, 1), 60, 50);
        row("the clock put right before the first fix", Run(Noon - 40'000, 1000, 10, 0) + Run(Noon, 1000, 50, 1), 60,
            50);
        // After a restart the receiver's clock starts again from its own guess: the silence is not known.
        row("restart: the clock set back", Run(Noon, 1000, 30, 1) + Run(5000, 1000, 5, 0) + Run(10'000, 1000, 25, 1),
            60, 55);
        row("a step past ten minutes is the clock set anew",
            Run(Noon, 1000, 30, 1) + Run(Noon + 30'000 + 11 * 60'000, 1000, 30, 1), 60, 60);
        row("RMC valid but GGA without a fix",
            Run(Noon, 1000, 20, 1, "rG") + Run(Noon + 20'000, 1000, 10, 0, "rG") +
                Run(Noon + 30'000, 1000, 30, 1, "rG"),
            60, 50);
        row("RMC alone",
            Run(Noon, 1000, 20, 1, "R") + Run(Noon + 20'000, 1000, 10, 0, "R") + Run(Noon + 30'000, 1000, 30, 1, "R"),
            60, 50);
        row("from 1 Hz to 5 Hz", Run(Noon, 1000, 30, 1) + Run(Noon + 30'000, 200, 150, 1), 180, 180);
        row("from 5 Hz to 1 Hz", Run(Noon, 200, 150, 1) + Run(Noon + 30'000, 1000, 30, 1), 180, 180);
        row("lost at 5 Hz after 1 Hz",
            Run(Noon, 1000, 30, 1) + Run(Noon + 30'000, 200, 100, 1) + Run(Noon + 52'000, 200, 40, 1), 180, 170);
    }
    void epochsFromTheReceiversClock() {
        QFETCH(QByteArray, stream);
        QFETCH(int, epochs);
        QFETCH(int, withFix);
        const std::string text = stream.toStdString();
        TReceiver whole;
        whole.Feed(text, 0);
        QCOMPARE(whole.Epochs().Epochs, std::uint64_t(epochs));
        QCOMPARE(whole.Epochs().WithFix, std::uint64_t(withFix));
        QCOMPARE(whole.Epochs().ByQuality[0], std::uint64_t(epochs - withFix));
        QCOMPARE(whole.FixAvailability(), double(withFix) / epochs);
        QCOMPARE(whole.Counts().RejectedTotal(), 0u);
        for (const unsigned seed : {1u, 2u, 3u}) {
            TReceiver jittered;
            FeedJittered(jittered, text, seed);
            QCOMPARE(jittered.Epochs().Epochs, whole.Epochs().Epochs);
            QCOMPARE(jittered.Epochs().WithFix, whole.Epochs().WithFix);
        }
    }

    // The shares a production line asks of an RTK receiver.
    void epochsByQuality() {
        TReceiver receiver;
        receiver.Feed(Run(Noon, 100, 400, 4, "RG") + Run(Noon + 40'000, 100, 150, 5, "RG") +
                          Run(Noon + 55'000, 100, 30, 2, "RG") + Run(Noon + 58'000, 100, 20, 1, "RG"),
                      0);
        const TEpochCounts& epochs = receiver.Epochs();
        QCOMPARE(epochs.Epochs, 600u);
        QCOMPARE(epochs.ByQuality[4], 400u);
        QCOMPARE(epochs.ByQuality[5], 150u);
        QCOMPARE(epochs.ByQuality[2], 30u);
        QCOMPARE(epochs.ByQuality[1], 20u);
        QCOMPARE(epochs.Share(4), 400.0 / 600);
        QCOMPARE(epochs.Share(0), 0.0);
        QCOMPARE(epochs.Share(9), 0.0);
        QCOMPARE(receiver.FixAvailability(), 1.0);
        receiver.Reset(0);
        QCOMPARE(receiver.Epochs().Epochs, 0u);
        QCOMPARE(receiver.FixAvailability(), 0.0);
    }

    // Real receivers, with what their captures show by eye.
    void realReceivers_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("epochs");
        QTest::addColumn<int>("withFix");
        // 18 fixes, 8 bursts with empty times and no fix, 16 fixes.
        QTest::newRow("Quectel: fix lost, times empty") << "gpsd-quectel.nmea" << 42 << 34;
        // Times drifting by a millisecond now and then (.809 to .787); after its first fix four steps of 2 s.
        QTest::newRow("Haicom: epochs lost, clock drifting") << "gpsd-haicom-305N.nmea" << 74 + 4 << 68;
        // 14 GGA, then silent for 65 s and for 306 s after it had a fix; a 3 s step before its first is not
        // counted.
        QTest::newRow("u-blox LEA-4H: silent spells") << "gpsd-ublox-lea-4h.nmea" << 14 + 65 + 306 << 9;
        // At 2 Hz, 194 epochs of searching with empty times, then 21 fixes.
        QTest::newRow("Hemisphere: a cold wait without times") << "gpsd-hemi.nmea" << 194 + 21 << 21;
        // Each sentence of an epoch has its own fraction of a second (GLL .076, GGA .08, RMC .76).
        QTest::newRow("Magellan: a time per sentence") << "gpsd-eXplorist110.nmea" << 11 << 0;
        // 10 Hz; its clock jumps by 630 s in the middle, which no silence explains.
        QTest::newRow("RTK at 10 Hz, a jump of the clock") << "gpsd-nmea-rtk.nmea" << 122 << 122;
        QTest::newRow("Quectel L76K at 5 Hz") << "gpsd-quectel-l76k-nmea.nmea" << 151 << 151;
    }
    void realReceivers() {
        QFETCH(QString, name);
        QFETCH(int, epochs);
        QFETCH(int, withFix);
        QFile file(CaptureDir().filePath(name));
        if (!file.open(QIODevice::ReadOnly)) QSKIP("The receiver captures are absent (GPSTEST_NMEA_DIR)");
        const std::string capture = file.readAll().toStdString();
        TReceiver receiver;
        FeedJittered(receiver, capture, 7);
        QCOMPARE(receiver.Epochs().Epochs, std::uint64_t(epochs));
        QCOMPARE(receiver.Epochs().WithFix, std::uint64_t(withFix));
    }
};

QTEST_APPLESS_MAIN(ReceiverEpochTest)
#include "ReceiverEpochTest.moc"
