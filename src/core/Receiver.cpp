#include "Receiver.h"

#include <vector>

// Placeholder until the decoder lands: the model reads nothing yet.
struct TReceiver::State {
    TFix Fix;
    std::vector<TSatellite> Satellites;
    TGstFigures Gst;
    std::vector<std::string> Texts, Talkers;
    TSentenceCounts Counts;
};

TReceiver::TReceiver() : d(std::make_unique<State>()) {}
TReceiver::~TReceiver() = default;

void TReceiver::Feed(std::string_view bytes, std::int64_t nowMs) {
    Feed(bytes, nowMs, {});
}
void TReceiver::Feed(std::string_view, std::int64_t, const std::function<void(const TFix&)>&) {}
const TFix& TReceiver::Fix() const {
    return d->Fix;
}
std::span<const TSatellite> TReceiver::Satellites() const {
    return d->Satellites;
}
void TReceiver::Reset(std::int64_t) {
    *d = State{};
}
std::optional<double> TReceiver::TimeToFirstFixSeconds() const {
    return std::nullopt;
}
double TReceiver::FixAvailability() const {
    return 0;
}
const TGstFigures& TReceiver::Gst() const {
    return d->Gst;
}
std::span<const std::string> TReceiver::TextMessages() const {
    return d->Texts;
}
const TSentenceCounts& TReceiver::Counts() const {
    return d->Counts;
}
std::span<const std::string> TReceiver::Talkers() const {
    return d->Talkers;
}
std::optional<std::int64_t> TReceiver::LastSentenceMs() const {
    return std::nullopt;
}
std::string_view GnssName(TGnss system) {
    switch (system) {
    case TGnss::GPS: return "GPS";
    case TGnss::SBAS: return "SBAS";
    case TGnss::Galileo: return "Galileo";
    case TGnss::BeiDou: return "BeiDou";
    case TGnss::QZSS: return "QZSS";
    case TGnss::GLONASS: return "GLONASS";
    case TGnss::NavIC: return "NavIC";
    case TGnss::Unknown: break;
    }
    return "?";
}
