// gpstest's command line: the port (alone, or with --port), its rate, the language, recording, the receiver window
// and screenshots. Its texts are English, as a command line's are.
#pragma once

#include "Language.h"
#include "main/Main.h"
#include <optional>
#include <QString>

class QCoreApplication;

// The application's title: it names the program on the task bar, heads the error box and answers --version.
inline const QString ProgramTitle = QStringLiteral("GPS Test program");

struct TStartOptions {
    TPortChoice Port;
    std::optional<TLanguage> Language; // none: the locale's
    QString RecordFile;
    QString ScreenshotFile;
    int ScreenshotDelayMs = 5000;
    bool ExitWhenPainted = false;
    bool Details = false;
};

// When the command line asks for the help or the version, prints the answer alone on stdout and returns the exit
// status: called before the application object, whose window system could have its own say on stderr.
std::optional<int> AnswerHelpOrVersion(int argc, char* argv[]);

// Reads the command line the application object has left (Qt's own options taken out); prints what is wrong and
// returns nothing when it is not understood (exit status 2).
std::optional<TStartOptions> ReadCommandLine(const QCoreApplication& app);
