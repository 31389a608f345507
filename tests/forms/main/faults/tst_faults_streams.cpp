// Hostile streams on a real pseudo-terminal into the real main window: no crash, every chunk handled and
// painted, nothing kept, and the window still decodes what follows.
#include "HostileStreams.h"
#include "MainOnPty.h"
#include "ProcessGauges.h"

#include <QApplication>
#include <QTest>

namespace {

// Counts and fingerprints what the serial component hands over, after the window has handled it.
class Deliveries : public QObject {
public:
    explicit Deliveries(TComm& comm) {
        connect(&comm, &TComm::OnReceiveData, this, [this](QObject*, const void* buffer, quint16 length) {
            ++chunks;
            bytes += length;
            fingerprint = Mix(fingerprint, QByteArrayView(static_cast<const char*>(buffer), length));
        });
    }

    static quint64 Mix(quint64 hash, QByteArrayView bytes) {
        for (char byte : bytes)
            hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ULL;
        return hash;
    }

    qint64 chunks = 0;
    qint64 bytes = 0;
    quint64 fingerprint = 14695981039346656037ULL;
};

class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    qint64 paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

constexpr qsizetype StreamBytes = 160 * 1024;
constexpr int Rounds = 3;
// Far below what any stream round carries: a handler that kept its chunks would pass it at once.
constexpr qint64 HeapGrowthLimit = 256 * 1024;

} // namespace

class HostileStreamTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("GPS Test program")); }
    void streamLeavesTheWindowWorking_data();
    void streamLeavesTheWindowWorking();
};

void HostileStreamTest::streamLeavesTheWindowWorking_data() {
    QTest::addColumn<QByteArray>("stream");
    QTest::newRow("random bytes") << hostile::RandomBytes(StreamBytes);
    QTest::newRow("NUL storm") << hostile::NulStorm(StreamBytes);
    QTest::newRow("endless line without $") << hostile::EndlessLineWithoutDollar(StreamBytes);
    QTest::newRow("endless $") << hostile::EndlessDollars(StreamBytes);
    QTest::newRow("100 kB sentences") << hostile::HugeSentences(200 * 1024);
    QTest::newRow("burst at 921600 baud") << hostile::Burst(StreamBytes);
}

void HostileStreamTest::streamLeavesTheWindowWorking() {
    QFETCH(QByteArray, stream);
    MainOnPty main;
    main.frm.Comm1.SetBaudRate(921600);
    Deliveries delivered(main.frm.Comm1);
    PaintCount plotPaints(main.frm.findChild<QWidget*>(QStringLiteral("pbxSat")));

    // The first round fills what fills once (glyph caches, the chunk census); the later ones must add nothing.
    qint64 sent = 0;
    quint64 fingerprint = delivered.fingerprint;
    const auto sendRound = [&] {
        main.receiver.write(stream);
        sent += stream.size();
        fingerprint = Deliveries::Mix(fingerprint, stream);
        QTRY_COMPARE_WITH_TIMEOUT(delivered.bytes, sent, 30000);
    };
    sendRound();
    const qint64 heapBefore = qint64(gauges::LiveHeapBytes());
    const long rssBefore = gauges::StatusKb("VmRSS");
    for (int round = 1; round < Rounds; ++round)
        sendRound();
    const qint64 heapGrowth = qint64(gauges::LiveHeapBytes()) - heapBefore;
    qInfo("%s: %lld bytes in %lld chunks; live heap %+lld bytes; VmRSS %ld -> %ld kB, VmHWM %ld kB",
          QTest::currentDataTag(), sent, delivered.chunks, heapGrowth, rssBefore, gauges::StatusKb("VmRSS"),
          gauges::StatusKb("VmHWM"));

    QCOMPARE(delivered.fingerprint, fingerprint);
    QVERIFY2(plotPaints.paints >= delivered.chunks, "a chunk went by without a repaint of the sky plot");
    QVERIFY2(heapGrowth < HeapGrowthLimit, qPrintable(QString("the heap grew by %1 bytes").arg(heapGrowth)));

    // A good sentence after the storm is decoded and shown.
    QTest::qWait(150);
    main.receiver.write(Gga("101010.000", "4807.038", 'N', "01131.000", 'W', "12.5"));
    QTRY_COMPARE(main.text("lblJD"), QStringLiteral("W-11.5166666666667"));
    QCOMPARE(main.text("lblWD"), QStringLiteral("N48.1173"));
    QCOMPARE(main.text("lblHB"), QStringLiteral("12"));
    QCOMPARE(main.text("lblTime"), QStringLiteral("101010"));
}

QTEST_MAIN(HostileStreamTest)
#include "tst_faults_streams.moc"
