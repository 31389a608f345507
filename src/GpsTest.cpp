// Start-up: the application title, the main window, then the message loop. The error test dialog is made when first
// asked for.
#include "CommLine.h"
#include "details/Details.h"
#include "ErrorBox.h"
#include "FormPlacement.h"
#include "main/Main.h"
#include "StartOptions.h"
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
    if (const std::optional<int> answered = AnswerHelpOrVersion(argc, argv)) return *answered;
    const bool withoutDisplay = FallBackToOffscreenWithoutDisplay(argc, argv);
    QApplication app(argc, argv);
    // The title names the program on the task bar and heads the error box.
    QApplication::setApplicationName(ProgramTitle);
    QApplication::setApplicationVersion(QStringLiteral(GPSTEST_VERSION));
    const std::optional<TStartOptions> options = ReadCommandLine(app);
    if (!options) return 2;
    InstallLanguage(options->Language.value_or(LanguageOfLocale(QLocale::system())));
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
