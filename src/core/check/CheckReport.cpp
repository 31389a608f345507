#include "CheckReport.h"

#include <algorithm>
#include <cstdio>

namespace {

// A figure as a cell shows it: the row's decimals, "-" when not measured.
std::string Cell(const TLimitRow& row, std::optional<double> value) {
    return value ? Plain(*value, row.Decimals) : "-";
}

const TVerdict* VerdictOf(const TCheckResult& result, std::string_view key) {
    const auto found = std::find_if(result.Verdicts.begin(), result.Verdicts.end(),
                                    [key](const TVerdict& verdict) { return verdict.Key == key; });
    return found == result.Verdicts.end() ? nullptr : &*found;
}

bool JudgedFailed(const TVerdict* verdict) {
    return verdict && !verdict->Passed && verdict->Skipped.empty();
}

std::string Padded(const std::string& text, std::size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

// Rows of cells in columns two blanks apart, the last column unpadded.
std::string Columns(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> widths(rows[0].size(), 0);
    for (const auto& cells : rows)
        for (std::size_t column = 0; column < cells.size(); ++column)
            widths[column] = std::max(widths[column], cells[column].size());
    std::string table;
    for (const auto& cells : rows) {
        std::string line;
        for (std::size_t column = 0; column < cells.size(); ++column)
            line += column + 1 < cells.size() ? Padded(cells[column], widths[column] + 2) : cells[column];
        table += line + "\n";
    }
    return table;
}

std::string OrDash(const std::string& text) {
    return text.empty() ? "-" : text;
}

// What each receiver said of itself; nothing when none said anything.
std::string IdentityTable(std::span<const TCheckResult> results) {
    std::vector<std::vector<std::string>> rows{{"Receiver", "Family", "Model", "Firmware"}};
    bool told = false;
    for (const TCheckResult& result : results) {
        const TReceiverIdentity& identity = result.Figures.Identity;
        told = told || identity.Family;
        rows.push_back({result.Port, identity.Family ? std::string(identity.Family->Title) : "-",
                        OrDash(identity.Model), OrDash(identity.Firmware)});
    }
    return told ? "\n" + Columns(rows) : std::string();
}

// The shares of the epochs by fix type, when any receiver had corrections (DGPS, RTK); nothing otherwise.
std::string FixTypeTable(std::span<const TCheckResult> results) {
    std::vector<std::vector<std::string>> rows{
        {"Receiver", "Epochs", "No fix %", "Single %", "DGPS %", "RTK float %", "RTK fixed %"}};
    bool corrected = false;
    for (const TCheckResult& result : results) {
        const TEpochCounts& epochs = result.Figures.Epochs;
        corrected = corrected || epochs.ByQuality[2] || epochs.ByQuality[4] || epochs.ByQuality[5];
        std::vector<std::string> cells{result.Port, std::to_string(epochs.Epochs)};
        for (const int quality : {0, 1, 2, 5, 4})
            cells.push_back(epochs.Epochs ? Plain(epochs.Share(quality) * 100, 1) : "-");
        rows.push_back(std::move(cells));
    }
    return corrected ? "\n" + Columns(rows) : std::string();
}

// Each cycling receiver's restarts: the statistics of their times to first fix, a figure that failed its limit
// marked with '*', then each cycle's ("-" for one not answered).
std::string RestartTable(std::span<const TCheckResult> results) {
    const TLimitRow& ttff = LimitRow(TMeasure::Ttff);
    std::vector<std::vector<std::string>> rows{
        {"Receiver", "Restart", "Answered", "Min s", "Median s", "P90 s", "Max s", "TTFF per cycle s"}};
    for (const TCheckResult& result : results) {
        if (!result.Figures.Restarts) continue;
        const TCycleFigures& cycles = *result.Figures.Restarts;
        const auto statistic = [&](const char* key, double value) {
            const TVerdict* verdict = VerdictOf(result, key);
            return (cycles.Summary.Count ? Plain(value, ttff.Decimals) : "-") + (JudgedFailed(verdict) ? "*" : "");
        };
        std::string each;
        for (const TRestartCycle& cycle : cycles.Cycles)
            each += (each.empty() ? "" : " ") + (cycle.TtffSeconds ? Plain(*cycle.TtffSeconds, ttff.Decimals) : "-");
        rows.push_back({result.Port, std::string(RestartKindName(cycles.Kind)),
                        std::to_string(cycles.Summary.Count) + "/" + std::to_string(cycles.Planned) +
                            (JudgedFailed(VerdictOf(result, "restarts")) ? "*" : ""),
                        statistic("ttff-min", cycles.Summary.Min), statistic("ttff-median", cycles.Summary.Median),
                        statistic("ttff-p90", cycles.Summary.Percentile90), statistic("ttff-max", cycles.Summary.Max),
                        OrDash(each)});
    }
    return rows.size() > 1 ? "\n" + Columns(rows) : std::string();
}

} // namespace

std::string ProgressLine(const std::string& port, const TCheckFigures& figures) {
    if (!figures.Failure.empty()) return port + "  FAILED: " + figures.Failure;
    char listened[32];
    std::snprintf(listened, sizeof listened, "  %.0f s", figures.ListenedSeconds);
    std::string line = port + listened;
    // Short, to fit a terminal's width: units only where the figure needs one.
    const auto add = [&](const char* label, TMeasure measure, const char* unit) {
        if (const std::optional<double> value = MeasuredValue(figures, measure))
            line += std::string("  ") + label + " " + Cell(LimitRow(measure), value) + unit;
    };
    if (figures.TtffSeconds)
        line += "  fix after " + Plain(*figures.TtffSeconds, LimitRow(TMeasure::Ttff).Decimals) + " s";
    else
        line += "  no fix yet";
    if (const std::optional<TCycleFigures>& cycles = figures.Restarts; cycles && !cycles->Cycles.empty()) {
        const TRestartCycle& latest = cycles->Cycles.back();
        line += "  " + std::string(RestartKindName(cycles->Kind)) + " " + std::to_string(cycles->Cycles.size()) + "/" +
                std::to_string(cycles->Planned) + " " +
                (latest.TtffSeconds       ? Plain(*latest.TtffSeconds, 1) + " s"
                 : latest.Failure.empty() ? std::string("searching")
                                          : std::string("unanswered"));
    }
    add("fix", TMeasure::Availability, "%");
    add("sats", TMeasure::SatellitesUsed, "");
    add("SNR4", TMeasure::Snr4, "");
    add("HDOP", TMeasure::Hdop, "");
    add("CEP50", TMeasure::Cep50, " m");
    add("rej", TMeasure::Rejected, "%");
    add("rate", TMeasure::ByteRate, " B/s");
    if (figures.Corrections) {
        add("RTK fixed after", TMeasure::TimeToRtkFixed, " s");
        line += "  RTCM " + Plain(figures.Corrections->BytesPerSecond, LimitRow(TMeasure::ByteRate).Decimals) + " B/s";
    }
    if (!figures.Talkers.empty()) line += "  " + JoinedOrNone(figures.Talkers, ",");
    return line;
}

std::string CorrectionsLine(const TCheckFigures& figures) {
    if (!figures.Corrections) return {};
    const TCorrectionsFigures& sent = *figures.Corrections;
    std::string messages;
    for (const auto& [type, count] : sent.MessageCounts)
        messages += (messages.empty() ? "" : " ") + std::to_string(type) + ":" + std::to_string(count);
    char text[160];
    std::snprintf(text, sizeof text, ": %llu B, %.0f B/s, %llu frames", static_cast<unsigned long long>(sent.Bytes),
                  sent.BytesPerSecond, static_cast<unsigned long long>(sent.Frames));
    std::string line = "corrections from " + figures.Caster + text;
    if (!messages.empty()) line += " (" + messages + ")";
    line += ", " + std::to_string(sent.CorruptFrames) + " corrupt";
    if (sent.UnsentFrames) line += ", " + std::to_string(sent.UnsentFrames) + " unsent while the receiver was lost";
    const TLimitRow& seconds = LimitRow(TMeasure::TimeToRtkFixed);
    if (sent.AgeSeconds) line += ", latest " + FormatFigure(seconds, *sent.AgeSeconds) + " ago";
    if (figures.CorrectionAgeSeconds) line += ", age in GGA " + FormatFigure(seconds, *figures.CorrectionAgeSeconds);
    return line;
}

std::string ResultTable(std::span<const TCheckResult> results) {
    // The time to RTK has a column when a receiver was sent corrections.
    const bool corrected =
        std::any_of(results.begin(), results.end(), [](const TCheckResult& r) { return r.Figures.Corrections; });
    std::vector<const TLimitRow*> columns;
    for (const TLimitRow& row : LimitRows())
        if (corrected || row.Measure != TMeasure::TimeToRtkFixed) columns.push_back(&row);
    std::vector<std::vector<std::string>> rows{{"Receiver", "Result"}};
    for (const TLimitRow* row : columns) {
        std::string heading(row->Label);
        if (!row->Unit.empty() && row->Unit != row->Label) heading.append(" ").append(row->Unit);
        rows[0].push_back(std::move(heading));
    }
    rows[0].push_back("Talkers");
    for (const TCheckResult& result : results) {
        std::vector<std::string> cells{result.Port, std::string(OutcomeName(result.Outcome()))};
        for (const TLimitRow* row : columns) {
            const TVerdict* verdict = VerdictOf(result, VerdictKey(*row, result.Figures));
            cells.push_back(Cell(*row, MeasuredValue(result.Figures, row->Measure)) +
                            (JudgedFailed(verdict) ? "*" : ""));
        }
        const TVerdict* talkers = VerdictOf(result, "talkers");
        cells.push_back((result.Figures.Talkers.empty() ? "-" : JoinedOrNone(result.Figures.Talkers, ",")) +
                        (JudgedFailed(talkers) ? "*" : ""));
        rows.push_back(std::move(cells));
    }
    std::string table = Columns(rows) + FixTypeTable(results) + IdentityTable(results) + RestartTable(results);
    for (const TCheckResult& result : results) {
        for (const TVerdict& verdict : result.Verdicts)
            if (JudgedFailed(&verdict)) table += result.Port + " FAIL " + verdict.Key + ": " + verdict.Message + "\n";
        if (result.Outcome() == TOutcome::Incomplete)
            table += result.Port + " INCOMPLETE: interrupted " +
                     (result.Figures.Opened
                          ? "after " + FormatFigure(LimitRow(TMeasure::Ttff), result.Figures.ListenedSeconds)
                          : std::string("while waiting for the port")) +
                     "\n";
        if (const std::string corrections = CorrectionsLine(result.Figures); !corrections.empty())
            table += result.Port + " " + corrections + "\n";
    }
    return table;
}
