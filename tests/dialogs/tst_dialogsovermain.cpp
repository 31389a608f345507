// The dialogs opened from the main window's menu while a receiver keeps sending.
#include "ErrorBoxWatch.h"
#include "GPS.h"
#include "Main.h"
#include "PseudoTerminal.h"
#include "Sentences.h"
#include "test.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestDialogsOverMain : public QObject {
    Q_OBJECT

    static QString labelText(const QWidget& window, const char* name) {
        return window.findChild<QLabel*>(name)->text();
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void dataDecodedBehindTheSettingsDialog() {
        PseudoTerminal receiver;
        TfrmMain frm{TPortChoice{receiver.devicePath(), {}}};
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        QVERIFY(frm.Comm1.IsOpen());

        ErrorBoxWatch boxes;
        bool decodedBehind = false, dialogShown = false;
        QTimer::singleShot(0, this, [&] {
            dialogShown = frmGPS && frmGPS->isVisible();
            receiver.write(ExampleGga());
            decodedBehind = QTest::qWaitFor([&] { return labelText(frm, "lblJD") == "E113.376666666667"; }, 3000);
            if (!frmGPS) return;
            auto* rates = frmGPS->findChild<QComboBox*>("ComboBox2");
            rates->setCurrentIndex(rates->findText("19200"));
            QTest::mouseClick(frmGPS->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
            if (frmGPS && frmGPS->isVisible()) frmGPS->reject();
        });
        frm.findChild<QAction*>("GPS1")->trigger();
        QVERIFY(dialogShown);
        QVERIFY(decodedBehind);
        QCOMPARE(frmGPS, nullptr);
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(receiver.baudRate(), speed_t(B19200));

        receiver.write(Gga("092751.000", "3015.5", 'N', "11322.6", 'W', "12.5"));
        QTRY_COMPARE(labelText(frm, "lblWD"), QStringLiteral("N30.2583333333333"));
        QCOMPARE(labelText(frm, "lblHB"), QStringLiteral("12"));
    }

    void dataDecodedBehindTheErrorTestDialog() {
        PseudoTerminal receiver;
        TfrmMain frm{TPortChoice{receiver.devicePath(), {}}};
        TfrmTest dialog;
        frmTest = &dialog;
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));

        bool decodedBehind = false;
        QString distance;
        QTimer::singleShot(0, this, [&] {
            QTest::mouseClick(dialog.findChild<QPushButton*>("Button1"), Qt::LeftButton);
            distance = labelText(dialog, "Label1");
            receiver.write(ExampleGga());
            decodedBehind = QTest::qWaitFor([&] { return labelText(frm, "lblHB") == "545"; }, 3000);
            dialog.close();
        });
        frm.findChild<QAction*>("N3")->trigger();
        frmTest = nullptr;
        QVERIFY(decodedBehind);
        QCOMPARE(distance, QStringLiteral("13358338.8951928"));
        QCOMPARE(labelText(frm, "lblTime"), QStringLiteral("092750"));
    }
};

QTEST_MAIN(TestDialogsOverMain)
#include "tst_dialogsovermain.moc"
