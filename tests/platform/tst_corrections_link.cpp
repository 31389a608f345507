// Corrections attached to the open receiver: rtklib's caster on 127.0.0.1 streams RTCM 3 with corrupt frames
// between the good ones, and the receiver's side of a pseudo-terminal gets every good frame byte for byte and none
// of the corrupt ones, while the receiver's GGA goes back to the caster. A source that cannot send, and a port open
// for reading only, stop the link with the serial component's message; a receiver unplugged drops what comes
// meanwhile and takes corrections again once it is back.
#include "CorrectionsLink.h"
#include "NtripCasters.h"
#include "OpenOnLine.h"
#include "receiver/Receiver.h"

#include <memory>
#include <QDateTime>
#include <QDir>
#include <QFile>

using namespace ntriptest;
using namespace rtcmframes;

namespace {

// A second of a network base's corrections, frame by frame.
QList<QByteArray> SecondFrames(std::uint8_t filler) {
    QList<QByteArray> frames;
    for (const TBytes& frame : BaseSecond(filler))
        frames << Bytes(frame);
    return frames;
}
QByteArray Corrupt() {
    TBytes frame = Message(1087, 120);
    frame[60] ^= 0x20;
    return Bytes(frame);
}

// The receiver's side: what the monitor does with what it receives, the model's accepted sentences to the link.
struct TReceiverSide {
    TReceiver Model;
    explicit TReceiverSide(TComm& comm, TCorrectionsLink& link) {
        QObject::connect(&comm, &TComm::OnReceiveData, &comm, [this, &link](QObject*, const void* data, quint16 size) {
            TFeedCallbacks callbacks;
            callbacks.OnSentence = [&link](std::string_view sentence, std::optional<TRejection> rejected) {
                if (!rejected) link.HeardSentence(sentence);
            };
            Model.Feed(std::string_view(static_cast<const char*>(data), size), 0, callbacks);
        });
    }
};

std::int64_t Now() {
    return QDateTime::currentMSecsSinceEpoch();
}

// A caster the test scripts, streaming NTRIP 2 as soon as it is asked to a link attached to comm, and what the link
// said when it stopped.
struct TScriptedLink {
    TScriptedCaster Caster;
    TCorrectionsLink Link;
    QStringList Failures;
    explicit TScriptedLink(TComm& comm) : Link(comm, Now) {
        Caster.Answer = [](const QByteArray&) { return V2Stream(); };
        QObject::connect(&Link, &TCorrectionsLink::Failed, &Link, [this](const QString& text) { Failures << text; });
        Link.Start(QString("ntrip://127.0.0.1:%1/MP").arg(Caster.Port()));
    }
    bool Streams() {
        return QTest::qWaitFor([this] { return Caster.Streaming() == 1; });
    }
};

} // namespace

class TestCorrectionsLink : public QObject {
    Q_OBJECT
private slots:
    void everyGoodFrameReachesTheReceiverAndNoCorruptOne();
    void sourceThatCannotSendStopsTheLink_data();
    void sourceThatCannotSendStopsTheLink();
    void receiverUnpluggedDropsCorrectionsUntilItIsBack();
};

void TestCorrectionsLink::everyGoodFrameReachesTheReceiverAndNoCorruptOne() {
    TRtklibCaster caster("user", "secret");
    QVERIFY2(caster.Start(), qPrintable(caster.Error));
    OpenPort port;
    TCorrectionsLink link(port.comm, Now);
    TReceiverSide receiver(port.comm, link);
    // The GGA every 300 ms rather than 10 s, to hear it back within the test.
    TNtripTimes times;
    times.GgaMs = 300;
    link.Client().SetTimes(times);
    QList<qint64> sentAt;
    connect(&link, &TCorrectionsLink::FrameSent, &link, [&](qint64 at) { sentAt << at; });
    QStringList failures;
    connect(&link, &TCorrectionsLink::Failed, &link, [&](const QString& message) { failures << message; });
    // The receiver has its fix before the stream starts, as the caster of a network wants.
    port.line.write(Sentence("GPGGA,092750.000,5005.4,N,00839.6,E,0,00,,,M,,M,,") + ExampleGga());
    QTRY_COMPARE(receiver.Model.Counts().Accepted, 2u);
    link.Start(QString("ntrip://user:secret@127.0.0.1:%1/MP").arg(caster.Port()));
    QTRY_VERIFY(link.Client().IsStreaming());
    QTest::qWait(200);

    QByteArray expected;
    for (int second = 0; second < 3; ++second) {
        const QList<QByteArray> frames = SecondFrames(std::uint8_t(0x21 * (second + 1)));
        // Frames cut by the caster's reads and noise between them: only the good ones go on, each whole.
        caster.Feed(frames.mid(0, 3).join() + Corrupt() + "$GPTXT,noise*00\r\n" + frames.mid(3).join());
        expected += frames.join();
        QTest::qWait(300);
    }
    QByteArray received;
    QTRY_COMPARE(received += port.line.readSent(), expected);
    QTest::qWait(200);
    QCOMPARE(port.line.readSent(), QByteArray());

    const TCorrectionsFigures figures = link.Figures(Now());
    QCOMPARE(figures.Frames, 18u);
    QCOMPARE(figures.Bytes, std::uint64_t(expected.size()));
    QCOMPARE(figures.CorruptFrames, 3u);
    QCOMPARE(figures.UnsentFrames, 0u);
    const std::map<std::uint16_t, std::uint64_t> types{{1005, 3}, {1074, 3}, {1084, 3},
                                                       {1094, 3}, {1124, 3}, {1230, 3}};
    QVERIFY(figures.MessageCounts == types);
    QCOMPARE(sentAt.size(), 18);
    QCOMPARE(figures.FirstMs.value_or(0), sentAt.first());
    QCOMPARE(figures.LatestMs.value_or(0), sentAt.last());
    QVERIFY(figures.AgeSeconds && *figures.AgeSeconds < 2);
    // The caster hears the latest GGA with a fix, never the one without.
    QTRY_VERIFY2(caster.Returned().startsWith(ExampleGga()), caster.Returned().left(80).constData());
    QVERIFY(!caster.Returned().contains(",0,00,"));
    QVERIFY(failures.isEmpty());
    link.Stop();
    QVERIFY(!link.IsRunning());
}

void TestCorrectionsLink::sourceThatCannotSendStopsTheLink_data() {
    QTest::addColumn<QString>("source"); // "udp" or "read-only"
    QTest::addColumn<QString>("message");
    QTest::newRow("UDP") << "udp"
                         << "this source cannot send to the receiver";
    QTest::newRow("a serial port open for reading only") << "read-only"
                                                         << "this port is open for reading only: nothing was sent";
}

void TestCorrectionsLink::sourceThatCannotSendStopsTheLink() {
    QFETCH(QString, source);
    QFETCH(QString, message);
    PseudoTerminal line;
    TComm comm;
    if (source == "udp") {
        comm.SetCommName(QString("udp://127.0.0.1:%1").arg(FreePort()));
    } else {
        comm.SetCommName(line.devicePath());
        comm.SetReadOnly(true);
    }
    comm.Open();
    TScriptedLink stream(comm);
    QVERIFY(stream.Streams());
    stream.Caster.Send(Bytes(Message(1074, 40)) + Bytes(Message(1084, 40)));
    QTRY_COMPARE(stream.Failures, QStringList{message});
    QVERIFY(!stream.Link.IsRunning());
    QCOMPARE(stream.Link.Figures(Now()).Frames, 0u);
    // The stream has ended: the caster's connection is closed, and nothing more is tried.
    stream.Caster.Send(Bytes(Message(1094, 40)));
    QTest::qWait(300);
    QCOMPARE(stream.Failures.size(), 1);
    QCOMPARE(line.readSent(), QByteArray());
}

void TestCorrectionsLink::receiverUnpluggedDropsCorrectionsUntilItIsBack() {
    auto line = std::make_unique<PseudoTerminal>();
    const QString device = QDir::temp().filePath(QString("gpstest-link-%1").arg(QCoreApplication::applicationPid()));
    QFile::remove(device);
    QVERIFY(QFile::link(line->devicePath(), device));
    TComm comm;
    comm.SetCommName(device);
    comm.Open();
    TScriptedLink stream(comm);
    TCorrectionsLink& link = stream.Link;
    QVERIFY(stream.Streams());
    stream.Caster.Send(Bytes(Message(1074, 40)));
    QTRY_COMPARE(link.Figures(Now()).Frames, 1u);

    line->hangUp();
    QTRY_VERIFY(comm.SourceLost());
    stream.Caster.Send(Bytes(Message(1084, 40)));
    QTRY_COMPARE(link.Figures(Now()).UnsentFrames, 1u);
    QVERIFY(link.IsRunning());

    // Plugged in again, as a new device under the same name.
    auto again = std::make_unique<PseudoTerminal>();
    QFile::remove(device);
    QVERIFY(QFile::link(again->devicePath(), device));
    QTRY_VERIFY_WITH_TIMEOUT(!comm.SourceLost(), 5000);
    stream.Caster.Send(Bytes(Message(1094, 40)));
    QTRY_COMPARE(link.Figures(Now()).Frames, 2u);
    QByteArray received;
    QTRY_COMPARE(received += again->readSent(), Bytes(Message(1094, 40)));
    QVERIFY(stream.Failures.isEmpty());
    comm.Close();
    QFile::remove(device);
}

QTEST_GUILESS_MAIN(TestCorrectionsLink)
#include "tst_corrections_link.moc"
