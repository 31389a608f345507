#include "Capture.h"

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string_view>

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

std::optional<std::string> TimeOfFix(std::string_view line) {
    const std::string_view type = SentenceType(line);
    int timeField = 0;
    if (type == "GGA" || type == "RMC" || type == "ZDA" || type == "GNS" || type == "GST" || type == "GBS")
        timeField = 1;
    else if (type == "GLL")
        timeField = 5;
    // Whole seconds only: sentences of one fix may give its fraction with different precision.
    const std::string_view time = timeField ? Field(line, timeField).substr(0, 6) : std::string_view();
    if (time.empty()) return std::nullopt;
    return std::string(time);
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (!line.empty() && line[0] != '#') lines.push_back(line + "\r\n");
    }
    return lines;
}

} // namespace

std::vector<std::string> LoadBursts(const std::string& path) {
    const std::vector<std::string> lines = ReadLines(path);
    bool timed = false;
    for (const std::string& line : lines)
        timed = timed || TimeOfFix(line).has_value();
    const std::string_view firstType = lines.empty() ? std::string_view() : SentenceType(lines.front());

    std::vector<std::string> bursts;
    std::optional<std::string> burstTime;
    for (const std::string& line : lines) {
        bool startsBurst = bursts.empty();
        if (timed) {
            const std::optional<std::string> time = TimeOfFix(line);
            if (time && burstTime && *time != *burstTime) startsBurst = true;
            if (time) burstTime = time;
        } else if (!firstType.empty() && SentenceType(line) == firstType) {
            startsBurst = true;
        }
        if (startsBurst) bursts.emplace_back();
        bursts.back() += line;
    }
    return bursts;
}
