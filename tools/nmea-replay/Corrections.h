// The simulated receiver's answer to corrections: RTCM 3 frames heard on its line, framed by the core, bring its
// fix to DGPS at once, to RTK float and then RTK fixed after the seconds set, and back to a single fix once they
// have stopped for the timeout.
#pragma once

#include "corrections/Rtcm3Framer.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <time.h>

// Seconds of corrections without a gap longer than timeout, counted from the first one a receiver with a fix heard.
struct RtkTimes {
    double toFloat = 10, toFixed = 30, timeout = 10;
};

// How corrections leave a fix, for its GGA.
struct RtkState {
    int quality = 1;           // 1 single, 2 DGPS, 5 RTK float, 4 RTK fixed
    std::optional<double> age; // seconds since the latest correction, while they are fresh
    int station = 0;           // the base's number, from its 1005 or 1006 message
};

class CorrectionAnswers {
public:
    explicit CorrectionAnswers(const RtkTimes& times);

    // Bytes the line heard at `at` (CLOCK_MONOTONIC); bytes that are no RTCM 3 frame are passed over.
    void Hear(std::string_view bytes, const timespec& at);
    // The state of a burst sent at `now` by a receiver that has its fix, or is still searching for it.
    RtkState At(const timespec& now, bool hasFix);
    std::uint64_t Frames() const { return framer_.Frames(); }

private:
    void Heard(const TRtcm3Frame& frame);

    RtkTimes times_;
    TRtcm3Framer framer_;
    timespec heardAt_{};
    // The first and the latest correction of the run without a gap, and when the fix came.
    std::optional<double> runStart_, latest_, fixSince_;
    int station_ = 0;
};
