// Start-up: the application title, the main window, then the message loop. The error test dialog is made when first
// asked for.
#include "CommLine.h"
#include "details/Details.h"
#include "ErrorBox.h"
#include "FormPlacement.h"
#include "main/Main.h"
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>
#include <string_view>
#include <utility>

namespace {

struct TStartOptions {
    TPortChoice Port;
    QString RecordFile;
    QString ScreenshotFile;
    int ScreenshotDelayMs = 5000;
    bool ExitWhenPainted = false;
    bool Details = false;
};

// Reads the command line; returns nothing after telling the user what is wrong.
std::optional<TStartOptions> ReadCommandLine(const QApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Watches a GPS receiver on a serial port."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption port(
        QStringLiteral("port"), QStringLiteral("Serial device to open (COM1 when not given; COMn is /dev/ttyS(n-1))."),
        QStringLiteral("DEVICE"));
    const QCommandLineOption baud(QStringLiteral("baud"), QStringLiteral("Line speed (9600 when not given)."),
                                  QStringLiteral("RATE"));
    const QCommandLineOption record(QStringLiteral("record"),
                                    QStringLiteral("Append every byte received to FILE, as the menu's 记录数据… does."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save a PNG of the main window after a delay, then quit."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption delay(QStringLiteral("screenshot-delay"),
                                   QStringLiteral("Milliseconds before the screenshot (5000)."), QStringLiteral("MS"),
                                   QStringLiteral("5000"));
    QCommandLineOption exitWhenPainted(QStringLiteral("exit-when-painted"),
                                       QStringLiteral("Print 'painted' when the main window has first been painted, "
                                                      "then quit (for measuring start-up)."));
    exitWhenPainted.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption details(QStringLiteral("details"),
                                     QStringLiteral("Open the receiver window (卫星详情) too; with --screenshot FILE, "
                                                    "save it as FILE with -details before its extension."));
    parser.addOptions({port, baud, record, screenshot, delay, exitWhenPainted, details});
    parser.process(app);

    TStartOptions options;
    if (parser.isSet(port)) options.Port.CommName = parser.value(port);
    if (parser.isSet(baud)) {
        options.Port.BaudRate = ParseBaudRate(parser.value(baud));
        if (!options.Port.BaudRate) {
            std::fprintf(stderr, "gpstest: unsupported baud rate '%s'; the line takes one of %s\n",
                         qPrintable(parser.value(baud)), qPrintable(SupportedBaudRateList()));
            return std::nullopt;
        }
    }
    if (parser.isSet(delay) && !parser.isSet(screenshot)) {
        std::fprintf(stderr, "gpstest: --screenshot-delay is the wait before --screenshot; give --screenshot FILE\n");
        return std::nullopt;
    }
    options.RecordFile = parser.value(record);
    options.ScreenshotFile = parser.value(screenshot);
    bool delayOk = false;
    options.ScreenshotDelayMs = parser.value(delay).toInt(&delayOk);
    if (!delayOk || options.ScreenshotDelayMs < 0) {
        std::fprintf(stderr, "gpstest: the screenshot delay must be a whole number of milliseconds\n");
        return std::nullopt;
    }
    options.ExitWhenPainted = parser.isSet(exitWhenPainted);
    options.Details = parser.isSet(details);
    return options;
}

// Runs an action once the watched widget has been painted for the first time, after that paint pass has ended.
class TAfterFirstPaint : public QObject {
public:
    TAfterFirstPaint(QWidget& watched, std::function<void()> action) : action_(std::move(action)) {
        watched.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, action_);
        }
        return false;
    }

private:
    std::function<void()> action_;
};

bool SaveWindow(QWidget* shown, const QString& file) {
    if (!shown || !shown->grab().save(file, "PNG")) {
        std::fprintf(stderr, "gpstest: could not save the screenshot %s\n", qPrintable(file));
        return false;
    }
    std::puts(qPrintable(QFileInfo(file).absoluteFilePath()));
    std::fflush(stdout);
    return true;
}

// Saves the main window, menu bar included; while the start-up error box is up, that box instead. The receiver
// window, when open, goes beside it.
bool SaveScreenshot(const QString& file) {
    QWidget* shown =
        frmMain && frmMain->isVisible() ? static_cast<QWidget*>(frmMain) : QApplication::activeModalWidget();
    bool saved = SaveWindow(shown, file);
    if (frmMain && frmMain->Details() && frmMain->Details()->isVisible())
        saved = SaveWindow(frmMain->Details(), DetailsScreenshotPath(file)) && saved;
    return saved;
}

// With no display to connect to, Qt would abort before the command line is read. The offscreen platform takes its
// place, so that --help, --version and a wrong command line are answered all the same; returns whether it did.
bool FallBackToOffscreenWithoutDisplay(int argc, char* argv[]) {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(variable)) return false;
    const auto end = argv + argc;
    if (std::find_if(argv, end, [](std::string_view argument) {
            return argument == "-platform" || argument == "--platform";
        }) != end)
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    const bool withoutDisplay = FallBackToOffscreenWithoutDisplay(argc, argv);
    QApplication app(argc, argv);
    // The title names the program on the task bar and heads the error box.
    QApplication::setApplicationName(QStringLiteral("GPS Test program"));
    QApplication::setApplicationVersion(QStringLiteral(GPSTEST_VERSION));
    const std::optional<TStartOptions> options = ReadCommandLine(app);
    if (!options) return 2;
    // A screenshot ends by itself, so it may be taken offscreen; a window nobody can see is refused.
    if (withoutDisplay && options->ScreenshotFile.isEmpty()) {
        std::fprintf(stderr, "gpstest: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are unset)\n");
        return 1;
    }
    UseFormLookEverywhere();

    // Started before the main window, so that an error box at start-up cannot hold the screenshot back.
    bool quitEarly = false;
    int exitCode = 0;
    if (!options->ScreenshotFile.isEmpty())
        QTimer::singleShot(options->ScreenshotDelayMs, [&] {
            exitCode = SaveScreenshot(options->ScreenshotFile) ? 0 : 1;
            quitEarly = true;
            QCoreApplication::exit(exitCode);
        });

    TfrmMain window(options->Port);
    if (!options->RecordFile.isEmpty()) Guard([&] { window.StartRecording(options->RecordFile); });
    if (quitEarly) return exitCode;
    std::optional<TAfterFirstPaint> exitWhenPainted;
    if (options->ExitWhenPainted)
        exitWhenPainted.emplace(*window.findChild<QWidget*>(QStringLiteral("pbxSat")), [] {
            std::puts("painted");
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    window.show();
    if (options->Details) window.ShowDetails();
    return app.exec();
}
