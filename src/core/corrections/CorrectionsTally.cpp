#include "CorrectionsTally.h"

#include <algorithm>

namespace {

// A rate over less than a second says little: the first frame alone would read as thousands of bytes a second.
constexpr std::int64_t ShortestRateMs = 1000;

} // namespace

void TCorrectionsTally::Sent(std::uint16_t messageType, std::size_t bytes, std::int64_t nowMs) {
    totals_.Bytes += bytes;
    ++totals_.Frames;
    ++totals_.MessageCounts[messageType];
    if (!totals_.FirstMs) totals_.FirstMs = nowMs;
    totals_.LatestMs = nowMs;
    recent_.emplace_back(nowMs, bytes);
    while (recent_.front().first <= nowMs - RateWindowMs)
        recent_.pop_front();
}

void TCorrectionsTally::Reset() {
    totals_ = {};
    recent_.clear();
}

TCorrectionsFigures TCorrectionsTally::Figures(std::int64_t nowMs) const {
    TCorrectionsFigures figures = totals_;
    if (!figures.LatestMs) return figures;
    figures.AgeSeconds = static_cast<double>(std::max<std::int64_t>(nowMs - *figures.LatestMs, 0)) / 1000;
    std::uint64_t recentBytes = 0;
    for (const auto& [sentMs, bytes] : recent_)
        if (sentMs > nowMs - RateWindowMs) recentBytes += bytes;
    const std::int64_t spanMs = std::clamp(nowMs - *figures.FirstMs, ShortestRateMs, RateWindowMs);
    figures.BytesPerSecond = static_cast<double>(recentBytes) * 1000 / static_cast<double>(spanMs);
    return figures;
}
