// What the serial settings dialog looks like: its form, lists, buttons, focus, place and stock images.
#include "Comm.h"
#include "dialogs/SerialChoices.h"
#include "SerialSettingsControls.h"
#include <functional>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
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

// Columns of the image that hold dark ink: how much of a text is drawn.
int InkColumns(const QImage& image) {
    int columns = 0;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < image.height() && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < 100;
        columns += ink;
    }
    return columns;
}

} // namespace

class TestSerialSettingsForm : public QObject {
    Q_OBJECT

    std::unique_ptr<TComm> comm;
    TUsedPorts usedPorts;

private slots:
    void init() {
        QLocale::setDefault(QLocale::c());
        comm = std::make_unique<TComm>();
        usedPorts = {};
    }
    void cleanup() { comm.reset(); }

    void formAsLaidOut() {
        TfrmGPS dialog(*comm, usedPorts);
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
            {{64, 52, 65, 20},
             {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400", "460800", "921600"}},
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
            // The port and the rate may be typed too.
            QCOMPARE(list(dialog, n)->isEditable(), n <= 2);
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
            // An editable list's line edit takes the focus inside it.
            while (next->focusPolicy() == Qt::NoFocus || next->parentWidget() == list(dialog, 1) ||
                   next->parentWidget() == list(dialog, 2));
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
        const auto green = [](QColor c) { return c.hsvSaturation() > 100 && c.hsvHue() >= 90 && c.hsvHue() <= 150; };
        const auto olive = [](QColor c) { return c.hsvSaturation() > 60 && c.hsvHue() >= 40 && c.hsvHue() < 90; };
        const auto red = [](QColor c) {
            return c.hsvSaturation() > 60 && (c.hsvHue() >= 330 || (c.hsvHue() >= 0 && c.hsvHue() <= 15));
        };
        QVERIFY(CountPixels(ok, green) > 20);
        QCOMPARE(CountPixels(ok, red), 0);
        QCOMPARE(CountPixels(ok, olive), 0);
        QVERIFY(CountPixels(cancel, red) > 10);
        QCOMPARE(CountPixels(cancel, green), 0);
    }

    // The port box is as narrow as the others: a device shows there without /dev/ where that fits, and whole
    // in its tooltip and in the drop-down list, which is as wide as its longest entry.
    void devicesShowShortInTheBoxAndWholeInTheList_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("inBox");
        QTest::newRow("USB serial adapter") << "/dev/ttyUSB0"
                                            << "ttyUSB0";
        QTest::newRow("named under /dev/") << "ttyACM0"
                                           << "ttyACM0";
        QTest::newRow("pseudo-terminal") << "/dev/pts/3"
                                         << "pts/3";
        QTest::newRow("by-id link, too long either way")
            << "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00-port0"
            << "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00-port0";
        QTest::newRow("numbered port") << "COM3"
                                       << "COM3";
        QTest::newRow("not the same device without /dev/") << "/dev/COM1"
                                                           << "/dev/COM1";
    }
    void devicesShowShortInTheBoxAndWholeInTheList() {
        QFETCH(QString, port);
        QFETCH(QString, inBox);
        const QString full = port.startsWith(u'/') || port.startsWith(QLatin1String("COM")) ? port : "/dev/" + port;
        comm->SetCommName(port);
        TfrmGPS dialog(*comm, usedPorts);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QComboBox* ports = list(dialog, 1);
        QCOMPARE(ports->currentText(), inBox);
        QCOMPARE(ports->itemText(ports->currentIndex()), full);
        QCOMPARE(ports->toolTip(), full);
        QCOMPARE(ports->itemData(ports->currentIndex(), Qt::ToolTipRole).toString(), full);
        if (inBox != full) QVERIFY(ports->lineEdit()->width() >= ports->fontMetrics().horizontalAdvance(inBox));
        ports->showPopup();
        QAbstractItemView* choices = ports->view();
        QTRY_VERIFY(choices->isVisible());
        QVERIFY(choices->viewport()->width() >= choices->fontMetrics().horizontalAdvance(full));
        ports->hidePopup();
        QCOMPARE(ports->geometry(), QRect(64, 20, 65, 20));
    }

    // A long name is read and edited whole: the box widens while it has the focus, over the lists beside it but
    // within the dialog, and is as laid out again once the focus leaves it.
    void longNameWidensTheBoxWhileEdited() {
        const QString name = QStringLiteral("tcp://192.168.100.200:10110");
        comm->SetCommName(name);
        TfrmGPS dialog(*comm, usedPorts);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QComboBox* ports = list(dialog, 1);
        QCOMPARE(ports->geometry(), QRect(64, 20, 65, 20));
        ports->lineEdit()->setFocus();
        QTRY_VERIFY(ports->width() > 65);
        QVERIFY(ports->geometry().right() <= list(dialog, 4)->geometry().right());
        QVERIFY(ports->lineEdit()->width() >= ports->fontMetrics().horizontalAdvance(name));
        // What the box shows is the whole name, not its end.
        const QImage box = ports->grab().toImage();
        QVERIFY(InkColumns(box) > ports->fontMetrics().horizontalAdvance(name) * 3 / 4);
        QTest::keyClick(ports->lineEdit(), Qt::Key_End);
        QTest::keyClicks(ports->lineEdit(), QStringLiteral("9"));
        QCOMPARE(ports->currentText(), name + u'9');
        button(dialog, 2)->setFocus();
        QTRY_COMPARE(ports->geometry(), QRect(64, 20, 65, 20));
        // A short name keeps the box as laid out.
        ports->lineEdit()->setText(QStringLiteral("COM2"));
        ports->lineEdit()->setFocus();
        QTest::qWait(50);
        QCOMPARE(ports->geometry(), QRect(64, 20, 65, 20));
    }

    // The rate list offers the fast rates of modern receivers; a rate is typed as well, digits only.
    void rateTypedOrChosen_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("listed") << "115200"
                                << "115200";
        QTest::newRow("not listed, taken by the line") << "500000"
                                                       << "500000";
        QTest::newRow("letters are not taken") << "96x00"
                                               << "9600";
        QTest::newRow("at most seven digits") << "123456789"
                                              << "1234567";
    }
    void rateTypedOrChosen() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TfrmGPS dialog(*comm, usedPorts);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QComboBox* rates = list(dialog, 2);
        rates->lineEdit()->selectAll();
        QTest::keyClicks(rates->lineEdit(), typed);
        QCOMPARE(rates->currentText(), shown);
    }

    // After COM1 to COM4 and the serial devices: the ports used before in this run, then the port set now.
    void listsThePortsUsedBefore() {
        for (const char* used : {"ttyUSB7", "tcp://127.0.0.1:2000", "COM2", "/dev/ttyUSB7", "gpsd://localhost"})
            usedPorts.Keep(QString::fromLatin1(used));
        comm->SetCommName(QStringLiteral("udp://:10110"));
        TfrmGPS dialog(*comm, usedPorts);
        QComboBox* ports = list(dialog, 1);
        QStringList items;
        for (int i = 0; i < ports->count(); ++i)
            items << ports->itemText(i);
        QCOMPARE(items, QStringList({"COM1", "COM2", "COM3", "COM4"}) + PresentPorts() +
                            QStringList({"/dev/ttyUSB7", "tcp://127.0.0.1:2000", "gpsd://localhost", "udp://:10110"}));
        QCOMPARE(ports->currentText(), QStringLiteral("udp://:10110"));
    }
};

QTEST_MAIN(TestSerialSettingsForm)
#include "tst_serialsettingsform.moc"
