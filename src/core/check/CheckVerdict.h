// The verdicts on one receiver's figures: one per limit set, after one on the link itself. When the link failed
// or the run was interrupted, the limits are not judged: their verdicts say why they were skipped.
#pragma once

#include "CheckLimits.h"
#include "ReceiverCheck.h"

#include <optional>
#include <string>
#include <vector>

struct TVerdict {
    std::string Key;             // "link", "talkers", a limit row's key, or with restart cycles "restarts" and
                                 // their statistics "ttff-min", "ttff-median", "ttff-p90", "ttff-max"
    std::optional<double> Value; // the figure judged, none when it could not be measured
    std::optional<double> Limit; // none for link and talkers
    bool Passed = false;
    std::string Message;        // what was found, e.g. "TTFF 12.3 s, limit 45 s" or "no fix"
    std::string Skipped;        // why it was not judged ("not judged: the link failed"); empty when it was
    std::string_view Unit = {}; // of the value and the limit; empty for a count or none
};

enum class TOutcome : std::uint8_t { Pass, Fail, Incomplete };

struct TCheckResult {
    std::string Port;
    TCheckFigures Figures;
    std::vector<TVerdict> Verdicts;
    // Fail when the link or any judged limit failed, Incomplete when the run was interrupted first.
    TOutcome Outcome() const;
    bool Passed() const { return Outcome() == TOutcome::Pass; }
};

// "PASS", "FAIL", "INCOMPLETE".
std::string_view OutcomeName(TOutcome outcome);

// The figure a limit judges, as the limit's unit has it (percent for shares); none when not measured.
std::optional<double> MeasuredValue(const TCheckFigures& figures, TMeasure measure);
// The value with the row's decimals and unit: "12.3 s", "98.0 %", "7".
std::string FormatFigure(const TLimitRow& row, double value);
// The value with that many decimals, no unit: "12.3".
std::string Plain(double value, int decimals);

std::vector<TVerdict> Judge(const TCheckFigures& figures, const TLimits& limits);
// The key of the verdict that judges the row's limit: the row's own, or with restart cycles the statistic's.
std::string_view VerdictKey(const TLimitRow& row, const TCheckFigures& figures);

// Whether listening on can change no verdict: the receiver has failed, its duration is over, or (without a
// duration) it has been watched settleSeconds after its first fix or missed the time-to-first-fix limit.
bool VerdictsSettled(const TReceiverCheck& check, const TLimits& limits, std::optional<double> durationSeconds,
                     double settleSeconds, std::int64_t nowMs);
