// Corrections from the main window: 功能 → 差分数据 (NTRIP)… against rtklib's caster on 127.0.0.1, fed a second of a
// base's RTCM 3 each second, and nmea-replay answering corrections on a pseudo-terminal. The receiver window's
// corrections page shows the link and the time to RTK fixed within the simulator's setting, with the shares of the
// epochs by fix type and GGA's age of corrections; no window text holds the password; a source that cannot send
// stops the corrections with the serial component's message.
#include "details/Details.h"
#include "details/DetailsCorrections.h"
#include "dialogs/Ntrip.h"
#include "ErrorBoxes.h"
#include "MainOnPty.h"
#include "ReplayProcess.h"
#include "RtklibCaster.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QUdpSocket>

using namespace ntriptest;

namespace {

const QString Password = QStringLiteral("s3cret-pw");

// The base's caster, its user "rover".
struct TBase : TRtklibBase {
    TBase() : TRtklibBase("rover", Password) {}
};

// The corrections dialog from the menu, its caster's fields filled in and the link started.
TfrmNtrip& StartCorrections(TfrmMain& frm, const TBase& base) {
    frm.findChild<QAction*>("N30")->trigger();
    auto* dialog = frm.findChild<TfrmNtrip*>();
    dialog->findChild<QLineEdit*>("edtHost")->setText("127.0.0.1");
    dialog->findChild<QSpinBox*>("spnPort")->setValue(base.Caster.Port());
    dialog->findChild<QLineEdit*>("edtUser")->setText("rover");
    dialog->findChild<QLineEdit*>("edtPassword")->setText(Password);
    dialog->findChild<QLineEdit*>("edtMountpoint")->setText(TRtklibCaster::Mountpoint);
    QTest::mouseClick(dialog->findChild<QPushButton*>("btnStart"), Qt::LeftButton);
    return *dialog;
}

QString Label(const QWidget& page, const char* name) {
    return page.findChild<QLabel*>(name)->text();
}

} // namespace

class TestCorrections : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void bringsTheReceiverToRtkFixed();
    void sourceThatCannotSendStopsThem();
};

// The simulator is fixed 2 s after its first correction: the window counts that, and the burst after the moment (a
// quarter of a second at 4 Hz), the burst's bytes on a 115200-baud line, and the 100 ms pause that ends a chunk.
void TestCorrections::bringsTheReceiverToRtkFixed() {
    TBase base;
    QVERIFY2(base.Start(), qPrintable(base.Caster.Error));
    ReplayProcess replay({"--rtk-float", "1", "--rtk-fixed", "2", "--rtk-timeout", "3", "--speed", "4", "--baud",
                          "115200", "--seed", "3"});
    TfrmMain frm{TPortChoice{replay.path(), 115200}};
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    TfrmDetails& details = frm.ShowDetails();
    auto* page = details.findChild<TDetailsCorrections*>();
    QVERIFY(page);
    QCOMPARE(Label(*page, "lblCorrectionsState"), QString("未连接：功能 → 差分数据 (NTRIP)…"));
    const TfrmNtrip& dialog = StartCorrections(frm, base);

    QTRY_VERIFY_WITH_TIMEOUT(frm.Rtk().SecondsToFixed(), 10000);
    const double toFixed = *frm.Rtk().SecondsToFixed();
    QVERIFY2(toFixed >= 2 && toFixed <= 2.7, qPrintable(QString::number(toFixed)));
    QVERIFY(*frm.Rtk().SecondsToFloat() >= 1 && *frm.Rtk().SecondsToFloat() < toFixed);
    QTest::qWait(1200);
    page->Refresh();
    const QString shown = QString("ntrip://rover@127.0.0.1:%1/MP").arg(base.Caster.Port());
    QCOMPARE(Label(*page, "lblCorrectionsState"), shown + "：接收中");
    QVERIFY2(Label(*page, "lblCorrectionMessages").startsWith("1005 ×"),
             qPrintable(Label(*page, "lblCorrectionMessages")));
    QVERIFY2(Label(*page, "lblCorrectionsSent").contains("损坏 "), qPrintable(Label(*page, "lblCorrectionsSent")));
    QVERIFY2(Label(*page, "lblRtkTimes").contains("固定解 " + QString::number(toFixed, 'f', 1) + " 秒"),
             qPrintable(Label(*page, "lblRtkTimes")));
    QVERIFY2(Label(*page, "lblQualityShares").startsWith("RTK 固定解 "), qPrintable(Label(*page, "lblQualityShares")));
    QVERIFY2(Label(*page, "lblCorrectionAge").endsWith(" 秒"), qPrintable(Label(*page, "lblCorrectionAge")));
    QCOMPARE(dialog.State(), "正在接收差分数据：" + shown);
    // The base hears where the receiver is; no window shows the password.
    QVERIFY(base.Caster.Returned().contains("$GPGGA,"));
    for (const QWidget* window : {static_cast<const QWidget*>(&frm), static_cast<const QWidget*>(&details),
                                  static_cast<const QWidget*>(&dialog)})
        for (const QLabel* label : window->findChildren<QLabel*>())
            QVERIFY2(!label->text().contains(Password), qPrintable(label->text()));
}

void TestCorrections::sourceThatCannotSendStopsThem() {
    TBase base;
    QVERIFY2(base.Start(), qPrintable(base.Caster.Error));
    ErrorBoxes boxes;
    TfrmMain frm{TPortChoice{QString("udp://127.0.0.1:%1").arg(FreePort()), {}}};
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    const TfrmNtrip& dialog = StartCorrections(frm, base);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts(), QStringList{"差分数据已停止：this source cannot send to the receiver."},
                              5000);
    QCOMPARE(dialog.State(), QString("差分数据已停止：this source cannot send to the receiver"));
    QVERIFY(!frm.Corrections().IsRunning());
}

QTEST_MAIN(TestCorrections)
#include "tst_corrections.moc"
