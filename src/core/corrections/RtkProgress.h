// How long corrections took to bring the receiver to RTK: from the first correction sent to it to its first epoch
// in RTK float and in RTK fixed.
#pragma once

#include <cstdint>
#include <optional>

// Times are milliseconds on one steady clock.
class TRtkProgress {
public:
    // GGA qualities.
    static constexpr int RtkFixed = 4, RtkFloat = 5;

    // A correction went to the receiver: the first one starts the clock.
    void CorrectionSent(std::int64_t nowMs);
    // A fix epoch and its GGA quality; epochs before the first correction are not the corrections' doing.
    void Epoch(int quality, std::int64_t nowMs);
    // A new run: another receiver, a restart, corrections begun again.
    void Reset() { *this = {}; }

    std::optional<std::int64_t> FirstCorrectionMs() const { return firstCorrectionMs_; }
    std::optional<std::int64_t> FirstFixedMs() const { return firstFixedMs_; }
    // From the first correction to the first epoch in RTK float or better (fixed), and in RTK fixed.
    std::optional<double> SecondsToFloat() const { return Since(firstFloatMs_); }
    std::optional<double> SecondsToFixed() const { return Since(firstFixedMs_); }

private:
    std::optional<double> Since(const std::optional<std::int64_t>& ms) const;

    std::optional<std::int64_t> firstCorrectionMs_, firstFloatMs_, firstFixedMs_;
};
