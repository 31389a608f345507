// Where the checker writes: the report files and the captures of --record-dir, checked before listening starts
// so that a typo costs no run.
#pragma once

#include "CheckOptions.h"

#include <QString>
#include <string>
#include <vector>

// Makes each report's folder and the recording folder, and writes a file in each; raises EUsageError
// "cannot write FILE: reason" for any that cannot be written.
void PrepareOutputs(const TCheckOptions& options);

// A capture file in dir for each port, named after it ("/dev/ttyUSB0" ttyUSB0.nmea, "tcp://10.0.0.5:2000"
// tcp_10.0.0.5_2000.nmea), each name once.
std::vector<QString> RecordingPaths(const QString& dir, const std::vector<std::string>& ports);

// Writes the whole file or nothing; says why not on standard error.
bool WriteReport(const QString& path, const QByteArray& text);
