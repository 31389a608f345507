// The receiver window on the real main window: opened from the 功能 menu and by --details, greyed when the data
// stop, reset with the run, and filled in every part by a four-constellation capture replayed on a line.
#include "details/Details.h"
#include "details/DetailsBars.h"
#include "details/DetailsFix.h"
#include "details/DetailsSky.h"
#include "FourSatellites.h"
#include "MainOnPty.h"
#include "Sentences.h"

#include <memory>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <set>
#include <vector>

namespace {

// A moving sky for the step-by-step test: eight satellites whose SNRs change every epoch and whose places drift,
// two of them used, a fix whose time and position change.
QByteArray Epoch(int epoch) {
    const QByteArray time = "0" + QByteArray::number(92750 + epoch / 10) + "." + QByteArray::number(epoch % 10) + "00";
    QByteArray skies[2] = {"GPGSV,2,1,08", "GPGSV,2,2,08"};
    for (int sat = 0; sat < 8; ++sat)
        skies[sat / 4] += "," + QByteArray::number(sat + 3) + "," + QByteArray::number(10 + sat * 10 + epoch / 4) +
                          "," + QByteArray::number((sat * 45 + epoch * 2) % 360) + "," +
                          QByteArray::number(15 + (sat * 7 + epoch) % 35);
    return Gga(time, QByteArray::number(3015.5 + epoch * 0.001, 'f', 3), 'S', "11322.6", 'E', "545.4") +
           Sentence("GPGSA,A,3,03,04,,,,,,,,,,,2.5,1.3,2.1") + Sentence(skies[0]) + Sentence(skies[1]);
}

// What the window shows on the screen, a view at a time.
QImage OnScreen(TfrmDetails& window, const char* view) {
    auto* widget = window.findChild<QWidget*>(QString::fromLatin1(view));
    const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
    return screen.copy(QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size()));
}

QString RowValue(const TDetailsFix& fix, const QString& caption) {
    for (const TFixRow& row : fix.Rows())
        if (row.Caption == caption) return row.Value;
    return {};
}

QStringList ActionNames(QMenu* menu) {
    QStringList names;
    for (QAction* action : menu->actions())
        names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    return names;
}

} // namespace

class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setApplicationName(QStringLiteral("GPS Test program"));
        QLocale::setDefault(QLocale::c());
    }
    void opensAndClosesFromTheMenu();
    void screenshotPath_data();
    void screenshotPath();
    void optionOpensItAndSavesItsPicture();
    void greysAfterThreeSecondsWithoutData();
    void showsTheTrueHeadingOfAReceiverThatSendsIt();
    void signalMapAndHistoryResetWithTheRun();
    void captureOfFourConstellationsFillsEveryPart();
    void paintedStepByStepAsWhenPaintedAfresh();
};

void WindowTest::opensAndClosesFromTheMenu() {
    MainOnPty main;
    auto* menu = main.frm.findChild<QMenu*>(QStringLiteral("N1"));
    QCOMPARE(ActionNames(menu), (QStringList{"N3", "N4", "N10", "N7", "N9", "N8", "-", "N6"}));
    auto* item = main.frm.findChild<QAction*>(QStringLiteral("N9"));
    QCOMPARE(item->text(), QStringLiteral("卫星详情"));
    QVERIFY(!main.frm.Details());
    item->trigger();
    TfrmDetails* details = main.frm.Details();
    QVERIFY(details);
    QVERIFY(QTest::qWaitForWindowExposed(details));
    QVERIFY(details->isWindow());
    QCOMPARE(details->windowTitle(), QStringLiteral("卫星详情"));
    QVERIFY(!details->isModal());
    details->close();
    QTRY_VERIFY(!details->isVisible());
    // The main window goes on working; the same window comes back.
    main.receiver.write(Burst("092750.000"));
    QTRY_VERIFY(!main.text("lblJD").isEmpty());
    item->trigger();
    QCOMPARE(main.frm.Details(), details);
    QVERIFY(QTest::qWaitForWindowExposed(details));
    QTRY_COMPARE(details->findChild<QTableView*>(QStringLiteral("tblSatellites"))->model()->rowCount(), 4);
}

void WindowTest::screenshotPath_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("details");
    QTest::newRow("extension") << "shots/main.png"
                               << "shots/main-details.png";
    QTest::newRow("dotted directory") << "a.b/main"
                                      << "a.b/main-details";
    QTest::newRow("two dots") << "x.tar.png"
                              << "x.tar-details.png";
    QTest::newRow("hidden file") << "dir/.png"
                                 << "dir/.png-details";
}

void WindowTest::screenshotPath() {
    QFETCH(QString, file);
    QFETCH(QString, details);
    QCOMPARE(DetailsScreenshotPath(file), details);
}

void WindowTest::optionOpensItAndSavesItsPicture() {
    PseudoTerminal receiver;
    QTemporaryDir dir;
    const QString shot = dir.filePath(QStringLiteral("shot.png")),
                  detailsShot = dir.filePath(QStringLiteral("shot-details.png"));
    QProcess gpstest;
    gpstest.start(QStringLiteral(GPSTEST_EXECUTABLE),
                  {"--port", receiver.devicePath(), "--details", "--screenshot", shot, "--screenshot-delay", "300"});
    QVERIFY(gpstest.waitForFinished(30000));
    QCOMPARE(gpstest.exitCode(), 0);
    const QStringList printed = QString::fromUtf8(gpstest.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(printed, (QStringList{QFileInfo(shot).absoluteFilePath(), QFileInfo(detailsShot).absoluteFilePath()}));
    const QImage main(shot), details(detailsShot);
    QVERIFY(!main.isNull());
    QVERIFY(details.width() > main.width());
}

void WindowTest::greysAfterThreeSecondsWithoutData() {
    TReceiver receiver;
    std::int64_t nowMs = 10000;
    TfrmDetails details(receiver, nullptr, [&] { return nowMs; });
    details.show();
    QVERIFY(QTest::qWaitForWindowExposed(&details));
    auto* banner = details.findChild<QLabel*>(QStringLiteral("lblStale"));
    auto* fix = details.findChild<TDetailsFix*>(QStringLiteral("fix"));
    QCOMPARE(banner->text(), QStringLiteral("尚未收到数据"));

    const QByteArray burst = Burst("092750.000");
    receiver.Feed(burst.toStdString(), nowMs);
    details.ReceiverChanged();
    // Within 100 ms of the first showing: shown when those have passed.
    QTRY_VERIFY(banner->isHidden());
    QVERIFY(!fix->IsStale());
    nowMs += TfrmDetails::StaleMs - 1;
    QVERIFY(!details.IsStale());
    nowMs += 1;
    QVERIFY(details.IsStale());
    QTRY_VERIFY(banner->isVisible());
    QCOMPARE(banner->text(), QStringLiteral("已 3 秒未收到数据，以下为最后收到的数值"));
    QVERIFY(fix->IsStale());
    auto* table = details.findChild<QTableView*>(QStringLiteral("tblSatellites"));
    QCOMPARE(table->model()->index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), StaleColor);
    auto* sky = details.findChild<TDetailsSky*>(QStringLiteral("sky"));
    const QPoint used = SkyPixel(sky->Layout(), 40, 83);
    QCOMPARE(sky->grab().toImage().pixel(used), StaleColor.rgb());

    // Data again: live at once.
    nowMs += 1000;
    receiver.Feed(Burst("092754.000").toStdString(), nowMs);
    details.ReceiverChanged();
    QVERIFY(banner->isHidden());
    QVERIFY(!fix->IsStale());
    QTRY_COMPARE(sky->grab().toImage().pixel(used), SnrColor(46).rgb());
}

void WindowTest::showsTheTrueHeadingOfAReceiverThatSendsIt() {
    TReceiver receiver;
    TfrmDetails details(receiver, nullptr, [] { return std::int64_t{10000}; });
    details.show();
    QVERIFY(QTest::qWaitForWindowExposed(&details));
    auto* fix = details.findChild<TDetailsFix*>(QStringLiteral("fix"));
    receiver.Feed(Burst("092750.000").toStdString(), 10000);
    details.ReceiverChanged();
    QTRY_VERIFY(!fix->Rows().isEmpty());
    QCOMPARE(RowValue(*fix, QStringLiteral("真航向")), QStringLiteral("—"));
    // A Skytraq PX1172RH with two antennas, as it sent it.
    receiver.Feed("$GNHDT,244.28,T*13\r\n", 10000);
    details.ReceiverChanged();
    QTRY_COMPARE(RowValue(*fix, QStringLiteral("真航向")), QStringLiteral("244.3°"));
}

void WindowTest::signalMapAndHistoryResetWithTheRun() {
    MainOnPty main;
    TfrmDetails& details = main.frm.ShowDetails();
    QVERIFY(QTest::qWaitForWindowExposed(&details));
    const int row = TSignalMap::Row(40), column = TSignalMap::Column(83);
    main.receiver.write(Burst("092750.000"));
    QTRY_VERIFY(details.SignalMap().Mean(row, column));
    QCOMPARE(*details.SignalMap().Mean(row, column), 46.0f);
    QVERIFY(!details.History().Samples().empty());
    main.frm.findChild<QAction*>(QStringLiteral("N4"))->trigger();
    QVERIFY(!details.SignalMap().Mean(row, column));
    QVERIFY(details.History().Samples().empty());
    QCOMPARE(details.findChild<QTableView*>(QStringLiteral("tblSatellites"))->model()->rowCount(), 0);
    // The new run fills them again.
    main.receiver.write(Burst("092751.000"));
    QTRY_VERIFY(details.SignalMap().Mean(row, column));
}

void WindowTest::captureOfFourConstellationsFillsEveryPart() {
    const QString capture = QStringLiteral(GPSTEST_NMEA_DIR "/gpsd-ublox-neo-m9n-nmea.nmea");
    if (!QFileInfo::exists(capture)) QSKIP("the receiver captures are not here");
    QProcess replay;
    replay.start(QStringLiteral(NMEA_REPLAY), {"--speed", "10", "--baud", "0", capture});
    QVERIFY(replay.waitForStarted() && replay.waitForReadyRead(5000));
    const QString port = QString::fromLocal8Bit(replay.readLine()).trimmed();
    {
        TfrmMain frm{TPortChoice{port, {}}};
        frm.show();
        TfrmDetails& details = frm.ShowDetails();
        QVERIFY(QTest::qWaitForWindowExposed(&details));
        auto* table = details.findChild<QTableView*>(QStringLiteral("tblSatellites"));
        const auto systems = [&] {
            std::set<QString> names;
            for (int row = 0; row < table->model()->rowCount(); ++row)
                names.insert(table->model()->index(row, 0).data().toString());
            return names;
        };
        QTRY_VERIFY_WITH_TIMEOUT(
            (systems() == std::set<QString>{"GPS", "GLONASS", "Galileo", "BeiDou"}) || systems().size() > 4, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(details.History().Samples().size() >= 5, 15000);
        auto* fix = details.findChild<TDetailsFix*>(QStringLiteral("fix"));
        QTRY_VERIFY(RowValue(*fix, QStringLiteral("纬度")).contains(QStringLiteral("38°06'")));
        QVERIFY(RowValue(*fix, QStringLiteral("定位质量")) == QStringLiteral("差分定位"));
        QVERIFY(RowValue(*fix, QStringLiteral("GST 误差椭圆")).contains(QStringLiteral(" m")));
        QVERIFY(RowValue(*fix, QStringLiteral("UTC 日期时间")).startsWith(QStringLiteral("2020-07-11 ")));
        auto* bars = details.findChild<TDetailsBars*>(QStringLiteral("bars"));
        QVERIFY(bars->Layout().Groups.size() >= 4);
        // Sky, map and charts: every used satellite has a place, the map has cells, the charts have lines.
        int cells = 0;
        for (int row = 0; row < TSignalMap::Rows; ++row)
            for (int column = 0; column < TSignalMap::Columns; ++column)
                cells += details.SignalMap().Mean(row, column).has_value();
        QVERIFY(cells >= 20);
        const THistorySample& latest = details.History().Samples().back();
        QVERIFY(latest.Used >= 20 && latest.InView > latest.Used);
        QVERIFY(latest.StrongestSnr > 40);
        QVERIFY(std::isfinite(details.History().DistanceFromMean(latest)));
        QVERIFY(!details.findChild<QLabel*>(QStringLiteral("lblStale"))->isVisible());
    }
    replay.terminate();
    QVERIFY(replay.waitForFinished(5000));
}

// The window paints only what changed and keeps pictures between paints: after every kind of change (new data,
// greying after 3 s, a new run) its screen must show what a window opened only then paints afresh.
void WindowTest::paintedStepByStepAsWhenPaintedAfresh() {
    TReceiver receiver;
    std::int64_t nowMs = 10000;
    const auto clock = [&] { return nowMs; };
    TfrmDetails live(receiver, nullptr, clock);
    live.show();
    QVERIFY(QTest::qWaitForWindowExposed(&live));
    // Fed alike but hidden until they are compared, so they paint everything at once.
    std::vector<std::unique_ptr<TfrmDetails>> afresh;
    for (int window = 0; window < 3; ++window)
        afresh.push_back(std::make_unique<TfrmDetails>(receiver, nullptr, clock));
    int epoch = 0;
    const auto feed = [&](int epochs) {
        for (int step = 0; step < epochs; ++step) {
            nowMs += TfrmDetails::RefreshSpacingMs;
            receiver.Feed(Epoch(epoch++).toStdString(), nowMs);
            live.ReceiverChanged();
            for (const auto& window : afresh)
                window->ReceiverChanged();
            QCoreApplication::processEvents();
        }
    };
    const auto sameAsAfresh = [&](TfrmDetails& window) {
        window.resize(live.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        QCOMPARE(window.IsStale(), live.IsStale());
        for (const char* view : {"sky", "signalMap", "bars", "fix", "charts"})
            QVERIFY2(OnScreen(live, view) == OnScreen(window, view), view);
    };

    feed(30);
    sameAsAfresh(*afresh[0]);
    nowMs += TfrmDetails::StaleMs;
    auto* banner = live.findChild<QLabel*>(QStringLiteral("lblStale"));
    QTRY_VERIFY2(banner->isVisible(), qPrintable(banner->text()));
    QCoreApplication::processEvents();
    sameAsAfresh(*afresh[1]);
    // A new run: the map and the charts start again.
    receiver.Reset(nowMs);
    feed(3);
    QVERIFY(banner->isHidden());
    sameAsAfresh(*afresh[2]);
}

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
