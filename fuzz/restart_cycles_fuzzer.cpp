// A receiver restarted in cycles on arbitrary bytes, fed a line at a time on a clock the input steps, each restart sent
// as soon as it is due: the cycles stay within their plan, and each time to first fix within its timeout.
#include "check/ReceiverCheck.h"
#include "FuzzCheck.h"

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    TCyclePlan plan;
    plan.Kind = static_cast<TRestartKind>(data[0] % 3);
    plan.Cycles = data[0] / 3 % 4 + 1;
    plan.TimeoutSeconds = 5;
    plan.SettleSeconds = data[1] % 3;
    plan.Family = data[1] & 0x80 ? nullptr : &ReceiverFamilies()[data[1] % ReceiverFamilies().size()];
    TReceiverCheck check;
    check.Cycle(plan);
    check.Opened(0);
    std::int64_t nowMs = 0;
    for (const std::string_view line :
         SplitAt(std::string_view(reinterpret_cast<const char*>(data), size).substr(2), "\n")) {
        // The line's first byte steps the clock, up to a little over a second.
        nowMs += line.empty() ? 1 : static_cast<unsigned char>(line[0]) * 5;
        check.Feed(line, nowMs);
        check.Feed("\r\n", nowMs);
        if (const TReceiverFamily* family = check.RestartDue(nowMs)) {
            Require(family->Restart(plan.Kind).has_value(), "a due restart has its command");
            check.Restarted(*family, nowMs);
        }
    }
    const TCycleFigures cycles = *check.Figures(nowMs).Restarts;
    Require(cycles.Cycles.size() <= plan.Cycles, "no more cycles than planned");
    Require(cycles.Summary.Count <= cycles.Cycles.size(), "no more answers than restarts");
    for (const TRestartCycle& cycle : cycles.Cycles) {
        Require(!cycle.TtffSeconds || cycle.Failure.empty(), "an answered restart has not failed");
        Require(!cycle.TtffSeconds || (*cycle.TtffSeconds >= 0 && *cycle.TtffSeconds <= plan.TimeoutSeconds),
                "a time to first fix lies within its timeout");
        Require(std::isfinite(cycle.SentSeconds) && cycle.SentSeconds >= 0, "a restart goes after the opening");
    }
    Require(cycles.Summary.Count == 0 ||
                (cycles.Summary.Min <= cycles.Summary.Median && cycles.Summary.Median <= cycles.Summary.Percentile90 &&
                 cycles.Summary.Percentile90 <= cycles.Summary.Max),
            "the statistics are in order");
    return 0;
}
