// The receiver's fix epochs counted by its own clock: the UTC times of fix its sentences carry, not the moments
// their bytes arrived, so that however the line bunches or spreads the bursts, the same epochs are counted.
#pragma once

#include "Receiver.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace receivermodel {

// How far a sentence's word on its epoch's quality goes: RMC's and GLL's stands until a GGA or GNS of the same
// epoch gives its own, and the first of the strongest word met in an epoch decides it.
enum class TQualityWord : std::uint8_t { Position = 1, Quality = 2 };

class TEpochClock {
public:
    static constexpr std::int64_t DayMs = 86'400'000;
    // A step of the receiver's clock forward by more than this, or any step back, is the clock set anew (a
    // restart, a time at last taken from the satellites), not epochs passing.
    static constexpr std::int64_t LongestGapMs = 10 * 60'000;

    // A sentence of a fix epoch: its time of fix in milliseconds of the UTC day, none when it gave none; the
    // sentence's talker and type as one number; the quality it tells (0-8) and how far that goes. True when the
    // sentence begins an epoch.
    bool Sentence(std::optional<std::int64_t> timeMs, std::uint32_t source, int quality, TQualityWord word);
    const TEpochCounts& Counts() const { return Shown; }

private:
    // A step of the clock from one epoch with a time to the next.
    struct TStep {
        std::int64_t Ms = 0;
        std::uint32_t Timeless = 0; // epochs without a time between the two: they came, though unnamed
        bool Trusted = false;       // taken while the clock was trusted
        // The epochs it passed over as the interval known when it came counts them; none while none was known.
        std::optional<std::uint64_t> MissedWhenTaken;
    };
    static constexpr std::size_t KeptSteps = 16;
    static constexpr std::size_t MaxSources = 16;

    bool Take(std::optional<std::int64_t> timeMs, std::uint32_t source, int quality, TQualityWord word);
    void Begin(std::uint32_t source, int quality, TQualityWord word);
    void Join(std::uint32_t source, int quality, TQualityWord word);
    void Classify(int quality, bool add);
    void Advance(std::int64_t timeMs);
    void LearnInterval();
    std::uint64_t MissedAtInterval(const TStep& step) const;
    std::uint64_t Missed(const TStep& step) const;
    void Show();

    // The epochs that came, and those that the steps no longer kept passed over; what is shown adds the missed
    // epochs of the kept steps, as the interval known now counts them.
    TEpochCounts Settled, Shown;
    std::uint64_t KeptMissed = 0;
    // The epoch now arriving: whether it has a time, its sentences so far, and what decided its quality.
    enum class TEpoch : std::uint8_t { None, Timed, Timeless } Current = TEpoch::None;
    std::array<std::uint32_t, MaxSources> Sources{};
    std::size_t SourceCount = 0;
    int Quality = 0;
    TQualityWord Word = TQualityWord::Position;
    // The clock: the latest time of fix, the epochs without one since, the latest steps and the interval they show.
    std::optional<std::int64_t> LastTimeMs;
    std::uint32_t TimelessSinceTimed = 0;
    std::array<TStep, KeptSteps> Steps{};
    std::size_t StepCount = 0, NextStep = 0;
    std::int64_t IntervalMs = 0; // 0 until two steps agree on it
    // Before the run's first fix, and after its clock was set anew until the next, a receiver's clock may be its own
    // guess (a real-time clock, a default) that a time from the satellites then replaces: its steps tell the
    // interval, but not epochs missed.
    bool ClockTrusted = false;
};

} // namespace receivermodel
