// What the main window says beyond the specified labels: the fix of a receiver that sends no GP position, the fix
// status and satellite count saying 无数据 in grey once the source has gone and starting empty on a new one, and
// the recording on the status line.
#include "dialogs/GPS.h"
#include "MainOnPty.h"
#include "Sentences.h"
#include "SerialSettingsControls.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A multi-constellation receiver's fix: no GP sentence at all.
QByteArray GnBurst(const QByteArray& time) {
    return Sentence("GNGGA," + time + ",3015.5,S,11322.6,E,1,08,1.03,545.4,M,-34.2,M,,") +
           Sentence("GNGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1,1") + Sentence("GPGSV,1,1,02,04,40,083,46,05,17,308,18");
}

// Pixels of the label's text darker than the grey of stale data, and those of that grey.
struct TInk {
    int Black = 0, Grey = 0;
};
TInk InkOf(QLabel& label) {
    const QImage image = label.grab().toImage();
    TInk ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            ink.Black += grey < 100;
            ink.Grey += grey >= 140 && grey <= 175;
        }
    return ink;
}

} // namespace

class StatusLineTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setApplicationName(QStringLiteral("GPS Test program"));
        QLocale::setDefault(QLocale::c());
    }

    // The labels read GP sentences alone and stay empty; the line beside the views gives the model's fix, in the
    // labels' formats, with its talker, until a GP position fills the labels.
    void anyReceiversFixBesideTheViews() {
        MainOnPty main;
        main.receiver.write(GnBurst("092750.000"));
        QTRY_COMPARE(main.text("lblFix"),
                     QStringLiteral("GN 定位：S30.2583333333333 E113.376666666667  海拔 545  UTC 092750.00"));
        QCOMPARE(main.text("lblJD"), QString());
        QCOMPARE(main.text("lblHB"), QStringLiteral("0"));
        auto* line = main.frm.findChild<QLabel*>("lblFix");
        // Under the views, clear of them and of the raw-data pane.
        QVERIFY(line->geometry().top() > main.frm.findChild<QWidget*>("PaintBox1")->geometry().bottom());
        QVERIFY(line->geometry().bottom() < main.frm.centralWidget()->height());
        QVERIFY(InkOf(*line).Black > 100);
        main.receiver.write(ExampleGga());
        QTRY_COMPARE(main.text("lblJD"), QStringLiteral("E113.376666666667"));
        QCOMPARE(main.text("lblFix"), QString());
    }

    // Gone: 无数据 in grey, at once. A new source: empty until it speaks.
    void statusSaysNoDataWhenTheSourceGoes() {
        auto main = std::make_unique<MainOnPty>();
        QLabel& status = *main->frm.findChild<QLabel*>("lblStatus");
        QLabel& satellites = *main->frm.findChild<QLabel*>("lblSat");
        main->receiver.write(GnBurst("092750.000"));
        QTRY_COMPARE(status.text(), QStringLiteral("3D Fix"));
        QVERIFY(InkOf(status).Black > 20);
        main->receiver.hangUp();
        QTRY_COMPARE(status.text(), QStringLiteral("无数据"));
        QCOMPARE(satellites.text(), QStringLiteral("无数据"));
        for (QLabel* label : {&status, &satellites}) {
            const TInk ink = InkOf(*label);
            QCOMPARE(ink.Black, 0);
            QVERIFY(ink.Grey > 20);
        }
        // Another port, chosen in the dialog.
        PseudoTerminal other;
        QTimer::singleShot(0, &main->frm, [&] {
            typePort(*frmGPS, other.devicePath());
            QTest::mouseClick(button(*frmGPS, 1), Qt::LeftButton);
        });
        main->frm.findChild<QAction*>("GPS1")->trigger();
        QVERIFY(main->frm.Comm1.IsOpen());
        QCOMPARE(status.text(), QString());
        QCOMPARE(satellites.text(), QString());
        QCOMPARE(main->text("lblFix"), QString());
        other.write(GnBurst("092751.000"));
        QTRY_COMPARE(status.text(), QStringLiteral("3D Fix"));
        QVERIFY(InkOf(status).Black > 20);
    }

    // While recording: the file's name, the bytes written and the time taken; chosen again, the item stops it.
    void recordingShowsOnTheStatusLine() {
        MainOnPty main;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("drive-test.nmea"));
        main.frm.StartRecording(file);
        QLabel& recording = *main.frm.findChild<QLabel*>("lblRecording");
        QCOMPARE(recording.text(), QStringLiteral("记录到 drive-test.nmea：0 bytes，0:00:00"));
        QCOMPARE(recording.toolTip(), file);
        const QByteArray gga = ExampleGga();
        main.receiver.write(gga);
        QTRY_COMPARE_WITH_TIMEOUT(recording.text(),
                                  QStringLiteral("记录到 drive-test.nmea：%1 bytes，0:00:01").arg(gga.size()), 2500);
        QVERIFY(recording.geometry().right() <= main.frm.findChild<QWidget*>("PaintBox1")->geometry().right());
        QVERIFY(!recording.geometry().intersects(main.frm.findChild<QLabel*>("lblFix")->geometry()));
        main.frm.findChild<QAction*>("N8")->trigger();
        QCOMPARE(recording.text(), QString());
        QVERIFY(!main.frm.findChild<QAction*>("N8")->isChecked());
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), gga);
    }
};

QTEST_MAIN(StatusLineTest)
#include "tst_status_line.moc"
