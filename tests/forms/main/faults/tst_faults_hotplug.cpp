// A receiver plugged in after its port was opened, at start or from the settings dialog: the port is tried again
// every second, the error box tells of the first failure alone, and the data show within 2 s of the plug.
// The receiver is a pseudo-terminal that appears late, behind a link named before it existed.
#include "dialogs/GPS.h"
#include "ErrorBoxes.h"
#include "main/Main.h"
#include "main/SourceNote.h"
#include "PseudoTerminal.h"
#include "Sentences.h"
#include "SerialSettingsControls.h"

#include <memory>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Within this time of the plug the data show: a try a second, then the first chunk.
constexpr int PluggedMs = 2000;

QString labelText(const TfrmMain& frm, const char* name) {
    return frm.findChild<QLabel*>(name)->text();
}

// A receiver that comes into being when plugged: a new pseudo-terminal, reached through the link, sending a fix
// every 200 ms.
class LateReceiver {
public:
    explicit LateReceiver(QString link) : link_(std::move(link)) {
        QObject::connect(&pace_, &QTimer::timeout, [this] {
            if (line_) line_->write(ExampleGga());
        });
    }
    ~LateReceiver() { QFile::remove(link_); }

    void plugIn() {
        line_ = std::make_unique<PseudoTerminal>();
        QFile::link(line_->devicePath(), link_);
        pace_.start(200);
    }

private:
    QString link_;
    std::unique_ptr<PseudoTerminal> line_;
    QTimer pace_;
};

} // namespace

class HotPlugTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString link() const { return dir.filePath(QStringLiteral("gps0")); }

private slots:
    void initTestCase() {
        QApplication::setApplicationName(QStringLiteral("GPS Test program"));
        QLocale::setDefault(QLocale::c());
    }

    void absentAtStart() {
        LateReceiver receiver(link());
        ErrorBoxes boxes;
        TfrmMain frm{TPortChoice{link(), {}}};
        frm.show();
        QCOMPARE(boxes.texts(), QStringList{"Error opening serial port."});
        QVERIFY(!frm.Comm1.IsOpen());
        QCOMPARE(SourceNote(frm.Comm1, true), QStringLiteral("找不到该设备，每秒重试"));
        // Tried again and again without another box.
        QTest::qWait(2500);
        QVERIFY(!frm.Comm1.IsOpen());
        receiver.plugIn();
        QTRY_VERIFY_WITH_TIMEOUT(labelText(frm, "lblJD") == QStringLiteral("E113.376666666667"), PluggedMs);
        QVERIFY(frm.Comm1.IsOpen());
        QCOMPARE(boxes.texts(), QStringList{"Error opening serial port."});
    }

    // Chosen in the dialog while absent: the dialog reports it and stays for another choice; left with Cancel, the
    // port is awaited. Choosing a port that is there ends the tries.
    void absentWhenChosen() {
        PseudoTerminal first;
        TfrmMain frm{TPortChoice{first.devicePath(), {}}};
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        LateReceiver receiver(link());
        ErrorBoxes boxes;
        const auto inDialog = [&](const QString& port) {
            QTimer::singleShot(0, &frm, [&, port] {
                typePort(*frmGPS, port);
                QTest::mouseClick(button(*frmGPS, 1), Qt::LeftButton);
                if (frmGPS && frmGPS->isVisible()) frmGPS->reject();
            });
            frm.findChild<QAction*>("GPS1")->trigger();
        };
        inDialog(link());
        QCOMPARE(boxes.texts(), QStringList{"Error opening serial port."});
        QVERIFY(!frm.Comm1.IsOpen());
        QTest::qWait(1500);
        receiver.plugIn();
        QTRY_VERIFY_WITH_TIMEOUT(labelText(frm, "lblJD") == QStringLiteral("E113.376666666667"), PluggedMs);
        QCOMPARE(TComm::DevicePath(frm.Comm1.CommName()), link());
        QCOMPARE(boxes.texts(), QStringList{"Error opening serial port."});

        // Awaiting again, then another port: its choice ends the tries.
        const QString other = dir.filePath(QStringLiteral("gps1"));
        LateReceiver otherReceiver(other);
        inDialog(other);
        QVERIFY(!frm.Comm1.IsOpen());
        inDialog(first.devicePath());
        QVERIFY(frm.Comm1.IsOpen());
        otherReceiver.plugIn();
        QTest::qWait(1500);
        QCOMPARE(frm.Comm1.CommName(), first.devicePath());
    }

    // A port there but held by another program is not awaited: only a receiver not plugged in is.
    void heldByAnotherIsNotTriedAgain() {
        PseudoTerminal line;
        auto holder = std::make_unique<TComm>();
        holder->SetCommName(line.devicePath());
        holder->Open();
        ErrorBoxes boxes;
        TfrmMain frm{TPortChoice{line.devicePath(), {}}};
        frm.show();
        QCOMPARE(boxes.texts(), QStringList{"Error opening serial port."});
        QCOMPARE(SourceNote(frm.Comm1), QStringLiteral("已被其他程序占用"));
        holder.reset();
        QTest::qWait(1500);
        QVERIFY(!frm.Comm1.IsOpen());
    }
};

QTEST_MAIN(HotPlugTest)
#include "tst_faults_hotplug.moc"
