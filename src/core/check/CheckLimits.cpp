#include "CheckLimits.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

using enum TMeasure;
using enum TBound;

// The defaults judge what every receiver must do: fix within a minute, hold it, and send clean sentences.
const std::array<TLimitRow, MeasureCount> Rows{{
    {Ttff, "max-ttff", AtMost, "TTFF", "s", 1, 60.0},
    {Availability, "min-availability", AtLeast, "Fix", "%", 1, 90.0},
    {SatellitesUsed, "min-sats", AtLeast, "Sats", "", 1, std::nullopt},
    {Snr4, "min-snr4", AtLeast, "SNR4", "dB-Hz", 1, std::nullopt},
    {Hdop, "max-hdop", AtMost, "HDOP", "", 2, std::nullopt},
    {Cep50, "max-cep50", AtMost, "CEP50", "m", 2, std::nullopt},
    {Cep95, "max-cep95", AtMost, "CEP95", "m", 2, std::nullopt},
    {MeanError, "max-mean-error", AtMost, "Error", "m", 2, std::nullopt},
    {Rejected, "max-rejected", AtMost, "Rejected", "%", 2, 1.0},
    {ByteRate, "min-rate", AtLeast, "B/s", "B/s", 0, std::nullopt},
}};

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Drops TOML's quotes and brackets around a value: "GP,GL", ["GP", "GL"] and GP,GL read alike.
std::string Unquoted(std::string_view value) {
    std::string plain;
    for (const char c : value)
        if (c != '"' && c != '\'' && c != '[' && c != ']' && c != ' ') plain += c;
    return plain;
}

std::vector<std::string> TalkerList(std::string_view value) {
    std::vector<std::string> talkers;
    for (std::string_view talker : CommaParts(value)) {
        talker = Trim(talker);
        if (talker.size() != 2)
            throw EUsageError("talkers: \"" + std::string(talker) + "\" is not a two-letter talker");
        std::string upper(talker);
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
        talkers.push_back(upper);
    }
    return talkers;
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
        Talkers = value == "off" || value.empty() ? std::vector<std::string>{} : TalkerList(value);
        return true;
    }
    const TLimitRow* row = FindLimitRow(key);
    if (!row) return false;
    auto& limit = Values[static_cast<std::size_t>(row->Measure)];
    if (value == "off") {
        limit.reset();
        return true;
    }
    limit = ParseDecimal(value);
    if (!limit || *limit < 0)
        throw EUsageError(std::string(key) + " needs a number of 0 or more or off, not \"" + std::string(value) + "\"");
    return true;
}

void ReadLimitsFile(std::string_view text, std::string_view origin, TLimits& limits) {
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        line = Trim(line.substr(0, line.find_first_of("#;")));
        if (line.empty() || line.front() == '[') continue;
        const std::string where = std::string(origin) + ":" + std::to_string(lineNumber) + ": ";
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) throw EUsageError(where + "expected key = value");
        const std::string_view key = Trim(line.substr(0, equals));
        try {
            if (!limits.Set(key, Unquoted(Trim(line.substr(equals + 1)))))
                throw EUsageError("unknown threshold \"" + std::string(key) + "\"");
        } catch (const EUsageError& error) {
            throw EUsageError(where + error.what());
        }
    }
}
