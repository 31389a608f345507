// What a corrections link has passed on to the receiver: the bytes and frames, the messages by type, when the first
// and the latest went, and the rate over the last seconds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <utility>

struct TCorrectionsFigures {
    std::uint64_t Bytes = 0;                              // of the frames sent, whole
    std::uint64_t Frames = 0;                             // sent
    std::uint64_t CorruptFrames = 0;                      // found in the caster's stream and never sent
    std::uint64_t UnsentFrames = 0;                       // good, but come while the receiver's source was lost
    std::map<std::uint16_t, std::uint64_t> MessageCounts; // frames sent, by message number
    std::optional<std::int64_t> FirstMs, LatestMs;        // when the first and the latest frame went
    double BytesPerSecond = 0;        // over the last RateWindowMs, or since the first frame when that is shorter
    std::optional<double> AgeSeconds; // since the latest frame went; none before the first
};

// Times are milliseconds on one steady clock.
class TCorrectionsTally {
public:
    static constexpr std::int64_t RateWindowMs = 10000;

    void Sent(std::uint16_t messageType, std::size_t bytes, std::int64_t nowMs);
    void Unsent() { ++totals_.UnsentFrames; }
    // The framing's count of corrupt frames in the caster's stream.
    void CorruptFound(std::uint64_t corruptFrames) { totals_.CorruptFrames = corruptFrames; }
    // Forgets everything: corrections begin again.
    void Reset();
    TCorrectionsFigures Figures(std::int64_t nowMs) const;

private:
    TCorrectionsFigures totals_;
    // The frames of the last RateWindowMs: when each went and its bytes.
    std::deque<std::pair<std::int64_t, std::size_t>> recent_;
};
