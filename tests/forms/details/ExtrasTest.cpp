// The receiver window's restart and reference panels: the restart history as its table and figures show it, the
// reference point typed, taken from the run and remembered between runs of the program, the figures and the scatter
// about it, and the window feeding both from the main window.
#include "details/Details.h"
#include "details/DetailsReference.h"
#include "details/DetailsRestarts.h"
#include "MainOnPty.h"
#include "PlacedFixes.h"
#include "Sentences.h"

#include <QAction>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTabWidget>
#include <QtTest>

namespace {

const char* const Fix8 = "$GPGGA,092751.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,*77\r\n";

TFix FixOf(const TFixSample& place, double altitude) {
    TFix fix;
    fix.HasPosition = fix.HasAltitude = true;
    fix.Latitude = place.Latitude;
    fix.Longitude = place.Longitude;
    fix.AltitudeMsl = altitude;
    return fix;
}

QString Typed(double value) {
    return QString::number(value, 'f', 9);
}

QString Thrown(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace

class ExtrasTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        QStandardPaths::setTestModeEnabled(true);
    }
    void init() { QSettings(QStringLiteral("gpstest"), QStringLiteral("gpstest")).clear(); }
    void restartPanelListsNewestFirst();
    void referenceFiguresAboutATypedPoint();
    void referenceIsRememberedAndChecked();
    void scatterCentresOnTheReference();
    void windowFeedsThePanelsFromTheMainWindow();
};

void ExtrasTest::restartPanelListsNewestFirst() {
    TRestartHistory history;
    TReceiver receiver;
    const TReceiverFamily& casic = *FindFamily("casic");
    history.Sent(TRestartKind::Cold, casic, 10000);
    receiver.Restart(10000);
    receiver.Feed(Fix8, 41500);
    history.Update(receiver);
    history.Sent(TRestartKind::Hot, casic, 50000);
    history.RunEnded();
    history.Sent(TRestartKind::Warm, casic, 60000);

    TDetailsRestarts panel;
    panel.Show(history, 65000);
    const QTableWidget& table = panel.Table();
    QCOMPARE(table.rowCount(), 3);
    const auto row = [&](int index) {
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column)
            cells << table.item(index, column)->text();
        return cells;
    };
    const QTime sent = QTime::currentTime().addMSecs(60000 - 65000);
    QCOMPARE(row(0)[0], QStringLiteral("温启动"));
    QCOMPARE(row(0)[1], QStringLiteral("CASIC"));
    QVERIFY(qAbs(QTime::fromString(row(0)[2], "HH:mm:ss").secsTo(sent)) <= 1);
    QCOMPARE(row(0)[3], QStringLiteral("等待定位（已 5.0 秒）"));
    QCOMPARE(row(1).mid(3), (QStringList{"未定位即中断", ""}));
    QCOMPARE(row(2)[0], QStringLiteral("冷启动"));
    QCOMPARE(row(2).mid(3), (QStringList{"31.5 秒", "8"}));
    QVERIFY(panel.Latest().startsWith(QStringLiteral("最近一次：温启动（CASIC），")));
    QVERIFY(panel.Latest().endsWith(QStringLiteral("发送，等待定位（已 5.0 秒）")));
    // The waiting grows with the clock; the fix, once it comes, ends it.
    panel.Show(history, 72500);
    QCOMPARE(table.item(0, 3)->text(), QStringLiteral("等待定位（已 12.5 秒）"));
    receiver.Restart(60000);
    receiver.Feed(Fix8, 85000);
    history.Update(receiver);
    panel.Show(history, 86000);
    QCOMPARE(table.item(0, 3)->text(), QStringLiteral("25.0 秒"));
    QVERIFY(panel.Latest().endsWith(QStringLiteral("首次定位 25.0 秒，定位卫星 8 颗")));
    QCOMPARE(RestartSummaryText(history),
             QStringLiteral("温启动 1 次定位：最短 25.0 秒，中位 25.0 秒，90% 25.0 秒，最长 25.0 秒\n"
                            "冷启动 1 次定位：最短 31.5 秒，中位 31.5 秒，90% 31.5 秒，最长 31.5 秒"));
}

// Fixes on one point 6 m east and 8 m north of the reference and 2 m above its height.
void ExtrasTest::referenceFiguresAboutATypedPoint() {
    TDetailsReference panel;
    QVERIFY(!panel.Reference());
    QVERIFY(panel.Figures().startsWith(QStringLiteral("未设参考点")));
    panel.SetReference(Typed(OriginLatitude), Typed(OriginLongitude), "50");
    QCOMPARE(panel.Figures(), QStringLiteral("相对参考点：尚无定位"));
    for (int i = 0; i < 20; ++i)
        panel.Add(FixOf(FixAt(6, 8), 52));
    TReceiverHistory history;
    panel.Show(history, false);
    QCOMPARE(panel.Figures(),
             QStringLiteral("相对参考点（样本 20）\n"
                            "CEP50 10.00 m   CEP95 10.00 m   2DRMS 20.00 m\n"
                            "平均位置偏离 10.00 m（东 +6.00 m，北 +8.00 m）\n"
                            "垂直误差：平均 +2.00 m，RMS 2.00 m（样本 20）\n"
                            "散点以参考点为圆心，北向上：绿圈 CEP50，橙圈 CEP95，红叉平均位置，外圈 20.00 m"));
    // Without a height there is no vertical error; the run's own mean leaves no offset.
    panel.SetReference(Typed(OriginLatitude), Typed(OriginLongitude), "");
    QVERIFY(panel.Figures().contains(QStringLiteral("垂直误差：参考点未给海拔")));
    panel.UseRunMean();
    QCOMPARE(panel.Reference()->Height, std::optional(52.0));
    QVERIFY2(panel.Figures().contains(QStringLiteral("CEP50 0.00 m")), qPrintable(panel.Figures()));
    QVERIFY(panel.Figures().contains(QStringLiteral("垂直误差：平均 0.00 m，RMS 0.00 m")));
    panel.Clear();
    QCOMPARE(Thrown([&] { panel.UseRunMean(); }), QStringLiteral("本轮尚无定位，没有平均位置"));
}

void ExtrasTest::referenceIsRememberedAndChecked() {
    {
        TDetailsReference panel;
        QCOMPARE(Thrown([&] { panel.SetReference("91", "10", ""); }), QStringLiteral("纬度须是 -90 到 90 之间的度数"));
        QCOMPARE(Thrown([&] { panel.SetReference("10", "east", ""); }),
                 QStringLiteral("经度须是 -180 到 180 之间的度数"));
        QCOMPARE(Thrown([&] { panel.SetReference("10", "20", "high"); }), QStringLiteral("海拔须是米数，或不填"));
        QVERIFY(!panel.Reference());
        panel.SetReference(" 22.54310123 ", "113.93940456", "45.5");
    }
    TDetailsReference again;
    QVERIFY(again.Reference());
    QCOMPARE(again.Reference()->Latitude, 22.54310123);
    QCOMPARE(again.Reference()->Longitude, 113.93940456);
    QCOMPARE(again.Reference()->Height, std::optional(45.5));
    QCOMPARE(again.findChild<QLineEdit*>("edtReferenceLatitude")->text(), QStringLiteral("22.54310123"));
    QCOMPARE(again.findChild<QLineEdit*>("edtReferenceHeight")->text(), QStringLiteral("45.500"));
    // A locale with a decimal comma takes it as typed.
    QLocale::setDefault(QLocale(QLocale::German));
    again.SetReference("-37,5", "175,25", "");
    QLocale::setDefault(QLocale::c());
    QCOMPARE(again.Reference()->Latitude, -37.5);
    QVERIFY(!again.Reference()->Height);
    again.ClearReference();
    TDetailsReference cleared;
    QVERIFY(!cleared.Reference());
}

// The reference at the centre, the mean position's cross 6 m east and 8 m north of it, the outer ring 20 m.
void ExtrasTest::scatterCentresOnTheReference() {
    TReferenceTrack track;
    for (int i = 0; i < 20; ++i)
        track.Add(FixOf(FixAt(6, 8), 52));
    const TReferencePoint reference{OriginLatitude, OriginLongitude, std::nullopt};
    TReferenceScatter scatter;
    scatter.resize(202, 202);
    scatter.Show(track.About(reference), track.SpotsAbout(reference), false);
    const QImage picture = scatter.grab().toImage();
    const double pixelsPerMetre = (200 / 2.0 - 1) / 20;
    const QPointF centre(1 + 100, 1 + 100);
    const QPoint mean = (centre + QPointF(6, -8) * pixelsPerMetre).toPoint();
    QCOMPARE(picture.pixelColor(mean + QPoint(4, 4)), QColor(255, 0, 0));
    QCOMPARE(picture.pixelColor(mean + QPoint(-4, 4)), QColor(255, 0, 0));
    // The CEP circles pass through the fixes, 10 m from the centre: the CEP95 circle's orange due west.
    const QPoint west = (centre + QPointF(-10 * pixelsPerMetre, 0)).toPoint();
    bool orange = false;
    for (int dx = -1; dx <= 1; ++dx)
        orange |= picture.pixelColor(west + QPoint(dx, 0)) == QColor(255, 128, 0);
    QVERIFY(orange);
}

void ExtrasTest::windowFeedsThePanelsFromTheMainWindow() {
    MainOnPty main;
    TfrmDetails& details = main.frm.ShowDetails();
    auto* pages = details.findChild<QTabWidget*>("tabPages");
    QVERIFY(pages && pages->indexOf(&details.ReferencePanel()) >= 0);
    // The worked example's position as the reference: S-30.2583333333333, E113.376666666667, 545.
    details.ReferencePanel().SetReference("-30.25833333333", "113.37666666667", "545");
    main.receiver.write(Gga("092750.000", "3015.5", 'S', "11322.6", 'E', "545.4"));
    QTest::qWait(200);
    main.receiver.write(Gga("092751.000", "3015.5", 'S', "11322.6", 'E', "546.4"));
    QTRY_VERIFY2(details.ReferencePanel().Figures().startsWith(QStringLiteral("相对参考点（样本 2）")),
                 qPrintable(details.ReferencePanel().Figures()));
    QVERIFY(details.ReferencePanel().Figures().contains(QStringLiteral("CEP50 0.00 m")));
    QVERIFY(details.ReferencePanel().Figures().contains(QStringLiteral("垂直误差：平均 +0.90 m")));
    QCOMPARE(details.RestartPanel().Latest(), QStringLiteral("尚未重启接收机：功能 → 重启接收机"));
    // A new run starts the figures afresh.
    main.frm.findChild<QAction*>("N4")->trigger();
    QTRY_COMPARE(details.ReferencePanel().Figures(), QStringLiteral("相对参考点：尚无定位"));
}

QTEST_MAIN(ExtrasTest)
#include "ExtrasTest.moc"
