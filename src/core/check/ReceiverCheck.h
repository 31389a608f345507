// One receiver under test: its bytes go through the receiver model, and each fix and each second of
// listening adds to the figures it is judged on.
#pragma once

#include "corrections/CorrectionsTally.h"
#include "corrections/RtkProgress.h"
#include "receiver/Receiver.h"
#include "receiver/ReceiverFamily.h"
#include "RestartCycles.h"
#include "views/PositionStats.h"
#include "views/ReferenceAccuracy.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A surveyed point the fixes are measured against, as the receiver window measures them.
using TReference = TReferencePoint;

struct TCheckFigures {
    double ListenedSeconds = 0;              // from the port's opening to now or to the end
    std::optional<double> TtffSeconds;       // from the port's opening to the first fix
    double Availability = 0;                 // share of fix epochs with a fix, 0-1
    TEpochCounts Epochs;                     // the fix epochs counted, by quality
    std::size_t Fixes = 0;                   // fix epochs
    std::optional<double> SatellitesUsed;    // median over the fixes
    std::optional<double> Snr4;              // dB-Hz, mean over the seconds with four or more satellites tracked
    std::optional<double> Hdop;              // median over the fixes that gave one
    std::optional<double> Cep50, Cep95;      // metres, about the mean or the reference
    std::optional<double> MeanError;         // metres from the mean position to the reference
    std::optional<double> MeanAltitudeError; // metres, the mean altitude less the reference's, of fixes with one
    std::optional<double> VerticalRms;       // metres, root mean square of each fix's altitude less the reference's
    std::uint64_t Bytes = 0;
    double BytesPerSecond = 0;
    TSentenceCounts Sentences;
    double RejectedShare = 0; // of all sentences, 0-1
    std::vector<std::string> Talkers;
    std::optional<double> CorrectionAgeSeconds; // median of the age GGA gives, over the fixes that give one
    // For a receiver sent corrections: the caster (without its password), what went, and when the first went
    // and the first RTK fixed epoch came, from the port's opening and from that first correction.
    std::string Caster;
    std::optional<TCorrectionsFigures> Corrections;
    std::optional<double> FirstCorrectionSeconds;
    std::optional<double> TimeToRtkFixedSeconds;
    std::string Failure;        // why the receiver could not be listened to until the end; empty when it could
    bool Opened = false;        // its port opened, and listening began
    bool Interrupted = false;   // the run was stopped before this receiver's verdicts were settled
    TReceiverIdentity Identity; // what the receiver said of itself
    std::optional<TCycleFigures> Restarts; // when it was restarted in cycles
};

// The median of values kept as counts per hundredth, so memory stays bounded however long the run.
class TMedianCounter {
public:
    void Add(double value);
    std::optional<double> Median() const;

private:
    std::map<long long, std::uint64_t> Counts;
    std::uint64_t Total = 0;
};

// Times are milliseconds on one steady clock.
class TReceiverCheck {
public:
    explicit TReceiverCheck(std::optional<TReference> reference = std::nullopt);

    // The receiver is to be restarted in cycles; before Opened.
    void Cycle(const TCyclePlan& plan);
    void Opened(std::int64_t nowMs);
    void Feed(std::string_view bytes, std::int64_t nowMs);
    // With restart cycles: the family whose restart is to go now; none while none is (TRestartCycles::Due).
    const TReceiverFamily* RestartDue(std::int64_t nowMs);
    // The family's restart went out at sentMs: a new run of the model begins, its time to first fix counted from then.
    void Restarted(const TReceiverFamily& family, std::int64_t sentMs);
    // Each sentence the model accepts from then on is handed to heard, as it came.
    void HearSentences(std::function<void(std::string_view sentence)> heard) { Heard = std::move(heard); }
    // A correction has gone to the receiver: the first starts the time to RTK fixed.
    void CorrectionSent(std::int64_t nowMs) { Rtk.CorrectionSent(nowMs); }
    // The port could not be opened or the receiver went away: listening ends with that reason.
    void Fail(std::string reason, std::int64_t nowMs);
    // Listening ends normally.
    void Stop(std::int64_t nowMs);
    // The source was lost or closed: a sentence cut where its bytes ended will get no rest.
    void DropPartial() { Receiver.DropPartial(); }
    // The run is stopped while this receiver is still listened to or waited for; nothing once it has ended.
    void Interrupt(std::int64_t nowMs);

    bool Listening() const { return OpenedMs && !EndMs; }
    bool Ended() const { return EndMs.has_value(); }
    bool Failed() const { return !Failure.empty(); }
    bool Cycling() const { return Cycles.has_value(); }
    // With restart cycles: no restart is waiting or to come, the last one's fix held as long as the plan says.
    bool CyclesOver(std::int64_t nowMs) const { return Cycles && Cycles->Over(nowMs); }
    std::optional<std::int64_t> OpenedAtMs() const { return OpenedMs; }
    std::optional<std::int64_t> FirstFixMs() const { return FirstFix; }
    const TRtkProgress& RtkProgress() const { return Rtk; }
    std::uint64_t BytesReceived() const { return Bytes; }
    // Milliseconds since the last byte, or since the opening before the first; none while not listening.
    std::optional<std::int64_t> QuietMs(std::int64_t nowMs) const;

    TCheckFigures Figures(std::int64_t nowMs) const;
    const TReceiver& Model() const { return Receiver; }
    // What the receiver has said of itself, in this run of the model and the runs before.
    TReceiverIdentity Identity() const;

private:
    void AddFix(const TFix& fix, std::int64_t nowMs);
    void SampleSignal();
    void TakeSentence(std::string_view sentence, std::optional<TRejection> rejected);
    // The epochs judged: the model's; with restart cycles, those of each run from its first fix on.
    TEpochCounts CountedEpochs() const;

    TReceiver Receiver;
    std::optional<TReference> Reference;
    std::optional<TRestartCycles> Cycles;
    // The model's runs before its latest: their counts, talkers and words of the receiver's.
    TSentenceCounts EarlierCounts;
    std::vector<std::string> EarlierTalkers;
    TReceiverIdentity EarlierIdentity;
    TEpochCounts EarlierEpochs;
    // With restart cycles: the model's epochs of this run before its first fix, once it has had one; and as they stood
    // after the latest sentence while it has none.
    std::optional<TEpochCounts> EpochsBeforeFix;
    TEpochCounts EpochsSoFar;
    std::optional<std::int64_t> OpenedMs, EndMs, FirstFix, LastByteMs;
    std::int64_t SampledSecond = -1;
    std::uint64_t Bytes = 0;
    std::size_t Fixes = 0;
    TReferenceTrack Track;
    TMedianCounter Satellites, Hdops, CorrectionAges;
    TRtkProgress Rtk;
    std::function<void(std::string_view)> Heard;
    double Snr4Sum = 0;
    std::size_t Snr4Samples = 0;
    std::string Failure;
    bool Interrupted = false;
};

// The mean of the four strongest signals in view, none when fewer than four are tracked.
std::optional<double> StrongestFourMean(std::span<const TSatellite> satellites);
