#include "ErrorBoxes.h"
#include "MainOnPty.h"
#include "PaintBox.h"
#include "Sentences.h"
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

namespace {

// Counts the paints of one widget.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("GPS Test program")); }

    void layout_data();
    void layout();
    void window();
    void menu_data();
    void menu();
    void portSettings();

    void receivedPosition_data();
    void receivedPosition();
    void firstChunkWithoutGga();
    void nothingAfterNulIsLost();
    void nothingAfterTheLongestTextIsLost();
    void paneShowsTheLastChunkOnly();
    void paneToggles();
    void paneShowsChineseBytes();
    void altitudeOutOfRangeStopsBeforeAltitude();
    void decimalSeparatorFollowsTheLocale();
    void closingReleasesThePort();
};

void MainWindowTest::layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Label1") << "Label1" << QRect(16, 16, 36, 12) << "经度：";
    QTest::newRow("lblJD") << "lblJD" << QRect(64, 16, 6, 12) << "";
    QTest::newRow("Label2") << "Label2" << QRect(16, 40, 36, 12) << "纬度：";
    QTest::newRow("lblWD") << "lblWD" << QRect(64, 40, 6, 12) << "";
    QTest::newRow("Label3") << "Label3" << QRect(16, 64, 36, 12) << "海拔：";
    QTest::newRow("lblHB") << "lblHB" << QRect(64, 64, 6, 12) << "";
    QTest::newRow("PaintBox2") << "PaintBox2" << QRect(16, 88, 129, 129) << "";
    QTest::newRow("Label4") << "Label4" << QRect(16, 232, 60, 12) << "卫星状态：";
    QTest::newRow("lblStatus") << "lblStatus" << QRect(80, 232, 6, 12) << "";
    QTest::newRow("pbxSat") << "pbxSat" << QRect(16, 248, 129, 129) << "";
    QTest::newRow("lblSat") << "lblSat" << QRect(16, 384, 6, 12) << "";
    QTest::newRow("lblTime") << "lblTime" << QRect(16, 408, 6, 12) << "";
    QTest::newRow("PaintBox1") << "PaintBox1" << QRect(160, 0, 449, 449) << "";
    QTest::newRow("Memo1") << "Memo1" << QRect(160, 264, 449, 185) << "";
}

// Client-area coordinates: the menu bar lies above the client area.
void MainWindowTest::layout() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    MainOnPty main;
    auto* control = main.frm.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), main.frm.centralWidget());
    QCOMPARE(main.frm.centralWidget()->pos(), QPoint(0, main.frm.menuBar()->height()));
    QCOMPARE(control->geometry(), geometry);
    if (auto* label = qobject_cast<QLabel*>(control)) QCOMPARE(label->text(), caption);
}

void MainWindowTest::window() {
    MainOnPty main;
    QCOMPARE(main.frm.windowTitle(), QStringLiteral("GPS测试"));
    QCOMPARE(main.frm.frameGeometry().size(), QSize(625, 510));
    const QFontInfo font(main.frm.findChild<QLabel*>("Label1")->font());
    QCOMPARE(font.pixelSize(), 12);
    QCOMPARE(font.family(), QStringLiteral("AR PL UMing CN"));
    QCOMPARE(main.frm.findChild<QLabel*>("lblJD")->fontMetrics().horizontalAdvance(u'0'), 6);
    auto* pane = main.pane();
    QVERIFY(pane->isHidden());
    QCOMPARE(pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(pane->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(!pane->isReadOnly());
    // Shown, the pane lies over the lower part of PaintBox1.
    QCOMPARE(main.frm.centralWidget()->childAt(200, 263)->objectName(), QStringLiteral("PaintBox1"));
    main.frm.findChild<QAction*>("N7")->trigger();
    QVERIFY(pane->isAncestorOf(main.frm.centralWidget()->childAt(200, 300)));
}

void MainWindowTest::menu_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("N1") << "N1"
                        << "功能" << QStringList{"N3", "N4", "N10", "N30", "N7", "N9", "N8", "N5", "N6"}
                        << QStringList{"误差测试",  "定位", "重启接收机", "差分数据 (NTRIP)…", "显示数据", "卫星详情",
                                       "记录数据…", "",     "退出"};
    QTest::newRow("N2") << "N2"
                        << "配置" << QStringList{"GPS1"} << QStringList{"GPS参数"};
}

void MainWindowTest::menu() {
    QFETCH(QString, menu);
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    QFETCH(QStringList, captions);
    MainOnPty main;
    auto* submenu = main.frm.findChild<QMenu*>(menu);
    QCOMPARE(submenu->title(), title);
    QVERIFY(main.frm.menuBar()->actions().contains(submenu->menuAction()));
    QStringList names, texts;
    for (QAction* item : submenu->actions()) {
        names << item->objectName();
        texts << item->text();
        QVERIFY(item->shortcut().isEmpty());
        QVERIFY(!item->isChecked());
    }
    QCOMPARE(names, items);
    QCOMPARE(texts, captions);
    if (menu == "N1") QVERIFY(main.frm.findChild<QAction*>("N5")->isSeparator());
}

void MainWindowTest::portSettings() {
    MainOnPty main;
    TCommSettings expected;
    expected.CommName = main.receiver.devicePath();
    QCOMPARE(main.frm.Comm1.Settings(), expected);
    QCOMPARE(main.receiver.baudRate(), speed_t(B9600));
}

void MainWindowTest::receivedPosition_data() {
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("altitude");
    QTest::addColumn<QString>("time");
    QTest::newRow("worked example") << ExampleGga() << "E113.376666666667"
                                    << "S-30.2583333333333"
                                    << "545"
                                    << "092750";
    const auto at = [](const QByteArray& altitude) { return Gga("120000", "4807.038", 'N', "01131.0", 'W', altitude); };
    QTest::newRow("12.5 to even 12") << at("12.5") << "W-11.5166666666667"
                                     << "N48.1173"
                                     << "12"
                                     << "120000";
    QTest::newRow("13.5 to even 14") << at("13.5") << "W-11.5166666666667"
                                     << "N48.1173"
                                     << "14"
                                     << "120000";
    QTest::newRow("-2.5 to even -2") << at("-2.5") << "W-11.5166666666667"
                                     << "N48.1173"
                                     << "-2"
                                     << "120000";
    QTest::newRow("-0.4 to 0") << at("-0.4") << "W-11.5166666666667"
                               << "N48.1173"
                               << "0"
                               << "120000";
}

void MainWindowTest::receivedPosition() {
    QFETCH(QByteArray, chunk);
    QFETCH(QString, longitude);
    QFETCH(QString, latitude);
    QFETCH(QString, altitude);
    QFETCH(QString, time);
    MainOnPty main;
    main.receiver.write(chunk);
    QTRY_COMPARE(main.text("lblTime"), time);
    QCOMPARE(main.text("lblJD"), longitude);
    QCOMPARE(main.text("lblWD"), latitude);
    QCOMPARE(main.text("lblHB"), altitude);
    // Labels fit their texts: 6 px digits, a 12 px line.
    QCOMPARE(main.frm.findChild<QLabel*>("lblHB")->size(), QSize(6 * int(altitude.size()), 12));
}

void MainWindowTest::firstChunkWithoutGga() {
    MainOnPty main;
    main.receiver.write(Sentence("GPGSA,A,3,10,07,05,02,29,04,08,13,,,,,1.72,1.03,1.38"));
    QTRY_COMPARE(main.text("lblHB"), QStringLiteral("0"));
    QCOMPARE(main.text("lblJD"), QString());
    QCOMPARE(main.text("lblWD"), QString());
    QCOMPARE(main.text("lblTime"), QString());
}

void MainWindowTest::nothingAfterNulIsLost() {
    MainOnPty main;
    main.frm.findChild<QAction*>("N7")->trigger();
    const QByteArray first = Gga("010203", "3015.5", 'S', "11322.6", 'E', "545.4");
    const QByteArray second = Gga("040506", "4807.038", 'N', "01131.0", 'W', "12.5");
    main.receiver.write(first + '\0' + second);
    QTRY_COMPARE(main.text("lblTime"), QStringLiteral("040506"));
    QCOMPARE(main.text("lblWD"), QStringLiteral("N48.1173"));
    QCOMPARE(main.pane()->toPlainText(), QString::fromLatin1(first + second).replace("\r\n", "\n") + '\n');
}

void MainWindowTest::nothingAfterTheLongestTextIsLost() {
    MainOnPty main;
    main.frm.findChild<QAction*>("N7")->trigger();
    const QByteArray filler(1001, 'x');
    const QByteArray chunk = filler + ExampleGga();
    main.receiver.write(chunk);
    QTRY_COMPARE(main.text("lblHB"), QStringLiteral("545"));
    QCOMPARE(main.text("lblJD"), QStringLiteral("E113.376666666667"));
    QCOMPARE(main.pane()->toPlainText(), QString::fromLatin1(chunk).replace("\r\n", "\n") + '\n');
}

void MainWindowTest::paneShowsTheLastChunkOnly() {
    MainOnPty main;
    main.frm.findChild<QAction*>("N7")->trigger();
    main.receiver.write(ExampleGga());
    QTRY_COMPARE(main.text("lblHB"), QStringLiteral("545"));
    const QByteArray second = Gga("235959", "4807.038", 'N', "01131.0", 'W', "13.5");
    main.receiver.write(second);
    QTRY_COMPARE(main.text("lblHB"), QStringLiteral("14"));
    QCOMPARE(main.pane()->toPlainText(), QString::fromLatin1(second).replace("\r\n", "\n") + '\n');
}

void MainWindowTest::paneToggles() {
    MainOnPty main;
    auto* item = main.frm.findChild<QAction*>("N7");
    item->trigger();
    QVERIFY(main.pane()->isVisible());
    QVERIFY(item->isChecked());
    QCOMPARE(main.pane()->toPlainText(), QString());
    main.receiver.write(ExampleGga());
    QTRY_COMPARE(main.text("lblHB"), QStringLiteral("545"));
    const QString shown = main.pane()->toPlainText();
    QVERIFY(shown.startsWith(QStringLiteral("$GPGGA,092750.000")));

    item->trigger();
    QVERIFY(main.pane()->isHidden());
    QVERIFY(!item->isChecked());
    // Hidden, the pane keeps what it held while the labels go on changing.
    main.receiver.write(Gga("235959", "4807.038", 'N', "01131.0", 'W', "13.5"));
    QTRY_COMPARE(main.text("lblHB"), QStringLiteral("14"));
    item->trigger();
    QVERIFY(item->isChecked());
    QCOMPARE(main.pane()->toPlainText(), shown);
}

// GB2312 bytes show as their characters; a character cut off at the chunk's end is shown, not dropped.
void MainWindowTest::paneShowsChineseBytes() {
    MainOnPty main;
    main.frm.findChild<QAction*>("N7")->trigger();
    main.receiver.write(QByteArray("\xbe\xad\xb6\xc8 ok \xbe"));
    QTRY_COMPARE(main.pane()->toPlainText(), QStringLiteral("经度 ok \uFFFD\n"));
}

void MainWindowTest::altitudeOutOfRangeStopsBeforeAltitude() {
    MainOnPty main;
    ErrorBoxes boxes;
    PaintCount plotPaints(main.frm.findChild<TPaintBox*>("pbxSat"));
    main.receiver.write(ExampleGga());
    QTRY_COMPARE(main.text("lblHB"), QStringLiteral("545"));
    const int paintsBefore = plotPaints.paints;
    QVERIFY(paintsBefore > 0);

    main.receiver.write(Gga("235959", "4807.038", 'N', "01131.0", 'W', "1E20") + Gsv(1, {{5, 45, 90, 30}}));
    QTRY_COMPARE(boxes.texts(), QStringList{QStringLiteral("Invalid floating point operation.")});
    QCOMPARE(main.text("lblJD"), QStringLiteral("W-11.5166666666667"));
    QCOMPARE(main.text("lblWD"), QStringLiteral("N48.1173"));
    QCOMPARE(main.text("lblHB"), QStringLiteral("545"));
    QCOMPARE(main.text("lblTime"), QStringLiteral("092750"));
    QCOMPARE(plotPaints.paints, paintsBefore);

    // The program goes on with the next chunk.
    main.receiver.write(Gga("235960", "4807.038", 'N', "01131.0", 'W', "2.5"));
    QTRY_COMPARE(main.text("lblHB"), QStringLiteral("2"));
    QCOMPARE(main.text("lblTime"), QStringLiteral("235960"));
    QVERIFY(plotPaints.paints > paintsBefore);
}

void MainWindowTest::decimalSeparatorFollowsTheLocale() {
    MainOnPty main;
    main.frm.setLocale(QLocale(QLocale::German, QLocale::Germany));
    main.receiver.write(ExampleGga());
    QTRY_COMPARE(main.text("lblJD"), QStringLiteral("E113,376666666667"));
    main.frm.setLocale(QLocale::c());
    main.receiver.write(ExampleGga());
    QTRY_COMPARE(main.text("lblJD"), QStringLiteral("E113.376666666667"));
}

void MainWindowTest::closingReleasesThePort() {
    MainOnPty main;
    main.frm.findChild<QAction*>("N6")->trigger();
    QVERIFY(!main.frm.isVisible());
    QVERIFY(!main.frm.Comm1.IsOpen());
    // Released: another program can open the device now.
    TComm other;
    other.SetCommName(main.receiver.devicePath());
    other.Open();
    QVERIFY(other.IsOpen());
}

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
