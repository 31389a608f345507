// What the checker writes: a progress line per receiver while it listens, then a table, JSON and JUnit XML.
#pragma once

#include "CheckOptions.h"
#include "CheckVerdict.h"

#include <span>
#include <string>

// One line, no line break: the receiver's figures so far, or why it failed.
std::string ProgressLine(const std::string& port, const TCheckFigures& figures);

// Every receiver's figures in columns, a figure that failed its limit marked with '*', then one line per
// failed verdict. Ends with a line break.
std::string ResultTable(std::span<const TCheckResult> results);

std::string JsonReport(std::span<const TCheckResult> results, const TCheckOptions& options);

// One test suite per receiver, one test case per verdict.
std::string JunitReport(std::span<const TCheckResult> results);
