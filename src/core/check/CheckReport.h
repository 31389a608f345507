// What the checker prints: a progress line per receiver while it listens, then a table.
#pragma once

#include "CheckVerdict.h"

#include <span>
#include <string>

// One line, no line break: the receiver's figures so far, or why it failed.
std::string ProgressLine(const std::string& port, const TCheckFigures& figures);

// What a receiver's corrections link sent, no line break: "corrections from CASTER: 8532 B, 284 B/s, 42 frames
// (1005:7 1074:7 …), 0 corrupt, latest 0.3 s ago, age in GGA 0.5 s"; empty for a receiver sent none.
std::string CorrectionsLine(const TCheckFigures& figures);

// Every receiver's figures in columns, a figure that failed its limit marked with '*' (the time to RTK fixed when
// any receiver was sent corrections); the shares of the fix types when any receiver had corrections, what the
// receivers said of themselves, and the restarts' times to first fix of those restarted in cycles; then one line per
// failed verdict and per receiver left incomplete, and one per receiver sent corrections. Ends with a line break.
std::string ResultTable(std::span<const TCheckResult> results);
