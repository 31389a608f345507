// Recording what the receiver sends: the recorder alone, the menu item 记录数据…, --record, and a recording
// replayed by the simulator.
#include "ErrorBoxWatch.h"
#include "main/Main.h"
#include "PseudoTerminal.h"
#include "Recorder.h"
#include "Sentences.h"
#include <fcntl.h>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString labelText(const QWidget& window, const char* name) {
    return window.findChild<QLabel*>(name)->text();
}

QAction* recordItem(const TfrmMain& frm) {
    return frm.findChild<QAction*>(QStringLiteral("N8"));
}

// Every byte value, a NUL among them, and a burst longer than one chunk.
QByteArray awkwardBytes() {
    QByteArray bytes = ExampleGga();
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    bytes += QByteArray(3000, 'x') + "\r\n";
    return bytes;
}

// Starts nmea-replay and returns the serial path it prints first.
QString startReplay(QProcess& replay, const QStringList& arguments) {
    replay.start(QStringLiteral(NMEA_REPLAY), arguments);
    if (!replay.waitForStarted() || !replay.waitForReadyRead(5000)) return {};
    return QString::fromLocal8Bit(replay.readLine()).trimmed();
}

} // namespace

class TestRecording : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        QVERIFY(dir.isValid());
    }

    void recorderAppendsEveryByteUnchanged() {
        const QString file = dir.filePath(QStringLiteral("appended.nmea"));
        {
            QFile before(file);
            QVERIFY(before.open(QIODevice::WriteOnly));
            before.write("kept\n");
        }
        const QByteArray bytes = awkwardBytes();
        TRecorder recorder;
        recorder.Start(file);
        QVERIFY(recorder.IsRecording());
        for (qsizetype at = 0; at < bytes.size(); at += 700)
            recorder.Append(bytes.constData() + at, static_cast<quint16>(qMin<qsizetype>(700, bytes.size() - at)));
        recorder.Stop();
        QVERIFY(!recorder.IsRecording());
        recorder.Append("after the end", 13);
        QCOMPARE(contentsOf(file), "kept\n" + bytes);
    }

    void fileThatCannotBeOpenedIsRefused() {
        TRecorder recorder;
        const QString file = dir.filePath(QStringLiteral("no such directory/capture.nmea"));
        try {
            recorder.Start(file);
            QFAIL("started");
        } catch (const ERecordError& error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("Cannot record to %1: No such file or directory").arg(file));
        }
        QVERIFY(!recorder.IsRecording());
    }

    // A reader that stops reading stands in for a disk that hangs: appending goes on at once, and past what the
    // recorder holds for a slow disk the recording stops with one report.
    void stalledDiskNeverHoldsUpTheReceiver() {
        const QString fifo = dir.filePath(QStringLiteral("stalled"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        TRecorder recorder;
        // Closing the reader ends the write left hanging with an error of its own, reported to nobody; also when
        // a check below fails, so the recorder's end never waits on it.
        const auto closeReader = qScopeGuard([reader] { ::close(reader); });
        QSignalSpy failed(&recorder, &TRecorder::Failed);
        recorder.Start(fifo);
        // The writer may have taken up to a full queue into its hanging write before the queue fills again: twice
        // the queue and more is sure to overflow it, however the threads are scheduled.
        const QByteArray chunk(2048, '$');
        for (qsizetype appended = 0; appended <= 2 * TRecorder::MaxQueuedBytes + (1 << 20); appended += chunk.size())
            recorder.Append(chunk.constData(), static_cast<quint16>(chunk.size()));
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(),
                 QStringLiteral("Recording to %1 stopped: the disk does not keep up with the receiver").arg(fifo));
        QVERIFY(!recorder.IsRecording());
    }

    // The menu item asks for a file, records the pseudo-terminal's bytes exactly, and stops when unchecked.
    void menuItemRecordsUntilUnchecked() {
        const QString file = dir.filePath(QStringLiteral("menu.nmea"));
        PseudoTerminal receiver;
        TfrmMain frm{TPortChoice{receiver.devicePath(), {}}};
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        QVERIFY(!recordItem(frm)->isChecked());

        QString caption;
        QTimer::singleShot(0, &frm, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            caption = dialog->windowTitle();
            dialog->selectFile(file);
            static_cast<QDialog*>(dialog)->accept();
        });
        recordItem(frm)->trigger();
        QCOMPARE(caption, QStringLiteral("记录数据"));
        QVERIFY(recordItem(frm)->isChecked());

        const QByteArray bytes = awkwardBytes();
        receiver.write(bytes);
        QTRY_COMPARE(contentsOf(file), bytes);
        QCOMPARE(labelText(frm, "lblJD"), QStringLiteral("E113.376666666667"));

        recordItem(frm)->trigger();
        QVERIFY(!recordItem(frm)->isChecked());
        receiver.write(Gga("092751.000", "3015.5", 'N', "11322.6", 'W', "12.5"));
        QTRY_COMPARE(labelText(frm, "lblHB"), QStringLiteral("12"));
        QCOMPARE(contentsOf(file), bytes);
    }

    void cancellingTheFileDialogRecordsNothing() {
        ErrorBoxWatch boxes;
        TfrmMain frm{TPortChoice{QStringLiteral("/dev/gpstest-absent-receiver"), {}}};
        QTimer::singleShot(0, &frm, [] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) dialog->reject();
        });
        recordItem(frm)->trigger();
        QVERIFY(!recordItem(frm)->isChecked());
    }

    // A full disk: one error box, recording off, and the window goes on showing every chunk.
    void fullDiskIsReportedOnceAndRecordingStops() {
        PseudoTerminal receiver;
        TfrmMain frm{TPortChoice{receiver.devicePath(), {}}};
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        ErrorBoxWatch boxes;
        frm.StartRecording(QStringLiteral("/dev/full"));
        QVERIFY(recordItem(frm)->isChecked());

        receiver.write(ExampleGga());
        QTRY_COMPARE(boxes.texts, QStringList{"Recording to /dev/full stopped: No space left on device."});
        QVERIFY(!recordItem(frm)->isChecked());
        QCOMPARE(labelText(frm, "lblJD"), QStringLiteral("E113.376666666667"));
        for (const QByteArray altitude : {"12.5", "13.5"})
            receiver.write(Gga("092751.000", "3015.5", 'N', "11322.6", 'W', altitude));
        QTRY_COMPARE(labelText(frm, "lblHB"), QStringLiteral("14"));
        QCOMPARE(boxes.texts.size(), 1);
    }

    void closingTheWindowEndsTheRecording() {
        const QString file = dir.filePath(QStringLiteral("closed.nmea"));
        PseudoTerminal receiver;
        {
            TfrmMain frm{TPortChoice{receiver.devicePath(), {}}};
            frm.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frm));
            frm.StartRecording(file);
            receiver.write(ExampleGga());
            QTRY_COMPARE(labelText(frm, "lblHB"), QStringLiteral("545"));
            frm.close();
            QCOMPARE(contentsOf(file), ExampleGga());
        }
    }

    // --record does what the menu item does, from the start.
    void commandLineRecords() {
        const QString file = dir.filePath(QStringLiteral("command-line.nmea"));
        PseudoTerminal receiver;
        QProcess gpstest;
        gpstest.start(QStringLiteral(GPSTEST_EXECUTABLE),
                      {QStringLiteral("--port"), receiver.devicePath(), QStringLiteral("--record"), file,
                       QStringLiteral("--screenshot"), dir.filePath(QStringLiteral("shot.png")),
                       QStringLiteral("--screenshot-delay"), QStringLiteral("60000")});
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(file), 10000);
        const QByteArray bytes = awkwardBytes();
        // The port may open after the file: send a sentence until one arrives, then the rest. One at a time, so the
        // line's buffer never fills and blocks the writer while the program is still starting.
        const auto sendOne = [&] {
            if (receiver.pendingInput() == 0) receiver.write(ExampleGga());
        };
        QTRY_VERIFY_WITH_TIMEOUT((sendOne(), !contentsOf(file).isEmpty()), 20000);
        receiver.write(bytes);
        QTRY_VERIFY(contentsOf(file).endsWith(bytes));
        const QByteArray head = contentsOf(file).chopped(bytes.size());
        QCOMPARE(head, ExampleGga().repeated(head.size() / ExampleGga().size()));
        gpstest.kill();
        gpstest.waitForFinished();
    }

    // A session from the simulator, recorded byte for byte, plays back through the simulator sentence for sentence.
    void recordingReplays() {
        const QString file = dir.filePath(QStringLiteral("session.nmea"));
        QProcess simulator;
        const QString path = startReplay(simulator, {"--speed", "8", "--baud", "0", "--seed", "3"});
        QVERIFY(path.startsWith(QLatin1String("/dev/pts/")));
        QByteArray received;
        {
            TfrmMain frm{TPortChoice{path, {}}};
            connect(&frm.Comm1, &TComm::OnReceiveData, this, [&](QObject*, const void* buffer, quint16 length) {
                received.append(static_cast<const char*>(buffer), length);
            });
            frm.StartRecording(file);
            QTRY_VERIFY_WITH_TIMEOUT(received.count("$GPGGA") >= 5, 5000);
            frm.close();
        }
        simulator.terminate();
        QVERIFY(simulator.waitForFinished(5000));
        QCOMPARE(contentsOf(file), received);

        QProcess replay;
        const QString replayPath = startReplay(replay, {"--speed", "8", "--baud", "0", file});
        QVERIFY(replayPath.startsWith(QLatin1String("/dev/pts/")));
        TComm comm;
        QByteArray replayed;
        connect(&comm, &TComm::OnReceiveData, this, [&](QObject*, const void* buffer, quint16 length) {
            replayed.append(static_cast<const char*>(buffer), length);
        });
        comm.SetCommName(replayPath);
        comm.Open();
        QTRY_VERIFY_WITH_TIMEOUT(replayed.count("$GPGGA") >= 3, 5000);
        comm.Close();
        replay.terminate();
        QVERIFY(replay.waitForFinished(5000));
        // From the first whole sentence on, the played-back bytes are the recorded ones, in a loop.
        const qsizetype firstFix = replayed.indexOf("$GPGGA");
        const QByteArray played = replayed.mid(firstFix, replayed.lastIndexOf('\n') + 1 - firstFix);
        const QByteArray looped = contentsOf(file).mid(contentsOf(file).indexOf("$GPGGA")).repeated(3);
        QVERIFY2(looped.contains(played), played.constData());
    }
};

QTEST_MAIN(TestRecording)
#include "tst_recording.moc"
