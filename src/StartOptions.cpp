#include "StartOptions.h"

#include "LineChoices.h"
#include <algorithm>
#include <cstdio>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <string_view>

namespace {

const char* const Description =
    R"(Watches a GPS receiver: its position, its satellites and what it sends. It only listens.

PORT (or --port) names the source, COM1 when none is given:
  COM1 ... COMn           the serial ports /dev/ttyS0 ... /dev/ttyS(n-1)
  /dev/ttyUSB0, ttyACM0   a serial device by its path, or by its name under /dev/
  tcp://HOST:PORT         raw NMEA from a TCP server
  udp://[HOST]:PORT       NMEA datagrams sent to this computer (udp://:10110)
  gpsd://HOST[:PORT]      a running gpsd (port 2947 when not given)
  file:PATH               a capture, replayed in a loop at the pace it was recorded)";

struct TOptions {
    QCommandLineOption Port{QStringLiteral("port"), QStringLiteral("The source to open (see above)."),
                            QStringLiteral("PORT")};
    QCommandLineOption Baud{QStringLiteral("baud"),
                            QStringLiteral("Line speed of a serial port (9600 when not given)."),
                            QStringLiteral("RATE")};
    QCommandLineOption Language{QStringLiteral("lang"),
                                QStringLiteral("Language of the windows: zh (Chinese) or en (English); the locale's "
                                               "when not given, Chinese where the locale names neither."),
                                QStringLiteral("LANG")};
    QCommandLineOption Record{QStringLiteral("record"),
                              QStringLiteral("Append every byte received to FILE, as the menu's recording does."),
                              QStringLiteral("FILE")};
    QCommandLineOption Details{QStringLiteral("details"),
                               QStringLiteral("Open the receiver window too; with --screenshot FILE, save it as FILE "
                                              "with -details before its extension.")};
    QCommandLineOption Screenshot{QStringLiteral("screenshot"),
                                  QStringLiteral("Save a PNG of the main window after a delay, then quit."),
                                  QStringLiteral("FILE")};
    QCommandLineOption Delay{QStringLiteral("screenshot-delay"),
                             QStringLiteral("Milliseconds before the screenshot (5000)."), QStringLiteral("MS"),
                             QStringLiteral("5000")};
    QCommandLineOption ExitWhenPainted{QStringLiteral("exit-when-painted"),
                                       QStringLiteral("Print 'painted' when the main window has first been painted, "
                                                      "then quit (for measuring start-up).")};
    QCommandLineOption Help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};
    QCommandLineOption Version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the program's version.")};

    explicit TOptions(QCommandLineParser& parser) {
        ExitWhenPainted.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.setApplicationDescription(QString::fromUtf8(Description));
        parser.addPositionalArgument(QStringLiteral("PORT"), QStringLiteral("The source to open, as --port."),
                                     QStringLiteral("[PORT]"));
        parser.addOptions({Port, Baud, Language, Record, Details, Screenshot, Delay, ExitWhenPainted, Help, Version});
    }
};

void PrintUsageError(const QString& what) {
    std::fprintf(stderr, "gpstest: %s\n", qPrintable(what));
}

} // namespace

std::optional<int> AnswerHelpOrVersion(int argc, char* argv[]) {
    static constexpr std::string_view answers[] = {"-h", "--help", "-v", "--version"};
    if (std::none_of(argv + 1, argv + argc, [](std::string_view argument) {
            return std::find(std::begin(answers), std::end(answers), argument) != std::end(answers);
        }))
        return std::nullopt;
    // No window system: nothing but the answer is printed.
    const QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(ProgramTitle);
    QCommandLineParser parser;
    const TOptions options(parser);
    // Help is given whatever else the line holds; Qt's own options are unknown here.
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet(options.Help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (!parser.isSet(options.Version)) return std::nullopt;
    std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()), GPSTEST_VERSION);
    return 0;
}

std::optional<TStartOptions> ReadCommandLine(const QCoreApplication& app) {
    QCommandLineParser parser;
    const TOptions known(parser);
    if (!parser.parse(app.arguments())) {
        PrintUsageError(parser.errorText());
        return std::nullopt;
    }
    TStartOptions options;
    const QStringList ports = parser.positionalArguments();
    if (ports.size() > 1 || (ports.size() == 1 && parser.isSet(known.Port))) {
        PrintUsageError(QStringLiteral("name one port, alone or with --port; see --help"));
        return std::nullopt;
    }
    if (!ports.isEmpty()) options.Port.CommName = ports.front();
    if (parser.isSet(known.Port)) options.Port.CommName = parser.value(known.Port);
    if (parser.isSet(known.Baud)) {
        options.Port.BaudRate = LineRateNamed(parser.value(known.Baud));
        if (!options.Port.BaudRate) {
            PrintUsageError(QStringLiteral("unsupported baud rate '%1'; the line takes one of %2")
                                .arg(parser.value(known.Baud), LineRateList()));
            return std::nullopt;
        }
    }
    if (parser.isSet(known.Language)) {
        options.Language = LanguageNamed(parser.value(known.Language));
        if (!options.Language) {
            PrintUsageError(
                QStringLiteral("unknown language '%1'; --lang takes zh or en").arg(parser.value(known.Language)));
            return std::nullopt;
        }
    }
    if (parser.isSet(known.Delay) && !parser.isSet(known.Screenshot)) {
        PrintUsageError(QStringLiteral("--screenshot-delay is the wait before --screenshot; give --screenshot FILE"));
        return std::nullopt;
    }
    bool delayOk = false;
    options.ScreenshotDelayMs = parser.value(known.Delay).toInt(&delayOk);
    if (!delayOk || options.ScreenshotDelayMs < 0) {
        PrintUsageError(QStringLiteral("the screenshot delay must be a whole number of milliseconds"));
        return std::nullopt;
    }
    options.RecordFile = parser.value(known.Record);
    options.ScreenshotFile = parser.value(known.Screenshot);
    options.ExitWhenPainted = parser.isSet(known.ExitWhenPainted);
    options.Details = parser.isSet(known.Details);
    return options;
}
