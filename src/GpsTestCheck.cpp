// gpstest-check: judges one or more receivers at once from the command line, without a window.
#include "CheckOutputs.h"
#include "CheckRun.h"
#include "StopSignals.h"

#include <cstdio>
#include <QCoreApplication>

int main(int argc, char** argv) {
    // Before any thread starts, so that the signals reach the event loop alone.
    TStopSignals::Block();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gpstest-check"));
    QCoreApplication::setApplicationVersion(QStringLiteral(GPSTEST_VERSION));
    TCommandLine commandLine;
    try {
        commandLine = ReadCheckCommandLine(QCoreApplication::arguments());
        if (!commandLine.Printed.isEmpty()) {
            std::fputs(commandLine.Printed.toLocal8Bit().constData(), stdout);
            return TCheckRun::AllPassed;
        }
        PrepareOutputs(commandLine.Options);
    } catch (const EUsageError& error) {
        std::fprintf(stderr, "gpstest-check: %s\nTry gpstest-check --help.\n", error.what());
        return TCheckRun::UsageError;
    }
    try {
        // Interrupted, the run still judges what it heard and writes its reports.
        TStopSignals stopSignals;
        TCheckRun run(std::move(commandLine.Options));
        QObject::connect(&stopSignals, &TStopSignals::Received, &run, &TCheckRun::Interrupt);
        QObject::connect(&run, &TCheckRun::Finished, &application, &QCoreApplication::exit, Qt::QueuedConnection);
        run.Start();
        return application.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gpstest-check: %s\n", error.what());
        return TCheckRun::UsageError;
    }
}
