// The reports the checker writes: JSON and JUnit XML at the end, and a JSON line per receiver and second while
// it listens. Each stands alone: the tool, the host, when the run began and ended, and whether it was cut short.
#pragma once

#include "check/CheckVerdict.h"
#include "CheckOptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <span>
#include <string>

struct TRunRecord {
    QDateTime Started, Ended; // UTC
    double RunSeconds = 0;    // as the run's steady clock measured it
    QString Interruption;     // the signal that ended the run early ("SIGTERM"), empty when it ran to its end
    QString Host;
};

// Every figure, each key with its unit ("ttff_s", "cep50_m"); null for a figure not measured.
QJsonObject JsonFigures(const TCheckFigures& figures);

QByteArray JsonReport(std::span<const TCheckResult> results, const TCheckOptions& options, const TRunRecord& run);

// One test suite per receiver, one test case per verdict: failed ones with a failure element, those not judged
// with a skipped element. Valid UTF-8 and XML whatever bytes the port names hold.
QByteArray JunitReport(std::span<const TCheckResult> results, const TRunRecord& run);

// One line, ending in a line break: the receiver's state ("waiting", "listening", "passed" …) and figures at.
QByteArray JsonLine(const std::string& port, const QString& state, const TCheckFigures& figures, const QDateTime& at);
