#include "EpochClock.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace receivermodel {

namespace {

// Two steps of one interval, as a receiver's clock gives them: within 2 %, so that times rounded to the
// millisecond (0.999 s, 1.001 s) still agree.
bool Alike(std::int64_t a, std::int64_t b) {
    return std::abs(a - b) * 50 <= std::max(a, b);
}

// Milliseconds between two times of day, the shorter way round midnight.
std::int64_t Apart(std::int64_t a, std::int64_t b) {
    const std::int64_t apart = std::abs(a - b) % TEpochClock::DayMs;
    return std::min(apart, TEpochClock::DayMs - apart);
}

} // namespace

bool TEpochClock::Sentence(std::optional<std::int64_t> timeMs, std::uint32_t source, int quality, TQualityWord word) {
    const bool begins = Take(timeMs, source, quality, word);
    Show();
    return begins;
}

bool TEpochClock::Take(std::optional<std::int64_t> timeMs, std::uint32_t source, int quality, TQualityWord word) {
    const bool seen =
        std::find(Sources.begin(), Sources.begin() + SourceCount, source) != Sources.begin() + SourceCount;
    if (timeMs) {
        // Some receivers give each sentence of an epoch its own time, a fraction of a second apart: a sentence not
        // yet met in the epoch joins it while its time lies within most of an interval.
        const std::int64_t within = IntervalMs ? IntervalMs * 9 / 10 : 1000;
        if (Current == TEpoch::Timed && (timeMs == LastTimeMs || (!seen && Apart(*timeMs, *LastTimeMs) < within))) {
            Join(source, quality, word);
            return false;
        }
        if (Current == TEpoch::Timeless && !seen) {
            // The epoch's first sentences came without a time: it takes this one's.
            --TimelessSinceTimed;
            Advance(*timeMs);
            Current = TEpoch::Timed;
            Join(source, quality, word);
            return false;
        }
        Advance(*timeMs);
        Current = TEpoch::Timed;
    } else {
        if (Current != TEpoch::None && !seen) {
            Join(source, quality, word);
            return false;
        }
        ++TimelessSinceTimed;
        Current = TEpoch::Timeless;
    }
    Begin(source, quality, word);
    return true;
}

void TEpochClock::Begin(std::uint32_t source, int quality, TQualityWord word) {
    Sources[0] = source;
    SourceCount = 1;
    Quality = quality;
    Word = word;
    ++Settled.Epochs;
    Classify(quality, true);
}

void TEpochClock::Join(std::uint32_t source, int quality, TQualityWord word) {
    if (SourceCount < MaxSources) Sources[SourceCount++] = source;
    if (word <= Word) return;
    Classify(Quality, false);
    Quality = quality;
    Word = word;
    Classify(quality, true);
}

// An epoch counted with its quality, or taken back from it.
void TEpochClock::Classify(int quality, bool add) {
    std::uint64_t& count = Settled.ByQuality[static_cast<std::size_t>(quality)];
    const std::uint64_t withFix = quality > 0;
    if (add) {
        ++count;
        Settled.WithFix += withFix;
    } else {
        --count;
        Settled.WithFix -= withFix;
    }
    ClockTrusted |= quality > 0;
}

// The clock moves on to timeMs: the step from the latest time of fix tells the interval, and the epochs it
// passed over without a sentence.
void TEpochClock::Advance(std::int64_t timeMs) {
    const std::optional<std::int64_t> from = std::exchange(LastTimeMs, timeMs);
    const std::uint32_t timeless = std::exchange(TimelessSinceTimed, 0);
    if (!from) return;
    std::int64_t ms = timeMs - *from;
    // Across midnight; a day that ended with a leap second (23:59:60) was a second longer.
    if (ms < -DayMs / 2) ms += *from >= DayMs ? DayMs + 1000 : DayMs;
    if (ms <= 0 || ms > LongestGapMs) {
        ClockTrusted = false; // set anew, as after a restart: trusted again from the next fix
        return;
    }
    if (StepCount == KeptSteps) {
        // The oldest step leaves: its missed epochs are settled as the interval known now counts them.
        const std::uint64_t missed = Missed(Steps[NextStep]);
        Settled.Epochs += missed;
        Settled.ByQuality[0] += missed;
        KeptMissed -= missed;
    }
    TStep& step = Steps[NextStep];
    step = {ms, timeless, ClockTrusted, std::nullopt};
    if (IntervalMs) step.MissedWhenTaken = MissedAtInterval(step);
    NextStep = (NextStep + 1) % KeptSteps;
    StepCount = std::min(StepCount + 1, KeptSteps);
    // A step of the interval known leaves it the one most steps agree with: only another step may change it.
    const std::int64_t interval = IntervalMs;
    if (IntervalMs == 0 || !Alike(ms, IntervalMs)) LearnInterval();
    if (IntervalMs == interval) {
        KeptMissed += Missed(step);
        return;
    }
    KeptMissed = 0;
    for (std::size_t i = 0; i < StepCount; ++i)
        KeptMissed += Missed(Steps[i]);
}

// The interval is the step most of the latest steps agree with (the shorter of two as common), once two agree: a
// step over lost epochs, or the odd step of a clock put right, does not move it, and a new rate is taken within a
// few epochs.
void TEpochClock::LearnInterval() {
    std::int64_t interval = 0;
    std::size_t bestAgreeing = 1;
    for (std::size_t i = 0; i < StepCount; ++i) {
        const auto agreeing = static_cast<std::size_t>(std::count_if(
            Steps.begin(), Steps.begin() + StepCount, [&](const TStep& step) { return Alike(step.Ms, Steps[i].Ms); }));
        if (agreeing > bestAgreeing || (agreeing == bestAgreeing && interval != 0 && Steps[i].Ms < interval)) {
            bestAgreeing = agreeing;
            interval = Steps[i].Ms;
        }
    }
    if (interval != 0) IntervalMs = interval;
}

// A step of n intervals passed over n - 1 epochs, less those that came without a time; none before the interval
// is known, and none while the clock was not yet trusted.
std::uint64_t TEpochClock::MissedAtInterval(const TStep& step) const {
    if (IntervalMs == 0 || !step.Trusted) return 0;
    const std::int64_t intervals = (step.Ms + IntervalMs / 2) / IntervalMs;
    return static_cast<std::uint64_t>(std::max<std::int64_t>(intervals - 1 - step.Timeless, 0));
}

// The fewer of the epochs counted at the interval of the step's own time and at the interval known now: where the
// rate changed, the steps of one rate are not taken for gaps at the other.
std::uint64_t TEpochClock::Missed(const TStep& step) const {
    const std::uint64_t now = MissedAtInterval(step);
    return step.MissedWhenTaken ? std::min(*step.MissedWhenTaken, now) : now;
}

void TEpochClock::Show() {
    Shown = Settled;
    Shown.Epochs += KeptMissed;
    Shown.ByQuality[0] += KeptMissed;
}

} // namespace receivermodel
