// A capture cut into the bursts a receiver sent, and the pace of their replay.
#include "receiver/CaptureBursts.h"

#include <QTest>

class CaptureBurstsTest : public QObject {
    Q_OBJECT
private slots:
    void groupsByTimeOfFix();
    void groupsAtTheFirstSentenceWithoutTimes();
    void paceFollowsTheTimesOfFix_data();
    void paceFollowsTheTimesOfFix();
};

void CaptureBurstsTest::groupsByTimeOfFix() {
    const auto bursts = CaptureBursts("# a note\n$GPGGA,120000.00,x\n$GPGSA,A\r\n\n$GPRMC,120000.50,A\n"
                                      "$GPGGA,120001.00,y\n$GPGSV,1\n");
    QCOMPARE(bursts.size(), std::size_t(2));
    QCOMPARE(bursts[0].Text, std::string("$GPGGA,120000.00,x\r\n$GPGSA,A\r\n$GPRMC,120000.50,A\r\n"));
    QCOMPARE(bursts[1].Text, std::string("$GPGGA,120001.00,y\r\n$GPGSV,1\r\n"));
    QCOMPARE(bursts[0].SecondOfDay, std::optional<int>(12 * 3600));
}

void CaptureBurstsTest::groupsAtTheFirstSentenceWithoutTimes() {
    const auto bursts = CaptureBursts("$GPGSV,1\n$GPGSA,A\n$GPGSV,2\n");
    QCOMPARE(bursts.size(), std::size_t(2));
    QCOMPARE(bursts[1].Text, std::string("$GPGSV,2\r\n"));
    QVERIFY(!bursts[1].SecondOfDay);
}

void CaptureBurstsTest::paceFollowsTheTimesOfFix_data() {
    QTest::addColumn<QByteArray>("capture");
    QTest::addColumn<int>("seconds");
    QTest::newRow("one second") << QByteArray("$GPGGA,120000\n$GPGGA,120001\n") << 1;
    QTest::newRow("a gap of five") << QByteArray("$GPGGA,120000\n$GPGGA,120005\n") << 5;
    QTest::newRow("across midnight") << QByteArray("$GPGGA,235959\n$GPGGA,000001\n") << 2;
    QTest::newRow("an hour's gap is no pace") << QByteArray("$GPGGA,120000\n$GPGGA,130000\n") << 1;
    QTest::newRow("backwards") << QByteArray("$GPGGA,120005\n$GPGGA,120000\n") << 1;
    QTest::newRow("no time") << QByteArray("$GPGGA,120000\n$GPGGA,\n$GPRMC,120002\n") << 2;
}

void CaptureBurstsTest::paceFollowsTheTimesOfFix() {
    QFETCH(QByteArray, capture);
    QFETCH(int, seconds);
    const auto bursts = CaptureBursts(capture.toStdString());
    QCOMPARE(SecondsBetween(bursts.front(), bursts.back()), seconds);
}

QTEST_APPLESS_MAIN(CaptureBurstsTest)
#include "CaptureBurstsTest.moc"
