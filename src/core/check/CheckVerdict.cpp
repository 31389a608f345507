#include "CheckVerdict.h"

#include <algorithm>
#include <cstdio>

namespace {

// Why a figure could not be measured.
std::string Unmeasured(TMeasure measure, const TCheckFigures& figures) {
    if (!figures.Opened) return "the port did not open";
    switch (measure) {
    case TMeasure::Ttff:
        return "no fix in " + FormatFigure(LimitRow(TMeasure::Ttff), figures.ListenedSeconds);
    case TMeasure::Snr4:
        return "fewer than four satellites tracked";
    case TMeasure::Rejected:
        return "no sentences";
    case TMeasure::Hdop:
        return figures.Fixes ? "no HDOP in the fixes" : "no fix";
    case TMeasure::TimeToRtkFixed:
        if (!figures.FirstCorrectionSeconds)
            return "no correction sent in " + FormatFigure(LimitRow(TMeasure::Ttff), figures.ListenedSeconds);
        return "no RTK fixed in " +
               FormatFigure(LimitRow(TMeasure::Ttff), figures.ListenedSeconds - *figures.FirstCorrectionSeconds) +
               " from the first correction";
    default:
        return "no fix";
    }
}

TVerdict JudgeLimit(const TLimitRow& row, double limit, const TCheckFigures& figures) {
    TVerdict verdict{std::string(row.Key), MeasuredValue(figures, row.Measure), limit, false, {}, {}};
    if (!verdict.Value) {
        verdict.Message = Unmeasured(row.Measure, figures);
        return verdict;
    }
    verdict.Passed = row.Bound == TBound::AtMost ? *verdict.Value <= limit : *verdict.Value >= limit;
    verdict.Message = std::string(row.Label) + " " + FormatFigure(row, *verdict.Value) + ", " +
                      (row.Bound == TBound::AtMost ? "at most " : "at least ") + FormatFigure(row, limit);
    return verdict;
}

TVerdict JudgeTalkers(const std::vector<std::string>& wanted, const std::vector<std::string>& seen) {
    std::vector<std::string> missing;
    for (const std::string& talker : wanted)
        if (std::find(seen.begin(), seen.end(), talker) == seen.end()) missing.push_back(talker);
    TVerdict verdict{"talkers", std::nullopt, std::nullopt, missing.empty(), {}, {}};
    verdict.Message = missing.empty()
                          ? "seen " + JoinedOrNone(seen, ", ")
                          : "not seen: " + JoinedOrNone(missing, ", ") + " (seen " + JoinedOrNone(seen, ", ") + ")";
    return verdict;
}

} // namespace

TOutcome TCheckResult::Outcome() const {
    if (!Figures.Failure.empty()) return TOutcome::Fail;
    if (Figures.Interrupted) return TOutcome::Incomplete;
    const bool passed =
        std::all_of(Verdicts.begin(), Verdicts.end(), [](const TVerdict& verdict) { return verdict.Passed; });
    return passed ? TOutcome::Pass : TOutcome::Fail;
}

std::string_view OutcomeName(TOutcome outcome) {
    switch (outcome) {
    case TOutcome::Pass:
        return "PASS";
    case TOutcome::Fail:
        break;
    case TOutcome::Incomplete:
        return "INCOMPLETE";
    }
    return "FAIL";
}

std::optional<double> MeasuredValue(const TCheckFigures& figures, TMeasure measure) {
    if (!figures.Opened) return std::nullopt;
    const std::uint64_t sentences = figures.Sentences.Accepted + figures.Sentences.RejectedTotal();
    switch (measure) {
    case TMeasure::Ttff:
        return figures.TtffSeconds;
    case TMeasure::Availability:
        return figures.Availability * 100;
    case TMeasure::SatellitesUsed:
        return figures.SatellitesUsed;
    case TMeasure::Snr4:
        return figures.Snr4;
    case TMeasure::Hdop:
        return figures.Hdop;
    case TMeasure::Cep50:
        return figures.Cep50;
    case TMeasure::Cep95:
        return figures.Cep95;
    case TMeasure::MeanError:
        return figures.MeanError;
    case TMeasure::Rejected:
        return sentences ? std::optional(figures.RejectedShare * 100) : std::nullopt;
    case TMeasure::ByteRate:
        return figures.BytesPerSecond;
    case TMeasure::TimeToRtkFixed:
        return figures.TimeToRtkFixedSeconds;
    }
    return std::nullopt;
}

std::string FormatFigure(const TLimitRow& row, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", row.Decimals, value);
    std::string figure = text;
    if (!row.Unit.empty()) figure.append(" ").append(row.Unit);
    return figure;
}

std::vector<TVerdict> Judge(const TCheckFigures& figures, const TLimits& limits) {
    const std::string listened = FormatFigure(LimitRow(TMeasure::Ttff), figures.ListenedSeconds);
    TVerdict link{"link", std::nullopt, std::nullopt, true, "listened " + listened, {}};
    std::string skipped;
    if (!figures.Failure.empty()) {
        link.Passed = false;
        link.Message = figures.Failure;
        skipped = "not judged: the link failed";
    } else if (figures.Interrupted && figures.Opened) {
        link.Message += " before the run was interrupted";
        skipped = "not judged: the run was interrupted after " + listened;
    } else if (figures.Interrupted) {
        link.Passed = false;
        link.Message = "the port had not opened";
        link.Skipped = skipped = "not judged: the run was interrupted while waiting for the port";
    }
    std::vector<TVerdict> verdicts{link};
    for (const TLimitRow& row : LimitRows())
        if (const std::optional<double> limit = limits[row.Measure])
            verdicts.push_back(JudgeLimit(row, *limit, figures));
    if (!limits.Talkers.empty()) verdicts.push_back(JudgeTalkers(limits.Talkers, figures.Talkers));
    if (!skipped.empty())
        for (auto verdict = verdicts.begin() + 1; verdict != verdicts.end(); ++verdict) {
            verdict->Passed = false;
            verdict->Skipped = skipped;
        }
    return verdicts;
}

bool VerdictsSettled(const TReceiverCheck& check, const TLimits& limits, std::optional<double> durationSeconds,
                     double settleSeconds, std::int64_t nowMs) {
    if (!check.Listening()) return true;
    const auto since = [nowMs](std::int64_t ms) { return static_cast<double>(nowMs - ms) / 1000.0; };
    const double listened = since(*check.OpenedAtMs());
    if (durationSeconds) return listened >= *durationSeconds;
    if (!check.FirstFixMs()) {
        const std::optional<double> maxTtff = limits[TMeasure::Ttff];
        return maxTtff && listened > *maxTtff;
    }
    if (since(*check.FirstFixMs()) < settleSeconds) return false;
    // Judged on RTK too: settled once watched settleSeconds in RTK fixed, or once the limit has passed since the
    // first correction (since the opening while none has gone) without it.
    const std::optional<double> maxToFixed = limits[TMeasure::TimeToRtkFixed];
    if (!maxToFixed) return true;
    const TRtkProgress& rtk = check.RtkProgress();
    if (rtk.FirstFixedMs()) return since(*rtk.FirstFixedMs()) >= settleSeconds;
    return since(rtk.FirstCorrectionMs().value_or(*check.OpenedAtMs())) > *maxToFixed;
}
