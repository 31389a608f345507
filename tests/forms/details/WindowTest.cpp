// The receiver window on the real main window: opened from the 功能 menu and by --details, greyed when the data
// stop, reset with the run, and filled in every part by a four-constellation capture replayed on a line.
#include "details/Details.h"
#include "details/DetailsBars.h"
#include "details/DetailsConsole.h"
#include "details/DetailsFix.h"
#include "details/DetailsSignalHistory.h"
#include "details/DetailsSky.h"
#include "details/DetailsTable.h"
#include "MainOnPty.h"
#include "Sentences.h"

#include <memory>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>
#include <set>
#include <vector>

namespace {

// Four satellites in view, two used, at the time given.
QByteArray Burst(const QByteArray& time) {
    return Gga(time, "3015.5", 'S', "11322.6", 'E', "545.4") + Sentence("GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1") +
           Sentence("GPGSV,1,1,04,04,40,083,46,05,17,308,18,09,07,344,39,12,22,228,");
}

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
    void signalMapAndHistoryResetWithTheRun();
    void captureOfFourConstellationsFillsEveryPart();
    void paintedStepByStepAsWhenPaintedAfresh();
    void consoleShowsEverySentenceAsItCame();
    void consolePausesFiltersAndSearches();
    void consoleKeepsTheLastTenThousandLines();
    void pickingASatelliteChartsItsSignals();
    void firstClickOnSnrSortsStrongestFirst();
};

void WindowTest::opensAndClosesFromTheMenu() {
    MainOnPty main;
    auto* menu = main.frm.findChild<QMenu*>(QStringLiteral("N1"));
    QCOMPARE(ActionNames(menu), (QStringList{"N3", "N4", "N7", "N9", "N8", "-", "N6"}));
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

namespace {

QPlainTextEdit& ConsoleLines(TfrmDetails& details) {
    return *details.findChild<TDetailsConsole*>(QStringLiteral("console"))->findChild<QPlainTextEdit*>();
}

QStringList LinesOf(const QPlainTextEdit& edit) {
    return edit.toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

// The sentence part of a console line, after its time.
QString SentenceOf(const QString& line) {
    return line.mid(line.indexOf(QStringLiteral("  ")) + 2);
}

} // namespace

// Every sentence of the stream, however the chunks cut it, and not only the last chunk; a refused one in red with
// its reason.
void WindowTest::consoleShowsEverySentenceAsItCame() {
    MainOnPty main;
    TfrmDetails& details = main.frm.ShowDetails();
    QVERIFY(QTest::qWaitForWindowExposed(&details));
    auto* pages = details.findChild<QTabWidget*>(QStringLiteral("tabPages"));
    auto* console = details.findChild<TDetailsConsole*>(QStringLiteral("console"));
    pages->setCurrentWidget(console);
    const QByteArray gga = Gga("092750.000", "3015.5", 'S', "11322.6", 'E', "545.4");
    QByteArray bad = Sentence("GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1");
    bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';
    main.receiver.write(gga.left(20));
    QTest::qWait(150);
    main.receiver.write(gga.mid(20) + bad + Sentence("GNRMC,092750.000,A,3015.5,S,11322.6,E,0.0,0.0,010125,,,A"));
    QTRY_COMPARE(LinesOf(ConsoleLines(details)).size(), 3);
    const QStringList lines = LinesOf(ConsoleLines(details));
    QCOMPARE(SentenceOf(lines[0]), QString::fromLatin1(gga.trimmed()));
    QVERIFY(
        QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d  \\$GPGGA")).match(lines[0]).hasMatch());
    QVERIFY(lines[1].endsWith(QStringLiteral("← 拒收：校验错")));
    QVERIFY(SentenceOf(lines[2]).startsWith(QStringLiteral("$GNRMC")));
    // The refused line in red, the others in the text's own colour.
    const QTextBlock refused = ConsoleLines(details).document()->findBlockByNumber(1);
    QCOMPARE(refused.begin().fragment().charFormat().foreground().color(), QColor(192, 0, 0));
    const QTextBlock taken = ConsoleLines(details).document()->findBlockByNumber(0);
    QVERIFY(taken.begin().fragment().charFormat().foreground().style() == Qt::NoBrush);
    // The raw pane of the main window still shows the last chunk alone.
    main.frm.findChild<QAction*>(QStringLiteral("N7"))->trigger();
    main.receiver.write(gga);
    QTRY_COMPARE(main.pane()->toPlainText(), QString::fromLatin1(gga).replace("\r\n", "\n") + u'\n');
    QTRY_COMPARE(LinesOf(ConsoleLines(details)).size(), 4);
}

// Paused, it keeps taking the stream and shows it once resumed; filters by talker, type and refusal; finds text.
void WindowTest::consolePausesFiltersAndSearches() {
    TReceiver receiver;
    std::int64_t nowMs = 1000;
    TfrmDetails details(receiver, nullptr, [&] { return nowMs; });
    details.show();
    QVERIFY(QTest::qWaitForWindowExposed(&details));
    auto* console = details.findChild<TDetailsConsole*>(QStringLiteral("console"));
    details.findChild<QTabWidget*>(QStringLiteral("tabPages"))->setCurrentWidget(console);
    const auto feed = [&](const QByteArray& bytes) {
        nowMs += TfrmDetails::RefreshSpacingMs;
        receiver.Feed(bytes.toStdString(), nowMs,
                      TFeedCallbacks{.OnSentence = [&](std::string_view sentence, std::optional<TRejection> rejected) {
                          details.SentenceReceived(sentence, rejected);
                      }});
        details.ReceiverChanged();
    };
    feed(Sentence("GPGGA,1") + Sentence("GNGSA,A,3") + Sentence("GPGSV,1,1,00") + "$GLGSV,1,1,00*00\r\n");
    QPlainTextEdit& lines = ConsoleLines(details);
    QTRY_COMPARE(LinesOf(lines).size(), 4);

    auto* pause = console->findChildren<QToolButton*>().at(0);
    pause->click();
    QVERIFY(console->IsPaused());
    feed(Sentence("GPRMC,1"));
    QTest::qWait(50);
    QCOMPARE(LinesOf(lines).size(), 4);
    QTRY_VERIFY(console->findChild<QLabel*>()->text().contains(QStringLiteral("已暂停，另到 1 行")));
    pause->click();
    QTRY_COMPARE(LinesOf(lines).size(), 5);

    const QList<QComboBox*> lists = console->findChildren<QComboBox*>();
    QComboBox &talkers = *lists.at(0), &types = *lists.at(1);
    QCOMPARE(talkers.count(), 4); // all, GL, GN, GP
    talkers.setCurrentIndex(talkers.findText(QStringLiteral("GP")));
    QCOMPARE(LinesOf(lines).size(), 3);
    types.setCurrentIndex(types.findText(QStringLiteral("GSV")));
    QCOMPARE(LinesOf(lines).size(), 1);
    talkers.setCurrentIndex(0);
    QCOMPARE(LinesOf(lines).size(), 2);
    console->findChild<QCheckBox*>()->setChecked(true);
    QCOMPARE(LinesOf(lines).size(), 1);
    QVERIFY(SentenceOf(LinesOf(lines)[0]).startsWith(QStringLiteral("$GLGSV")));
    console->findChild<QCheckBox*>()->setChecked(false);
    types.setCurrentIndex(0);
    QCOMPARE(LinesOf(lines).size(), 5);

    auto* search = console->findChild<QLineEdit*>();
    search->setText(QStringLiteral("GNGSA"));
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(lines.textCursor().selectedText(), QStringLiteral("GNGSA"));
    QCOMPARE(lines.textCursor().blockNumber(), 1);
    search->setText(QStringLiteral("GPTXT"));
    QTest::keyClick(search, Qt::Key_Return);
    QVERIFY(console->findChild<QLabel*>()->text().contains(QStringLiteral("找不到“GPTXT”")));
}

// Bounded: however long the run, the view holds the last 10,000 lines and the store no more.
void WindowTest::consoleKeepsTheLastTenThousandLines() {
    TReceiver receiver;
    TfrmDetails details(receiver);
    details.show();
    QVERIFY(QTest::qWaitForWindowExposed(&details));
    auto* console = details.findChild<TDetailsConsole*>(QStringLiteral("console"));
    details.findChild<QTabWidget*>(QStringLiteral("tabPages"))->setCurrentWidget(console);
    for (int line = 0; line < 12000; ++line) {
        const std::string sentence = Sentence("GPGGA," + QByteArray::number(line)).trimmed().toStdString();
        details.SentenceReceived(sentence, std::nullopt);
        if (line % 1000 == 999) console->Refresh(line);
    }
    QCOMPARE(console->Log().Lines().size(), TConsoleLog::Capacity);
    QTRY_COMPARE(LinesOf(ConsoleLines(details)).size(), int(TConsoleLog::Capacity));
    const QStringList lines = LinesOf(ConsoleLines(details));
    QVERIFY(SentenceOf(lines.front()).startsWith(QStringLiteral("$GPGGA,2000*")));
    QVERIFY(SentenceOf(lines.back()).startsWith(QStringLiteral("$GPGGA,11999*")));
}

// A satellite picked in the table, or in the sky view, gets its SNR charted on the page for it, a line per signal.
void WindowTest::pickingASatelliteChartsItsSignals() {
    TReceiver receiver;
    std::int64_t nowMs = 10000;
    TfrmDetails details(receiver, nullptr, [&] { return nowMs; });
    details.resize(1200, 820);
    details.show();
    QVERIFY(QTest::qWaitForWindowExposed(&details));
    for (int second = 0; second < 20; ++second) {
        nowMs += 1000;
        receiver.Feed(Burst(QByteArray::number(92750 + second) + ".000").toStdString(), nowMs);
        details.ReceiverChanged();
    }
    auto* history = details.findChild<TDetailsSignalHistory*>(QStringLiteral("signalHistory"));
    auto* pages = details.findChild<QTabWidget*>(QStringLiteral("tabPages"));
    QVERIFY(history->Title().contains(QStringLiteral("选一颗卫星")));
    auto* table = details.findChild<QTableView*>(QStringLiteral("tblSatellites"));
    QTRY_COMPARE(table->model()->rowCount(), 4);
    int row = 0;
    while (table->model()->index(row, TSatelliteTableModel::Number).data().toInt() != 4)
        ++row;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(row, 1)).center());
    QCOMPARE(details.Chosen(), (TSatelliteId{TGnss::GPS, 4}));
    QCOMPARE(pages->currentWidget(), history);
    QTRY_COMPARE(history->Title(), QStringLiteral("GPS G04 信噪比 dB-Hz"));
    QCoreApplication::processEvents();
    // The line of its 46 dB-Hz across the plot, in the first signal's colour.
    const QImage chart = history->grab().toImage();
    const QRect plot = history->Plot();
    int coloured = 0;
    for (int x = plot.left(); x <= plot.right(); ++x)
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            coloured += chart.pixelColor(x, y) == QColor(0, 70, 220);
    QVERIFY2(coloured > plot.width() / 4, qPrintable(QString::number(coloured)));
    // Picked in the sky view: the table follows.
    auto* sky = details.findChild<TDetailsSky*>(QStringLiteral("sky"));
    QTest::mouseClick(sky, Qt::LeftButton, {}, SkyPixel(sky->Layout(), 17, 308));
    QCOMPARE(details.Chosen(), (TSatelliteId{TGnss::GPS, 5}));
    QCOMPARE(table->model()->index(table->currentIndex().row(), TSatelliteTableModel::Number).data().toInt(), 5);
    QTRY_VERIFY(history->Title().contains(QStringLiteral("G05")));
}

// The first click on 信噪比 puts the strongest first and the signals without an SNR last.
void WindowTest::firstClickOnSnrSortsStrongestFirst() {
    TReceiver receiver;
    TfrmDetails details(receiver, nullptr, [] { return std::int64_t(5000); });
    details.show();
    QVERIFY(QTest::qWaitForWindowExposed(&details));
    receiver.Feed(Burst("092750.000").toStdString(), 5000);
    details.ReceiverChanged();
    auto* table = details.findChild<QTableView*>(QStringLiteral("tblSatellites"));
    QTRY_COMPARE(table->model()->rowCount(), 4);
    QHeaderView* header = table->horizontalHeader();
    const int x = header->sectionViewportPosition(TSatelliteTableModel::Snr) + 5;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    const auto snr = [&](int row) { return table->model()->index(row, TSatelliteTableModel::Snr).data(); };
    QCOMPARE(snr(0).toInt(), 46);
    QCOMPARE(snr(1).toInt(), 39);
    QCOMPARE(snr(2).toInt(), 18);
    QVERIFY(!snr(3).isValid());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    QCOMPARE(snr(0).toInt(), 18);
    QVERIFY(!snr(3).isValid());
}

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
