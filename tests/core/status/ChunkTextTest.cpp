// Received bytes into chunk texts: NUL bytes end a text, long runs are cut at 1001 bytes before the sentence
// that would cross the limit, and a sentence cut where a chunk ends is put back together.
#include "status/ChunkText.h"
#include "views/SentenceCensus.h"

#include <QFile>
#include <QTest>

namespace {

QByteArray Bytes(std::string_view text) {
    return QByteArray(text.data(), qsizetype(text.size()));
}

std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), std::size_t(bytes.size())};
}

// The decoded sentences of chunk texts, each up to its line end.
void CollectDecoded(std::span<const std::string_view> texts, QByteArrayList& decoded) {
    for (const std::string_view text : texts) {
        TSentenceWalker walker(text);
        TSentence sentence;
        while (walker.Next(sentence))
            if (sentence.Fate == TSentenceFate::Decoded)
                decoded << Bytes(sentence.Text.substr(0, sentence.Text.find_first_of("\r\n")));
    }
}

} // namespace

class ChunkTextTest : public QObject {
    Q_OBJECT

private slots:
    void splits_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArrayList>("texts");
        const QByteArray full(1001, 'a');
        QTest::newRow("empty") << QByteArray() << QByteArrayList{};
        QTest::newRow("short") << QByteArray("$GPGGA,1\r\n") << QByteArrayList{"$GPGGA,1\r\n"};
        QTest::newRow("exactly 1001") << full << QByteArrayList{full};
        QTest::newRow("1002") << full + "b" << QByteArrayList{full, "b"};
        QTest::newRow("2048 from the port")
            << full + full + QByteArray(46, 'c') << QByteArrayList{full, full, QByteArray(46, 'c')};
        QTest::newRow("NUL first") << QByteArray("\0abc", 4) << QByteArrayList{"abc"};
        QTest::newRow("NUL inside") << QByteArray("ab\0cd", 5) << QByteArrayList{"ab", "cd"};
        QTest::newRow("NUL runs and last") << QByteArray("ab\0\0cd\0", 7) << QByteArrayList{"ab", "cd"};
        QTest::newRow("NUL only") << QByteArray(5, '\0') << QByteArrayList{};
        QTest::newRow("NUL after a full text") << full + QByteArray(1, '\0') + "z" << QByteArrayList{full, "z"};
        QTest::newRow("NUL restarts the count")
            << QByteArray(600, 'a') + QByteArray(1, '\0') + QByteArray(1200, 'b')
            << QByteArrayList{QByteArray(600, 'a'), QByteArray(1001, 'b'), QByteArray(199, 'b')};
        QTest::newRow("8-bit bytes kept") << QByteArray("\xff\x80\r\n$") << QByteArrayList{"\xff\x80\r\n$"};
        const QByteArray crossing = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
        QTest::newRow("a sentence crossing the limit starts the next text")
            << QByteArray(990, 'a') + crossing << QByteArrayList{QByteArray(990, 'a'), crossing};
        QTest::newRow("a '$' just past the limit") << full + "$GP" << QByteArrayList{full, "$GP"};
        QTest::newRow("a sentence longer than the limit is cut at it")
            << "$" + QByteArray(1500, 'b') << QByteArrayList{"$" + QByteArray(1000, 'b'), QByteArray(500, 'b')};
        QTest::newRow("a leading '$' alone does not move the cut")
            << "$" + QByteArray(1001, 'b') + "$x" << QByteArrayList{"$" + QByteArray(1000, 'b'), "b$x"};
    }

    void splits() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArrayList, texts);
        QByteArrayList actual;
        ForEachChunkText(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                         [&](std::string_view text) { actual << QByteArray(text.data(), qsizetype(text.size())); });
        QCOMPARE(actual, texts);
    }

    void joins_data() {
        QTest::addColumn<QByteArrayList>("chunks");
        QTest::addColumn<QList<QByteArrayList>>("texts"); // per chunk
        QTest::newRow("a sentence cut at a chunk's end")
            << QByteArrayList{"$GPGGA,1,2", ",3\r\n$GPGSA,"} << QList<QByteArrayList>{{}, {"$GPGGA,1,2,3\r\n"}};
        QTest::newRow("the next chunk begins with '$': the piece was abandoned")
            << QByteArrayList{"abc\r\n$GPG", "$GPGSA,x\r\n"} << QList<QByteArrayList>{{"abc\r\n"}, {"$GPGSA,x\r\n"}};
        QTest::newRow("a piece is held once only")
            << QByteArrayList{"$GPGGA,1", ",2", ",3\r\n"} << QList<QByteArrayList>{{}, {"$GPGGA,1,2"}, {",3\r\n"}};
        QTest::newRow("its checksum came, its line end not")
            << QByteArrayList{"$GPGGA,1*4F", "\r\n$GPGSA,1\r\n"}
            << QList<QByteArrayList>{{"$GPGGA,1*4F"}, {"\r\n$GPGSA,1\r\n"}};
        QTest::newRow("half a checksum") << QByteArrayList{"$GPGGA,1*4", "F\r\n"}
                                         << QList<QByteArrayList>{{}, {"$GPGGA,1*4F\r\n"}};
        QTest::newRow("a piece longer than a text is not held")
            << QByteArrayList{"$" + QByteArray(1100, 'x'), "y\r\n"}
            << QList<QByteArrayList>{{"$" + QByteArray(1000, 'x'), QByteArray(100, 'x')}, {"y\r\n"}};
        QTest::newRow("a NUL ends the sentence")
            << QByteArrayList{QByteArray("$GPGGA,1\0", 9), ",2\r\n"} << QList<QByteArrayList>{{"$GPGGA,1"}, {",2\r\n"}};
        QTest::newRow("a chunk beginning with NUL drops the piece")
            << QByteArrayList{"$GPGGA,1", QByteArray("\0,2\r\n", 6)} << QList<QByteArrayList>{{}, {",2\r\n"}};
        // "<drop>": the source was lost, closed or changed between the chunks.
        QTest::newRow("a piece dropped with its source") << QByteArrayList{"$GPGGA,1,2", "<drop>", ",3\r\n$GPGSA,1\r\n"}
                                                         << QList<QByteArrayList>{{}, {",3\r\n$GPGSA,1\r\n"}};
        QTest::newRow("the joined text is cut before the crossing sentence")
            << QByteArrayList{"$GPGSV,1", ",2\r\n" + QByteArray(985, 'a') + "$GPGGA,3\r\n"}
            << QList<QByteArrayList>{{}, {"$GPGSV,1,2\r\n" + QByteArray(985, 'a'), "$GPGGA,3\r\n"}};
    }

    void joins() {
        QFETCH(QByteArrayList, chunks);
        QFETCH(QList<QByteArrayList>, texts);
        TChunkTexts chunkTexts;
        QList<QByteArrayList> actual;
        for (const QByteArray& chunk : chunks) {
            if (chunk == "<drop>") {
                chunkTexts.Drop();
                continue;
            }
            QByteArrayList ofChunk;
            for (const std::string_view text : chunkTexts.Take(View(chunk)))
                ofChunk << Bytes(text);
            actual << ofChunk;
        }
        QCOMPARE(actual, texts);
    }

    // A burst of real sentences longer than two texts, cut into two chunks at every byte: every sentence that
    // decodes on its own line decodes, once, wherever the cuts fall.
    void everyCutOfABurst() {
        QFile file(QStringLiteral(GPSTEST_NMEA_DIR "/gpsd-telit-he910.nmea"));
        if (!file.open(QIODevice::ReadOnly)) QSKIP("The receiver captures are absent (GPSTEST_NMEA_DIR)");
        QByteArray burst;
        QByteArrayList expected;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (burst.size() > 2500) break;
            burst += line + '\n';
            const QByteArray whole = line + '\n';
            QByteArrayList alone;
            CollectDecoded(std::span<const std::string_view>({View(whole)}), alone);
            expected << alone;
        }
        QVERIFY(expected.size() > 20);
        for (qsizetype cut = 1; cut < burst.size(); ++cut) {
            TChunkTexts chunkTexts;
            QByteArrayList decoded;
            CollectDecoded(chunkTexts.Take(View(burst.left(cut))), decoded);
            CollectDecoded(chunkTexts.Take(View(burst.mid(cut))), decoded);
            if (decoded != expected) QFAIL(qPrintable(QStringLiteral("cut after byte %1").arg(cut)));
        }
    }
};

QTEST_APPLESS_MAIN(ChunkTextTest)
#include "ChunkTextTest.moc"
