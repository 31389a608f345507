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
    case TMeasure::TtffMedian:
        return "no restart cycles: --restart is not given";
    case TMeasure::VerticalError:
        return figures.Fixes ? "no altitude in the fixes" : "no fix";
    case TMeasure::RtkFixed:
        return "no fix epochs";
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
    TVerdict verdict{std::string(row.Key), MeasuredValue(figures, row.Measure), limit, false, {}, {}, row.Unit};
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
    TVerdict verdict{"talkers", std::nullopt, std::nullopt, missing.empty(), {}, {}, {}};
    verdict.Message = missing.empty()
                          ? "seen " + JoinedOrNone(seen, ", ")
                          : "not seen: " + JoinedOrNone(missing, ", ") + " (seen " + JoinedOrNone(seen, ", ") + ")";
    return verdict;
}

// Whether every planned restart was answered, and why not.
TVerdict JudgeRestarts(const TCycleFigures& cycles) {
    const std::string kind(RestartKindName(cycles.Kind));
    std::string failures, times;
    for (std::size_t index = 0; index < cycles.Cycles.size(); ++index) {
        const TRestartCycle& cycle = cycles.Cycles[index];
        if (!cycle.Failure.empty())
            failures += (failures.empty() ? "cycle " : "; cycle ") + std::to_string(index + 1) + ": " + cycle.Failure;
        if (cycle.TtffSeconds) times += (times.empty() ? "" : ", ") + Plain(*cycle.TtffSeconds, 1);
    }
    if (!cycles.Failure.empty()) failures += (failures.empty() ? "" : "; ") + cycles.Failure;
    const std::size_t answered = cycles.Summary.Count;
    TVerdict verdict{"restarts", static_cast<double>(answered), static_cast<double>(cycles.Planned), false, {}, {}, {}};
    verdict.Passed = failures.empty() && answered == cycles.Planned;
    verdict.Message = std::to_string(answered) + " of " + std::to_string(cycles.Planned) + " " + kind +
                      " restarts answered" + (cycles.Family ? " (" + std::string(cycles.Family->Title) + ")" : "") +
                      (times.empty() ? "" : ", TTFF " + times + " s");
    if (!failures.empty()) verdict.Message += "; " + failures;
    return verdict;
}

// The statistics of the restarts' times to first fix: the 90th percentile judged against max-ttff, the median
// against max-ttff-median.
std::vector<TVerdict> JudgeTtffs(const TCycleFigures& cycles, const TLimits& limits) {
    const TTtffSummary& summary = cycles.Summary;
    struct TStatistic {
        const char *Key, *Name;
        double Value;
        std::optional<double> Limit;
    };
    const TStatistic statistics[] = {{"ttff-min", "min", summary.Min, std::nullopt},
                                     {"ttff-median", "median", summary.Median, limits[TMeasure::TtffMedian]},
                                     {"ttff-p90", "90th percentile", summary.Percentile90, limits[TMeasure::Ttff]},
                                     {"ttff-max", "max", summary.Max, std::nullopt}};
    const TLimitRow& row = LimitRow(TMeasure::Ttff);
    std::vector<TVerdict> verdicts;
    for (const TStatistic& statistic : statistics) {
        TVerdict verdict{statistic.Key, std::nullopt, statistic.Limit, true, {}, {}, row.Unit};
        if (summary.Count == 0) {
            verdict.Passed = false;
            verdict.Message = "no restart answered";
            verdict.Skipped = "not judged: no restart was answered";
        } else {
            verdict.Value = statistic.Value;
            verdict.Passed = !statistic.Limit || statistic.Value <= *statistic.Limit;
            verdict.Message = std::string("TTFF ") + statistic.Name + " " + FormatFigure(row, statistic.Value) +
                              " of " + std::to_string(summary.Count) + " restarts" +
                              (statistic.Limit ? ", at most " + FormatFigure(row, *statistic.Limit) : "");
        }
        verdicts.push_back(std::move(verdict));
    }
    return verdicts;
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
        if (!figures.Restarts) return figures.TtffSeconds;
        return figures.Restarts->Summary.Count ? std::optional(figures.Restarts->Summary.Percentile90) : std::nullopt;
    case TMeasure::TtffMedian:
        if (!figures.Restarts || figures.Restarts->Summary.Count == 0) return std::nullopt;
        return figures.Restarts->Summary.Median;
    case TMeasure::Availability:
        return figures.Availability * 100;
    case TMeasure::RtkFixed:
        return figures.Epochs.Epochs ? std::optional(figures.Epochs.Share(4) * 100) : std::nullopt;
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
    case TMeasure::VerticalError:
        return figures.VerticalRms;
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
    std::string figure = Plain(value, row.Decimals);
    if (!row.Unit.empty()) figure.append(" ").append(row.Unit);
    return figure;
}

std::string Plain(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::vector<TVerdict> Judge(const TCheckFigures& figures, const TLimits& limits) {
    const std::string listened = FormatFigure(LimitRow(TMeasure::Ttff), figures.ListenedSeconds);
    TVerdict link{"link", std::nullopt, std::nullopt, true, "listened " + listened, {}, {}};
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
    if (figures.Restarts) verdicts.push_back(JudgeRestarts(*figures.Restarts));
    for (const TLimitRow& row : LimitRows()) {
        if (figures.Restarts && row.Measure == TMeasure::Ttff) {
            const std::vector<TVerdict> ttffs = JudgeTtffs(*figures.Restarts, limits);
            verdicts.insert(verdicts.end(), ttffs.begin(), ttffs.end());
        }
        const bool judgedByCycles = figures.Restarts && VerdictKey(row, figures) != row.Key;
        if (const std::optional<double> limit = limits[row.Measure]; limit && !judgedByCycles)
            verdicts.push_back(JudgeLimit(row, *limit, figures));
    }
    if (!limits.Talkers.empty()) verdicts.push_back(JudgeTalkers(limits.Talkers, figures.Talkers));
    if (!skipped.empty())
        for (auto verdict = verdicts.begin() + 1; verdict != verdicts.end(); ++verdict) {
            verdict->Passed = false;
            verdict->Skipped = skipped;
        }
    return verdicts;
}

std::string_view VerdictKey(const TLimitRow& row, const TCheckFigures& figures) {
    if (figures.Restarts && row.Measure == TMeasure::Ttff) return "ttff-p90";
    if (figures.Restarts && row.Measure == TMeasure::TtffMedian) return "ttff-median";
    return row.Key;
}

bool VerdictsSettled(const TReceiverCheck& check, const TLimits& limits, std::optional<double> durationSeconds,
                     double settleSeconds, std::int64_t nowMs) {
    if (!check.Listening()) return true;
    if (check.Cycling()) return check.CyclesOver(nowMs);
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
