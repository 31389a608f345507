// The receiver views in the real main window on a pseudo-terminal: labels and paint boxes blank until the
// receiver speaks, filled after one burst, and "定位" starting a new positioning run.
#include "MainOnPty.h"
#include "ReceiverPanel.h"
#include "Sentences.h"

#include <QAction>
#include <QtTest>
#include <QWidget>

namespace {

int CountPixels(QWidget* box, QRect area, const QColor& color) {
    const QImage image = box->grab().toImage();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == color;
    return count;
}

QByteArray Burst(const QByteArray& time) {
    return Gga(time, "3015.5", 'S', "11322.6", 'E', "545.4") + Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") +
           Sentence("GPRMC," + time + ",A,3015.5,S,11322.6,E,010.0,090.0,230394,003.1,W") +
           Gsv(1, {{4, 40, 83, 46}, {5, 17, 308, 18}, {9, 7, 344, 39}, {12, 22, 228, 0}});
}

} // namespace

class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setApplicationName(QStringLiteral("GPS Test program"));
        QLocale::setDefault(QLocale::c());
    }
    void viewsFollowTheReceiver();
};

void WindowTest::viewsFollowTheReceiver() {
    MainOnPty main;
    auto* panel = main.frm.findChild<QWidget*>("PaintBox1");
    auto* compass = main.frm.findChild<QWidget*>("PaintBox2");
    const QRect bars = ReceiverPanel::SignalArea(panel->size()), scatter = ReceiverPanel::ScatterArea(panel->size());
    QCOMPARE(main.text("lblStatus"), QString());
    QCOMPARE(main.text("lblSat"), QString());
    QCOMPARE(CountPixels(panel, bars, ReceiverPanel::StrongColor), 0);
    QCOMPARE(CountPixels(panel, scatter, ReceiverPanel::FixColor), 0);
    QCOMPARE(CountPixels(compass, compass->rect(), ReceiverPanel::NeedleColor), 0);

    main.receiver.write(Burst("092750.000"));
    QTRY_COMPARE(main.text("lblStatus"), QStringLiteral("3D Fix"));
    QCOMPARE(main.text("lblSat"), QStringLiteral("卫星数 4，有信号 3"));
    QVERIFY(CountPixels(panel, bars, ReceiverPanel::StrongColor) > 0);
    QVERIFY(CountPixels(panel, bars, ReceiverPanel::WeakColor) > 0);
    QVERIFY(CountPixels(panel, scatter, ReceiverPanel::FixColor) > 0);
    QVERIFY(CountPixels(compass, compass->rect(), ReceiverPanel::NeedleColor) > 0);

    main.frm.findChild<QAction*>("N4")->trigger();
    QCOMPARE(CountPixels(panel, scatter, ReceiverPanel::FixColor), 0);
    QVERIFY(CountPixels(panel, bars, ReceiverPanel::StrongColor) > 0);

    main.receiver.write(Burst("092751.000"));
    QTRY_VERIFY(CountPixels(panel, scatter, ReceiverPanel::FixColor) > 0);
}

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
