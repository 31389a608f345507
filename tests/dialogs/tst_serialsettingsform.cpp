// What the serial settings dialog looks like: its form, lists, buttons, focus, place and stock images.
#include "Comm.h"
#include "SerialChoices.h"
#include "SerialSettingsControls.h"
#include <functional>
#include <QAbstractItemView>
#include <QLabel>
#include <QScreen>
#include <QtTest>

namespace {

// Pixels of the given hue family in a grabbed widget: the stock images are a green tick and a red cross.
int CountPixels(const QImage& image, const std::function<bool(QColor)>& wanted) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += wanted(image.pixelColor(x, y));
    return count;
}

} // namespace

class TestSerialSettingsForm : public QObject {
    Q_OBJECT

    std::unique_ptr<TComm> comm;

private slots:
    void init() {
        QLocale::setDefault(QLocale::c());
        comm = std::make_unique<TComm>();
    }
    void cleanup() { comm.reset(); }

    void formAsLaidOut() {
        TfrmGPS dialog(*comm);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("GPS配置"));
        QCOMPARE(dialog.font().family(), QStringLiteral("宋体"));
        QCOMPARE(dialog.font().pixelSize(), 12);
        QCOMPARE(dialog.minimumSize(), QSize(314, 174));
        QCOMPARE(dialog.maximumSize(), QSize(314, 174));
        QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);

        const QList<std::tuple<QString, QRect, QString>> labels = {
            {"Label1", {16, 24, 36, 12}, "串口："},    {"Label2", {16, 56, 36, 12}, "速率："},
            {"Label3", {16, 88, 48, 12}, "数据位："},  {"Label4", {168, 24, 48, 12}, "校验位："},
            {"Label5", {168, 56, 48, 12}, "停止位："}, {"Label6", {168, 88, 48, 12}, "流控制："}};
        for (const auto& [name, place, text] : labels) {
            auto* label = dialog.findChild<QLabel*>(name);
            QVERIFY2(label, qPrintable(name));
            QCOMPARE(label->geometry(), place);
            QCOMPARE(label->text(), text);
        }
        const QList<std::tuple<QRect, QStringList>> lists = {
            {{64, 20, 65, 20}, QStringList{"COM1", "COM2", "COM3", "COM4"} + PresentPorts()},
            {{64, 52, 65, 20}, {"1200", "2400", "4800", "9600", "19200"}},
            {{64, 84, 65, 20}, {"5", "6", "7", "8", "9"}},
            {{224, 20, 65, 20}, {"None", "1", "2"}},
            {{224, 52, 65, 20}, {"1", "1.5", "2"}},
            {{224, 84, 65, 20}, {"None", "XON/XOFF", "CTS/RTS"}}};
        for (int n = 1; n <= 6; ++n) {
            const auto& [place, items] = lists.at(n - 1);
            QCOMPARE(list(dialog, n)->geometry(), place);
            QStringList actual;
            for (int i = 0; i < list(dialog, n)->count(); ++i)
                actual << list(dialog, n)->itemText(i);
            actual.removeDuplicates();
            QCOMPARE(actual, items);
            QVERIFY(!list(dialog, n)->isEditable());
        }
        QCOMPARE(shown(dialog), (QStringList{"COM1", "9600", "8", "None", "1", "None"}));

        QCOMPARE(button(dialog, 1)->geometry(), QRect(120, 120, 65, 33));
        QCOMPARE(button(dialog, 2)->geometry(), QRect(216, 120, 65, 33));
        QCOMPARE(button(dialog, 1)->text(), QStringLiteral("确定"));
        QCOMPARE(button(dialog, 2)->text(), QStringLiteral("取消"));
        QVERIFY(button(dialog, 1)->isDefault());
        QVERIFY(!button(dialog, 2)->isDefault());

        QWidget* next = button(dialog, 1);
        for (QWidget* expected :
             QList<QWidget*>{button(dialog, 2), list(dialog, 1), list(dialog, 2), list(dialog, 3), list(dialog, 4),
                             list(dialog, 5), list(dialog, 6), button(dialog, 1)}) {
            do
                next = next->nextInFocusChain();
            while (next->focusPolicy() == Qt::NoFocus);
            QCOMPARE(next, expected);
        }

        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.size(), QSize(314, 174));
        QCOMPARE(QApplication::focusWidget(), button(dialog, 1));
        const QRect desktop = dialog.screen()->geometry();
        QVERIFY(qAbs(dialog.frameGeometry().center().x() - desktop.center().x()) <= 1);
        QVERIFY(qAbs(dialog.frameGeometry().center().y() - desktop.center().y()) <= 1);

        const QImage ok = button(dialog, 1)->grab().toImage();
        const QImage cancel = button(dialog, 2)->grab().toImage();
        const auto green = [](QColor c) { return c.hsvSaturation() > 30 && c.hsvHue() >= 60 && c.hsvHue() <= 140; };
        const auto red = [](QColor c) {
            return c.hsvSaturation() > 60 && (c.hsvHue() >= 330 || (c.hsvHue() >= 0 && c.hsvHue() <= 15));
        };
        QVERIFY(CountPixels(ok, green) > 10);
        QCOMPARE(CountPixels(ok, red), 0);
        QVERIFY(CountPixels(cancel, red) > 10);
        QCOMPARE(CountPixels(cancel, green), 0);
    }

    // The port list is as narrow as the others, but a device path such as a USB adapter's by-id link must be
    // readable when choosing: the drop-down list is as wide as its longest entry.
    void longDevicePathsShowWholeWhenChoosing_data() {
        QTest::addColumn<QString>("port");
        QTest::newRow("USB serial adapter") << QStringLiteral("/dev/ttyUSB0");
        QTest::newRow("by-id link") << QStringLiteral(
            "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00-port0");
    }
    void longDevicePathsShowWholeWhenChoosing() {
        QFETCH(QString, port);
        comm->SetCommName(port);
        TfrmGPS dialog(*comm);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QComboBox* ports = list(dialog, 1);
        QCOMPARE(ports->currentText(), port);
        ports->showPopup();
        QAbstractItemView* choices = ports->view();
        QTRY_VERIFY(choices->isVisible());
        QVERIFY(choices->viewport()->width() >= choices->fontMetrics().horizontalAdvance(port));
        ports->hidePopup();
        QCOMPARE(ports->geometry(), QRect(64, 20, 65, 20));
    }
};

QTEST_MAIN(TestSerialSettingsForm)
#include "tst_serialsettingsform.moc"
