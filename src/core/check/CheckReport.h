// What the checker prints: a progress line per receiver while it listens, then a table.
#pragma once

#include "CheckVerdict.h"

#include <span>
#include <string>

// One line, no line break: the receiver's figures so far, or why it failed.
std::string ProgressLine(const std::string& port, const TCheckFigures& figures);

// Every receiver's figures in columns, a figure that failed its limit marked with '*'; the shares of the fix types
// when any receiver had corrections, what the receivers said of themselves, and the restarts' times to first fix of
// those restarted in cycles; then one line per failed verdict and per receiver left incomplete. Ends with a line
// break.
std::string ResultTable(std::span<const TCheckResult> results);
