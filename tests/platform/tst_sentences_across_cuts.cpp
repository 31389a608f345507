// A receiver that never pauses, over a real pseudo-terminal: chunks end at 2048 bytes and texts at 1001, in
// the middle of sentences, and still every sentence sent is decoded, once.
#include "Comm.h"
#include "PseudoTerminal.h"
#include "status/ChunkText.h"
#include "views/SentenceCensus.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTest>
#include <QTimer>

namespace {

std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), std::size_t(bytes.size())};
}

// Counts of decoded sentences by address field.
using TTally = QMap<QByteArray, int>;

void CountDecoded(std::span<const std::string_view> texts, TTally& tally) {
    for (const std::string_view text : texts) {
        TSentenceWalker walker(text);
        TSentence sentence;
        while (walker.Next(sentence))
            if (sentence.Fate == TSentenceFate::Decoded)
                ++tally[QByteArray(sentence.Token.data(), qsizetype(sentence.Token.size()))];
    }
}

// The lines of a real capture that decode on their own.
QByteArrayList DecodableLines() {
    QFile file(QStringLiteral(GPSTEST_NMEA_DIR "/gpsd-telit-he910.nmea"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArrayList lines;
    for (QByteArray line : file.readAll().split('\n')) {
        line = line.trimmed() + "\r\n";
        TTally alone;
        const std::string_view text = View(line);
        CountDecoded(std::span(&text, 1), alone);
        if (alone.isEmpty()) continue;
        lines << line;
    }
    return lines;
}

} // namespace

class TestSentencesAcrossCuts : public QObject {
    Q_OBJECT
private slots:
    void gaplessLine_data() {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("seconds");
        QTest::newRow("9600") << 9600 << 5;
        QTest::newRow("115200") << 115200 << 2;
    }

    // The test plays the receiver at the line's pace, a few bytes every 10 ms, so no pause ends a chunk.
    void gaplessLine() {
        QFETCH(int, baud);
        QFETCH(int, seconds);
        const QByteArrayList capture = DecodableLines();
        if (capture.isEmpty()) QSKIP("The receiver captures are absent (GPSTEST_NMEA_DIR)");

        QByteArray stream;
        TTally sent;
        for (qsizetype i = 0; stream.size() < baud / 10 * seconds; ++i) {
            const QByteArray& line = capture[i % capture.size()];
            stream += line;
            ++sent[line.mid(1, 5)];
        }

        PseudoTerminal receiver;
        TComm comm;
        comm.SetCommName(receiver.devicePath());
        comm.SetBaudRate(std::uint32_t(baud));
        TChunkTexts chunkTexts;
        TTally decoded;
        int chunks = 0;
        connect(&comm, &TComm::OnReceiveData, this, [&](QObject*, const void* buffer, quint16 length) {
            ++chunks;
            CountDecoded(chunkTexts.Take({static_cast<const char*>(buffer), length}), decoded);
        });
        comm.Open();

        QElapsedTimer clock;
        qsizetype written = 0;
        QTimer pace;
        connect(&pace, &QTimer::timeout, this, [&] {
            const qsizetype due = std::min(stream.size(), qsizetype(clock.elapsed() * baud / 10000));
            if (due > written) receiver.write(stream.mid(written, due - written));
            written = due;
            if (written == stream.size()) pace.stop();
        });
        clock.start();
        pace.start(10);
        QTRY_COMPARE_WITH_TIMEOUT(decoded, sent, seconds * 4000 + 5000);
        QVERIFY2(chunks > stream.size() / 2048, "chunks ended at 2048 bytes, within sentences");
    }
};

QTEST_GUILESS_MAIN(TestSentencesAcrossCuts)
#include "tst_sentences_across_cuts.moc"
