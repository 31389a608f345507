// Restarting the receiver from the main window: the family recognised or chosen in 功能 → 重启接收机, the confirmation
// naming family and command, the command sent in the receiver's pause, the time to first fix from it, against a real
// simulated receiver on a pseudo-terminal, and a source that cannot send.
#include "details/Details.h"
#include "details/DetailsRestarts.h"
#include "MainOnPty.h"
#include "Sentences.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QTableWidget>
#include <QTest>
#include <QUdpSocket>

namespace {

// Answers the restart confirmation, sending or not, and every error box, keeping what each said.
class Dialogs : public QObject {
public:
    Dialogs() {
        connect(&poll, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            if (box->objectName() != QLatin1String("RestartConfirmation")) {
                errors << box->text();
                box->button(QMessageBox::Ok)->click();
                return;
            }
            confirmations << box->text() + u'\n' + box->informativeText();
            for (QAbstractButton* button : box->buttons())
                if (button->text() == (send ? QStringLiteral("发送") : QStringLiteral("取消"))) button->click();
        });
        poll.start(5);
    }

    bool send = true;
    QStringList confirmations, errors;

private:
    QTimer poll;
};

QAction* Item(TfrmMain& frm, const char* name) {
    return frm.findChild<QAction*>(QString::fromLatin1(name));
}

// The family's item in the submenu, "" for 自动识别.
void Choose(TfrmMain& frm, const QString& family) {
    for (QAction* item : Item(frm, "N15")->actionGroup()->actions())
        if (item->data().toString() == family) item->trigger();
}

QString MenuLine(TfrmMain& frm) {
    return Item(frm, "N14")->text();
}

bool KindsEnabled(TfrmMain& frm) {
    return Item(frm, "N11")->isEnabled() && Item(frm, "N12")->isEnabled() && Item(frm, "N13")->isEnabled();
}

// Starts nmea-replay and returns the serial path it prints first.
QString StartReplay(QProcess& replay, const QStringList& arguments) {
    replay.start(NMEA_REPLAY, arguments);
    if (!replay.waitForStarted() || !replay.waitForReadyRead(5000)) return {};
    return QString::fromLocal8Bit(replay.readLine()).trimmed();
}

const QStringList ReplayTimes{"--hot-ttff", "1", "--warm-ttff", "1.5", "--cold-ttff", "2", "--baud", "115200"};

// Each kind of restart in turn on a simulated receiver set to ReplayTimes: each counts from its command to the first
// fix the simulator sends after it, within the simulator's jitter plus the line's delay (the bytes at 115200 baud,
// the closing pause of the chunk, scheduling).
void RestartEachKind(TfrmMain& frm, Dialogs& dialogs) {
    const struct {
        const char* Item;
        TRestartKind Kind;
        double Seconds;
    } restarts[] = {{"N11", TRestartKind::Hot, 1}, {"N12", TRestartKind::Warm, 1.5}, {"N13", TRestartKind::Cold, 2}};
    const double lineDelay = 0.05 + frm.Comm1.ReadIntervalTimeout() / 1000.0 + 0.35;
    for (const auto& restart : restarts) {
        QTRY_VERIFY_WITH_TIMEOUT(frm.Receiver.Fix().Quality > 0, 5000);
        const std::size_t before = frm.Restarts().Records().size();
        Item(frm, restart.Item)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(frm.Restarts().Records().size() == before + 1 &&
                                     frm.Restarts().Records().back().TimeToFirstFixSeconds,
                                 int(restart.Seconds * 1000) + 5000);
        const TRestartRecord& record = frm.Restarts().Records().back();
        QCOMPARE(record.Kind, restart.Kind);
        const double ttff = *record.TimeToFirstFixSeconds;
        QVERIFY2(ttff >= restart.Seconds * 0.95 && ttff <= restart.Seconds * 1.05 + lineDelay,
                 qPrintable(QStringLiteral("%1 s for %2 s").arg(ttff).arg(restart.Seconds)));
        QVERIFY(record.SatellitesAtFix >= 4);
        QVERIFY(!record.Interrupted);
    }
    QCOMPARE(dialogs.confirmations.size(), 3);
    QVERIFY(dialogs.errors.isEmpty());
    // The receiver window lists them, newest first.
    TfrmDetails& details = frm.ShowDetails();
    QTRY_COMPARE(details.RestartPanel().Table().rowCount(), 3);
    QCOMPARE(details.RestartPanel().Table().item(0, 0)->text(), QStringLiteral("冷启动"));
    QCOMPARE(details.RestartPanel().Table().item(2, 0)->text(), QStringLiteral("热启动"));
    QVERIFY2(details.RestartPanel().Latest().startsWith(QStringLiteral("最近一次：冷启动（")),
             qPrintable(details.RestartPanel().Latest()));
}

} // namespace

class RestartTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("GPS Test program")); }
    void kindsWaitForAFamilyAndFollowTheChoice();
    void aConfirmedRestartGoesOutInTheReceiversPause();
    void eachKindForARecognisedFamily();
    void eachKindForAFamilyChosenInTheMenu();
    void aSourceThatCannotSendShowsTheRefusal();
};

void RestartTest::kindsWaitForAFamilyAndFollowTheChoice() {
    MainOnPty main;
    auto* menu = main.frm.findChild<QMenu*>(QStringLiteral("N10"));
    QCOMPARE(menu->title(), QStringLiteral("重启接收机"));
    QStringList captions;
    for (QAction* item : menu->actions())
        captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    QCOMPARE(captions, (QStringList{"热启动", "温启动", "冷启动", "-", "未识别接收机类型，请在下面选择", "自动识别",
                                    "Airoha", "MediaTek", "CASIC", "SiRF", "u-blox"}));
    QVERIFY(Item(main.frm, "N15")->isChecked());
    QVERIFY(!Item(main.frm, "N11")->isEnabled() && !Item(main.frm, "N12")->isEnabled() &&
            !Item(main.frm, "N13")->isEnabled());

    Choose(main.frm, "mediatek");
    QVERIFY(KindsEnabled(main.frm));
    QCOMPARE(MenuLine(main.frm), QStringLiteral("已选：MediaTek"));

    // A u-blox 8 names itself at start-up.
    main.receiver.write("$GNTXT,01,01,02,u-blox AG - www.u-blox.com*4E\r\n"
                        "$GNTXT,01,01,02,HW UBX-M80xx 00080000 *43\r\n"
                        "$GNTXT,01,01,02,ROM CORE 2.01 (75331) Oct 29 2013 13:28:17*4A\r\n"
                        "$GNTXT,01,01,02,PROTVER 15.00*01\r\n");
    QTRY_VERIFY(main.frm.KnownReceiver().Family == FindFamily("ublox"));
    const QString identity = QStringLiteral("u-blox UBX-M80xx，固件 ROM CORE 2.01 (75331) PROTVER 15.00");
    QCOMPARE(MenuLine(main.frm), QStringLiteral("已选：MediaTek（识别为 %1）").arg(identity));
    Choose(main.frm, "");
    QCOMPARE(MenuLine(main.frm), QStringLiteral("已识别：") + identity);
    // u-blox has no factory restart, and the menu offers none; the three kinds stay.
    QVERIFY(KindsEnabled(main.frm));

    // A new run forgets what the receiver sent, not what it is.
    Item(main.frm, "N4")->trigger();
    QCOMPARE(main.frm.KnownReceiver().Family, FindFamily("ublox"));
    QCOMPARE(MenuLine(main.frm), QStringLiteral("已识别：") + identity);
}

// The command waits for the receiver's next pause, after a chunk, or for the deadline when nothing comes; the time to
// first fix counts from the moment it went out.
void RestartTest::aConfirmedRestartGoesOutInTheReceiversPause() {
    MainOnPty main;
    qint64 now = 1000;
    main.frm.Clock = [&] { return now; };
    Dialogs dialogs;
    Choose(main.frm, "casic");
    // What the window sent the receiver, gathered across reads: the line hands it over in pieces.
    QByteArray sentSoFar;
    const auto sent = [&] { return sentSoFar += main.receiver.readSent(); };

    dialogs.send = false;
    Item(main.frm, "N13")->trigger();
    QCOMPARE(dialogs.confirmations.size(), 1);
    QCOMPARE(dialogs.confirmations[0],
             QStringLiteral("向接收机发送冷启动命令？\n接收机类型：CASIC（在菜单中选定）\n"
                            "命令：$PCAS10,2*1E\n\n"
                            "命令在接收机下一次输出间隙发出；首次定位时间从命令发出时算起。"));
    QTest::qWait(1700);
    QCOMPARE(sent(), QByteArray());

    dialogs.send = true;
    Item(main.frm, "N13")->trigger();
    QCOMPARE(dialogs.confirmations.size(), 2);
    QTest::qWait(100);
    QCOMPARE(sent(), QByteArray());
    main.receiver.write(Sentence("GPGGA,092750.000,,,,,0,00,99.9,,,,,,"));
    QTRY_COMPARE(sent(), QByteArray("$PCAS10,2*1E\r\n"));
    QCOMPARE(main.frm.Restarts().Records().size(), std::size_t(1));
    QCOMPARE(main.frm.Restarts().Records().back().SentMs, qint64(1000));
    QVERIFY(!main.frm.Receiver.TimeToFirstFixSeconds());

    now = 4200;
    main.receiver.write(ExampleGga());
    QTRY_VERIFY(main.frm.Restarts().Records().back().TimeToFirstFixSeconds);
    QCOMPARE(*main.frm.Restarts().Records().back().TimeToFirstFixSeconds, 3.2);
    QCOMPARE(main.frm.Restarts().Records().back().SatellitesAtFix, 8);
    QCOMPARE(*main.frm.Receiver.TimeToFirstFixSeconds(), 3.2);

    // A silent receiver is sent it at the deadline.
    Item(main.frm, "N11")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(sent(), QByteArray("$PCAS10,2*1E\r\n$PCAS10,0*1C\r\n"), 3000);
    QCOMPARE(main.frm.Restarts().Records().size(), std::size_t(2));
    // 定位 begins a run of its own: the restart waiting for its fix lost its run.
    Item(main.frm, "N4")->trigger();
    QVERIFY(main.frm.Restarts().Records().back().Interrupted);
    QVERIFY(dialogs.errors.isEmpty());
}

void RestartTest::eachKindForARecognisedFamily() {
    QProcess replay;
    const QString path =
        StartReplay(replay, QStringList{"--family", "ublox", "--delay", "1", "--seed", "11"} + ReplayTimes);
    QVERIFY(path.startsWith("/dev/pts/"));
    Dialogs dialogs;
    TfrmMain frm(TPortChoice{path, {}});
    frm.show();
    QTRY_VERIFY_WITH_TIMEOUT(frm.KnownReceiver().Family == FindFamily("ublox"), 5000);
    QCOMPARE(frm.KnownReceiver().Model, "nmea-replay");
    RestartEachKind(frm, dialogs);
    QVERIFY2(dialogs.confirmations.last().contains(QStringLiteral("命令：UBX B5 62 06 04 04 00 FF FF 02 00 0E 61")),
             qPrintable(dialogs.confirmations.last()));
    QVERIFY(dialogs.confirmations.last().contains(
        QStringLiteral("u-blox nmea-replay，固件 SPG 3.01 PROTVER 18.00（由接收机发出的语句识别）")));
    frm.close();
    replay.terminate();
    QVERIFY(replay.waitForFinished(5000));
}

void RestartTest::eachKindForAFamilyChosenInTheMenu() {
    QProcess replay;
    const QString path = StartReplay(replay, QStringList{"--seed", "12"} + ReplayTimes);
    Dialogs dialogs;
    TfrmMain frm(TPortChoice{path, {}});
    frm.show();
    Choose(frm, "mediatek");
    RestartEachKind(frm, dialogs);
    QVERIFY(dialogs.confirmations.last().contains(QStringLiteral("命令：$PMTK103*30")));
    QVERIFY(!frm.KnownReceiver().Family);
    frm.close();
    replay.terminate();
    QVERIFY(replay.waitForFinished(5000));
}

void RestartTest::aSourceThatCannotSendShowsTheRefusal() {
    QUdpSocket probe;
    QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
    const QString name = QStringLiteral("udp://127.0.0.1:%1").arg(probe.localPort());
    probe.close();
    Dialogs dialogs;
    TfrmMain frm(TPortChoice{name, {}});
    frm.show();
    QVERIFY(frm.Comm1.IsOpen());
    Choose(frm, "casic");
    Item(frm, "N13")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.errors, QStringList{"this source cannot send to the receiver."}, 3000);
    QVERIFY(frm.Restarts().Records().empty());
}

QTEST_MAIN(RestartTest)
#include "tst_restart.moc"
