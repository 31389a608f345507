// gpstest-check run as a process, and the receivers it judges played by nmea-replay on pseudo-terminals.
#pragma once

#include "ReplayProcess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace checkprocess {

// Limits every simulated receiver keeps, so that a row's one tightened limit is the only one judged to fail.
const QStringList LooseLimits{"--max-ttff",  "10",   "--min-availability", "0",   "--min-sats",  "0",
                              "--min-snr4",  "0",    "--max-hdop",         "99",  "--max-cep50", "1000",
                              "--max-cep95", "1000", "--max-rejected",     "100", "--min-rate",  "0"};

// A receiver played by nmea-replay on a pseudo-terminal of its own, fast and unpaced.
class Replay : public ReplayProcess {
public:
    explicit Replay(const QStringList& arguments)
        : ReplayProcess(QStringList{"--speed", "8", "--baud", "0", "--seed", "5"} + arguments) {}
};

inline QString capture(const char* name) {
    return QStringLiteral(GPSTEST_NMEA_DIR "/gpsd-%1.nmea").arg(QLatin1String(name));
}

struct Outcome {
    int exitCode = -1;
    QString output, errors;
};

inline Outcome finish(QProcess& check) {
    Outcome outcome;
    if (check.state() != QProcess::NotRunning) check.waitForFinished(60000);
    if (check.state() != QProcess::NotRunning || check.exitStatus() != QProcess::NormalExit) return outcome;
    outcome.exitCode = check.exitCode();
    outcome.output = QString::fromLocal8Bit(check.readAllStandardOutput());
    outcome.errors = QString::fromLocal8Bit(check.readAllStandardError());
    return outcome;
}

inline Outcome runCheck(const QStringList& arguments) {
    QProcess check;
    check.start(GPSTEST_CHECK, arguments);
    return finish(check);
}

inline QJsonObject readJson(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// const, so that indexing it reads.
inline const QJsonObject receiver(const QJsonObject& report, const QString& port) {
    for (const QJsonValue value : report["receivers"].toArray())
        if (value["port"].toString() == port) return value.toObject();
    return {};
}

// The verdicts judged to fail; those not judged are skipped, not failed.
inline QStringList failedVerdicts(const QJsonObject& receiver) {
    QStringList failed;
    for (const QJsonValue verdict : receiver["verdicts"].toArray())
        if (!verdict["passed"].toBool() && !verdict.toObject().contains("skipped"))
            failed << verdict["name"].toString();
    return failed;
}

inline QStringList skippedVerdicts(const QJsonObject& receiver) {
    QStringList skipped;
    for (const QJsonValue verdict : receiver["verdicts"].toArray())
        if (verdict.toObject().contains("skipped")) skipped << verdict["name"].toString();
    return skipped;
}

// The progress line that tells of a receiver's first fix.
inline QRegularExpression fixLine(const QString& port) {
    return QRegularExpression("^" + QRegularExpression::escape(port) + "  \\d+ s  fix after",
                              QRegularExpression::MultilineOption);
}

} // namespace checkprocess

using namespace checkprocess;
