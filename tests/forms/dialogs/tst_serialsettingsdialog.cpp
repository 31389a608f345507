// The serial settings dialog over real pseudo-terminals: what it shows and what OK and Cancel do to the port.
#include "Comm.h"
#include "dialogs/SerialChoices.h"
#include "ErrorBoxWatch.h"
#include "PseudoTerminal.h"
#include "SerialSettingsControls.h"
#include <functional>
#include <memory>
#include <QLineEdit>
#include <QtTest>

namespace {

struct Picks {
    QString port = {}, rate = {}, dataBits = {}, parity = {}, stopBits = {}, flow = {};
};

// A pseudo-terminal as the port box shows it, without /dev/.
QString PtsName(const PseudoTerminal& terminal) {
    return terminal.devicePath().mid(QStringLiteral("/dev/").size());
}

} // namespace

Q_DECLARE_METATYPE(Picks)
Q_DECLARE_METATYPE(TSerialChoices)

class TestSerialSettingsDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<PseudoTerminal> line;
    std::unique_ptr<TComm> comm;
    TUsedPorts usedPorts;
    QByteArray received;

    // Chooses as the user does; an empty pick leaves that list alone.
    static void choose(const TfrmGPS& dialog, const Picks& picks) {
        const QString texts[] = {picks.port, picks.rate, picks.dataBits, picks.parity, picks.stopBits, picks.flow};
        for (int n = 1; n <= 6; ++n)
            if (!texts[n - 1].isEmpty()) list(dialog, n)->setCurrentIndex(list(dialog, n)->findText(texts[n - 1]));
    }

    // Opens a fresh dialog modally, as the menu command does, runs the user's part in it and reports
    // whether the dialog was still open afterwards (it is then closed so that the test goes on).
    bool runDialog(const std::function<void(TfrmGPS&)>& userPart) {
        TfrmGPS dialog(*comm, usedPorts);
        bool stillOpen = false;
        QTimer::singleShot(0, &dialog, [&] {
            userPart(dialog);
            stillOpen = dialog.isVisible();
            if (stillOpen) dialog.close();
        });
        dialog.exec();
        return stillOpen;
    }

    void openOn(const PseudoTerminal& terminal) {
        comm->SetCommName(terminal.devicePath());
        comm->Open();
    }
    // The port delivers what the receiver sends now.
    void expectDelivered(PseudoTerminal& sender, const QByteArray& text) {
        sender.write(text);
        QTRY_VERIFY(received.contains(text));
    }

private slots:
    void init() {
        QLocale::setDefault(QLocale::c());
        line = std::make_unique<PseudoTerminal>();
        comm = std::make_unique<TComm>();
        usedPorts = {};
        received.clear();
        connect(comm.get(), &TComm::OnReceiveData, this, [this](QObject*, const void* buffer, quint16 length) {
            received.append(static_cast<const char*>(buffer), length);
        });
    }
    void cleanup() {
        comm.reset();
        line.reset();
    }

    void showsTheLiveSettings_data() {
        QTest::addColumn<std::uint32_t>("rate");
        QTest::addColumn<TByteSize>("dataBits");
        QTest::addColumn<TParity>("parity");
        QTest::addColumn<TStopBits>("stopBits");
        QTest::addColumn<int>("flow");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("start values") << 9600u << TByteSize::_8 << TParity::None << TStopBits::_1 << 0
                                      << QStringList{"9600", "8", "None", "1", "None"};
        QTest::newRow("changed before") << 19200u << TByteSize::_8 << TParity::None << TStopBits::_2 << 1
                                        << QStringList{"19200", "8", "None", "2", "XON/XOFF"};
        QTest::newRow("rate not listed") << 57600u << TByteSize::_8 << TParity::None << TStopBits::_1 << 2
                                         << QStringList{"57600", "8", "None", "1", "CTS/RTS"};
    }
    void showsTheLiveSettings() {
        QFETCH(std::uint32_t, rate);
        QFETCH(TByteSize, dataBits);
        QFETCH(TParity, parity);
        QFETCH(TStopBits, stopBits);
        QFETCH(int, flow);
        QFETCH(QStringList, texts);
        openOn(*line);
        TCommSettings settings = comm->Settings();
        settings.BaudRate = rate;
        settings.ByteSize = dataBits;
        settings.Parity = parity;
        settings.StopBits = stopBits;
        settings.Outx_XonXoffFlow = settings.Inx_XonXoffFlow = flow == 1;
        settings.Outx_CtsFlow = flow == 2;
        settings.RtsControl = flow == 2 ? TRtsControl::RtsHandshake : TRtsControl::RtsEnable;
        comm->SetSettings(settings);

        TfrmGPS dialog(*comm, usedPorts);
        QCOMPARE(shown(dialog), QStringList{PtsName(*line)} + texts);
    }

    void okSwitchesTheOpenPortsRate() {
        openOn(*line);
        QCOMPARE(line->baudRate(), speed_t(B9600));
        ErrorBoxWatch boxes;
        const bool stillOpen = runDialog([](TfrmGPS& dialog) {
            choose(dialog, {.rate = "19200"});
            QTest::mouseClick(button(dialog, 1), Qt::LeftButton);
        });
        QVERIFY(!stillOpen);
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(line->baudRate(), speed_t(B19200));
        QCOMPARE(comm->BaudRate(), 19200u);
        QVERIFY(comm->IsOpen());
        expectDelivered(*line, "$GPGGA,after the switch\r\n");
    }

    // A rate typed is applied when the line takes it, and refused with the dialog left open when it does not.
    void typedRateAppliedOrRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<speed_t>("speed");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("listed") << "115200" << speed_t(B115200) << QStringList{};
        QTest::newRow("not listed") << "500000" << speed_t(B500000) << QStringList{};
        QTest::newRow("not a rate of a line")
            << "12345" << speed_t(B9600) << QStringList{"The serial port cannot use 12345 baud."};
    }
    void typedRateAppliedOrRefused() {
        QFETCH(QString, typed);
        QFETCH(speed_t, speed);
        QFETCH(QStringList, messages);
        openOn(*line);
        ErrorBoxWatch boxes;
        const bool stillOpen = runDialog([&](TfrmGPS& dialog) {
            list(dialog, 2)->lineEdit()->selectAll();
            QTest::keyClicks(list(dialog, 2)->lineEdit(), typed);
            QTest::mouseClick(button(dialog, 1), Qt::LeftButton);
        });
        QCOMPARE(stillOpen, !messages.isEmpty());
        QCOMPARE(boxes.texts, messages);
        QCOMPARE(line->baudRate(), speed);
        expectDelivered(*line, "$GPGGA,at the rate chosen\r\n");
    }

    void okAppliesTheLineChoices() {
        openOn(*line);
        ErrorBoxWatch boxes;
        QVERIFY(!runDialog([](TfrmGPS& dialog) {
            choose(dialog, {.stopBits = "2", .flow = "XON/XOFF"});
            QTest::keyClick(&dialog, Qt::Key_Return);
        }));
        QVERIFY(boxes.texts.isEmpty());
        const termios settings = line->lineSettings();
        QCOMPARE(settings.c_cflag & CSTOPB, tcflag_t(CSTOPB));
        QCOMPARE(settings.c_iflag & (IXON | IXOFF), tcflag_t(IXON | IXOFF));
        QVERIFY(comm->IsOpen());
        expectDelivered(*line, "$GPRMC,after the change\r\n");
    }

    // The component gives an open line a new parity only when it opens it. A pseudo-terminal drops the
    // parity bit itself but keeps the odd flag, which shows that the line was programmed anew.
    void newParityReachesTheOpenLine() {
        openOn(*line);
        QCOMPARE(line->lineSettings().c_cflag & PARODD, tcflag_t(0));
        ErrorBoxWatch boxes;
        QVERIFY(!runDialog([](TfrmGPS& dialog) {
            choose(dialog, {.parity = "1"});
            QTest::mouseClick(button(dialog, 1), Qt::LeftButton);
        }));
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(comm->Parity(), TParity::Odd);
        QCOMPARE(line->lineSettings().c_cflag & PARODD, tcflag_t(PARODD));
        QVERIFY(comm->IsOpen());
        expectDelivered(*line, "$GPGGA,after the reopening\r\n");
    }

    void okReopensUnderANewName() {
        PseudoTerminal usbReceiver;
        openOn(*line);
        ErrorBoxWatch boxes;
        QVERIFY(!runDialog([&](TfrmGPS& dialog) {
            // Stands in for a receiver plugged in: pseudo-terminals are not among the ports the system lists.
            list(dialog, 1)->addItem(usbReceiver.devicePath());
            choose(dialog, {.port = usbReceiver.devicePath(), .rate = "4800"});
            QTest::mouseClick(button(dialog, 1), Qt::LeftButton);
        }));
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(comm->CommName(), usbReceiver.devicePath());
        QVERIFY(comm->IsOpen());
        QCOMPARE(usbReceiver.baudRate(), speed_t(B4800));
        line->write("$GPGGA,old device\r\n");
        expectDelivered(usbReceiver, "$GPGGA,new device\r\n");
        QVERIFY(!received.contains("old device"));
    }

    void refusedChoiceKeepsThePort_data() {
        QTest::addColumn<Picks>("picks");
        QTest::addColumn<bool>("otherPort");
        QTest::addColumn<QString>("message");
        QTest::newRow("1.5 stop bits") << Picks{.rate = "19200", .stopBits = "1.5"} << false
                                       << "The serial port cannot use 1.5 stop bits.";
        QTest::newRow("9 data bits") << Picks{.rate = "19200", .dataBits = "9"} << false
                                     << "The serial port cannot use 9 data bits.";
        // A pseudo-terminal carries 8 data bits without parity only.
        QTest::newRow("7 data bits") << Picks{.rate = "19200", .dataBits = "7"} << false
                                     << "The serial port cannot use 7 data bits.";
        QTest::newRow("even parity") << Picks{.rate = "19200", .parity = "2"} << false
                                     << "The serial port cannot use even parity.";
        QTest::newRow("even parity alone")
            << Picks{.parity = "2"} << false << "The serial port cannot use even parity.";
        QTest::newRow("1.5 stop bits on another port")
            << Picks{.rate = "19200", .stopBits = "1.5"} << true << "The serial port cannot use 1.5 stop bits.";
        QTest::newRow("9 data bits and a new parity")
            << Picks{.dataBits = "9", .parity = "1"} << false << "The serial port cannot use 9 data bits.";
    }
    void refusedChoiceKeepsThePort() {
        QFETCH(Picks, picks);
        QFETCH(bool, otherPort);
        QFETCH(QString, message);
        PseudoTerminal other;
        if (otherPort) picks.port = other.devicePath();
        openOn(*line);
        const TCommSettings before = comm->Settings();
        const termios lineBefore = line->lineSettings();
        ErrorBoxWatch boxes;
        QStringList shownAfterRefusal;
        const bool stillOpen = runDialog([&](TfrmGPS& dialog) {
            list(dialog, 1)->addItem(other.devicePath());
            choose(dialog, picks);
            QTest::mouseClick(button(dialog, 1), Qt::LeftButton);
            shownAfterRefusal = shown(dialog);
        });
        QVERIFY(stillOpen);
        QCOMPARE(boxes.texts, QStringList{message});
        QCOMPARE(boxes.icons.first(), QMessageBox::Critical);
        QVERIFY(comm->Settings() == before);
        QVERIFY(comm->IsOpen());
        QCOMPARE(line->baudRate(), speed_t(B9600));
        QCOMPARE(line->lineSettings().c_cflag, lineBefore.c_cflag);
        const QString picked[] = {picks.port.isEmpty() ? QString() : PtsName(other),
                                  picks.rate,
                                  picks.dataBits,
                                  picks.parity,
                                  picks.stopBits,
                                  picks.flow};
        for (int n = 0; n < 6; ++n)
            if (!picked[n].isEmpty()) QCOMPARE(shownAfterRefusal.at(n), picked[n]);
        expectDelivered(*line, "$GPGSV,still the old line\r\n");
    }

    void cancellingChangesNothing_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("cancel button") << 0;
        QTest::newRow("escape") << 1;
        QTest::newRow("close box") << 2;
    }
    void cancellingChangesNothing() {
        QFETCH(int, way);
        PseudoTerminal other;
        openOn(*line);
        const TCommSettings before = comm->Settings();
        const tcflag_t lineBefore = line->lineSettings().c_cflag;
        ErrorBoxWatch boxes;
        QVERIFY(!runDialog([&](TfrmGPS& dialog) {
            list(dialog, 1)->addItem(other.devicePath());
            choose(dialog, {other.devicePath(), "1200", "6", "1", "2", "CTS/RTS"});
            if (way == 0) QTest::mouseClick(button(dialog, 2), Qt::LeftButton);
            if (way == 1) QTest::keyClick(list(dialog, 3), Qt::Key_Escape);
            if (way == 2) dialog.close();
        }));
        QVERIFY(boxes.texts.isEmpty());
        QVERIFY(comm->Settings() == before);
        QVERIFY(comm->IsOpen());
        QCOMPARE(line->lineSettings().c_cflag, lineBefore);
        expectDelivered(*line, "$GPGSA,untouched\r\n");
    }

    // The port that failed at start stays closed under its name; another name is tried.
    void closedPortStoresTheChoices() {
        comm->SetCommName(line->devicePath());
        QVERIFY(!runDialog([](TfrmGPS& dialog) {
            choose(dialog, {.rate = "19200", .parity = "2"});
            QTest::mouseClick(button(dialog, 1), Qt::LeftButton);
        }));
        QVERIFY(!comm->IsOpen());
        QCOMPARE(comm->BaudRate(), 19200u);
        QCOMPARE(comm->Parity(), TParity::Even);
    }

    void closedPortOpensUnderANewName() {
        comm->SetCommName(QStringLiteral("/dev/gpstest-absent-receiver"));
        QVERIFY(!runDialog([&](TfrmGPS& dialog) {
            list(dialog, 1)->addItem(line->devicePath());
            choose(dialog, {.port = line->devicePath(), .rate = "4800"});
            QTest::mouseClick(button(dialog, 1), Qt::LeftButton);
        }));
        QVERIFY(comm->IsOpen());
        QCOMPARE(line->baudRate(), speed_t(B4800));
        expectDelivered(*line, "$GPGGA,opened from the dialog\r\n");
    }

    // As after a failed start: the error box, and the port closed under its new name.
    void failingNewDeviceLeavesThePortClosed_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("parity");
        QTest::addColumn<QString>("message");
        QTest::newRow("absent") << false << "None"
                                << "Error opening serial port.";
        QTest::newRow("refusing the parity") << true << "2"
                                             << "The serial port cannot use even parity.";
    }
    void failingNewDeviceLeavesThePortClosed() {
        QFETCH(bool, present);
        QFETCH(QString, parity);
        QFETCH(QString, message);
        PseudoTerminal other;
        const QString name = present ? other.devicePath() : QStringLiteral("/dev/gpstest-absent-receiver");
        openOn(*line);
        ErrorBoxWatch boxes;
        QVERIFY(runDialog([&](TfrmGPS& dialog) {
            list(dialog, 1)->addItem(name);
            choose(dialog, {.port = name, .parity = parity});
            QTest::mouseClick(button(dialog, 1), Qt::LeftButton);
        }));
        QCOMPARE(boxes.texts, QStringList{message});
        QVERIFY(!comm->IsOpen());
        QCOMPARE(comm->CommName(), name);
    }

    // Any name can be typed: it reaches the component as typed, and the box's tooltip shows it whole.
    void typedNameReachesTheComponent_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"tcp://127.0.0.1:2000", "udp://:10110", "udp://[::1]:10110", "gpsd://localhost",
                                 "gpsd://127.0.0.1:2947", "file:/tmp/gpstest-absent-capture.nmea", "ttyACM9", "COM7"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void typedNameReachesTheComponent() {
        QFETCH(QString, name);
        comm->SetCommName(QStringLiteral("/dev/gpstest-absent-receiver"));
        ErrorBoxWatch boxes;
        QString inBox, toolTip;
        runDialog([&](TfrmGPS& dialog) {
            typePort(dialog, name);
            inBox = list(dialog, 1)->currentText();
            toolTip = list(dialog, 1)->toolTip();
            QTest::keyClick(list(dialog, 1)->lineEdit(), Qt::Key_Return);
        });
        QCOMPARE(inBox, name);
        QCOMPARE(toolTip, name);
        QCOMPARE(comm->CommName(), name);
    }

    // A port that opens is offered again by every later dialog, by its full name after the serial devices.
    void portThatOpenedIsListedAgain() {
        openOn(*line);
        PseudoTerminal usbReceiver;
        ErrorBoxWatch boxes;
        runDialog([&](TfrmGPS& dialog) {
            typePort(dialog, PtsName(usbReceiver));
            QTest::mouseClick(button(dialog, 1), Qt::LeftButton);
        });
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(comm->CommName(), PtsName(usbReceiver));
        QVERIFY(comm->IsOpen());
        QCOMPARE(usedPorts.Names(), QStringList{usbReceiver.devicePath()});

        // Another port now, and the one that opened still listed.
        comm->Close();
        comm->SetCommName(QStringLiteral("COM2"));
        TfrmGPS dialog(*comm, usedPorts);
        QComboBox* ports = list(dialog, 1);
        QCOMPARE(ports->itemText(ports->count() - 1), usbReceiver.devicePath());
        QCOMPARE(ports->currentText(), QStringLiteral("COM2"));
    }

    void choicesMapOntoTheSettings_data() {
        QTest::addColumn<TSerialChoices>("choices");
        QTest::addColumn<TParity>("parity");
        QTest::addColumn<TStopBits>("stopBits");
        QTest::addColumn<bool>("xonXoff");
        QTest::addColumn<bool>("cts");
        QTest::addColumn<TRtsControl>("rts");
        QTest::newRow("none") << TSerialChoices{"COM2", "2400", "5", "None", "1", "None"} << TParity::None
                              << TStopBits::_1 << false << false << TRtsControl::RtsEnable;
        QTest::newRow("odd, xon/xoff") << TSerialChoices{"COM2", "2400", "6", "1", "2", "XON/XOFF"} << TParity::Odd
                                       << TStopBits::_2 << true << false << TRtsControl::RtsEnable;
        QTest::newRow("even, cts/rts") << TSerialChoices{"COM2", "2400", "8", "2", "1.5", "CTS/RTS"} << TParity::Even
                                       << TStopBits::_1_5 << false << true << TRtsControl::RtsHandshake;
    }
    void choicesMapOntoTheSettings() {
        QFETCH(TSerialChoices, choices);
        QFETCH(TParity, parity);
        QFETCH(TStopBits, stopBits);
        QFETCH(bool, xonXoff);
        QFETCH(bool, cts);
        QFETCH(TRtsControl, rts);
        TCommSettings start;
        start.Outx_CtsFlow = true;
        start.RtsControl = TRtsControl::RtsHandshake;
        const TCommSettings chosen = WithChoices(start, choices);
        QCOMPARE(chosen.CommName, QStringLiteral("COM2"));
        QCOMPARE(chosen.BaudRate, 2400u);
        QCOMPARE(chosen.ByteSize, static_cast<TByteSize>(choices.DataBits.toInt() - 5));
        QCOMPARE(chosen.Parity, parity);
        QCOMPARE(chosen.StopBits, stopBits);
        QCOMPARE(chosen.Outx_XonXoffFlow, xonXoff);
        QCOMPARE(chosen.Inx_XonXoffFlow, xonXoff);
        QCOMPARE(chosen.Outx_CtsFlow, cts);
        QCOMPARE(chosen.RtsControl, rts);
        QCOMPARE(ChoicesOf(chosen), choices);
    }
};

QTEST_MAIN(TestSerialSettingsDialog)
#include "tst_serialsettingsdialog.moc"
