#include "CheckReport.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Plain(const TLimitRow& row, std::optional<double> value) {
    if (!value) return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", row.Decimals, *value);
    return text;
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

} // namespace

std::string ProgressLine(const std::string& port, const TCheckFigures& figures) {
    if (!figures.Failure.empty()) return port + "  FAILED: " + figures.Failure;
    char listened[32];
    std::snprintf(listened, sizeof listened, "  %.0f s", figures.ListenedSeconds);
    std::string line = port + listened;
    // Short, to fit a terminal's width: units only where the figure needs one.
    const auto add = [&](const char* label, TMeasure measure, const char* unit) {
        if (const std::optional<double> value = MeasuredValue(figures, measure))
            line += std::string("  ") + label + " " + Plain(LimitRow(measure), value) + unit;
    };
    if (figures.TtffSeconds)
        add("fix after", TMeasure::Ttff, " s");
    else
        line += "  no fix yet";
    add("fix", TMeasure::Availability, "%");
    add("sats", TMeasure::SatellitesUsed, "");
    add("SNR4", TMeasure::Snr4, "");
    add("HDOP", TMeasure::Hdop, "");
    add("CEP50", TMeasure::Cep50, " m");
    add("rej", TMeasure::Rejected, "%");
    add("rate", TMeasure::ByteRate, " B/s");
    if (figures.Corrections) {
        add("RTK fixed after", TMeasure::TimeToRtkFixed, " s");
        line += "  RTCM " + Plain(LimitRow(TMeasure::ByteRate), figures.Corrections->BytesPerSecond) + " B/s";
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
            const TVerdict* verdict = VerdictOf(result, row->Key);
            cells.push_back(Plain(*row, MeasuredValue(result.Figures, row->Measure)) +
                            (JudgedFailed(verdict) ? "*" : ""));
        }
        const TVerdict* talkers = VerdictOf(result, "talkers");
        cells.push_back((result.Figures.Talkers.empty() ? "-" : JoinedOrNone(result.Figures.Talkers, ",")) +
                        (JudgedFailed(talkers) ? "*" : ""));
        rows.push_back(std::move(cells));
    }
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
