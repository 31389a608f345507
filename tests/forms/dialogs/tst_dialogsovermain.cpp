// The dialogs opened from the main window's menu while a receiver keeps sending.
#include "dialogs/GPS.h"
#include "dialogs/test.h"
#include "ErrorBoxWatch.h"
#include "main/Main.h"
#include "PseudoTerminal.h"
#include "Sentences.h"
#include "SerialSettingsControls.h"
#include <functional>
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

    // Opens the settings dialog from the menu, runs the user's part in it and closes it if still open.
    static void inSettingsDialog(TfrmMain& frm, const std::function<void(TfrmGPS&)>& userPart) {
        QTimer::singleShot(0, &frm, [&] {
            if (!frmGPS) return;
            userPart(*frmGPS);
            if (frmGPS && frmGPS->isVisible()) frmGPS->reject();
        });
        frm.findChild<QAction*>("GPS1")->trigger();
    }

    static QStringList portItems(const TfrmGPS& dialog) {
        QStringList items;
        for (int index = 0; index < list(dialog, 1)->count(); ++index)
            items << list(dialog, 1)->itemText(index);
        return items;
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

    // Choosing a port that does not exist closes the working one; the working port stays in the list, and
    // choosing it again brings the receiver back.
    void workingPortOutlivesAFailedChoice_data() {
        QTest::addColumn<bool>("givenOnCommandLine");
        QTest::newRow("given on the command line") << true;
        QTest::newRow("chosen in the dialog") << false;
    }
    void workingPortOutlivesAFailedChoice() {
        QFETCH(bool, givenOnCommandLine);
        PseudoTerminal receiver;
        const QString absentAtStart = QStringLiteral("/dev/gpstest-absent-at-start");
        const QString absent = QStringLiteral("/dev/gpstest-absent-receiver");
        ErrorBoxWatch boxes;
        TfrmMain frm{TPortChoice{givenOnCommandLine ? receiver.devicePath() : absentAtStart, {}}};
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        if (!givenOnCommandLine)
            inSettingsDialog(frm, [&](TfrmGPS& dialog) {
                typePort(dialog, receiver.devicePath());
                QTest::mouseClick(button(dialog, 1), Qt::LeftButton);
            });
        QVERIFY(frm.Comm1.IsOpen());

        QStringList failedChoice;
        inSettingsDialog(frm, [&](TfrmGPS& dialog) {
            typePort(dialog, absent);
            QTest::mouseClick(button(dialog, 1), Qt::LeftButton);
            failedChoice = boxes.texts;
            QTest::mouseClick(button(dialog, 2), Qt::LeftButton);
        });
        QCOMPARE(failedChoice.last(), QStringLiteral("Error opening serial port."));
        QVERIFY(!frm.Comm1.IsOpen());

        QStringList offered;
        inSettingsDialog(frm, [&](TfrmGPS& dialog) {
            offered = portItems(dialog);
            list(dialog, 1)->setCurrentIndex(list(dialog, 1)->findText(receiver.devicePath()));
            QTest::mouseClick(button(dialog, 1), Qt::LeftButton);
        });
        QVERIFY2(offered.contains(receiver.devicePath()), qPrintable(offered.join(u' ')));
        QCOMPARE(offered.last(), absent);
        QVERIFY(frm.Comm1.IsOpen());
        QCOMPARE(frm.Comm1.CommName(), receiver.devicePath());
        receiver.write(ExampleGga());
        QTRY_COMPARE(labelText(frm, "lblJD"), QStringLiteral("E113.376666666667"));
    }

    // A port named on the command line stays offered though it never opened: the receiver may come later.
    void portFromTheCommandLineStaysOffered() {
        const QString late = QStringLiteral("/dev/gpstest-receiver-plugged-in-later");
        ErrorBoxWatch boxes;
        TfrmMain frm{TPortChoice{late, {}}};
        QCOMPARE(boxes.texts, QStringList{"Error opening serial port."});
        QStringList offered;
        inSettingsDialog(frm, [&](TfrmGPS& dialog) {
            typePort(dialog, QStringLiteral("COM4"));
            QTest::mouseClick(button(dialog, 1), Qt::LeftButton);
        });
        inSettingsDialog(frm, [&](TfrmGPS& dialog) { offered = portItems(dialog); });
        QVERIFY2(offered.contains(late), qPrintable(offered.join(u' ')));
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

    // The error test dialog is made when first asked for, once, and goes with the main window.
    void errorTestDialogMadeOnFirstUse() {
        PseudoTerminal receiver;
        QVERIFY(!frmTest);
        QList<TfrmTest*> shown;
        {
            TfrmMain frm{TPortChoice{receiver.devicePath(), {}}};
            frm.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frm));
            for (int use = 0; use < 2; ++use) {
                QTimer::singleShot(0, this, [&] {
                    shown << qobject_cast<TfrmTest*>(QApplication::activeModalWidget());
                    if (shown.back()) shown.back()->close();
                });
                frm.findChild<QAction*>("N3")->trigger();
            }
            QVERIFY(shown[0] && shown[0] == shown[1] && frmTest == shown[0]);
            QCOMPARE(shown[0]->windowTitle(), QStringLiteral("frmTest"));
        }
        QVERIFY(!frmTest);
    }
};

QTEST_MAIN(TestDialogsOverMain)
#include "tst_dialogsovermain.moc"
