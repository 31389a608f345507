#include "CaptureBursts.h"

namespace {

std::string_view Field(std::string_view line, int index) {
    for (; index > 0; --index) {
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos) return {};
        line.remove_prefix(comma + 1);
    }
    return line.substr(0, line.find_first_of(",*"));
}

// The sentence's type without its talker, as "GGA", or nothing for a line that is no sentence.
std::string_view SentenceType(std::string_view line) {
    if (line.size() < 6 || (line[0] != '$' && line[0] != '!')) return {};
    return line.substr(3, 3);
}

// Whole seconds only: sentences of one fix may give its fraction with different precision.
std::optional<std::string_view> TimeOfFix(std::string_view line) {
    const std::string_view type = SentenceType(line);
    int timeField = 0;
    if (type == "GGA" || type == "RMC" || type == "ZDA" || type == "GNS" || type == "GST" || type == "GBS")
        timeField = 1;
    else if (type == "GLL")
        timeField = 5;
    const std::string_view time = timeField ? Field(line, timeField).substr(0, 6) : std::string_view();
    if (time.empty()) return std::nullopt;
    return time;
}

std::optional<int> SecondOfDay(std::string_view hhmmss) {
    if (hhmmss.size() != 6) return std::nullopt;
    int value[3] = {};
    for (int part = 0; part < 3; ++part) {
        const char tens = hhmmss[std::size_t(part) * 2], units = hhmmss[std::size_t(part) * 2 + 1];
        if (tens < '0' || tens > '9' || units < '0' || units > '9') return std::nullopt;
        value[part] = (tens - '0') * 10 + (units - '0');
    }
    return value[0] * 3600 + value[1] * 60 + value[2];
}

std::vector<std::string_view> Lines(std::string_view capture) {
    std::vector<std::string_view> lines;
    while (!capture.empty()) {
        const std::size_t end = capture.find('\n');
        std::string_view line = capture.substr(0, end);
        capture.remove_prefix(end == std::string_view::npos ? capture.size() : end + 1);
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    return lines;
}

} // namespace

std::vector<TCaptureBurst> CaptureBursts(std::string_view capture) {
    const std::vector<std::string_view> lines = Lines(capture);
    bool timed = false;
    for (const std::string_view line : lines)
        timed = timed || TimeOfFix(line).has_value();
    const std::string_view firstType = lines.empty() ? std::string_view() : SentenceType(lines.front());

    std::vector<TCaptureBurst> bursts;
    std::optional<std::string_view> burstTime;
    for (const std::string_view line : lines) {
        bool startsBurst = bursts.empty();
        const std::optional<std::string_view> time = timed ? TimeOfFix(line) : std::nullopt;
        if (timed) {
            if (time && burstTime && *time != *burstTime) startsBurst = true;
            if (time) burstTime = time;
        } else if (!firstType.empty() && SentenceType(line) == firstType) {
            startsBurst = true;
        }
        if (startsBurst) bursts.emplace_back();
        if (time && !bursts.back().SecondOfDay) bursts.back().SecondOfDay = SecondOfDay(*time);
        bursts.back().Text.append(line).append("\r\n");
    }
    return bursts;
}

int SecondsBetween(const TCaptureBurst& from, const TCaptureBurst& to) {
    constexpr int Day = 24 * 3600;
    if (!from.SecondOfDay || !to.SecondOfDay) return 1;
    const int step = ((*to.SecondOfDay - *from.SecondOfDay) % Day + Day) % Day;
    return step >= 1 && step <= 10 ? step : 1;
}
