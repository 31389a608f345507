// The receiver vanishes mid-stream: the window goes on working, keeps what it showed, sleeps, and lets go.
#include "MainOnPty.h"
#include "ProcessGauges.h"
#include "Sentences.h"

#include <memory>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTest>

using namespace std::chrono_literals;

class VanishTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("GPS Test program")); }
    void receiverVanishesMidStream();
};

void VanishTest::receiverVanishesMidStream() {
    const int threadsBefore = gauges::Threads();
    auto main = std::make_unique<MainOnPty>();
    const QString device = main->receiver.devicePath();

    main->receiver.write(ExampleGga() + Gsv(1, {{7, 45, 90, 40}, {9, 20, 180, 0}, {12, 60, 270, 30}, {15, 5, 10, 25}}));
    QTRY_COMPARE(main->text("lblJD"), QStringLiteral("E113.376666666667"));
    // The line dies with half a sentence on it.
    main->receiver.write("$GPGGA,092751.000,3016.0,S,113");
    main->receiver.hangUp();
    QTest::qWait(300);

    const auto cpuBefore = gauges::CpuTime();
    QTest::qWait(2000);
    const auto cpuUsed = gauges::CpuTime() - cpuBefore;
    qInfo("CPU after the receiver vanished: %.1f ms in 2 s (%.2f%% of one core)", cpuUsed.count() / 1000.0,
          cpuUsed.count() / 20000.0);
    QVERIFY2(cpuUsed < 200ms, "the program spins after its receiver vanished");

    QCOMPARE(main->text("lblJD"), QStringLiteral("E113.376666666667"));
    QCOMPARE(main->text("lblWD"), QStringLiteral("S-30.2583333333333"));
    QCOMPARE(main->text("lblHB"), QStringLiteral("545"));
    QCOMPARE(main->text("lblTime"), QStringLiteral("092750"));
    QCOMPARE(main->frm.GpsData.Sats[0].PRN, 7);
    // Let go of at once, and tried again quietly: no descriptor stays on the vanished device but the pseudo-
    // terminal's own.
    QVERIFY(main->frm.Comm1.SourceLost());
    QCOMPARE(gauges::OpenDescriptorsOn(device), 1);

    // Still answering the user: the raw-data pane comes and goes, the sky plot paints.
    auto* showData = main->frm.findChild<QAction*>(QStringLiteral("N7"));
    showData->trigger();
    QVERIFY(main->pane()->isVisible());
    QVERIFY(showData->isChecked());
    showData->trigger();
    QVERIFY(main->pane()->isHidden());
    const QImage plot = main->frm.findChild<QWidget*>(QStringLiteral("pbxSat"))->grab().toImage();
    QVERIFY(!plot.isNull());

    main->frm.close();
    QVERIFY(!main->frm.Comm1.IsOpen());
    QCOMPARE(gauges::OpenDescriptorsOn(device), 1);
    main.reset();
    QTRY_COMPARE(gauges::Threads(), threadsBefore);
}

QTEST_MAIN(VanishTest)
#include "tst_faults_vanish.moc"
