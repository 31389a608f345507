// The receiver simulator, read through the serial component as the monitor reads it.
#include "ChunkRecorder.h"
#include "Comm.h"
#include "receiver/ReceiverFamily.h"
#include "RtcmFrames.h"
#include "status/GpsFunc.h"

#include <cmath>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTimer>

class TestNmeaReplay : public QObject {
    Q_OBJECT
private slots:
    void simulatesOneBurstOfValidSentencesPerFix();
    void replaysACaptureInItsOrder();
    void offersALinkAndEndsCleanly();
    void restartsAsItsFamilysReceiversDo_data();
    void restartsAsItsFamilysReceiversDo();
    void hearsOnlyItsOwnFamily();
    void neverSharesItsNoiseUnlessAsked();
    void losesItsFixForItsShareAndGoesLate();
    void answersCorrectionsWithRtk();
};

Q_DECLARE_METATYPE(TRestartKind)

namespace {

// Starts nmea-replay and returns the serial path it prints first.
QString startReplay(QProcess& replay, const QStringList& arguments) {
    replay.start(NMEA_REPLAY, arguments);
    if (!replay.waitForStarted() || !replay.waitForReadyRead(5000)) return {};
    return QString::fromLocal8Bit(replay.readLine()).trimmed();
}

bool endsCleanly(QProcess& replay) {
    replay.terminate();
    return replay.waitForFinished(5000) && replay.exitStatus() == QProcess::NormalExit && replay.exitCode() == 0;
}

bool checksumHolds(const QByteArray& sentence) {
    const qsizetype star = sentence.lastIndexOf('*');
    if (!sentence.startsWith('$') || star < 0 || star + 3 != sentence.size()) return false;
    unsigned sum = 0;
    for (qsizetype index = 1; index < star; ++index)
        sum ^= static_cast<unsigned char>(sentence[index]);
    bool ok = false;
    return sentence.mid(star + 1).toUInt(&ok, 16) == sum && ok;
}

// A chunk as it came, and when, in milliseconds from the test's start.
struct TimedChunk {
    qint64 ms;
    QByteArray bytes;
    bool hasFix() const { return bytes.contains("$GPGGA") && !bytes.contains(",0,00,99.9,"); }
};

struct TimedRecorder {
    QElapsedTimer clock;
    QList<TimedChunk> chunks;
    explicit TimedRecorder(TComm& comm) {
        clock.start();
        QObject::connect(&comm, &TComm::OnReceiveData, &comm, [this](QObject*, const void* buffer, quint16 length) {
            chunks.append({clock.elapsed(), QByteArray(static_cast<const char*>(buffer), length)});
        });
    }
    bool fixed() const { return !chunks.isEmpty() && chunks.last().hasFix(); }
};

QByteArray restartCommand(const char* family, TRestartKind kind) {
    return QByteArray::fromStdString(RestartBytes(*FindFamily(family)->Restart(kind)));
}

// The simulator starts sending before the port is opened, and opening discards what came before:
// the first chunk may be the tail of a burst.
QList<QByteArray> wholeBursts(QList<QByteArray> chunks) {
    if (!chunks.isEmpty() && !chunks.first().startsWith("$GPGGA")) chunks.removeFirst();
    return chunks;
}

QList<QByteArray> sentencesOf(const QByteArray& chunk) {
    QList<QByteArray> sentences = chunk.split('\n');
    if (!sentences.isEmpty() && sentences.last().isEmpty()) sentences.removeLast();
    for (QByteArray& sentence : sentences)
        sentence = sentence.chopped(sentence.endsWith('\r') ? 1 : 0);
    return sentences;
}

} // namespace

void TestNmeaReplay::simulatesOneBurstOfValidSentencesPerFix() {
    QProcess replay;
    const QString path = startReplay(replay, {"--speed", "4", "--baud", "115200", "--seed", "7"});
    QVERIFY(path.startsWith("/dev/pts/"));
    TComm comm;
    ChunkRecorder recorder(comm);
    comm.SetCommName(path);
    comm.Open();
    QTRY_VERIFY_WITH_TIMEOUT(wholeBursts(recorder.chunks).size() >= 4, 5000);
    comm.Close();
    QVERIFY(endsCleanly(replay));

    QSet<QByteArray> positions;
    for (const QByteArray& chunk : wholeBursts(recorder.chunks)) {
        const QList<QByteArray> sentences = sentencesOf(chunk);
        QVERIFY2(chunk.endsWith("\r\n"), chunk.constData());
        QCOMPARE(sentences.size(), 6);
        const QByteArrayList expected{"$GPGGA", "$GPGSA", "$GPRMC", "$GPGSV", "$GPGSV", "$GPGSV"};
        for (qsizetype index = 0; index < sentences.size(); ++index) {
            QVERIFY2(sentences[index].startsWith(expected[index]), sentences[index].constData());
            QVERIFY2(checksumHolds(sentences[index]), sentences[index].constData());
        }
        const QByteArrayList gga = sentences[0].split(',');
        positions.insert(gga[2] + gga[4]);
        QVERIFY(gga[2].startsWith("2232.") && gga[4].startsWith("11356."));
        const int inView = sentences[3].split(',')[3].toInt();
        QVERIFY(inView >= 9 && inView <= 12);

        // The monitor takes every sentence of the burst: speed and course, and a satellite in each slot in view.
        TGpsData data{};
        data.Speed = -1;
        ParseGpsData(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())), data);
        QVERIFY(!data.Status.view().empty());
        QVERIFY(data.Speed >= 0);
        for (int slot = 0; slot < 12; ++slot)
            QCOMPARE(data.Sats[slot].PRN != 0, slot < inView);
    }
    QVERIFY2(positions.size() > 1, "the simulated position shows no noise");
}

void TestNmeaReplay::replaysACaptureInItsOrder() {
    const QString capture = QStringLiteral(GPSTEST_NMEA_DIR) + "/gpsd-bn-9015.nmea";
    if (!QFileInfo::exists(capture)) QSKIP("the receiver captures are not at hand");
    QFile file(capture);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> captured = sentencesOf(file.readAll());

    QProcess replay;
    const QString path = startReplay(replay, {"--speed", "8", "--baud", "0", capture});
    TComm comm;
    ChunkRecorder recorder(comm);
    comm.SetCommName(path);
    comm.Open();
    QTRY_VERIFY_WITH_TIMEOUT(wholeBursts(recorder.chunks).size() >= 3, 5000);
    comm.Close();
    QVERIFY(endsCleanly(replay));

    // Each burst is one time of fix: GGA, GSA, three GSV, RMC and VTG in this capture.
    const QList<QByteArray> bursts = wholeBursts(recorder.chunks);
    const qsizetype start = captured.indexOf(sentencesOf(bursts[0]).first());
    QVERIFY(start >= 0);
    const QList<QByteArray> received = sentencesOf(bursts.join());
    for (qsizetype index = 0; index < received.size(); ++index)
        QCOMPARE(received[index], captured[(start + index) % captured.size()]);
    for (const QByteArray& burst : bursts)
        QCOMPARE(sentencesOf(burst).size(), 7);
}

void TestNmeaReplay::offersALinkAndEndsCleanly() {
    const QString link =
        QDir::temp().filePath(QStringLiteral("nmea-replay-test-%1").arg(QCoreApplication::applicationPid()));
    QProcess replay;
    const QString path = startReplay(replay, {"--link", link});
    QTRY_COMPARE(QFileInfo(link).symLinkTarget(), path);
    QVERIFY(endsCleanly(replay));
    QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
}

void TestNmeaReplay::restartsAsItsFamilysReceiversDo_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<TRestartKind>("kind");
    QTest::addColumn<QString>("option");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QByteArray>("banner");
    QTest::newRow("mediatek cold") << "mediatek" << TRestartKind::Cold << "--cold-ttff" << 2.5
                                   << QByteArray("$PMTK705,");
    QTest::newRow("mediatek factory") << "mediatek" << TRestartKind::Factory << "--cold-ttff" << 1.5
                                      << QByteArray("$PMTK705,");
    QTest::newRow("u-blox warm") << "ublox" << TRestartKind::Warm << "--warm-ttff" << 2.0
                                 << QByteArray("$GPTXT,01,01,02,u-blox AG");
    QTest::newRow("casic hot") << "casic" << TRestartKind::Hot << "--hot-ttff" << 1.2 << QByteArray("MA=CASIC");
}

// The receiver names itself, loses its fix and its satellites at the command, and fixes again the time set after it
// (within the jitter), at a burst of its own: the line adds its delay and the chunk's closing pause alone.
void TestNmeaReplay::restartsAsItsFamilysReceiversDo() {
    QFETCH(QString, family);
    QFETCH(TRestartKind, kind);
    QFETCH(QString, option);
    QFETCH(double, seconds);
    QFETCH(QByteArray, banner);
    QProcess replay;
    const QString path = startReplay(
        replay, {"--family", family, option, QString::number(seconds), "--baud", "0", "--seed", "5", "--delay", "0.5"});
    TComm comm;
    TimedRecorder recorder(comm);
    comm.SetCommName(path);
    comm.Open();
    QTRY_VERIFY_WITH_TIMEOUT(recorder.fixed(), 5000);
    const qsizetype before = recorder.chunks.size();
    comm.Send(restartCommand(qPrintable(family), kind));
    const qint64 sentMs = recorder.clock.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(recorder.chunks.size() > before && recorder.fixed(), int(seconds * 1000) + 3000);
    const qint64 fixMs = recorder.chunks.last().ms;
    QVERIFY(endsCleanly(replay));

    const double ttff = (fixMs - sentMs) / 1000.0;
    const double lineDelay = comm.ReadIntervalTimeout() / 1000.0 + 0.25; // the closing pause, and the scheduling
    QVERIFY2(ttff >= seconds * 0.95 && ttff <= seconds * 1.05 + lineDelay, qPrintable(QString::number(ttff)));
    // Between the command and the fix: no fix, no satellite; the receiver named itself again after the restart.
    const QList<TimedChunk> searching = recorder.chunks.mid(before, recorder.chunks.size() - before - 1);
    QVERIFY(!searching.isEmpty());
    for (const TimedChunk& chunk : searching) {
        QVERIFY2(!chunk.hasFix(), chunk.bytes.constData());
        QVERIFY2(chunk.bytes.contains("$GPGSV,1,1,00*79"), chunk.bytes.constData());
    }
    QVERIFY(recorder.chunks.first().bytes.contains(banner));
    QVERIFY(searching.first().bytes.contains(banner));
}

// With a family, another family's command is none of its business.
void TestNmeaReplay::hearsOnlyItsOwnFamily() {
    QProcess replay;
    const QString path = startReplay(replay, {"--family", "sirf", "--baud", "0", "--speed", "4"});
    TComm comm;
    TimedRecorder recorder(comm);
    comm.SetCommName(path);
    comm.Open();
    QTRY_VERIFY_WITH_TIMEOUT(recorder.fixed(), 5000);
    comm.Send(restartCommand("mediatek", TRestartKind::Cold));
    comm.Send(restartCommand("ublox", TRestartKind::Cold));
    const qsizetype before = recorder.chunks.size();
    QTRY_VERIFY_WITH_TIMEOUT(recorder.chunks.size() >= before + 6, 5000);
    QVERIFY(endsCleanly(replay));
    for (const TimedChunk& chunk : recorder.chunks.mid(before))
        QVERIFY2(chunk.hasFix(), chunk.bytes.constData());
}

// Simulators started together have noises of their own; the seed each prints gives its noise again.
void TestNmeaReplay::neverSharesItsNoiseUnlessAsked() {
    struct Simulator {
        QProcess process;
        QString path;
        QByteArray seed;
        TComm comm;
        ChunkRecorder recorder{comm};
    };
    // Each waits before its first burst, so that every burst is heard from the first on.
    const auto start = [](Simulator& simulator, const QStringList& arguments) {
        simulator.path =
            startReplay(simulator.process,
                        QStringList{"--speed", "4", "--baud", "0", "--noise", "20", "--delay", "1.5"} + arguments);
        if (!simulator.process.canReadLine()) simulator.process.waitForReadyRead(5000);
        simulator.seed = simulator.process.readLine().trimmed();
        simulator.comm.SetCommName(simulator.path);
        simulator.comm.Open();
    };
    Simulator first, second, repeat;
    start(first, {});
    start(second, {});
    QVERIFY2(first.seed.startsWith("seed ") && second.seed.startsWith("seed "), first.seed.constData());
    QVERIFY(first.seed != second.seed);
    start(repeat, {"--seed", QString::fromLatin1(first.seed.mid(5))});
    QCOMPARE(repeat.seed, first.seed);
    const auto positions = [](Simulator& simulator) {
        QByteArrayList seen;
        for (const QByteArray& chunk : simulator.recorder.chunks.mid(0, 4)) {
            const QByteArrayList gga = sentencesOf(chunk).first().split(',');
            seen << gga[2] + gga[4];
        }
        return seen;
    };
    for (Simulator* simulator : {&first, &second, &repeat})
        QTRY_VERIFY_WITH_TIMEOUT(simulator->recorder.chunks.size() >= 4, 8000);
    QCOMPARE(positions(repeat), positions(first));
    QVERIFY(positions(second) != positions(first));
    for (Simulator* simulator : {&first, &second, &repeat}) {
        simulator->comm.Close();
        QVERIFY(endsCleanly(simulator->process));
    }
}

// --drop-fix loses the fix in the last of every twenty bursts, so many as its share; --jitter sends each burst late,
// by up to its seconds, so the time between bursts wanders either way.
void TestNmeaReplay::losesItsFixForItsShareAndGoesLate() {
    QProcess replay;
    const QString path = startReplay(replay, {"--speed", "5", "--baud", "0", "--delay", "1", "--drop-fix", "0.25",
                                              "--jitter", "0.08", "--bursts", "20"});
    TComm comm;
    TimedRecorder recorder(comm);
    comm.SetCommName(path);
    comm.Open();
    QTRY_VERIFY_WITH_TIMEOUT(recorder.chunks.size() >= 20, 10000);
    comm.Close();
    QVERIFY(endsCleanly(replay));
    QCOMPARE(recorder.chunks.size(), 20); // a pause of over 100 ms ends each burst's chunk
    QList<bool> fixes;
    qint64 shortest = 1000, longest = 0;
    for (qsizetype index = 0; index < recorder.chunks.size(); ++index) {
        fixes << recorder.chunks[index].hasFix();
        if (index == 0) continue;
        const qint64 between = recorder.chunks[index].ms - recorder.chunks[index - 1].ms;
        shortest = std::min(shortest, between);
        longest = std::max(longest, between);
    }
    QCOMPARE(fixes.mid(0, 15), QList<bool>(15, true));
    QCOMPARE(fixes.mid(15), QList<bool>(5, false));
    QVERIFY2(shortest >= 100 && longest <= 300 && longest - shortest > 30,
             qPrintable(QStringLiteral("%1 to %2 ms between bursts").arg(shortest).arg(longest)));
}

namespace {

// A burst's GGA as the receiver window reads it: quality, position in metres from a point, age and station.
struct TGgaFields {
    int quality = -1;
    double north = 0, east = 0; // metres from 22.5431 N, 113.9394 E
    QByteArray age, station;
};

double degreesOf(const QByteArray& field, int degreeDigits) {
    return field.left(degreeDigits).toDouble() + field.mid(degreeDigits).toDouble() / 60;
}

TGgaFields ggaOf(const TimedChunk& chunk) {
    const qsizetype at = chunk.bytes.indexOf("$GPGGA,");
    if (at < 0) return {};
    const QByteArray line = chunk.bytes.mid(at, chunk.bytes.indexOf('*', at) - at);
    const QByteArrayList fields = line.split(',');
    if (fields.size() < 15) return {};
    TGgaFields gga{fields[6].toInt(), 0, 0, fields[13], fields[14]};
    if (!fields[2].isEmpty()) {
        gga.north = (degreesOf(fields[2], 2) - 22.5431) * 111320.0;
        gga.east = (degreesOf(fields[4], 3) - 113.9394) * 111320.0 * std::cos(22.5431 * M_PI / 180);
    }
    return gga;
}

} // namespace

// Corrupt frames are no corrections; good ones bring DGPS at once, RTK float and fixed the seconds set after the first
// (within a burst and the line's delay), with the age of the latest and the base's number in GGA and the noise of
// each quality; and once they stop for the timeout the fix is a single one again.
void TestNmeaReplay::answersCorrectionsWithRtk() {
    using namespace rtcmframes;
    QProcess replay;
    const QString path = startReplay(replay, {"--speed", "4", "--baud", "0", "--seed", "5", "--noise", "3",
                                              "--rtk-float", "1", "--rtk-fixed", "2", "--rtk-timeout", "1"});
    TComm comm;
    TimedRecorder recorder(comm);
    comm.SetCommName(path);
    comm.Open();
    QTRY_VERIFY_WITH_TIMEOUT(recorder.fixed(), 5000);
    const auto bytes = [](const TBytes& frame) {
        return QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size()));
    };
    TBytes corrupt = Message(1074, 120);
    corrupt[50] ^= 0x10;
    bool good = false;
    qint64 firstMs = -1; // when the first good frame went
    QTimer corrections;
    corrections.setInterval(250);
    connect(&corrections, &QTimer::timeout, &comm, [&] {
        comm.Send(good ? bytes(Station1005(2003, 11141045999, -48507297108, 39755214643)) + bytes(Message(1074, 120))
                       : bytes(corrupt));
        if (good && firstMs < 0) firstMs = recorder.clock.elapsed();
    });
    corrections.start();
    QTest::qWait(1200);
    const qsizetype corruptOnly = recorder.chunks.size();
    good = true;
    QTRY_VERIFY_WITH_TIMEOUT(ggaOf(recorder.chunks.last()).quality == 4, 5000);
    QTest::qWait(1000);
    corrections.stop();
    const qint64 lastMs = recorder.clock.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(ggaOf(recorder.chunks.last()).quality == 1, 5000);
    const qint64 singleMs = recorder.chunks.last().ms;
    QVERIFY(endsCleanly(replay));

    for (const TimedChunk& chunk : recorder.chunks.mid(0, corruptOnly))
        QCOMPARE(ggaOf(chunk).quality, 1);
    // A burst every 250 ms, and the line's closing pause and the scheduling after it.
    const double lateness = 0.25 + comm.ReadIntervalTimeout() / 1000.0 + 0.25;
    QMap<int, double> firstOf;
    QMap<int, double> spread;
    for (const TimedChunk& chunk : recorder.chunks.mid(corruptOnly)) {
        const TGgaFields gga = ggaOf(chunk);
        const double since = (chunk.ms - firstMs) / 1000.0;
        if (!firstOf.contains(gga.quality)) firstOf[gga.quality] = since;
        spread[gga.quality] = std::max(spread.value(gga.quality), std::hypot(gga.north, gga.east));
        if (gga.quality > 1) {
            // Frames go every 250 ms; once they stop the age grows to the timeout.
            QVERIFY2(gga.age.toDouble() <= (chunk.ms < lastMs ? 0.5 : 1.0), gga.age.constData());
            QCOMPARE(gga.station, QByteArray("2003"));
        }
        if (gga.quality == 1) QCOMPARE(gga.age, QByteArray());
    }
    QVERIFY2(firstOf.value(2, 9) <= lateness, qPrintable(QString::number(firstOf.value(2))));
    QVERIFY2(firstOf.value(5) >= 1 && firstOf.value(5) <= 1 + lateness, qPrintable(QString::number(firstOf.value(5))));
    QVERIFY2(firstOf.value(4) >= 2 && firstOf.value(4) <= 2 + lateness, qPrintable(QString::number(firstOf.value(4))));
    // Decimetres in float, centimetres fixed, metres without corrections.
    QVERIFY2(spread.value(5) < 1.0, qPrintable(QString::number(spread.value(5))));
    QVERIFY2(spread.value(4) < 0.08, qPrintable(QString::number(spread.value(4))));
    const double timeout = (singleMs - lastMs) / 1000.0;
    QVERIFY2(timeout >= 1 - 0.25 && timeout <= 1 + lateness, qPrintable(QString::number(timeout)));
}

QTEST_GUILESS_MAIN(TestNmeaReplay)
#include "tst_nmea_replay.moc"
