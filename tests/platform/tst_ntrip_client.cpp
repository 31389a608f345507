// The NTRIP client against casters the test scripts on 127.0.0.1, answering as the NTRIP 2 document lays out:
// the stream framed, the sourcetable, GGA to the caster, the message of every failure, and the stream tried
// again after a drop.
#include "NtripCasters.h"

#include <QElapsedTimer>

using namespace ntriptest;
using namespace rtcmframes;

namespace {

QString UrlOf(quint16 port, const QString& credentials = "user:secret@", const QString& mountpoint = "MP") {
    return "ntrip://" + credentials + QString("127.0.0.1:%1/%2").arg(port).arg(mountpoint);
}
QString ShownOf(quint16 port, const QString& user = "user@") {
    return "ntrip://" + user + QString("127.0.0.1:%1/MP").arg(port);
}

// Short times, so that silence, tries again and GGA show within a test.
void Hurry(TNtripClient& client) {
    TNtripTimes times;
    times.RetryMs = 100;
    times.AnswerMs = 500;
    times.SilenceMs = 500;
    times.GgaMs = 200;
    client.SetTimes(times);
}

// A second of a network base's corrections, a corrupt frame, and another second.
std::vector<TBytes> GoodFrames() {
    std::vector<TBytes> frames{Station1005(2003, 11141045999, -48507297108, 39755214643)};
    for (const int type : {1074, 1084, 1094, 1124, 1230})
        frames.push_back(Message(type, 90 + type % 7));
    return frames;
}
QByteArray TwoSecondsWithACorruptFrame() {
    QByteArray stream;
    for (const TBytes& frame : GoodFrames())
        stream += Bytes(frame);
    TBytes corrupt = Message(1077, 50);
    corrupt[20] ^= 0x04;
    stream += Bytes(corrupt);
    for (const TBytes& frame : GoodFrames())
        stream += Bytes(frame);
    return stream;
}

// A client of NTRIP 2, in a hurry, and the caster it asks, answering each request as Caster.Answer says.
struct TSession {
    TScriptedCaster Caster;
    TNtripClient Client;
    TClientLog Log{Client};

    explicit TSession(const QString& credentials = "user:secret@") {
        Caster.Answer = [](const QByteArray&) { return V2Stream(); };
        Hurry(Client);
        Client.SetVersion(TNtripVersion::V2);
        Client.SetUrl(UrlOf(Caster.Port(), credentials));
    }
};

} // namespace

class TestNtripClient : public QObject {
    Q_OBJECT
private slots:
    void ntrip2StreamIsFramedAndGgaGoesBack();
    void sourcetableDecidesWhetherGgaGoes();
    void failuresSayWhatWentWrong_data();
    void failuresSayWhatWentWrong();
    void nobodyListening();
    void streamIsTriedAgainEverySecondAfterADrop();
    void silenceAndTheCastersEndCountAsLosses();
    void refusedPasswordStopsTheTries();
    void stopEndsTheStream();
};

// Chunks cut across frames; the corrupt frame is counted and never handed on; GGA goes with the request and then
// every GgaMs.
void TestNtripClient::ntrip2StreamIsFramedAndGgaGoesBack() {
    TSession session;
    auto& [caster, client, log] = session;
    client.SetLatestGga(ReceiverGga);
    client.Start();
    QTRY_COMPARE(log.Events, QStringList{"started"});
    QVERIFY(client.IsStreaming());
    const QByteArray& request = caster.Requests.value(0);
    QVERIFY(request.startsWith("GET /MP HTTP/1.1\r\n"));
    QVERIFY(request.contains("\r\nNtrip-Version: Ntrip/2.0\r\n"));
    QVERIFY(request.contains("\r\nNtrip-GGA: " + ReceiverGga + "\r\n"));

    const QByteArray stream = TwoSecondsWithACorruptFrame();
    for (qsizetype at = 0; at < stream.size(); at += 37)
        caster.Send(stream.mid(at, 37));
    QTRY_COMPARE(log.Frames.size(), 12);
    QList<QByteArray> expected;
    for (int second = 0; second < 2; ++second)
        for (const TBytes& frame : GoodFrames())
            expected << Bytes(frame);
    QCOMPARE(log.Frames, expected);
    QCOMPARE(client.Framing().CorruptFrames(), 1u);
    QCOMPARE(client.Framing().MessageCounts().at(1074), 2u);
    QVERIFY(!client.Framing().MessageCounts().contains(1077));

    QTRY_VERIFY(caster.Upstream.count(ReceiverGga + "\r\n") >= 2);
    QCOMPARE(caster.Upstream.count("$GPGGA"), caster.Upstream.count(ReceiverGga + "\r\n"));
    QVERIFY(client.GgaSent() >= 3);
    QCOMPARE(log.Events, QStringList{"started"});
}

// A mountpoint the sourcetable lists without "nmea" hears no GGA.
void TestNtripClient::sourcetableDecidesWhetherGgaGoes() {
    const QByteArray table = "STR;MP;Base;RTCM 3.3;1005(10),1074(1);2;GPS;TEST;DEU;50.09;8.66;0;0;x;none;B;N;2400;\r\n"
                             "STR;VRS;Network;RTCM 3.3;1074(1);2;GPS;TEST;DEU;0;0;1;1;x;none;B;N;2400;\r\n"
                             "ENDSOURCETABLE\r\n";
    TSession session;
    auto& [caster, client, log] = session;
    caster.Answer = [&](const QByteArray& request) {
        return request.startsWith("GET / ") ? V2Sourcetable(table) : V2Stream();
    };
    client.SetUrl(UrlOf(caster.Port(), "user:secret@", ""));
    client.FetchSourcetable();
    QTRY_COMPARE(log.Events, QStringList{"table"});
    QVERIFY(caster.Requests.value(0).startsWith("GET / HTTP/1.1\r\n"));
    // The mountpoint chosen from the caster's table.
    client.SetUrl(UrlOf(caster.Port()));
    QCOMPARE(log.Table.Streams.size(), 2u);
    QVERIFY(log.Table.Ended);
    QVERIFY(client.Sourcetable().Find("VRS")->WantsGga);
    QVERIFY(!client.WantsGga());
    QVERIFY(DistanceToStream(*client.Sourcetable().Find("MP"), 50.09, 8.66).value_or(-1) < 1);

    client.SetLatestGga(ReceiverGga);
    client.Start();
    QTRY_COMPARE(log.Last(), QString("started"));
    QTest::qWait(500);
    QVERIFY(!caster.Requests.value(1).contains("Ntrip-GGA"));
    QCOMPARE(caster.Upstream, QByteArray());
    QCOMPARE(client.GgaSent(), 0u);

    // Another caster's table is not this one's.
    client.SetUrl(UrlOf(FreePort()));
    QVERIFY(client.Sourcetable().Streams.empty());
    QVERIFY(client.WantsGga());
}

void TestNtripClient::failuresSayWhatWentWrong_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("credentials");
    QTest::addColumn<QString>("event");
    QTest::newRow("wrong password")
        << V2Answer("401 Unauthorized", "WWW-Authenticate: Basic realm=\"/MP\"\r\nContent-Length: 0\r\n") << 2
        << "user:secret@"
        << "failed Unauthorized: %1: the caster refused the user name or password (HTTP/1.1 401 Unauthorized)";
    QTest::newRow("no password given")
        << V2Answer("401 Unauthorized", "Content-Length: 0\r\n") << 2 << ""
        << "failed Unauthorized: %1: the caster wants a user name and password (HTTP/1.1 401 Unauthorized)";
    QTest::newRow("no such mountpoint") << V2Answer("404 Not Found", "Content-Length: 0\r\n") << 2 << "user:secret@"
                                        << "failed NoMountpoint: %1: the caster has no mountpoint MP "
                                           "(HTTP/1.1 404 Not Found)";
    QTest::newRow("no such mountpoint, NTRIP 1")
        << QByteArray("SOURCETABLE 200 OK\r\nContent-Type: text/plain\r\n\r\nSTR;OTHER;\r\nENDSOURCETABLE\r\n") << 1
        << "user:secret@"
        << "failed NoMountpoint: %1: the caster has no mountpoint MP (it answered with its sourcetable)";
    QTest::newRow("closed without answering NTRIP 2")
        << QByteArray() << 2 << "user:secret@"
        << "failed Closed: %1: the caster closed the connection without answering (a caster of NTRIP 1 alone may do "
           "so to an NTRIP 2 request)";
    QTest::newRow("closed without answering NTRIP 1")
        << QByteArray() << 1 << "user:secret@"
        << "failed Closed: %1: the caster closed the connection without answering";
    QTest::newRow("not a caster") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n") << 2 << "user:secret@"
                                  << "failed NotNtrip: %1: the answer is not NTRIP: \"SSH-2.0-OpenSSH_9.2\"";
    QTest::newRow("busy") << V2Answer("503 Service Unavailable", "Content-Length: 0\r\n") << 2 << "user:secret@"
                          << "failed Declined: %1: the caster answered \"HTTP/1.1 503 Service Unavailable\"";
    QTest::newRow("silent") << QByteArray("<silent>") << 2 << "user:secret@"
                            << "failed NoAnswer: %1: the caster did not answer within 0.5 s";
}

void TestNtripClient::failuresSayWhatWentWrong() {
    QFETCH(QByteArray, answer);
    QFETCH(int, version);
    QFETCH(QString, credentials);
    QFETCH(QString, event);
    TSession session(credentials);
    auto& [caster, client, log] = session;
    caster.Silent = answer == "<silent>";
    caster.Answer = [&](const QByteArray&) { return answer; };
    client.SetVersion(version == 1 ? TNtripVersion::V1 : TNtripVersion::V2);
    client.Start();
    QTRY_COMPARE(log.Events.size(), 1);
    QCOMPARE(log.Events[0], event.arg(ShownOf(caster.Port(), credentials.isEmpty() ? "" : "user@")));
    QVERIFY(!log.Events[0].contains("secret"));
    QVERIFY(!client.IsRunning());
    QTest::qWait(400);
    QCOMPARE(caster.Requests.size(), 1);
}

void TestNtripClient::nobodyListening() {
    const quint16 port = FreePort();
    TNtripClient client;
    TClientLog log(client);
    client.SetUrl(UrlOf(port));
    client.Start();
    QTRY_COMPARE(log.Events,
                 QStringList{"failed Refused: cannot connect to " + ShownOf(port) + ": connection refused"});
    client.FetchSourcetable();
    QTRY_COMPARE(log.Last(), "table failed Refused: cannot connect to ntrip://user@127.0.0.1:" + QString::number(port) +
                                 "/: connection refused");
    QVERIFY_THROWS_EXCEPTION(ENtripError, client.SetUrl("ntrip://host:0/MP"));
    QCOMPARE(client.Url().Port, port);
    client.SetUrl("ntrip://127.0.0.1/");
    try {
        client.Start();
        QFAIL("started without a mountpoint");
    } catch (const ENtripError& error) {
        QCOMPARE(QString(error.what()),
                 "ntrip://127.0.0.1:2101/: name the mountpoint: ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNTPOINT");
    }
}

// Dropped, the stream is tried again a second later; a caster that has gone is tried every second, the loss told
// again when the reason changes, until it is back.
void TestNtripClient::streamIsTriedAgainEverySecondAfterADrop() {
    TSession session;
    auto& [caster, client, log] = session;
    const quint16 port = caster.Port();
    client.SetTimes({});
    client.Start();
    QTRY_COMPARE(caster.Streaming(), 1);
    caster.Send(Bytes(Message(1074, 80)) + Bytes(Message(1084, 90)).left(40));

    QTRY_COMPARE(log.Frames.size(), 1);
    QElapsedTimer sinceDrop;
    sinceDrop.start();
    caster.DropClients();
    QTRY_COMPARE(log.Events.size(), 2);
    QCOMPARE(log.Events[1], "lost Closed: " + ShownOf(port) + ": the caster closed the connection");
    QVERIFY(client.IsRunning() && !client.IsStreaming());
    QTRY_COMPARE(log.Events.size(), 3);
    QCOMPARE(log.Events[2], QString("started"));
    QVERIFY2(sinceDrop.elapsed() >= 900, qPrintable(QString("back after %1 ms").arg(sinceDrop.elapsed())));
    // The frame cut off by the drop is gone; the stream goes on afresh.
    QTRY_COMPARE(caster.Streaming(), 1);
    caster.Send(Bytes(Message(1094, 70)));
    QTRY_COMPARE(log.Frames.size(), 2);
    QCOMPARE(client.Framing().Frames(), 2u);

    caster.StopListening();
    caster.DropClients();
    QTRY_COMPARE(log.Events.size(), 5);
    QCOMPARE(log.Events[3], "lost Closed: " + ShownOf(port) + ": the caster closed the connection");
    QCOMPARE(log.Events[4], "lost Refused: cannot connect to " + ShownOf(port) + ": connection refused");
    QTest::qWait(2500);
    QCOMPARE(log.Events.size(), 5);
    QVERIFY(caster.Listen(port));
    QTRY_COMPARE_WITH_TIMEOUT(log.Events.size(), 6, 3000);
    QCOMPARE(log.Events[5], QString("started"));
}

void TestNtripClient::silenceAndTheCastersEndCountAsLosses() {
    TSession session;
    auto& [caster, client, log] = session;
    client.Start();
    QTRY_COMPARE(log.Events.size(), 2);
    QCOMPARE(log.Events[1], "lost NoAnswer: " + ShownOf(caster.Port()) + ": no data from the caster for 0.5 s");
    QTRY_COMPARE(log.Events.size(), 3);
    QCOMPARE(log.Events[2], QString("started"));
    QTRY_COMPARE(caster.Streaming(), 2);
    caster.Chunked = false;
    caster.Send("0\r\n\r\n");
    QTRY_COMPARE(log.Events.size(), 4);
    QCOMPARE(log.Events[3], "lost Closed: " + ShownOf(caster.Port()) + ": the caster ended the stream");
}

void TestNtripClient::refusedPasswordStopsTheTries() {
    TSession session;
    auto& [caster, client, log] = session;
    caster.Answer = [&](const QByteArray&) {
        return caster.Requests.size() == 1 ? V2Stream() : V2Answer("401 Unauthorized", "Content-Length: 0\r\n");
    };
    client.Start();
    QTRY_COMPARE(caster.Streaming(), 1);
    caster.DropClients();
    QTRY_COMPARE(log.Events.size(), 3);
    QCOMPARE(log.Events[2], "failed Unauthorized: " + ShownOf(caster.Port()) +
                                ": the caster refused the user name or password (HTTP/1.1 401 Unauthorized)");
    QVERIFY(!client.IsRunning());
    QTest::qWait(400);
    QCOMPARE(caster.Requests.size(), 2);
}

void TestNtripClient::stopEndsTheStream() {
    TSession session;
    auto& [caster, client, log] = session;
    client.Start();
    QTRY_COMPARE(caster.Streaming(), 1);
    client.Stop();
    QVERIFY(!client.IsRunning() && !client.IsStreaming());
    caster.Send(Bytes(Message(1005, 19)));
    QTest::qWait(1200);
    QCOMPARE(log.Frames.size(), 0);
    QCOMPARE(caster.Requests.size(), 1);
    QCOMPARE(log.Events, QStringList{"started"});
}

QTEST_GUILESS_MAIN(TestNtripClient)
#include "tst_ntrip_client.moc"
