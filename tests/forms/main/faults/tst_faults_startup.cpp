// A port that cannot be had at start-up: the exact error box, then a window that works without a receiver.
#include "ErrorBoxes.h"
#include "main/Main.h"
#include "PseudoTerminal.h"

#include <fcntl.h>
#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Whether some other open of the device holds it exclusively.
bool HeldElsewhere(const QString& device) {
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

} // namespace

class StartupFaultTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("GPS Test program")); }
    void portUnusable_data();
    void portUnusable();
};

void StartupFaultTest::portUnusable_data() {
    QTest::addColumn<bool>("heldByAnotherProgram");
    QTest::addColumn<QString>("boxText");
    QTest::newRow("held by another program") << true << QStringLiteral("Error opening serial port.");
    QTest::newRow("/dev/null") << false << QStringLiteral("File handle is not a comm handle ");
}

void StartupFaultTest::portUnusable() {
    QFETCH(bool, heldByAnotherProgram);
    QFETCH(QString, boxText);

    PseudoTerminal receiver;
    QString port = QStringLiteral("/dev/null");
    QProcess holder;
    if (heldByAnotherProgram) {
        port = receiver.devicePath();
        // The other program is a second copy of this one, on the same line.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        holder.setProcessEnvironment(environment);
        holder.start(QStringLiteral(GPSTEST_EXECUTABLE), {QStringLiteral("--port"), port});
        QVERIFY(holder.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(HeldElsewhere(port), 20000);
    }

    ErrorBoxes boxes;
    TfrmMain frm{TPortChoice{port, {}}};
    QCOMPARE(boxes.texts(), QStringList{boxText});
    QCOMPARE(boxes.seen.front().title, QStringLiteral("GPS Test program"));
    QCOMPARE(boxes.seen.front().icon, QMessageBox::Critical);
    QVERIFY(!frm.Comm1.IsOpen());

    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    for (const char* label : {"lblJD", "lblWD", "lblHB", "lblTime"})
        QCOMPARE(frm.findChild<QLabel*>(label)->text(), QString());
    auto* showData = frm.findChild<QAction*>(QStringLiteral("N7"));
    showData->trigger();
    QVERIFY(frm.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->isVisible());
    QVERIFY(!frm.findChild<QWidget*>(QStringLiteral("pbxSat"))->grab().isNull());
    QCOMPARE(boxes.seen.size(), 1);
    frm.findChild<QAction*>(QStringLiteral("N6"))->trigger();
    QVERIFY(!frm.isVisible());

    if (heldByAnotherProgram) {
        QCOMPARE(holder.state(), QProcess::Running);
        holder.terminate();
        QVERIFY(holder.waitForFinished());
    }
}

QTEST_MAIN(StartupFaultTest)
#include "tst_faults_startup.moc"
