#include "Receiver.h"

#include "ReceiverModel.h"

struct TReceiver::State : receivermodel::TModel {};

TReceiver::TReceiver() : d(std::make_unique<State>()) {}
TReceiver::~TReceiver() = default;

void TReceiver::Feed(std::string_view bytes, std::int64_t nowMs) {
    d->Feed(bytes, nowMs, nullptr);
}
void TReceiver::Feed(std::string_view bytes, std::int64_t nowMs, const std::function<void(const TFix&)>& onFix) {
    const TFeedCallbacks callbacks{onFix, {}};
    d->Feed(bytes, nowMs, &callbacks);
}
void TReceiver::Feed(std::string_view bytes, std::int64_t nowMs, const TFeedCallbacks& callbacks) {
    d->Feed(bytes, nowMs, &callbacks);
}
void TReceiver::DropPartial() {
    d->DropPartial();
}
const TFix& TReceiver::Fix() const {
    return d->Fix;
}
std::span<const TSatellite> TReceiver::Satellites() const {
    return d->SatellitesInView();
}
// In place, so that references to the fix and the figures stay good.
void TReceiver::Reset(std::int64_t) {
    static_cast<receivermodel::TModel&>(*d) = receivermodel::TModel();
}
void TReceiver::Restart(std::int64_t sentMs) {
    Reset(sentMs);
    d->FirstByteMs = sentMs;
}
std::optional<double> TReceiver::TimeToFirstFixSeconds() const {
    if (!d->FirstFixMs) return std::nullopt;
    return static_cast<double>(*d->FirstFixMs - d->FirstByteMs.value_or(*d->FirstFixMs)) / 1000;
}
double TReceiver::FixAvailability() const {
    return d->Epochs.Counts().FixShare();
}
const TEpochCounts& TReceiver::Epochs() const {
    return d->Epochs.Counts();
}
const TGstFigures& TReceiver::Gst() const {
    return d->Gst;
}
std::span<const std::string> TReceiver::TextMessages() const {
    return {d->Texts.data(), d->TextCount};
}
const TSentenceCounts& TReceiver::Counts() const {
    return d->Counts;
}
std::span<const std::string> TReceiver::Talkers() const {
    return d->Talkers;
}
std::span<const TProprietarySentence> TReceiver::ProprietarySentences() const {
    return d->Proprietary;
}
std::optional<std::int64_t> TReceiver::LastSentenceMs() const {
    return d->LastSentenceMs;
}
std::string_view GnssName(TGnss system) {
    switch (system) {
    case TGnss::GPS:
        return "GPS";
    case TGnss::SBAS:
        return "SBAS";
    case TGnss::Galileo:
        return "Galileo";
    case TGnss::BeiDou:
        return "BeiDou";
    case TGnss::QZSS:
        return "QZSS";
    case TGnss::GLONASS:
        return "GLONASS";
    case TGnss::NavIC:
        return "NavIC";
    case TGnss::Unknown:
        break;
    }
    return "?";
}
