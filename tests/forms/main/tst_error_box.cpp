#include "dialogs/GPS.h"
#include "dialogs/test.h"
#include "ErrorBox.h"
#include "ErrorBoxes.h"
#include "FormPlacement.h"
#include "MainOnPty.h"
#include "PaintBox.h"
#include "Sentences.h"
#include "status/FloatErrors.h"
#include <QAction>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class ErrorBoxTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setApplicationName(QStringLiteral("GPS Test program"));
        UseFormLookEverywhere();
    }

    void text_data();
    void text();
    void box();
    void standardButtonsInChinese();
    void guardEndsTheHandler();
    void paintErrorWaitsForTheLoop();
    void boxesNeverPileUp();
    void startUpWithNoDevice();
    void errorUnderAModalDialogLeavesItOpen();
    void settingsDialogMadeAfreshAndFreed();
};

void ErrorBoxTest::text_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter gets a full stop") << "Error opening serial port"
                                             << "Error opening serial port.";
    QTest::newRow("blank stays as it is") << "File handle is not a comm handle "
                                          << "File handle is not a comm handle ";
    QTest::newRow("full stop stays") << "Done."
                                     << "Done.";
    QTest::newRow("hyphen, below the full stop") << "x-"
                                                 << "x-";
    QTest::newRow("slash, above the full stop") << "x/"
                                                << "x/.";
    QTest::newRow("Chinese") << "串口错误"
                             << "串口错误.";
    QTest::newRow("empty") << ""
                           << "";
}

void ErrorBoxTest::text() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
}

void ErrorBoxTest::box() {
    ErrorBoxes boxes;
    ShowErrorBox(QStringLiteral("Error opening serial port"));
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, QStringLiteral("GPS Test program"));
    QCOMPARE(boxes.seen[0].text, QStringLiteral("Error opening serial port."));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes.seen[0].buttons, 1);
    QCOMPARE(boxes.seen[0].buttonText, QStringLiteral("确定"));
    // Room for the caption in a bold title font, and for the window manager's icon and three buttons beside it.
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const int caption = QFontMetrics(titleFont).horizontalAdvance(boxes.seen[0].title);
    QVERIFY2(boxes.seen[0].width >= caption + 4 * 24, qPrintable(QString::number(boxes.seen[0].width)));
}

void ErrorBoxTest::standardButtonsInChinese() {
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
}

void ErrorBoxTest::guardEndsTheHandler() {
    ErrorBoxes boxes;
    bool ranOn = false;
    Guard([&] {
        throw EInvalidOp();
        ranOn = true;
    });
    QVERIFY(!ranOn);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Invalid floating point operation.")});
}

// A paint handler's error gets its box once the paint is over.
void ErrorBoxTest::paintErrorWaitsForTheLoop() {
    ErrorBoxes boxes;
    GuardPaint([] { throw EOverflow(); });
    QVERIFY(boxes.seen.isEmpty());
    QTRY_COMPARE(boxes.texts(), QStringList{QStringLiteral("Floating point overflow.")});
}

// Errors raised while a box is up wait, the latest only, for the box to close.
void ErrorBoxTest::boxesNeverPileUp() {
    ErrorBoxes boxes;
    boxes.whileShown = [&](QMessageBox*) {
        if (boxes.seen.size() > 1) return;
        ShowErrorBox(QStringLiteral("second"));
        ShowErrorBox(QStringLiteral("third"));
    };
    ShowErrorBox(QStringLiteral("first"));
    QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("first."), QStringLiteral("third.")}));
    for (const ErrorBoxes::Seen& seen : boxes.seen)
        QCOMPARE(seen.boxesOpen, 1);
    // Once all are answered, the next error gets a box of its own.
    ShowErrorBox(QStringLiteral("fourth"));
    QCOMPARE(boxes.texts().last(), QStringLiteral("fourth."));
}

void ErrorBoxTest::startUpWithNoDevice() {
    ErrorBoxes boxes;
    bool windowShownUnderBox = true;
    boxes.whileShown = [&](QMessageBox*) { windowShownUnderBox = frmMain && frmMain->isVisible(); };
    TfrmMain frm(TPortChoice{QStringLiteral("/dev/gpstest-no-such-device"), {}});
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Error opening serial port.")});
    QVERIFY(!windowShownUnderBox);
    QCOMPARE(frmMain, &frm);

    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    QVERIFY(!frm.Comm1.IsOpen());
    for (const char* label : {"lblJD", "lblWD", "lblHB", "lblTime"})
        QCOMPARE(frm.findChild<QLabel*>(label)->text(), QString());
    // The bare grid: green rings and cross, no number.
    const QImage plot = frm.findChild<TPaintBox*>("pbxSat")->grab().toImage();
    QCOMPARE(plot.pixelColor(0, 64), QColor(0, 128, 0));
    QCOMPARE(plot.pixelColor(64, 64), QColor(0, 128, 0));
    frm.findChild<QAction*>("N6")->trigger();
    QVERIFY(!frm.isVisible());
    QCOMPARE(boxes.seen.size(), 1);
}

// The box comes up over the dialog, which stays open with what the user typed.
void ErrorBoxTest::errorUnderAModalDialogLeavesItOpen() {
    MainOnPty main;
    TfrmTest dialog;
    frmTest = &dialog;
    auto* typed = dialog.findChild<QLineEdit*>("Edit1");
    typed->setText(QStringLiteral("113.5"));

    ErrorBoxes boxes;
    bool boxOverDialog = false, openAfterBox = false;
    QString textAfterBox;
    boxes.whileShown = [&](QMessageBox* box) {
        boxOverDialog = box->parentWidget() == &dialog && dialog.isVisible();
        QTimer::singleShot(50, &dialog, [&] {
            openAfterBox = dialog.isVisible();
            textAfterBox = typed->text();
            dialog.reject();
        });
    };
    QTimer::singleShot(3000, &dialog, &QDialog::reject); // should the box never come
    QTimer::singleShot(0, this, [&] { main.receiver.write(Gga("010101", "3015.5", 'S', "11322.6", 'E', "1E20")); });
    main.frm.findChild<QAction*>("N3")->trigger();
    frmTest = nullptr;

    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Invalid floating point operation.")});
    QVERIFY(boxOverDialog);
    QVERIFY(openAfterBox);
    QCOMPARE(textAfterBox, QStringLiteral("113.5"));
    // Chunks went on being handled behind the dialog.
    QCOMPARE(main.text("lblJD"), QStringLiteral("E113.376666666667"));
}

void ErrorBoxTest::settingsDialogMadeAfreshAndFreed() {
    MainOnPty main;
    QList<QPointer<TfrmGPS>> shown;
    for (int run = 0; run < 2; ++run) {
        QTimer::singleShot(0, this, [&] {
            shown << frmGPS;
            if (frmGPS) frmGPS->reject();
        });
        main.frm.findChild<QAction*>("GPS1")->trigger();
        QCOMPARE(frmGPS, nullptr);
    }
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown[0].isNull() && shown[1].isNull());
    QVERIFY(main.frm.Comm1.IsOpen());
}

QTEST_MAIN(ErrorBoxTest)
#include "tst_error_box.moc"
