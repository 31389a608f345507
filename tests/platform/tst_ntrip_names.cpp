// Caster names as users type them, read or refused with what is wrong and never with the password, and the
// requests the client sends for them in NTRIP 1 and 2.
#include "NtripCasters.h"

using ntriptest::ReceiverGga;

class TestNtripNames : public QObject {
    Q_OBJECT
private slots:
    void namesAreReadOrRefused_data();
    void namesAreReadOrRefused();
    void requests_data();
    void requests();
};

void TestNtripNames::namesAreReadOrRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("mountpoint");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("error");
    const auto good = [](const char* row, const char* name, const char* user, const char* password, const char* host,
                         int port, const char* mountpoint, const char* shown) {
        QTest::newRow(row) << name << user << password << host << port << mountpoint << shown << QString();
    };
    const auto bad = [](const char* row, const char* name, const char* error) {
        QTest::newRow(row) << name << ""
                           << ""
                           << "" << 0 << ""
                           << "" << error;
    };
    good("caster and mountpoint", "ntrip://caster.example.com/RTCM3", "", "", "caster.example.com", 2101, "RTCM3",
         "ntrip://caster.example.com:2101/RTCM3");
    good("user, password, port", "ntrip://user:secret@127.0.0.1:2102/MP", "user", "secret", "127.0.0.1", 2102, "MP",
         "ntrip://user@127.0.0.1:2102/MP");
    good("escapes", "ntrip://me%40mail.org:pa%2Fss@host/MP", "me@mail.org", "pa/ss", "host", 2101, "MP",
         "ntrip://me%40mail.org@host:2101/MP");
    good("an '@' and a ':' in the password", "ntrip://user:se:cr@t@host/MP", "user", "se:cr@t", "host", 2101, "MP",
         "ntrip://user@host:2101/MP");
    good("IPv6", "ntrip://[::1]:2101/MP", "", "", "::1", 2101, "MP", "ntrip://[::1]:2101/MP");
    good("the caster alone", "NTRIP://host", "", "", "host", 2101, "", "ntrip://host:2101/");
    bad("another scheme", "tcp://host:2101/MP",
        "tcp://host:2101/MP: name the caster as ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNTPOINT");
    bad("another scheme, with a password", "http://user:secret@host/MP",
        "http://user@host/MP: name the caster as ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNTPOINT");
    bad("no host", "ntrip://user:secret@:2101/MP",
        "ntrip://user@:2101/MP: the caster's host is missing: ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNTPOINT");
    bad("port 0", "ntrip://user:secret@host:0/MP", "ntrip://user@host:0/MP: the port must be a number from 1 to 65535");
    bad("port too high", "ntrip://host:65536/MP", "ntrip://host:65536/MP: the port must be a number from 1 to 65535");
    bad("port not a number", "ntrip://host:21o1/MP", "ntrip://host:21o1/MP: the port must be a number from 1 to 65535");
    bad("a host with a space", "ntrip://ca ster/MP",
        "ntrip://ca ster/MP: the caster's host is no host name or address");
    bad("a path for a mountpoint", "ntrip://user:secret@host/a/b",
        "ntrip://user@host/a/b: a mountpoint is one name, without '/', '?', '#', spaces or control characters");
    bad("a query", "ntrip://host/MP?x=1",
        "ntrip://host/MP?x=1: a mountpoint is one name, without '/', '?', '#', spaces or control characters");
}

void TestNtripNames::namesAreReadOrRefused() {
    QFETCH(QString, name);
    QFETCH(QString, error);
    try {
        const TNtripUrl url = ParseNtripUrl(name);
        QVERIFY2(error.isEmpty(), "the name was read");
        QTEST(url.User, "user");
        QTEST(url.Password, "password");
        QTEST(url.Host, "host");
        QTEST(int(url.Port), "port");
        QTEST(url.Mountpoint, "mountpoint");
        QTEST(url.Shown(), "shown");
        QVERIFY(!WithoutPassword(name).contains("secret"));
    } catch (const ENtripError& refused) {
        QCOMPARE(QString::fromStdString(refused.what()), error);
        QCOMPARE(refused.Fault(), TNtripFault::BadName);
    }
}

void TestNtripNames::requests_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("gga");
    QTest::addColumn<QByteArray>("request");
    const QByteArray agent = "User-Agent: NTRIP gpstest/" GPSTEST_VERSION "\r\n";
    QTest::newRow("NTRIP 1 stream, GGA after the request")
        << "ntrip://user:secret@caster:2101/MP" << 1 << ReceiverGga + "\r\n"
        << "GET /MP HTTP/1.0\r\n" + agent + "Authorization: Basic dXNlcjpzZWNyZXQ=\r\n\r\n" + ReceiverGga + "\r\n";
    QTest::newRow("NTRIP 1 sourcetable") << "ntrip://caster" << 1 << QByteArray()
                                         << "GET / HTTP/1.0\r\n" + agent + "\r\n";
    QTest::newRow("NTRIP 2 stream, GGA in the request")
        << "ntrip://user:secret@caster:2102/MP" << 2 << ReceiverGga + "\r\n"
        << "GET /MP HTTP/1.1\r\nHost: caster:2102\r\nNtrip-Version: Ntrip/2.0\r\n" + agent +
               "Authorization: Basic dXNlcjpzZWNyZXQ=\r\nNtrip-GGA: " + ReceiverGga + "\r\nConnection: close\r\n\r\n";
    QTest::newRow("NTRIP 2 sourcetable, IPv6")
        << "ntrip://[::1]/" << 2 << QByteArray()
        << "GET / HTTP/1.1\r\nHost: [::1]:2101\r\nNtrip-Version: Ntrip/2.0\r\n" + agent + "Connection: close\r\n\r\n";
}

void TestNtripNames::requests() {
    QFETCH(QString, name);
    QFETCH(int, version);
    QFETCH(QByteArray, gga);
    QFETCH(QByteArray, request);
    QCOMPARE(TNtripExchange::Request(ParseNtripUrl(name), version == 1 ? TNtripVersion::V1 : TNtripVersion::V2, gga),
             request);
}

QTEST_GUILESS_MAIN(TestNtripNames)
#include "tst_ntrip_names.moc"
