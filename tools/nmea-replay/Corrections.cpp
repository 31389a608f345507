#include "Corrections.h"

#include <algorithm>
#include <span>

namespace {

double Seconds(const timespec& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// The base's reference station number: the 12 bits after the message number of its antenna messages.
std::optional<int> StationOf(const TRtcm3Frame& frame) {
    if ((frame.MessageType != 1005 && frame.MessageType != 1006) || frame.Bytes.size() < rtcm3::HeaderBytes + 3)
        return std::nullopt;
    const auto payload = frame.Bytes.subspan(rtcm3::HeaderBytes);
    return (payload[1] & 0x0F) << 8 | payload[2];
}

} // namespace

CorrectionAnswers::CorrectionAnswers(const RtkTimes& times)
    : times_(times), framer_([this](const TRtcm3Frame& frame) { Heard(frame); }) {}

void CorrectionAnswers::Hear(std::string_view bytes, const timespec& at) {
    heardAt_ = at;
    framer_.Feed(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void CorrectionAnswers::Heard(const TRtcm3Frame& frame) {
    const double at = Seconds(heardAt_);
    if (!latest_ || at - *latest_ > times_.timeout) runStart_ = at;
    latest_ = at;
    if (const std::optional<int> station = StationOf(frame)) station_ = *station;
}

RtkState CorrectionAnswers::At(const timespec& now, bool hasFix) {
    const double at = Seconds(now);
    if (!hasFix) {
        fixSince_.reset();
        return {};
    }
    if (!fixSince_) fixSince_ = at;
    if (!latest_ || at - *latest_ > times_.timeout) return {};
    // A receiver converges from the later of its fix and the corrections' start.
    const double converging = at - std::max(*runStart_, *fixSince_);
    const int quality = converging >= times_.toFixed ? 4 : converging >= times_.toFloat ? 5 : 2;
    return {quality, std::max(at - *latest_, 0.0), station_};
}
