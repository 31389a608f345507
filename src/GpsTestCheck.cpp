// gpstest-check: judges one or more receivers at once from the command line, without a window.
#include "CheckRun.h"

#include <csignal>
#include <cstdio>
#include <QCoreApplication>
#include <QFile>

namespace {

constexpr int UsageErrorStatus = 2;

std::string ReadThresholdsFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw EUsageError("cannot read the thresholds file " + path + ": " + file.errorString().toStdString());
    return file.readAll().toStdString();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    std::vector<std::string> arguments;
    for (int index = 1; index < argc; ++index)
        arguments.emplace_back(argv[index]);
    TCheckOptions options;
    try {
        options = ParseCheckOptions(arguments, ReadThresholdsFile);
    } catch (const EUsageError& error) {
        std::fprintf(stderr, "gpstest-check: %s\nTry gpstest-check --help.\n", error.what());
        return UsageErrorStatus;
    }
    if (options.Help) {
        std::fputs(CheckUsage, stdout);
        return 0;
    }
    if (options.Version) {
        std::printf("gpstest-check %s\n", GPSTEST_VERSION);
        return 0;
    }
    // Interrupted, the run still judges what it heard and writes its reports.
    std::signal(SIGINT, [](int) { TCheckRun::RequestStop(); });
    std::signal(SIGTERM, [](int) { TCheckRun::RequestStop(); });

    TCheckRun run(std::move(options));
    QObject::connect(&run, &TCheckRun::Finished, &application, &QCoreApplication::exit, Qt::QueuedConnection);
    run.Start();
    return application.exec();
}
