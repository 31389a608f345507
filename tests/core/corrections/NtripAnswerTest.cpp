// A caster's answers as NTRIP 1 and 2 casters give them, read whole and cut at every byte: the kind of answer,
// the body with its chunks taken off, and answers that are no caster's.
#include "corrections/NtripAnswer.h"

#include <QTest>
#include <string>

Q_DECLARE_METATYPE(TNtripAnswerKind)
Q_DECLARE_METATYPE(ENtripAnswerError::TFault)

namespace {

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct TRead {
    TNtripAnswerKind Kind;
    std::string Body;
    bool Ended;
};

// Reads an answer in reads of the given size (0: all at once).
TRead Read(std::string_view answer, std::size_t readSize = 0) {
    TNtripAnswer reader;
    std::string body;
    const std::size_t step = readSize ? readSize : answer.size();
    for (std::size_t at = 0; at < answer.size(); at += step) {
        const auto part = reader.Feed(Bytes(answer.substr(at, step)));
        body.append(reinterpret_cast<const char*>(part.data()), part.size());
    }
    return {reader.Kind(), body, reader.Ended()};
}

// The bytes of a literal, NUL bytes and all.
QByteArray Literal(std::string_view text) {
    return QByteArray(text.data(), qsizetype(text.size()));
}

using namespace std::string_view_literals;

constexpr std::string_view ChunkedStream = "HTTP/1.1 200 OK\r\n"
                                           "Ntrip-Version: Ntrip/2.0\r\n"
                                           "Content-Type: gnss/data\r\n"
                                           "TRANSFER-ENCODING: Chunked\r\n"
                                           "\r\n"
                                           "5\r\n\xD3\x00\x13\x3E\xD7\r\n"
                                           "1a;name=value\r\nabcdefghijklmnopqrstuvwxyz\r\n"
                                           "0\r\nTrailer: x\r\n\r\n"
                                           "after the end"sv;

} // namespace

class NtripAnswerTest : public QObject {
    Q_OBJECT

private slots:
    void answers_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<TNtripAnswerKind>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ended");
        QTest::newRow("NTRIP 1 stream") << Literal("ICY 200 OK\r\n\xD3\x00\x13rest"sv) << TNtripAnswerKind::Stream
                                        << Literal("\xD3\x00\x13rest"sv) << false;
        QTest::newRow("NTRIP 1 sourcetable, as rtklib's caster gives it")
            << QByteArray("SOURCETABLE 200 OK\r\nServer: RTKLIB 2.4.3 b34\r\nConnection: close\r\n"
                          "Content-Type: text/plain\r\nContent-Length: 25\r\n\r\nSTR;MP;\r\nENDSOURCETABLE\r\n")
            << TNtripAnswerKind::Sourcetable << QByteArray("STR;MP;\r\nENDSOURCETABLE\r\n") << true;
        QTest::newRow("NTRIP 2 chunked stream") << Literal(ChunkedStream) << TNtripAnswerKind::Stream
                                                << Literal("\xD3\x00\x13\x3E\xD7"
                                                           "abcdefghijklmnopqrstuvwxyz"sv)
                                                << true;
        QTest::newRow("NTRIP 2 sourcetable")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: gnss/sourcetable\r\nContent-Length: 16\r\n\r\n"
                          "ENDSOURCETABLE\r\nmore")
            << TNtripAnswerKind::Sourcetable << QByteArray("ENDSOURCETABLE\r\n") << true;
        QTest::newRow("NTRIP 2 stream, not chunked, lines ended by LF")
            << QByteArray("HTTP/1.1 200 OK\nContent-Type: gnss/data\n\nbytes") << TNtripAnswerKind::Stream
            << QByteArray("bytes") << false;
        QTest::newRow("wrong password, NTRIP 1") << QByteArray("HTTP/1.0 401 Unauthorized\r\n\r\n")
                                                 << TNtripAnswerKind::Unauthorized << QByteArray() << false;
        QTest::newRow("wrong password, NTRIP 2")
            << QByteArray("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"/MP\"\r\nContent-Length: 0"
                          "\r\n\r\n")
            << TNtripAnswerKind::Unauthorized << QByteArray() << true;
        QTest::newRow("no such mountpoint, NTRIP 2")
            << QByteArray("HTTP/1.1 404 Not Found\r\n\r\n") << TNtripAnswerKind::NotFound << QByteArray() << false;
        QTest::newRow("caster busy") << QByteArray("HTTP/1.1 503 Service Unavailable\r\n\r\n")
                                     << TNtripAnswerKind::Refused << QByteArray() << false;
    }
    void answers() {
        QFETCH(QByteArray, answer);
        QFETCH(TNtripAnswerKind, kind);
        QFETCH(QByteArray, body);
        QFETCH(bool, ended);
        for (std::size_t readSize = 0; readSize <= std::size_t(answer.size()); ++readSize) {
            const TRead read = Read(answer.toStdString(), readSize);
            QCOMPARE(read.Kind, kind);
            QCOMPARE(QByteArray::fromStdString(read.Body), body);
            QCOMPARE(read.Ended, ended);
        }
    }

    void statusLineIsKept() {
        TNtripAnswer reader;
        reader.Feed(Bytes("HTTP/1.1 503 Service \x01Unavailable\r\n"));
        QCOMPARE(reader.Status(), 503);
        QCOMPARE(reader.StatusLine(), std::string("HTTP/1.1 503 Service Unavailable"));
        QCOMPARE(reader.Kind(), TNtripAnswerKind::Pending);
    }

    // rtklib's caster sends the status line of a refusal alone and closes the connection.
    void statusLineAloneBeforeTheClose() {
        TNtripAnswer refusal;
        refusal.Feed(Bytes("HTTP/1.0 401 Unauthorized\r\n"));
        QCOMPARE(refusal.Kind(), TNtripAnswerKind::Pending);
        refusal.Close();
        QCOMPARE(refusal.Kind(), TNtripAnswerKind::Unauthorized);
        QVERIFY(refusal.Ended());
        TNtripAnswer cut;
        cut.Feed(Bytes("HTTP/1.1 2"));
        cut.Close();
        QCOMPARE(cut.Kind(), TNtripAnswerKind::Pending);
    }

    void answersThatAreNoCasters_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<ENtripAnswerError::TFault>("fault");
        QTest::newRow("an SSH server") << QByteArray("SSH-2.0-OpenSSH_9.2") << ENtripAnswerError::TFault::NotNtrip;
        QTest::newRow("raw RTCM at once") << Literal("\xD3\x00\x13\x3E"sv) << ENtripAnswerError::TFault::NotNtrip;
        QTest::newRow("HTTP without a status code")
            << QByteArray("HTTP/1.1 OK\r\n") << ENtripAnswerError::TFault::NotNtrip;
        QTest::newRow("a header without end")
            << "HTTP/1.1 200 OK\r\n" + QByteArray(20000, 'x') << ENtripAnswerError::TFault::HeaderTooLong;
        QTest::newRow("a chunk size that is no number")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n")
            << ENtripAnswerError::TFault::BadChunk;
        QTest::newRow("a chunk longer than its size")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n")
            << ENtripAnswerError::TFault::BadChunk;
        QTest::newRow("a chunk size line without end")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + QByteArray(300, '1')
            << ENtripAnswerError::TFault::BadChunk;
    }
    void answersThatAreNoCasters() {
        QFETCH(QByteArray, answer);
        QFETCH(ENtripAnswerError::TFault, fault);
        for (const std::size_t readSize : {std::size_t(0), std::size_t(1), std::size_t(5)}) {
            try {
                Read(answer.toStdString(), readSize);
                QFAIL("the answer was read");
            } catch (const ENtripAnswerError& error) {
                QCOMPARE(error.Fault(), fault);
            }
        }
    }
};

QTEST_GUILESS_MAIN(NtripAnswerTest)
#include "NtripAnswerTest.moc"
