#include "RestartHistory.h"

#include <algorithm>
#include <cmath>
#include <utility>

void TRestartHistory::Sent(TRestartKind kind, const TReceiverFamily& family, std::int64_t sentMs) {
    RunEnded();
    if (Records_.size() == Kept) Records_.pop_front();
    Records_.push_back({.Kind = kind, .Family = &family, .SentMs = sentMs, .TimeToFirstFixSeconds = {}});
    ++Version_;
}

bool TRestartHistory::Update(const TReceiver& receiver) {
    const std::optional<double> ttff = receiver.TimeToFirstFixSeconds();
    if (!Waiting() || !ttff) return false;
    Records_.back().TimeToFirstFixSeconds = ttff;
    Records_.back().SatellitesAtFix = receiver.Fix().SatellitesUsed;
    ++Version_;
    return true;
}

void TRestartHistory::RunEnded() {
    if (!Waiting()) return;
    Records_.back().Interrupted = true;
    ++Version_;
}

TTtffSummary TRestartHistory::Summary(TRestartKind kind) const {
    std::vector<double> times;
    for (const TRestartRecord& record : Records_)
        if (record.Kind == kind && record.TimeToFirstFixSeconds) times.push_back(*record.TimeToFirstFixSeconds);
    return SummariseTtffs(std::move(times));
}

TTtffSummary SummariseTtffs(std::vector<double> times) {
    TTtffSummary summary;
    summary.Count = times.size();
    if (times.empty()) return summary;
    std::sort(times.begin(), times.end());
    // Nearest rank: the smallest time that at least the share of the restarts reached.
    const auto rank = [&](double share) {
        const auto index = static_cast<std::size_t>(std::ceil(share * static_cast<double>(times.size())));
        return times[std::max<std::size_t>(index, 1) - 1];
    };
    summary.Min = times.front();
    summary.Median = rank(0.5);
    summary.Percentile90 = rank(0.9);
    summary.Max = times.back();
    return summary;
}
