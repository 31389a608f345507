// The corrections dialog against rtklib's caster on 127.0.0.1: the sourcetable listed with its base's distance from
// the receiver, a mountpoint picked from it, the corrections started to a receiver's pseudo-terminal and stopped, a
// refused password said without the password; the user name and password remembered only while the user asks.
#include "dialogs/Ntrip.h"
#include "PseudoTerminal.h"
#include "RtklibCaster.h"
#include "Sentences.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>

using namespace ntriptest;

namespace {

const QString Password = QStringLiteral("pa:ss@w/rd");

std::int64_t Now() {
    return QDateTime::currentMSecsSinceEpoch();
}

// A receiver at Mainz, 30 km from the caster's base at Frankfurt, on a pseudo-terminal, with a link to it.
struct TReceiverAtMainz {
    PseudoTerminal Line;
    TComm Comm;
    TCorrectionsLink Link{Comm, Now};
    TReceiver Model;
    TReceiverAtMainz() {
        Comm.SetCommName(Line.devicePath());
        Comm.Open();
        const QByteArray gga = Gga("092750.000", "4959.4", 'N', "00816.2", 'E', "100.0");
        Model.Feed(std::string_view(gga.constData(), std::size_t(gga.size())), 0);
    }
};

template <class T> T* Find(const QWidget& dialog, const char* name) {
    return dialog.findChild<T*>(QString::fromLatin1(name));
}

void Fill(TfrmNtrip& dialog, const TRtklibCaster& caster, const QString& password) {
    Find<QLineEdit>(dialog, "edtHost")->setText("127.0.0.1");
    Find<QSpinBox>(dialog, "spnPort")->setValue(caster.Port());
    Find<QLineEdit>(dialog, "edtUser")->setText("rover");
    Find<QLineEdit>(dialog, "edtPassword")->setText(password);
}

void Click(const TfrmNtrip& dialog, const char* button) {
    QTest::mouseClick(Find<QPushButton>(dialog, button), Qt::LeftButton);
}

QSettings Remembered() {
    return QSettings(QStringLiteral("gpstest"), QStringLiteral("gpstest"));
}

} // namespace

class TestNtripDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { Remembered().remove(QStringLiteral("ntrip")); }
    void cleanupTestCase() { Remembered().remove(QStringLiteral("ntrip")); }

    void choosesAMountpointAndStreams();
    void refusedPasswordIsSaid();
    void credentialsRememberedOnlyWhenAsked();
};

void TestNtripDialog::choosesAMountpointAndStreams() {
    TRtklibCaster caster("rover", Password);
    QVERIFY2(caster.Start(), qPrintable(caster.Error));
    TReceiverAtMainz receiver;
    TfrmNtrip dialog(receiver.Link, receiver.Model);
    dialog.show();
    Fill(dialog, caster, Password);
    Click(dialog, "btnSourcetable");
    auto* table = Find<QTableWidget>(dialog, "tblMountpoints");
    QTRY_COMPARE(table->rowCount(), 1);
    QCOMPARE(dialog.State(), QString("源列表：1 个挂载点"));
    QCOMPARE(table->item(0, 0)->text(), QString("MP"));
    QCOMPARE(table->item(0, 1)->text(), QString("Frankfurt"));
    QCOMPARE(table->item(0, 2)->text(), QString("RTCM 3.3"));
    QCOMPARE(table->item(0, 6)->text(), QString("是"));
    const QString distance = table->item(0, 5)->text();
    QVERIFY2(distance.endsWith(" 千米") && distance.startsWith("30."), qPrintable(distance));

    table->selectRow(0);
    QCOMPARE(Find<QLineEdit>(dialog, "edtMountpoint")->text(), QString("MP"));
    Click(dialog, "btnStart");
    const QString shown = QString("ntrip://rover@127.0.0.1:%1/MP").arg(caster.Port());
    QTRY_COMPARE(dialog.State(), "正在接收差分数据：" + shown);
    QTest::qWait(200);
    caster.Feed(BaseSecondBytes(0x31));
    QByteArray received;
    QTRY_COMPARE(received += receiver.Line.readSent(), BaseSecondBytes(0x31));
    // The password is in the password box alone, and shows there as dots.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        QVERIFY2(!label->text().contains("w/rd"), qPrintable(label->text()));
    QVERIFY(!Find<QLineEdit>(dialog, "edtPassword")->displayText().contains("w/rd"));
    QVERIFY(!dialog.windowTitle().contains("w/rd"));

    Click(dialog, "btnStop");
    QVERIFY(!receiver.Link.IsRunning());
    QCOMPARE(dialog.State(), QString("已断开"));
}

void TestNtripDialog::refusedPasswordIsSaid() {
    TRtklibCaster caster("rover", Password);
    QVERIFY2(caster.Start(), qPrintable(caster.Error));
    TReceiverAtMainz receiver;
    TfrmNtrip dialog(receiver.Link, receiver.Model);
    Fill(dialog, caster, "wrong:secret");
    Find<QLineEdit>(dialog, "edtMountpoint")->setText("MP");
    Click(dialog, "btnStart");
    QTRY_COMPARE(dialog.State(), QString("差分数据已停止：ntrip://rover@127.0.0.1:%1/MP: the caster refused the user "
                                         "name or password (HTTP/1.0 401 Unauthorized)")
                                     .arg(caster.Port()));
}

// Host, port, mountpoint and version are remembered at each start; the user name and password only while the box is
// ticked, and forgotten as soon as it is cleared.
void TestNtripDialog::credentialsRememberedOnlyWhenAsked() {
    TRtklibCaster caster("rover", Password);
    QVERIFY2(caster.Start(), qPrintable(caster.Error));
    TReceiverAtMainz receiver;
    {
        TfrmNtrip dialog(receiver.Link, receiver.Model);
        Fill(dialog, caster, Password);
        Find<QLineEdit>(dialog, "edtMountpoint")->setText("MP");
        Click(dialog, "btnStart");
    }
    QCOMPARE(Remembered().value("ntrip/host").toString(), QString("127.0.0.1"));
    QVERIFY(!Remembered().contains("ntrip/user") && !Remembered().contains("ntrip/password"));
    {
        TfrmNtrip dialog(receiver.Link, receiver.Model);
        QCOMPARE(Find<QSpinBox>(dialog, "spnPort")->value(), int(caster.Port()));
        QCOMPARE(Find<QLineEdit>(dialog, "edtMountpoint")->text(), QString("MP"));
        QCOMPARE(Find<QLineEdit>(dialog, "edtUser")->text(), QString());
        QVERIFY(!Find<QCheckBox>(dialog, "chkRemember")->isChecked());
        Fill(dialog, caster, Password);
        Find<QCheckBox>(dialog, "chkRemember")->click();
        QCOMPARE(Remembered().value("ntrip/password").toString(), Password);
    }
    TfrmNtrip dialog(receiver.Link, receiver.Model);
    QCOMPARE(Find<QLineEdit>(dialog, "edtUser")->text(), QString("rover"));
    QCOMPARE(Find<QLineEdit>(dialog, "edtPassword")->text(), Password);
    QVERIFY(Find<QCheckBox>(dialog, "chkRemember")->isChecked());
    Find<QCheckBox>(dialog, "chkRemember")->click();
    QVERIFY(!Remembered().contains("ntrip/user") && !Remembered().contains("ntrip/password"));
}

QTEST_MAIN(TestNtripDialog)
#include "tst_ntripdialog.moc"
