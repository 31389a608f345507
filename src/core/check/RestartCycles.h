// Restart cycles: a receiver restarted again and again, each restart's time to first fix timed from the moment its
// command went out, as receiver makers measure cold, warm and hot starts.
#pragma once

#include "receiver/ReceiverFamily.h"
#include "receiver/RestartHistory.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TCyclePlan {
    TRestartKind Kind = TRestartKind::Cold;
    std::size_t Cycles = 1;
    double TimeoutSeconds = 120; // a restart not answered with a fix this long after its command fails
    double SettleSeconds = 30;   // the fix is held this long before each restart, and after the last one's fix
    const TReceiverFamily* Family = nullptr; // as the user named it; none: as the receiver's sentences name it
};

struct TRestartCycle {
    double SentSeconds = 0;            // the command went out, seconds after the port opened
    std::optional<double> TtffSeconds; // from the command to the first fix; none while waiting or when not answered
    int SatellitesAtFix = 0;           // used in that first fix
    std::string Failure;               // why the restart was not answered; empty when it was, or while waiting
};

struct TCycleFigures {
    TRestartKind Kind = TRestartKind::Cold;
    std::size_t Planned = 0;
    const TReceiverFamily* Family = nullptr; // whose command was sent; none before the first
    std::vector<TRestartCycle> Cycles;       // those begun, oldest first
    TTtffSummary Summary;                    // of the restarts answered
    std::string Failure; // why the cycling ended before its last cycle, when no cycle's failure says it
};

// A receiver answers a restart by saying it has no fix (a GGA of quality 0, an RMC or GLL of status V) and then
// fixing again; the time to first fix runs from its command to that fix. Fixes in the first AnswerMs after the command
// are its last epochs before it took the command; one after that with no loss of fix before it means the receiver
// kept its fix and did not restart. Times are milliseconds on the clock the receiver is fed with.
class TRestartCycles {
public:
    static constexpr std::int64_t AnswerMs = 3000;

    explicit TRestartCycles(const TCyclePlan& plan) : Plan(plan) {}

    void Opened(std::int64_t nowMs);
    // The family whose restart is to go now: the fix has been held SettleSeconds and cycles remain. None when no
    // restart is due; the cycling ends with the reason when none can be (no fix to restart from, the receiver's family
    // unknown, a restart unanswered in time). known: what the receiver has said of itself.
    const TReceiverFamily* Due(std::int64_t nowMs, const TReceiverIdentity& known);
    // The command of Due's family went out at sentMs.
    void Sent(const TReceiverFamily& family, std::int64_t sentMs);
    // Whether a restart waits for its answer.
    bool Waiting() const { return !Cycles.empty() && !Cycles.back().TtffSeconds && Cycles.back().Failure.empty(); }
    // While a restart waits for its answer, each position sentence that says there is no fix.
    bool AwaitingLoss() const { return Waiting() && !LossSeen; }
    void NoFix() { LossSeen = true; }
    // Each fix epoch, with the satellites it used.
    void Fix(std::int64_t nowMs, int satellitesUsed);
    // Whether no restart is waiting or to come, the last one's fix held SettleSeconds.
    bool Over(std::int64_t nowMs) const;

    TCycleFigures Figures() const;

private:
    // The latest restart's timeout has passed with no answer.
    void Expire();
    // The latest restart failed: the receiver went on with its fix, the latest at fixMs.
    void KeptFix(std::int64_t fixMs);
    // No more restarts: for a reason of the cycling's own, or (empty) a cycle's.
    void End(std::string reason);

    const TCyclePlan Plan;
    std::int64_t OpenedMs = 0, SentMs = 0;
    std::optional<std::int64_t> HeldSinceMs; // the first fix of the opening or of the latest restart
    std::optional<std::int64_t> FixKeptMs;   // a fix after the latest command with no loss of fix before it
    const TReceiverFamily* Family = nullptr;
    std::vector<TRestartCycle> Cycles;
    bool LossSeen = false;
    bool Ended = false;
    std::string Failure;
};
