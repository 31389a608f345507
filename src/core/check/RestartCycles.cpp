#include "RestartCycles.h"

#include <algorithm>
#include <cmath>

namespace {

std::int64_t Milliseconds(double seconds) {
    return std::llround(seconds * 1000);
}

std::string WholeSeconds(double seconds) {
    return std::to_string(std::lround(seconds)) + " s";
}

} // namespace

void TRestartCycles::Opened(std::int64_t nowMs) {
    OpenedMs = nowMs;
}

const TReceiverFamily* TRestartCycles::Due(std::int64_t nowMs, const TReceiverIdentity& known) {
    if (Ended) return nullptr;
    if (Waiting()) {
        if (nowMs - SentMs > Milliseconds(Plan.TimeoutSeconds)) Expire();
        return nullptr;
    }
    if (!HeldSinceMs) {
        if (nowMs - OpenedMs > Milliseconds(Plan.TimeoutSeconds))
            End("no fix to restart from within " + WholeSeconds(Plan.TimeoutSeconds) + " of the port's opening");
        return nullptr;
    }
    if (Cycles.size() >= Plan.Cycles || nowMs - *HeldSinceMs < Milliseconds(Plan.SettleSeconds)) return nullptr;
    const TReceiverFamily* family = Plan.Family ? Plan.Family : known.Family;
    if (!family) {
        End("the receiver has not said what it is: name its family with --family");
        return nullptr;
    }
    if (!family->Restart(Plan.Kind)) {
        End(std::string(family->Title) + " receivers have no " + std::string(RestartKindName(Plan.Kind)) + " restart");
        return nullptr;
    }
    return family;
}

void TRestartCycles::Sent(const TReceiverFamily& family, std::int64_t sentMs) {
    Family = &family;
    SentMs = sentMs;
    LossSeen = false;
    FixKeptMs.reset();
    Cycles.push_back({static_cast<double>(sentMs - OpenedMs) / 1000, std::nullopt, 0, {}});
}

void TRestartCycles::Fix(std::int64_t nowMs, int satellitesUsed) {
    if (!Waiting()) {
        if (!HeldSinceMs) HeldSinceMs = nowMs;
        return;
    }
    if (!LossSeen) {
        // The epochs the receiver sent before it took the command, or a receiver that never took it.
        FixKeptMs = nowMs;
        if (nowMs - SentMs > std::min(AnswerMs, Milliseconds(Plan.TimeoutSeconds))) KeptFix(nowMs);
        return;
    }
    // A fix later than the timeout answers nothing: the restart has failed already.
    if (nowMs - SentMs > Milliseconds(Plan.TimeoutSeconds)) {
        Expire();
        return;
    }
    Cycles.back().TtffSeconds = static_cast<double>(nowMs - SentMs) / 1000;
    Cycles.back().SatellitesAtFix = satellitesUsed;
    HeldSinceMs = nowMs;
}

void TRestartCycles::Expire() {
    if (FixKeptMs && !LossSeen) {
        KeptFix(*FixKeptMs);
        return;
    }
    const std::string timeout = WholeSeconds(Plan.TimeoutSeconds);
    Cycles.back().Failure = LossSeen
                                ? "no fix within " + timeout + " of the restart"
                                : "no answer: neither a loss of fix nor a fix within " + timeout + " of the restart";
    // Without a fix there is nothing to restart from.
    End({});
}

void TRestartCycles::KeptFix(std::int64_t fixMs) {
    const double window = std::min(static_cast<double>(AnswerMs) / 1000, Plan.TimeoutSeconds);
    Cycles.back().Failure = "kept its fix: no loss of fix in " + WholeSeconds(window) + " after the restart";
    HeldSinceMs = fixMs;
}

bool TRestartCycles::Over(std::int64_t nowMs) const {
    if (Ended) return true;
    return Cycles.size() >= Plan.Cycles && !Waiting() && HeldSinceMs &&
           nowMs - *HeldSinceMs >= Milliseconds(Plan.SettleSeconds);
}

void TRestartCycles::End(std::string reason) {
    Ended = true;
    Failure = std::move(reason);
}

TCycleFigures TRestartCycles::Figures() const {
    TCycleFigures figures;
    figures.Kind = Plan.Kind;
    figures.Planned = Plan.Cycles;
    figures.Family = Family;
    figures.Cycles = Cycles;
    std::vector<double> times;
    for (const TRestartCycle& cycle : Cycles)
        if (cycle.TtffSeconds) times.push_back(*cycle.TtffSeconds);
    figures.Summary = SummariseTtffs(std::move(times));
    figures.Failure = Failure;
    return figures;
}
