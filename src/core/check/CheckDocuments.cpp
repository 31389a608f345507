// The JSON and JUnit XML reports.
#include "CheckReport.h"

#include <cstdio>

namespace {

std::string JsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string JsonNumber(std::optional<double> value) {
    if (!value) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", *value);
    return text;
}

std::string JsonList(std::span<const std::string> texts) {
    std::string list;
    for (const std::string& text : texts)
        list += (list.empty() ? "" : ", ") + JsonString(text);
    return "[" + list + "]";
}

// "key": value pairs, in order.
class TJsonObject {
public:
    TJsonObject& Add(std::string_view key, const std::string& json) {
        Text += (Text.empty() ? "" : ", ") + JsonString(key) + ": " + json;
        return *this;
    }
    TJsonObject& Add(std::string_view key, std::optional<double> value) { return Add(key, JsonNumber(value)); }
    std::string Str() const { return "{" + Text + "}"; }

private:
    std::string Text;
};

std::string JsonFigures(const TCheckFigures& figures) {
    const TSentenceCounts& counts = figures.Sentences;
    const auto count = [](std::uint64_t value) { return std::to_string(value); };
    const std::string rejected = TJsonObject()
                                     .Add("bad_checksum", count(counts.Rejected[0]))
                                     .Add("too_long", count(counts.Rejected[1]))
                                     .Add("bad_character", count(counts.Rejected[2]))
                                     .Add("bad_layout", count(counts.Rejected[3]))
                                     .Str();
    return TJsonObject()
        .Add("listened_s", figures.ListenedSeconds)
        .Add("ttff_s", figures.TtffSeconds)
        .Add("availability_percent", figures.Availability * 100)
        .Add("fixes", count(figures.Fixes))
        .Add("satellites_used", figures.SatellitesUsed)
        .Add("snr4_dbhz", figures.Snr4)
        .Add("hdop", figures.Hdop)
        .Add("cep50_m", figures.Cep50)
        .Add("cep95_m", figures.Cep95)
        .Add("mean_error_m", figures.MeanError)
        .Add("mean_altitude_error_m", figures.MeanAltitudeError)
        .Add("bytes", count(figures.Bytes))
        .Add("bytes_per_second", figures.BytesPerSecond)
        .Add("sentences_accepted", count(counts.Accepted))
        .Add("sentences_unchecked", count(counts.Unchecked))
        .Add("sentences_rejected", rejected)
        .Add("rejected_percent", MeasuredValue(figures, TMeasure::Rejected))
        .Add("talkers", JsonList(figures.Talkers))
        .Str();
}

std::string JsonThresholds(const TLimits& limits) {
    TJsonObject thresholds;
    for (const TLimitRow& row : LimitRows())
        if (limits[row.Measure]) thresholds.Add(row.Key, limits[row.Measure]);
    if (!limits.Talkers.empty()) thresholds.Add("talkers", JsonList(limits.Talkers));
    return thresholds.Str();
}

std::string Xml(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            escaped += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return escaped;
}

std::size_t Failures(const TCheckResult& result) {
    std::size_t failures = 0;
    for (const TVerdict& verdict : result.Verdicts)
        failures += verdict.Passed ? 0 : 1;
    return failures;
}

} // namespace

std::string JsonReport(std::span<const TCheckResult> results, const TCheckOptions& options) {
    bool passed = true;
    std::string receivers;
    for (const TCheckResult& result : results) {
        passed = passed && result.Passed();
        std::string verdicts;
        for (const TVerdict& verdict : result.Verdicts)
            verdicts +=
                std::string(verdicts.empty() ? "" : ",\n      ") + TJsonObject()
                                                                       .Add("name", JsonString(verdict.Key))
                                                                       .Add("passed", verdict.Passed ? "true" : "false")
                                                                       .Add("value", verdict.Value)
                                                                       .Add("limit", verdict.Limit)
                                                                       .Add("message", JsonString(verdict.Message))
                                                                       .Str();
        receivers += std::string(receivers.empty() ? "" : ",\n") + "  " +
                     TJsonObject()
                         .Add("port", JsonString(result.Port))
                         .Add("passed", result.Passed() ? "true" : "false")
                         .Add("failure", result.Figures.Failure.empty() ? "null" : JsonString(result.Figures.Failure))
                         .Add("figures", JsonFigures(result.Figures))
                         .Add("verdicts", "[\n      " + verdicts + "]")
                         .Str();
    }
    std::string reference = "null";
    if (options.Reference)
        reference = TJsonObject()
                        .Add("latitude", options.Reference->Latitude)
                        .Add("longitude", options.Reference->Longitude)
                        .Add("altitude", options.Reference->Altitude)
                        .Str();
    return TJsonObject()
               .Add("passed", passed ? "true" : "false")
               .Add("duration_s", options.DurationSeconds)
               .Add("reference", reference)
               .Add("thresholds", JsonThresholds(options.Limits))
               .Add("receivers", "[\n" + receivers + "]")
               .Str() +
           "\n";
}

std::string JunitReport(std::span<const TCheckResult> results) {
    std::size_t tests = 0, failures = 0;
    std::string suites;
    for (const TCheckResult& result : results) {
        tests += result.Verdicts.size();
        failures += Failures(result);
        char time[32];
        std::snprintf(time, sizeof time, "%.3f", result.Figures.ListenedSeconds);
        suites += "  <testsuite name=\"" + Xml(result.Port) + "\" tests=\"" + std::to_string(result.Verdicts.size()) +
                  "\" failures=\"" + std::to_string(Failures(result)) + "\" errors=\"0\" time=\"" + time + "\">\n";
        for (const TVerdict& verdict : result.Verdicts) {
            suites += "    <testcase classname=\"gpstest-check." + Xml(result.Port) + "\" name=\"" + Xml(verdict.Key) +
                      "\" time=\"0\">";
            if (verdict.Passed)
                suites += "<system-out>" + Xml(verdict.Message) + "</system-out>";
            else
                suites += "<failure message=\"" + Xml(verdict.Message) + "\">" + Xml(verdict.Message) + "</failure>";
            suites += "</testcase>\n";
        }
        suites += "  </testsuite>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"gpstest-check\" tests=\"" +
           std::to_string(tests) + "\" failures=\"" + std::to_string(failures) + "\">\n" + suites + "</testsuites>\n";
}
