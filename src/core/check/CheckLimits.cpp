#include "CheckLimits.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

using enum TMeasure;
using enum TBound;

// The defaults judge what every receiver must do: fix within a minute, hold it, and send clean sentences.
const std::array<TLimitRow, MeasureCount> Rows{{
    {Ttff, "max-ttff", AtMost, "TTFF", "s", 1, 60.0, std::nullopt, "S",
     "Time to first fix, seconds; with --restart, the 90th percentile of the restarts'"},
    {TtffMedian, "max-ttff-median", AtMost, "TTFF med", "s", 1, std::nullopt, std::nullopt, "S",
     "Median time to first fix of the restarts, seconds (needs --restart)"},
    {Availability, "min-availability", AtLeast, "Fix", "%", 1, 90.0, 100.0, "P",
     "Share of fix epochs with a fix, percent"},
    {RtkFixed, "min-rtk-fixed", AtLeast, "RTK", "%", 1, std::nullopt, 100.0, "P",
     "Share of fix epochs in RTK fixed (GGA quality 4), percent"},
    {TimeToRtkFixed, "max-time-to-rtk-fixed", AtMost, "To RTK", "s", 1, std::nullopt, std::nullopt, "S",
     "From the first correction sent to the first RTK fixed epoch (GGA quality 4), seconds (needs --ntrip)"},
    {SatellitesUsed, "min-sats", AtLeast, "Sats", "", 1, std::nullopt, 99.0, "N", "Satellites used, median"},
    {Snr4, "min-snr4", AtLeast, "SNR4", "dB-Hz", 1, std::nullopt, 99.0, "DB",
     "Mean SNR of the four strongest satellites, dB-Hz"},
    {Hdop, "max-hdop", AtMost, "HDOP", "", 2, std::nullopt, std::nullopt, "X", "HDOP, median"},
    {Cep50, "max-cep50", AtMost, "CEP50", "m", 2, std::nullopt, std::nullopt, "M", "CEP50, metres"},
    {Cep95, "max-cep95", AtMost, "CEP95", "m", 2, std::nullopt, std::nullopt, "M", "CEP95, metres"},
    {MeanError, "max-mean-error", AtMost, "Error", "m", 2, std::nullopt, std::nullopt, "M",
     "Metres from the mean position to the reference (needs --reference)"},
    {VerticalError, "max-vertical-error", AtMost, "Vert", "m", 2, std::nullopt, std::nullopt, "M",
     "Altitude error against the reference's, root mean square, metres (needs --reference with ALT)"},
    {Rejected, "max-rejected", AtMost, "Rejected", "%", 2, 1.0, 100.0, "P",
     "Sentences rejected for bad checksums or layouts, percent"},
    {ByteRate, "min-rate", AtLeast, "B/s", "B/s", 0, std::nullopt, std::nullopt, "B", "Bytes per second"},
}};

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

std::vector<std::string_view> CommaParts(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

std::string JoinedOrNone(const std::vector<std::string>& texts, const char* separator) {
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : separator) + text;
    return joined.empty() ? "none" : joined;
}

const std::array<TLimitRow, MeasureCount>& LimitRows() {
    return Rows;
}

const TLimitRow& LimitRow(TMeasure measure) {
    return Rows[static_cast<std::size_t>(measure)];
}

const TLimitRow* FindLimitRow(std::string_view key) {
    const auto row = std::find_if(Rows.begin(), Rows.end(), [key](const TLimitRow& r) { return r.Key == key; });
    return row == Rows.end() ? nullptr : &*row;
}

std::string LimitNeeds(const TLimitRow& row) {
    char range[48] = "of 0 or more";
    if (row.Most) std::snprintf(range, sizeof range, "from 0 to %g", *row.Most);
    return std::string(row.Key) + " needs a number " + range + " or off";
}

std::optional<double> ParseDecimal(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

TLimits::TLimits() {
    for (const TLimitRow& row : Rows)
        Values[static_cast<std::size_t>(row.Measure)] = row.Default;
}

bool TLimits::Set(std::string_view key, std::string_view value) {
    if (key == "talkers") {
        std::vector<std::string> talkers;
        if (value != "off" && !value.empty())
            for (const std::string_view talker : CommaParts(value))
                talkers.emplace_back(Trim(talker));
        SetTalkers(talkers);
        return true;
    }
    const TLimitRow* row = FindLimitRow(key);
    if (!row) return false;
    const std::optional<double> number = ParseDecimal(value);
    if (value != "off" && !number) throw EUsageError(LimitNeeds(*row) + ", not \"" + std::string(value) + "\"");
    SetLimit(*row, number, value);
    return true;
}

void TLimits::SetLimit(const TLimitRow& row, std::optional<double> value, std::string_view written) {
    if (value && (*value < 0 || (row.Most && *value > *row.Most)))
        throw EUsageError(LimitNeeds(row) + ", not \"" + std::string(written) + "\"");
    Values[static_cast<std::size_t>(row.Measure)] = value;
}

void TLimits::SetTalkers(const std::vector<std::string>& talkers) {
    std::vector<std::string> upper;
    for (std::string talker : talkers) {
        const bool letters = std::all_of(talker.begin(), talker.end(), [](char c) { return std::isalpha(c & 0xff); });
        if (talker.size() != 2 || !letters) throw EUsageError("talkers: \"" + talker + "\" is not a two-letter talker");
        std::transform(talker.begin(), talker.end(), talker.begin(), [](char c) { return std::toupper(c & 0xff); });
        upper.push_back(std::move(talker));
    }
    Talkers = std::move(upper);
}
