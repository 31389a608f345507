// The forms' sizes under a real window manager: the layout's size of the main window and of frmTest is the outer
// size, frame and title bar included; the settings dialog keeps its client size; windows not placed by the
// layout are centred on the desktop, frame included.
#include "Comm.h"
#include "dialogs/GPS.h"
#include "dialogs/test.h"
#include "FramedDisplay.h"
#include "main/Main.h"
#include "PseudoTerminal.h"
#include <functional>
#include <memory>
#include <QApplication>
#include <QScreen>
#include <QtTest>

namespace {

FramedDisplay* display = nullptr;

// The rectangle of the given size centred on the screen.
QRect Centred(QSize size) {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    return {QPoint(screen.width() / 2 - size.width() / 2, screen.height() / 2 - size.height() / 2), size};
}

} // namespace

using MakeWindow = std::function<std::unique_ptr<QWidget>()>;
Q_DECLARE_METATYPE(MakeWindow)

class OuterSizeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PseudoTerminal> receiver;
    std::unique_ptr<TComm> comm;
    TUsedPorts usedPorts;

private slots:
    void initTestCase() {
        if (!display->started()) QSKIP(qPrintable(display->why()));
        QVERIFY2(display->why().isEmpty(), qPrintable(display->why()));
        receiver = std::make_unique<PseudoTerminal>();
        comm = std::make_unique<TComm>();
    }
    void cleanupTestCase() {
        comm.reset();
        receiver.reset();
    }

    void framed_data() {
        QTest::addColumn<MakeWindow>("make");
        QTest::addColumn<QRect>("outer");
        QTest::addColumn<QSize>("client");
        QTest::newRow("main window") << MakeWindow([this] {
            return std::make_unique<TfrmMain>(TPortChoice{receiver->devicePath(), {}});
        }) << Centred({625, 510}) << QSize();
        QTest::newRow("error test dialog")
            << MakeWindow([] { return std::make_unique<TfrmTest>(); }) << QRect(237, 148, 696, 480) << QSize();
        QTest::newRow("settings dialog") << MakeWindow([this] { return std::make_unique<TfrmGPS>(*comm, usedPorts); })
                                         << QRect() << QSize(314, 174);
    }

    // Once the window manager has framed the window, the frame sits where the form says, as the X server and the
    // window manager have it and as Qt has it.
    void framed() {
        QFETCH(MakeWindow, make);
        QFETCH(QRect, outer);
        QFETCH(QSize, client);
        const std::unique_ptr<QWidget> window = make();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const auto onScreen = [&window] { return FramedDisplay::outerGeometry(window->winId()); };
        // Framed at all: the window manager has put its frame around the window.
        QTRY_VERIFY(onScreen().size() != window->size());
        if (client.isValid()) {
            QCOMPARE(window->size(), client);
            QTRY_COMPARE(onScreen(), Centred(onScreen().size()));
            outer = onScreen();
        } else {
            QTRY_COMPARE(onScreen(), outer);
        }
        QTRY_COMPARE(window->frameGeometry(), outer);
    }
};

int main(int argc, char* argv[]) {
    FramedDisplay framedDisplay;
    display = &framedDisplay;
    QApplication app(argc, argv);
    OuterSizeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_outer_sizes.moc"
