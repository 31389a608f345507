#include "ReceiverCheck.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double Hundredths = 100.0;

double Seconds(std::int64_t ms) {
    return static_cast<double>(ms) / 1000.0;
}

void Add(TSentenceCounts& total, const TSentenceCounts& counts) {
    total.Accepted += counts.Accepted;
    total.Unchecked += counts.Unchecked;
    for (std::size_t reason = 0; reason < RejectionCount; ++reason)
        total.Rejected[reason] += counts.Rejected[reason];
}

void Add(TEpochCounts& total, const TEpochCounts& counts, const TEpochCounts& less = {}) {
    total.Epochs += counts.Epochs - less.Epochs;
    total.WithFix += counts.WithFix - less.WithFix;
    for (std::size_t quality = 0; quality < total.ByQuality.size(); ++quality)
        total.ByQuality[quality] += counts.ByQuality[quality] - less.ByQuality[quality];
}

void Add(std::vector<std::string>& talkers, std::span<const std::string> more) {
    for (const std::string& talker : more)
        if (std::find(talkers.begin(), talkers.end(), talker) == talkers.end()) talkers.push_back(talker);
}

// Whether a sentence is one that carries a position, and so says whether the receiver has a fix.
bool TellsFix(std::string_view sentence) {
    if (sentence.size() < 7 || sentence[1] == 'P') return false;
    const std::string_view type = sentence.substr(3, 3);
    return type == "GGA" || type == "GNS" || type == "RMC" || type == "GLL";
}

} // namespace

void TMedianCounter::Add(double value) {
    ++Counts[std::llround(value * Hundredths)];
    ++Total;
}

std::optional<double> TMedianCounter::Median() const {
    if (Total == 0) return std::nullopt;
    // The lower and upper middle values, averaged when the count is even.
    const std::uint64_t lowRank = (Total - 1) / 2, highRank = Total / 2;
    std::optional<long long> low;
    std::uint64_t seen = 0;
    for (const auto& [value, count] : Counts) {
        seen += count;
        if (!low && seen > lowRank) low = value;
        if (seen > highRank) return static_cast<double>(*low + value) / 2 / Hundredths;
    }
    return std::nullopt;
}

std::optional<double> StrongestFourMean(std::span<const TSatellite> satellites) {
    // A satellite heard on two signals counts once, with its stronger one: sorted by satellite, strongest first,
    // the first of each satellite is kept.
    std::vector<std::pair<std::uint32_t, int>> strongest;
    strongest.reserve(satellites.size());
    for (const TSatellite& satellite : satellites)
        if (satellite.Snr >= 0)
            strongest.emplace_back(static_cast<std::uint32_t>(satellite.System) << 16 | satellite.Svid, satellite.Snr);
    std::sort(strongest.begin(), strongest.end(),
              [](auto& a, auto& b) { return a.first != b.first ? a.first < b.first : a.second > b.second; });
    strongest.erase(
        std::unique(strongest.begin(), strongest.end(), [](auto& a, auto& b) { return a.first == b.first; }),
        strongest.end());
    if (strongest.size() < 4) return std::nullopt;
    std::partial_sort(strongest.begin(), strongest.begin() + 4, strongest.end(),
                      [](auto& a, auto& b) { return a.second > b.second; });
    return (strongest[0].second + strongest[1].second + strongest[2].second + strongest[3].second) / 4.0;
}

TReceiverCheck::TReceiverCheck(std::optional<TReference> reference) : Reference(std::move(reference)) {}

void TReceiverCheck::Cycle(const TCyclePlan& plan) {
    Cycles.emplace(plan);
}

void TReceiverCheck::Opened(std::int64_t nowMs) {
    OpenedMs = nowMs;
    Receiver.Reset(nowMs);
    if (Cycles) Cycles->Opened(nowMs);
}

void TReceiverCheck::Feed(std::string_view bytes, std::int64_t nowMs) {
    if (!Listening() || bytes.empty()) return;
    Bytes += bytes.size();
    LastByteMs = nowMs;
    TFeedCallbacks callbacks{[this, nowMs](const TFix& fix) { AddFix(fix, nowMs); }, {}};
    // Each sentence while the corrections want the receiver's GGA, and while a restart waits for the receiver to say
    // it has lost its fix, or a run for its first.
    const bool cycling = Cycles && (Cycles->AwaitingLoss() || !EpochsBeforeFix);
    if (Heard || cycling)
        callbacks.OnSentence = [this, cycling](std::string_view sentence, std::optional<TRejection> rejected) {
            if (Heard && !rejected) Heard(sentence);
            if (cycling) TakeSentence(sentence, rejected);
        };
    Receiver.Feed(bytes, nowMs, callbacks);
    // Signal strength once a second of listening, fix or none.
    const std::int64_t second = (nowMs - *OpenedMs) / 1000;
    if (second != SampledSecond) {
        SampledSecond = second;
        SampleSignal();
    }
}

void TReceiverCheck::AddFix(const TFix& fix, std::int64_t nowMs) {
    if (!FirstFix) FirstFix = nowMs;
    ++Fixes;
    Track.Add(fix);
    if (fix.SatellitesUsed > 0) Satellites.Add(fix.SatellitesUsed);
    if (std::isfinite(fix.Hdop)) Hdops.Add(fix.Hdop);
    if (std::isfinite(fix.CorrectionAgeSeconds)) CorrectionAges.Add(fix.CorrectionAgeSeconds);
    Rtk.Epoch(fix.Quality, nowMs);
    if (!Cycles) return;
    Cycles->Fix(nowMs, fix.SatellitesUsed);
    // The run's first fix, unless it is one of the epochs sent before the receiver took its restart.
    if (!EpochsBeforeFix && !Cycles->Waiting()) EpochsBeforeFix = EpochsSoFar;
}

void TReceiverCheck::TakeSentence(std::string_view sentence, std::optional<TRejection> rejected) {
    if (!EpochsBeforeFix) EpochsSoFar = Receiver.Epochs();
    if (Cycles->AwaitingLoss() && !rejected && TellsFix(sentence) && Receiver.Fix().Quality == 0) Cycles->NoFix();
}

// With restart cycles, the searching a restart asks for is not held against the receiver: each run's epochs count
// from its first fix on.
TEpochCounts TReceiverCheck::CountedEpochs() const {
    if (!Cycles) return Receiver.Epochs();
    TEpochCounts counts = EarlierEpochs;
    if (EpochsBeforeFix) Add(counts, Receiver.Epochs(), *EpochsBeforeFix);
    return counts;
}

const TReceiverFamily* TReceiverCheck::RestartDue(std::int64_t nowMs) {
    return Cycles && Listening() ? Cycles->Due(nowMs, Identity()) : nullptr;
}

void TReceiverCheck::Restarted(const TReceiverFamily& family, std::int64_t sentMs) {
    if (!Cycles || !Listening()) return;
    Add(EarlierCounts, Receiver.Counts());
    Add(EarlierTalkers, Receiver.Talkers());
    EarlierIdentity = Identity();
    EarlierEpochs = CountedEpochs();
    EpochsBeforeFix.reset();
    EpochsSoFar = {};
    Receiver.Restart(sentMs);
    Cycles->Sent(family, sentMs);
}

TReceiverIdentity TReceiverCheck::Identity() const {
    TReceiverIdentity identity = EarlierIdentity;
    identity.Learn(IdentifyReceiver(Receiver));
    return identity;
}

void TReceiverCheck::SampleSignal() {
    if (const std::optional<double> mean = StrongestFourMean(Receiver.Satellites())) {
        Snr4Sum += *mean;
        ++Snr4Samples;
    }
}

void TReceiverCheck::Fail(std::string reason, std::int64_t nowMs) {
    if (Failed()) return;
    Failure = std::move(reason);
    Stop(nowMs);
}

void TReceiverCheck::Stop(std::int64_t nowMs) {
    if (!EndMs) EndMs = nowMs;
}

void TReceiverCheck::Interrupt(std::int64_t nowMs) {
    if (EndMs) return;
    Interrupted = true;
    Stop(nowMs);
}

std::optional<std::int64_t> TReceiverCheck::QuietMs(std::int64_t nowMs) const {
    if (!Listening()) return std::nullopt;
    return nowMs - LastByteMs.value_or(*OpenedMs);
}

TCheckFigures TReceiverCheck::Figures(std::int64_t nowMs) const {
    TCheckFigures figures;
    figures.Failure = Failure;
    figures.Interrupted = Interrupted;
    if (!OpenedMs) return figures;
    figures.Opened = true;
    figures.ListenedSeconds = Seconds(EndMs.value_or(nowMs) - *OpenedMs);
    if (FirstFix) figures.TtffSeconds = Seconds(*FirstFix - *OpenedMs);
    figures.Epochs = CountedEpochs();
    figures.Availability = figures.Epochs.FixShare();
    figures.Fixes = Fixes;
    figures.SatellitesUsed = Satellites.Median();
    figures.Hdop = Hdops.Median();
    if (Snr4Samples) figures.Snr4 = Snr4Sum / static_cast<double>(Snr4Samples);
    if (Reference && Track.Samples() > 0) {
        const TReferenceAccuracy accuracy = Track.About(*Reference);
        figures.Cep50 = accuracy.Cep50;
        figures.Cep95 = accuracy.Cep95;
        figures.MeanError = accuracy.MeanDistance;
        figures.MeanAltitudeError = accuracy.MeanVerticalError;
        figures.VerticalRms = accuracy.VerticalRms;
    } else if (Track.Samples() > 0) {
        const TAccuracy accuracy = Track.Horizontal().Summary();
        figures.Cep50 = accuracy.Cep50;
        figures.Cep95 = accuracy.Cep95;
    }
    figures.Bytes = Bytes;
    if (figures.ListenedSeconds > 0) figures.BytesPerSecond = static_cast<double>(Bytes) / figures.ListenedSeconds;
    figures.Sentences = EarlierCounts;
    Add(figures.Sentences, Receiver.Counts());
    const std::uint64_t rejected = figures.Sentences.RejectedTotal();
    const std::uint64_t all = figures.Sentences.Accepted + rejected;
    if (all) figures.RejectedShare = static_cast<double>(rejected) / static_cast<double>(all);
    figures.Talkers = EarlierTalkers;
    Add(figures.Talkers, Receiver.Talkers());
    figures.Identity = Identity();
    if (Cycles) figures.Restarts = Cycles->Figures();
    figures.CorrectionAgeSeconds = CorrectionAges.Median();
    if (Rtk.FirstCorrectionMs()) figures.FirstCorrectionSeconds = Seconds(*Rtk.FirstCorrectionMs() - *OpenedMs);
    figures.TimeToRtkFixedSeconds = Rtk.SecondsToFixed();
    return figures;
}
