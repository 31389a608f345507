// Received bytes into chunk texts: NUL bytes end a text, long runs are cut at 1001 bytes.
#include "ChunkText.h"

#include <QTest>

class ChunkTextTest : public QObject {
    Q_OBJECT

private slots:
    void splits_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArrayList>("texts");
        // The longest text allowed; the rows build on it to land just at the limit or just past
        // it.
        const QByteArray full(1001, 'a');
        QTest::newRow("empty") << QByteArray() << QByteArrayList{};
        QTest::newRow("short") << QByteArray("$GPGGA,1\r\n") << QByteArrayList{"$GPGGA,1\r\n"};
        QTest::newRow("exactly 1001") << full << QByteArrayList{full};
        QTest::newRow("1002") << full + "b" << QByteArrayList{full, "b"};
        // 1001 + 1001 + 46 = 2048 bytes.
        QTest::newRow("2048 from the port")
            << full + full + QByteArray(46, 'c') << QByteArrayList{full, full, QByteArray(46, 'c')};
        // The size is given because a plain literal would end at its first NUL.
        QTest::newRow("NUL first") << QByteArray("\0abc", 4) << QByteArrayList{"abc"};
        QTest::newRow("NUL inside") << QByteArray("ab\0cd", 5) << QByteArrayList{"ab", "cd"};
        QTest::newRow("NUL runs and last") << QByteArray("ab\0\0cd\0", 7) << QByteArrayList{"ab", "cd"};
        QTest::newRow("NUL only") << QByteArray(5, '\0') << QByteArrayList{};
        // The text was already cut at 1001 bytes, so the NUL after it must not add an empty one.
        QTest::newRow("NUL after a full text") << full + QByteArray(1, '\0') + "z" << QByteArrayList{full, "z"};
        // Counted across the NUL, the second text would be cut after 401 bytes; counted anew it
        // gives 1001 and 199.
        QTest::newRow("NUL restarts the count")
            << QByteArray(600, 'a') + QByteArray(1, '\0') + QByteArray(1200, 'b')
            << QByteArrayList{QByteArray(600, 'a'), QByteArray(1001, 'b'), QByteArray(199, 'b')};
        QTest::newRow("8-bit bytes kept") << QByteArray("\xff\x80\r\n$") << QByteArrayList{"\xff\x80\r\n$"};
    }

    // The texts must match in number, order and content.
    void splits() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArrayList, texts);
        QByteArrayList actual;
        // Each view is copied at once, so the comparison does not depend on how long it stays
        // valid.
        ForEachChunkText(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                         [&](std::string_view text) { actual << QByteArray(text.data(), qsizetype(text.size())); });
        QCOMPARE(actual, texts);
    }
};

QTEST_APPLESS_MAIN(ChunkTextTest)
#include "ChunkTextTest.moc"
