// The receiver views in the real main window on a pseudo-terminal: labels and paint boxes blank until the
// receiver speaks, filled after one burst, "定位" starting a new positioning run, the labels' longest texts clear
// of every view, the census's lead line beside the raw-data pane, and every view grey once the line is quiet.
#include "main/ReceiverPanel.h"
#include "MainOnPty.h"
#include "Sentences.h"

#include <QAction>
#include <QtTest>
#include <QWidget>

namespace {

int CountPixels(QWidget* widget, QRect area, const QColor& color) {
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == color;
    return count;
}

QByteArray Burst(const QByteArray& time) {
    return Gga(time, "3015.5", 'S', "11322.6", 'E', "545.4") + Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") +
           Sentence("GPRMC," + time + ",A,3015.5,S,11322.6,E,010.0,090.0,230394,003.1,W") +
           Sentence("GPGSV,1,1,04,04,40,083,46,05,17,308,18,09,07,344,39,12,22,228,00");
}

// A multi-constellation receiver in RTK float: 40 satellites in view of four systems, 12 of them used.
QByteArray ManySatellites(const QByteArray& time) {
    QByteArray burst = Sentence("GNGGA," + time + ",3015.5,S,11322.6,E,5,12,0.8,545.4,M,-34.2,M,1.0,0000");
    const struct {
        QByteArray Talker;
        int First;
        char SystemId;
    } systems[] = {{"GP", 1, '1'}, {"GL", 65, '2'}, {"GA", 1, '3'}, {"GB", 1, '4'}};
    for (const auto& [talker, first, systemId] : systems) {
        QByteArray used;
        for (int sat = 0; sat < 3; ++sat)
            used += ',' + QByteArray::number(first + sat);
        burst += Sentence("GNGSA,A,3" + used + ",,,,,,,,,,1.2,0.8,0.9," + systemId);
    }
    for (const auto& [talker, first, systemId] : systems) {
        for (int message = 1; message <= 3; ++message) {
            QByteArray body = talker + "GSV,3," + QByteArray::number(message) + ",10";
            for (int sat = (message - 1) * 4; sat < std::min(message * 4, 10); ++sat)
                body += ',' + QByteArray::number(first + sat) + ",45," + QByteArray::number(sat * 30) + ",47";
            burst += Sentence(body);
        }
    }
    return burst;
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
    void labelsClearOfTheViews();
    void leadLineBesideThePane();
    void staleGreysTheWindow();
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
    QCOMPARE(main.text("lblSat"), QStringLiteral("卫星数 4，已用 4"));
    QVERIFY(CountPixels(panel, bars, ReceiverPanel::StrongColor) > 0);
    QVERIFY(CountPixels(panel, bars, ReceiverPanel::WeakColor) > 0);
    QVERIFY(CountPixels(panel, scatter, ReceiverPanel::FixColor) > 0);
    QVERIFY(CountPixels(compass, compass->rect(), ReceiverPanel::NeedleColor) > 0);

    main.frm.findChild<QAction*>("N4")->trigger();
    QCOMPARE(CountPixels(panel, scatter, ReceiverPanel::FixColor), 0);
    QCOMPARE(CountPixels(panel, bars, ReceiverPanel::StrongColor), 0);
    QCOMPARE(main.text("lblStatus"), QString());

    main.receiver.write(Burst("092751.000"));
    QTRY_VERIFY(CountPixels(panel, scatter, ReceiverPanel::FixColor) > 0);
}

// The longest texts each label can be given (the general number format's longest, a 64-bit altitude, the longest
// fix status) leave every paint box blank beneath them, with 40 satellites' bars in the panel.
void WindowTest::labelsClearOfTheViews() {
    MainOnPty main;
    main.receiver.write(
        Gga("092750.00", "-1.23456789012345E-296", 'N', "-1.23456789012345E-296", 'E', "-9.2233720368547E18") +
        ManySatellites("092750.00"));
    QTRY_COMPARE(main.text("lblStatus"), QStringLiteral("3D RTK Float"));
    QCOMPARE(main.text("lblSat"), QStringLiteral("卫星数 40，已用 12"));
    QCOMPARE(main.text("lblWD"), QStringLiteral("N-2.05761315020575E-298"));
    QCOMPARE(main.text("lblJD"), QStringLiteral("E-2.05761315020575E-298"));
    QCOMPARE(main.text("lblHB"), QStringLiteral("-9223372036854775808"));
    auto* panel = main.frm.findChild<QWidget*>("PaintBox1");
    QVERIFY(CountPixels(panel, ReceiverPanel::SignalArea(panel->size()), ReceiverPanel::StrongColor) > 0);

    const QColor face = panel->palette().color(QPalette::Button);
    for (const char* label : {"lblJD", "lblWD", "lblHB", "lblTime", "lblStatus", "lblSat"}) {
        const QRect text = main.frm.findChild<QLabel*>(label)->geometry();
        for (const char* box : {"PaintBox1", "PaintBox2", "pbxSat"}) {
            auto* view = main.frm.findChild<QWidget*>(box);
            const QRect under = text.intersected(view->geometry()).translated(-view->pos());
            if (under.isEmpty()) continue;
            QCOMPARE(CountPixels(view, under, face), under.width() * under.height());
        }
    }
}

// The raw-data pane covers the census table, never its lead line, which says what the line is doing.
void WindowTest::leadLineBesideThePane() {
    MainOnPty main;
    main.frm.findChild<QAction*>("N7")->trigger();
    QVERIFY(main.pane()->isVisible());
    auto* panel = main.frm.findChild<QWidget*>("PaintBox1");
    const QRect lead = ReceiverPanel::LeadLineArea(panel->size()).translated(panel->pos());
    QVERIFY(!lead.intersects(main.pane()->geometry()));
    auto* window = panel->parentWidget();
    QTRY_VERIFY(CountPixels(window, lead, Qt::black) > 0);
    main.receiver.write(Burst("092750.000"));
    QTRY_COMPARE(main.text("lblStatus"), QStringLiteral("3D Fix"));
    QVERIFY(CountPixels(window, lead, Qt::black) > 0);
}

// With the window's clock in the test's hands: 3 s without a byte grey the fix status, the satellite count and
// every paint box; the next burst brings their colours back.
void WindowTest::staleGreysTheWindow() {
    MainOnPty main;
    qint64 now = 1000000;
    main.frm.Clock = [&now] { return now; };
    auto* panel = main.frm.findChild<QWidget*>("PaintBox1");
    auto* status = main.frm.findChild<QLabel*>("lblStatus");
    const QRect bars = ReceiverPanel::SignalArea(panel->size());
    main.receiver.write(Burst("092750.000"));
    QTRY_COMPARE(main.text("lblStatus"), QStringLiteral("3D Fix"));
    QVERIFY(status->palette().color(QPalette::WindowText) != ReceiverPanel::StaleColor);
    QVERIFY(CountPixels(panel, bars, ReceiverPanel::StrongColor) > 0);

    now += 3000;
    QTRY_COMPARE(status->palette().color(QPalette::WindowText), ReceiverPanel::StaleColor);
    QCOMPARE(main.frm.findChild<QLabel*>("lblSat")->palette().color(QPalette::WindowText), ReceiverPanel::StaleColor);
    QCOMPARE(CountPixels(panel, bars, ReceiverPanel::StrongColor), 0);
    QVERIFY(CountPixels(panel, bars, ReceiverPanel::StaleColor) > 0);
    QVERIFY(CountPixels(panel, ReceiverPanel::LeadLineArea(panel->size()), ReceiverPanel::WarningColor) > 0);

    main.receiver.write(Burst("092751.000"));
    QTRY_VERIFY(status->palette().color(QPalette::WindowText) != ReceiverPanel::StaleColor);
    QVERIFY(CountPixels(panel, bars, ReceiverPanel::StrongColor) > 0);
}

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
