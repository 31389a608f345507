#include "RtkProgress.h"

void TRtkProgress::CorrectionSent(std::int64_t nowMs) {
    if (!firstCorrectionMs_) firstCorrectionMs_ = nowMs;
}

void TRtkProgress::Epoch(int quality, std::int64_t nowMs) {
    if (!firstCorrectionMs_) return;
    const bool fixed = quality == RtkFixed;
    if ((fixed || quality == RtkFloat) && !firstFloatMs_) firstFloatMs_ = nowMs;
    if (fixed && !firstFixedMs_) firstFixedMs_ = nowMs;
}

std::optional<double> TRtkProgress::Since(const std::optional<std::int64_t>& ms) const {
    if (!ms) return std::nullopt;
    return static_cast<double>(*ms - *firstCorrectionMs_) / 1000;
}
