// The NTRIP client against a real caster on 127.0.0.1: rtklib's str2str, serving what the test feeds it as an
// NTRIP 1 mountpoint. Its sourcetable, its stream with every good frame and none of the corrupt ones, the GGA
// that goes back to the base, a refused password, a mountpoint it does not have, and a caster that goes away
// and comes back.
#include "NtripCasters.h"

using namespace ntriptest;
using namespace rtcmframes;

Q_DECLARE_METATYPE(TNtripVersion)

namespace {

QString UrlOf(const TRtklibCaster& caster, const QString& credentials = "", const QString& mountpoint = "MP") {
    return "ntrip://" + credentials + QString("127.0.0.1:%1/%2").arg(caster.Port()).arg(mountpoint);
}

// A second of corrections as a network base sends them, and what stands between seconds on a poor line.
QByteArray Second(std::uint8_t filler) {
    QByteArray bytes = Bytes(Station1005(2003, 11141045999, -48507297108, 39755214643));
    for (const int type : {1074, 1084, 1094, 1124})
        bytes += Bytes(Message(type, 150 + type % 40, filler));
    return bytes + Bytes(Message(1230, 8, filler));
}
QByteArray Damaged() {
    TBytes frame = Message(1087, 120);
    frame[60] ^= 0x20;
    return Bytes(frame) + "$GPTXT,01,01,02,noise between frames*00\r\n";
}

// Shorter times for the GGA, to see it go back within a test.
void Hurry(TNtripClient& client) {
    TNtripTimes times;
    times.GgaMs = 300;
    client.SetTimes(times);
}

// str2str running, and a client of its caster.
struct TSession {
    TRtklibCaster Caster;
    TNtripClient Client;
    TClientLog Log{Client};

    TSession(const QString& user = QString(), const QString& password = QString()) : Caster(user, password) {}
};

} // namespace

class TestNtripRtklib : public QObject {
    Q_OBJECT
private slots:
    void sourcetable();
    void streamCarriesEveryGoodFrame_data();
    void streamCarriesEveryGoodFrame();
    void refusedPassword();
    void unknownMountpoint();
    void casterThatGoesAwayIsTriedUntilItIsBack();
};

void TestNtripRtklib::sourcetable() {
    TSession session;
    auto& [caster, client, log] = session;
    QVERIFY2(caster.Start(), qPrintable(caster.Error));
    client.SetUrl(UrlOf(caster));
    client.FetchSourcetable();
    QTRY_COMPARE(log.Events, QStringList{"table"});
    QVERIFY(log.Table.Ended);
    QCOMPARE(log.Table.Streams.size(), 1u);
    const TSourcetableStream& stream = log.Table.Streams[0];
    QCOMPARE(stream.Mountpoint, std::string("MP"));
    QCOMPARE(stream.FormatDetails, std::string("1005(10),1074(1),1084(1),1094(1),1124(1),1230(10)"));
    QCOMPARE(stream.NavSystem, std::string("GPS+GLO+GAL+BDS"));
    QVERIFY(stream.WantsGga);
    QCOMPARE(stream.Bitrate.value_or(0), 9600);
    const double toMainz = DistanceToStream(stream, 49.99, 8.27).value_or(0);
    QVERIFY2(toMainz > 29000 && toMainz < 31000, qPrintable(QString::number(toMainz)));
    QVERIFY(client.WantsGga());
}

void TestNtripRtklib::streamCarriesEveryGoodFrame_data() {
    QTest::addColumn<TNtripVersion>("version");
    QTest::newRow("NTRIP 1") << TNtripVersion::V1;
    // rtklib's caster answers an NTRIP 2 request in NTRIP 1 ("ICY 200 OK"), which the client takes.
    QTest::newRow("NTRIP 2 request") << TNtripVersion::V2;
}

void TestNtripRtklib::streamCarriesEveryGoodFrame() {
    QFETCH(TNtripVersion, version);
    TSession session("user", "pass");
    auto& [caster, client, log] = session;
    QVERIFY2(caster.Start(), qPrintable(caster.Error));
    Hurry(client);
    client.SetVersion(version);
    client.SetUrl(UrlOf(caster, "user:pass@"));
    client.SetLatestGga(ReceiverGga);
    client.Start();
    QTRY_COMPARE(log.Events, QStringList{"started"});
    // The caster passes on what comes after the client is in.
    QTest::qWait(200);
    QList<QByteArray> expected;
    for (int second = 0; second < 3; ++second) {
        const QByteArray frames = Second(std::uint8_t(0x11 * (second + 1)));
        caster.Feed(frames + Damaged());
        for (qsizetype at = 0; at < frames.size();) {
            const qsizetype length =
                6 + ((qsizetype(std::uint8_t(frames[at + 1]) & 3) << 8) | std::uint8_t(frames[at + 2]));
            expected << frames.mid(at, length);
            at += length;
        }
        QTest::qWait(100);
    }
    QTRY_COMPARE(log.Frames.size(), expected.size());
    QCOMPARE(log.Frames, expected);
    QCOMPARE(client.Framing().CorruptFrames(), 3u);
    QCOMPARE(client.Framing().MessageCounts().at(1005), 3u);
    QCOMPARE(client.Framing().MessageCounts().at(1230), 3u);
    QVERIFY(!client.Framing().MessageCounts().contains(1087));
    // The base hears the receiver's position (rtklib passes what its clients send back to its input).
    QTRY_VERIFY(caster.Returned().count(ReceiverGga + "\r\n") >= 2);
    QCOMPARE(log.Events, QStringList{"started"});
}

void TestNtripRtklib::refusedPassword() {
    TRtklibCaster caster("user", "pass");
    QVERIFY2(caster.Start(), qPrintable(caster.Error));
    const QString shown = UrlOf(caster, "user@");
    for (const auto& [credentials, event] :
         {std::pair<QString, QString>{"user:wrong@", "failed Unauthorized: " + shown +
                                                         ": the caster refused the user name or password "
                                                         "(HTTP/1.0 401 Unauthorized)"},
          {"", "failed Unauthorized: " + UrlOf(caster) +
                   ": the caster wants a user name and password (HTTP/1.0 401 Unauthorized)"},
          {"user:pass@", "started"}}) {
        TNtripClient client;
        TClientLog log(client);
        client.SetUrl(UrlOf(caster, credentials));
        client.Start();
        QTRY_COMPARE(log.Events, QStringList{event});
        QVERIFY(!log.Events[0].contains("wrong") && !log.Events[0].contains(":pass"));
    }
}

void TestNtripRtklib::unknownMountpoint() {
    TSession session;
    auto& [caster, client, log] = session;
    QVERIFY2(caster.Start(), qPrintable(caster.Error));
    client.SetUrl(UrlOf(caster, "", "NOPE"));
    client.Start();
    QTRY_COMPARE(log.Events, QStringList{"failed NoMountpoint: " + UrlOf(caster, "", "NOPE") +
                                         ": the caster has no mountpoint NOPE (it answered with its sourcetable)"});
    QVERIFY(!client.IsRunning());
}

// str2str stopped while the client streams: the loss is told, the tries meet a refused connection, and once
// str2str runs again the stream comes back by itself.
void TestNtripRtklib::casterThatGoesAwayIsTriedUntilItIsBack() {
    TSession session;
    auto& [caster, client, log] = session;
    QVERIFY2(caster.Start(), qPrintable(caster.Error));
    client.SetUrl(UrlOf(caster));
    client.Start();
    QTRY_COMPARE(log.Events, QStringList{"started"});
    QTest::qWait(200);
    caster.Feed(Second(0x42));
    QTRY_COMPARE(log.Frames.size(), 6);

    caster.Stop();
    QTRY_COMPARE(log.Events.size(), 3);
    QCOMPARE(log.Events[1], "lost Closed: " + UrlOf(caster) + ": the caster closed the connection");
    QCOMPARE(log.Events[2], "lost Refused: cannot connect to " + UrlOf(caster) + ": connection refused");
    QVERIFY(client.IsRunning());

    QVERIFY2(caster.Start(), qPrintable(caster.Error));
    QTRY_COMPARE_WITH_TIMEOUT(log.Events.size(), 4, 5000);
    QCOMPARE(log.Events[3], QString("started"));
    QTest::qWait(200);
    caster.Feed(Second(0x43));
    QTRY_COMPARE(log.Frames.size(), 12);
}

QTEST_GUILESS_MAIN(TestNtripRtklib)
#include "tst_ntrip_rtklib.moc"
