#include "Restarts.h"

#include "ReceiverLine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// What each family's receivers send of themselves at start, in their own words, with the simulator as the model.
struct Introduction {
    std::string_view family;
    std::vector<std::string_view> sentences;
};
const Introduction Introductions[] = {
    {"mediatek", {"PMTK010,001", "PMTK705,AXN_5.1.7_3333_19020118,0027,nmea-replay,1.0"}},
    {"airoha", {"PAIR021,nmea-replay_V2.6.0.AG3335_20221230,S,N,1d5a3b2,2212301641"}},
    {"casic",
     {"GPTXT,01,01,02,MA=CASIC", "GPTXT,01,01,02,HW=nmea-replay,0000000000000",
      "GPTXT,01,01,02,IC=AT6558-5N-32-1C510800", "GPTXT,01,01,02,SW=URANUS5,V5.3.0.0"}},
    {"sirf", {"PSRFTXTVersion GSW3.5.0_3.5.00.00-SDK-3EP2.01"}},
    {"ublox",
     {"GPTXT,01,01,02,u-blox AG - www.u-blox.com", "GPTXT,01,01,02,HW UBX-M8030 00080000",
      "GPTXT,01,01,02,ROM CORE 3.01 (107888)", "GPTXT,01,01,02,FWVER=SPG 3.01", "GPTXT,01,01,02,PROTVER=18.00",
      "GPTXT,01,01,02,MOD=nmea-replay"}},
};

} // namespace

RestartAnswers::RestartAnswers(const TReceiverFamily* only, const RestartTimes& times, unsigned seed)
    : only_(only), times_(times), random_(seed) {}

std::optional<double> RestartAnswers::Hear(std::string_view bytes) {
    pending_.append(bytes);
    std::optional<TRestartKind> kind;
    while (const std::optional<TRestartHeard> heard = FindRestart(pending_, only_)) {
        kind = heard->Kind;
        pending_.erase(0, heard->End);
    }
    // Only the start of a command may still be coming.
    const std::size_t keep = LongestRestart() - 1;
    if (pending_.size() > keep) pending_.erase(0, pending_.size() - keep);
    if (!kind) return std::nullopt;
    const double seconds = *kind == TRestartKind::Hot    ? times_.hot
                           : *kind == TRestartKind::Warm ? times_.warm
                                                         : times_.cold;
    return seconds * std::uniform_real_distribution<double>(1 - Jitter, 1 + Jitter)(random_);
}

std::string RestartAnswers::Banner() const {
    std::string sentences;
    for (const Introduction& banner : Introductions)
        if (only_ && banner.family == only_->Name)
            for (const std::string_view body : banner.sentences)
                sentences += NmeaSentence(body);
    return sentences;
}

timespec BurstSchedule::Due() const {
    return Later(start_, static_cast<double>(index_) / speed_);
}

long BurstSchedule::Restart(const timespec& at, double seconds) {
    const long before = static_cast<long>(std::floor(seconds * speed_));
    start_ = Later(at, seconds - static_cast<double>(before) / speed_);
    index_ = 0;
    return before;
}
