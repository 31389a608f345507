// RTCM 3 framing: the standard's own example frame, frames confirmed by rtklib's decoder, frames cut across reads
// at every byte, corrupt frames, bytes between frames and lengths that run past what has come.
#include "corrections/Rtcm3Framer.h"
#include "RtcmFrames.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <random>

using namespace rtcmframes;

namespace {

// RTCM 10403.3, section 4.2: message 1005 of station 2003, GPS, ARP ECEF X 1114104.5999 m, Y -4850729.7108 m,
// Z 3975521.4643 m; its CRC is 0x360B98.
const TBytes StandardExample{0xD3, 0x00, 0x13, 0x3E, 0xD7, 0xD3, 0x02, 0x02, 0x98, 0x0E, 0xDE, 0xEF, 0x34,
                             0xB4, 0xBD, 0x62, 0xAC, 0x09, 0x41, 0x98, 0x6F, 0x33, 0x36, 0x0B, 0x98};

struct TSeen {
    std::vector<TBytes> Frames;
    std::vector<int> Types;
};

// A framer that records what it hands on.
struct TRecordingFramer {
    TSeen Seen;
    TRtcm3Framer Framer{[this](const TRtcm3Frame& frame) {
        Seen.Frames.emplace_back(frame.Bytes.begin(), frame.Bytes.end());
        Seen.Types.push_back(frame.MessageType);
    }};
    void Feed(const TBytes& bytes, std::size_t from = 0, std::size_t count = std::size_t(-1)) {
        Framer.Feed(std::span<const std::uint8_t>(bytes).subspan(from, std::min(count, bytes.size() - from)));
    }
};

// The corrections a network base sends each second: station, then observations of four systems, GLONASS biases.
TBytes TypicalSecond(std::uint8_t filler) {
    TBytes bytes;
    Append(bytes, Station1005(2003, 11141045999, -48507297108, 39755214643));
    for (const int type : {1074, 1084, 1094, 1124})
        Append(bytes, Message(type, 120 + type % 50, filler));
    Append(bytes, Message(1230, 8, filler));
    return bytes;
}

const TBytes NmeaBetween = [] {
    const std::string text = "$GPGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,*76\r\n";
    return TBytes(text.begin(), text.end());
}();

} // namespace

class Rtcm3FramerTest : public QObject {
    Q_OBJECT

private slots:
    void standardExampleFrame() {
        QCOMPARE(Crc24q(std::span(StandardExample).first(22)), 0x360B98u);
        // The frame builder the other tests use writes the example's bytes from its fields.
        QCOMPARE(Station1005(2003, 11141045999, -48507297108, 39755214643), StandardExample);
        // The empty frame some casters send to keep a connection up.
        QCOMPARE(Frame({}), (TBytes{0xD3, 0x00, 0x00, 0x47, 0xEA, 0x4B}));
        TRecordingFramer framer;
        framer.Feed(StandardExample);
        QCOMPARE(framer.Seen.Frames, std::vector<TBytes>{StandardExample});
        QCOMPARE(framer.Seen.Types, std::vector<int>{1005});
        QCOMPARE(framer.Framer.FrameBytes(), 25u);
        QCOMPARE(framer.Framer.SkippedBytes(), 0u);
    }

    // rtklib's own RTCM 3 decoder reads the stream the tests build and finds the same frames, and the same corrupt one.
    void rtklibFindsTheSameFrames() {
        const QString str2str = QStandardPaths::findExecutable("str2str");
        QVERIFY2(!str2str.isEmpty(), "str2str (Debian's rtklib) is missing: tools/install-deps installs it");
        TBytes stream = TypicalSecond(0x5A);
        TBytes corrupt = Message(1077, 200);
        corrupt[100] ^= 0x01;
        Append(stream, corrupt);
        Append(stream, NmeaBetween);
        Append(stream, TypicalSecond(0x33));
        Append(stream, Message(1019, 58));
        Append(stream, Message(4072, 300));

        TRecordingFramer framer;
        framer.Feed(stream);
        QStringList ours;
        for (std::size_t i = 0; i < framer.Seen.Frames.size(); ++i)
            ours << QString("%1/%2").arg(framer.Seen.Types[i]).arg(framer.Seen.Frames[i].size() - 3);
        QCOMPARE(framer.Framer.CorruptFrames(), 1u);

        QTemporaryDir dir;
        const QString input = dir.filePath("stream.rtcm3"), trace = dir.filePath("str2str.trace");
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(stream.data()), qint64(stream.size()));
        file.close();
        QProcess decoder;
        decoder.setWorkingDirectory(dir.path());
        decoder.start(str2str,
                      {"-in", "file://" + input + "#rtcm3", "-out", "file://" + dir.filePath("out.rtcm3") + "#rtcm3",
                       "-msg", "1005", "-t", "3", "-fl", trace});
        QVERIFY(decoder.waitForStarted());
        // str2str runs until stopped; its trace is whole once it names every frame and the parity error.
        QStringList theirs;
        int parityErrors = 0;
        const QRegularExpression decoded(R"(decode_rtcm3: len=\s*(\d+) type=(\d+))");
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     QFile log(trace);
                                     if (!log.open(QIODevice::ReadOnly)) return false;
                                     const QString text = QString::fromLatin1(log.readAll());
                                     theirs.clear();
                                     for (const auto& m : decoded.globalMatch(text))
                                         theirs << QString("%1/%2").arg(m.captured(2), m.captured(1));
                                     parityErrors = int(text.count("rtcm3 parity error"));
                                     return theirs.size() >= ours.size() && parityErrors >= 1;
                                 }()),
                                 10000);
        decoder.terminate();
        QVERIFY(decoder.waitForFinished());
        QCOMPARE(theirs, ours);
        QCOMPARE(parityErrors, 1);
    }

    // Every cut of the stream into two reads, and one byte a read, hand on the same frames as one read.
    void framesCutAcrossReadsAtEveryByte() {
        TBytes stream = NmeaBetween;
        Append(stream, TypicalSecond(0x5A));
        Append(stream, NmeaBetween);
        Append(stream, Message(1005, 19));
        TRecordingFramer whole;
        whole.Feed(stream);
        QCOMPARE(whole.Seen.Frames.size(), 7u);
        for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
            TRecordingFramer cutOnce;
            cutOnce.Feed(stream, 0, cut);
            cutOnce.Feed(stream, cut);
            QVERIFY2(cutOnce.Seen.Frames == whole.Seen.Frames, qPrintable(QString("cut at byte %1").arg(cut)));
            QCOMPARE(cutOnce.Framer.SkippedBytes(), whole.Framer.SkippedBytes());
        }
        TRecordingFramer byteByByte;
        for (std::size_t at = 0; at < stream.size(); ++at)
            byteByByte.Feed(stream, at, 1);
        QVERIFY(byteByByte.Seen.Frames == whole.Seen.Frames);
        QCOMPARE(byteByByte.Seen.Types, whole.Seen.Types);
        QCOMPARE(byteByByte.Framer.SkippedBytes(), 2 * NmeaBetween.size());
    }

    // A corrupt frame is counted once and never handed on; the frames around it still are, even when its damage
    // is to its length and it seems to cover them.
    void corruptFramesAreCountedAndSkipped_data() {
        QTest::addColumn<int>("damagedByte");
        QTest::addColumn<int>("mask");
        QTest::newRow("a payload bit") << 40 << 0x10;
        QTest::newRow("the message number") << 3 << 0x01;
        QTest::newRow("the CRC") << 105 << 0x80;
        QTest::newRow("length longer, over the next frames") << 1 << 0x02;
        QTest::newRow("length shorter") << 2 << 0x40;
    }
    void corruptFramesAreCountedAndSkipped() {
        QFETCH(int, damagedByte);
        QFETCH(int, mask);
        TBytes damaged = Message(1074, 100);
        damaged[std::size_t(damagedByte)] ^= std::uint8_t(mask);
        TBytes stream = Message(1005, 19);
        Append(stream, damaged);
        const TBytes after = TypicalSecond(0x21);
        Append(stream, after);
        for (const std::size_t read : {stream.size(), std::size_t(1), std::size_t(7)}) {
            TRecordingFramer framer;
            for (std::size_t at = 0; at < stream.size(); at += read)
                framer.Feed(stream, at, read);
            QCOMPARE(framer.Framer.CorruptFrames(), 1u);
            QCOMPARE(framer.Seen.Types, (std::vector<int>{1005, 1005, 1074, 1084, 1094, 1124, 1230}));
            QCOMPARE(framer.Framer.SkippedBytes(), damaged.size());
            QCOMPARE(framer.Framer.MessageCounts().at(1074), 1u);
        }
    }

    // Text, bytes without a preamble and preambles with reserved bits set are skipped, byte for byte.
    void bytesBetweenFramesAreSkipped() {
        const TBytes noPreamble{0x00, 0xFF, 0x12, 0xD2, 0xD4};
        const TBytes reservedSet{0xD3, 0x40, 0x13, 0xD3, 0xFC};
        TBytes stream = noPreamble;
        Append(stream, StandardExample);
        Append(stream, NmeaBetween);
        Append(stream, reservedSet);
        Append(stream, StandardExample);
        TRecordingFramer framer;
        framer.Feed(stream);
        QCOMPARE(framer.Seen.Frames, (std::vector<TBytes>{StandardExample, StandardExample}));
        QCOMPARE(framer.Framer.SkippedBytes(), noPreamble.size() + NmeaBetween.size() + reservedSet.size());
        QCOMPARE(framer.Framer.CorruptFrames(), 0u);
        QCOMPARE(framer.Framer.Bytes(), stream.size());
    }

    // A frame whose length runs past what has come waits for the rest; a false preamble claiming the longest
    // length holds the frames after it back until that length has come, and then lets every one of them through.
    void lengthPastTheBuffer() {
        TRecordingFramer framer;
        const TBytes longest = Message(1230, rtcm3::LongestPayload);
        framer.Feed(longest, 0, 600);
        QVERIFY(framer.Seen.Frames.empty());
        QCOMPARE(framer.Framer.HeldBytes(), 600u);
        framer.Feed(longest, 600);
        QCOMPARE(framer.Seen.Frames, std::vector<TBytes>{longest});

        TRecordingFramer behindFalse;
        TBytes stream{0xD3, 0x03, 0xFF};
        while (stream.size() < 2 * rtcm3::LongestFrame)
            Append(stream, StandardExample);
        behindFalse.Feed(stream, 0, 3 + 20 * StandardExample.size());
        QVERIFY(behindFalse.Seen.Frames.empty());
        behindFalse.Feed(stream, 3 + 20 * StandardExample.size());
        QCOMPARE(behindFalse.Seen.Frames.size(), (stream.size() - 3) / StandardExample.size());
        QCOMPARE(behindFalse.Framer.CorruptFrames(), 1u);
        QCOMPARE(behindFalse.Framer.SkippedBytes(), 3u);

        // A stream cut off in the middle of a frame: the frame is dropped, its bytes count as skipped.
        framer.Feed(longest, 0, 10);
        framer.Framer.Reset();
        QCOMPARE(framer.Framer.HeldBytes(), 0u);
        framer.Feed(StandardExample);
        QCOMPARE(framer.Seen.Frames.size(), 2u);
        QCOMPARE(framer.Framer.SkippedBytes(), 10u);
    }

    void messagesAreCountedByType() {
        TBytes stream = TypicalSecond(0x11);
        Append(stream, TypicalSecond(0x22));
        Append(stream, Frame({}));
        TRecordingFramer framer;
        framer.Feed(stream);
        const std::map<std::uint16_t, std::uint64_t> expected{{0, 1},    {1005, 2}, {1074, 2}, {1084, 2},
                                                              {1094, 2}, {1124, 2}, {1230, 2}};
        QCOMPARE(framer.Framer.MessageCounts(), expected);
        QCOMPARE(framer.Framer.Frames(), 13u);
        QCOMPARE(framer.Framer.FrameBytes(), stream.size());
    }

    // Whatever arrives, in whatever reads, the framer holds no more than one frame and accounts for every byte.
    void memoryStaysBoundedOnAnyBytes() {
        std::mt19937 random(24);
        TBytes noise(1 << 18);
        for (auto& byte : noise)
            byte = std::uint8_t(random() % 4 == 0 ? 0xD3 : random() % 4);
        TRecordingFramer framer;
        for (std::size_t at = 0; at < noise.size();) {
            const std::size_t read = 1 + random() % 3000;
            framer.Feed(noise, at, read);
            at += read;
            QVERIFY(framer.Framer.HeldBytes() <= rtcm3::LongestFrame);
        }
        QCOMPARE(framer.Framer.Bytes(), noise.size());
        QCOMPARE(framer.Framer.FrameBytes() + framer.Framer.SkippedBytes() + framer.Framer.HeldBytes(), noise.size());
        for (const TBytes& frame : framer.Seen.Frames)
            QCOMPARE(Crc24q(std::span(frame).first(frame.size() - 3)),
                     std::uint32_t(frame[frame.size() - 3] << 16 | frame[frame.size() - 2] << 8 | frame.back()));
    }
};

QTEST_GUILESS_MAIN(Rtcm3FramerTest)
#include "Rtcm3FramerTest.moc"
