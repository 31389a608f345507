// The restarts sent to a receiver and what each brought: the time to its first fix and the satellites of that fix.
#pragma once

#include "receiver/Receiver.h"
#include "receiver/ReceiverFamily.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

struct TRestartRecord {
    TRestartKind Kind;
    const TReceiverFamily* Family;
    std::int64_t SentMs;                         // on the clock the receiver model is fed with
    std::optional<double> TimeToFirstFixSeconds; // none while waiting, or when the run ended first
    int SatellitesAtFix = 0;                     // used in that first fix
    bool Interrupted = false;                    // a new run began before the fix: the port, or the user
};

// Minimum, median, 90th percentile and maximum of the times to first fix of one kind of restart.
struct TTtffSummary {
    std::size_t Count = 0; // restarts that reached a fix
    double Min = 0, Median = 0, Percentile90 = 0, Max = 0;
};

// The statistics of times to first fix, in any order.
TTtffSummary SummariseTtffs(std::vector<double> times);

class TRestartHistory {
public:
    // Older records go beyond this many.
    static constexpr std::size_t Kept = 1000;

    // A restart sent at sentMs, which began a run of the model (TReceiver::Restart); a restart still waiting for its
    // fix ends unanswered.
    void Sent(TRestartKind kind, const TReceiverFamily& family, std::int64_t sentMs);
    // After the model has taken more: the latest restart's fix, once the model has it. Whether a record changed.
    bool Update(const TReceiver& receiver);
    // A run began that no restart began (定位, another port): the restart waiting for its fix has lost its run.
    void RunEnded();

    const std::deque<TRestartRecord>& Records() const { return Records_; }
    // Changes with every change of a record, so a view can tell when to show them again.
    std::uint64_t Version() const { return Version_; }
    TTtffSummary Summary(TRestartKind kind) const;

private:
    bool Waiting() const {
        return !Records_.empty() && !Records_.back().TimeToFirstFixSeconds && !Records_.back().Interrupted;
    }

    std::deque<TRestartRecord> Records_;
    std::uint64_t Version_ = 0;
};
