#include "ConsoleLog.h"

#include <algorithm>

namespace {

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

bool IsAddressCharacter(char c) {
    return IsUpper(c) || (c >= '0' && c <= '9');
}

void Meet(TConsoleLog::TNames& names, std::string_view name) {
    if (!name.empty() && names.size() < TConsoleLog::MostChoices && !names.contains(name)) names.emplace(name);
}

} // namespace

TSentenceAddress AddressOf(std::string_view sentence) {
    if (sentence.empty() || (sentence.front() != '$' && sentence.front() != '!')) return {};
    const std::string_view address = sentence.substr(1, sentence.find_first_of(",*", 1) - 1);
    if (!std::all_of(address.begin(), address.end(), IsAddressCharacter)) return {};
    if (address.size() >= 2 && address.front() == 'P') return {address.substr(0, 1), address.substr(1)};
    if (address.size() != 5 || !IsUpper(address[0]) || !IsUpper(address[1])) return {};
    return {address.substr(0, 2), address.substr(2)};
}

bool ReportsPosition(const TSentenceAddress& address) {
    return address.Talker.size() == 2 &&
           (address.Type == "GGA" || address.Type == "GNS" || address.Type == "RMC" || address.Type == "GLL");
}

std::string PrintableText(std::string_view sentence) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(sentence.size());
    for (const char c : sentence) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            text += c;
            continue;
        }
        text += '<';
        text += Hex[byte >> 4];
        text += Hex[byte & 15];
        text += '>';
    }
    return text;
}

bool TConsoleFilter::Matches(const TConsoleLine& line) const {
    if (RejectedOnly && !line.Rejected) return false;
    if (Talker.empty() && Type.empty()) return true;
    const TSentenceAddress address = AddressOf(line.Text);
    return (Talker.empty() || address.Talker == Talker) && (Type.empty() || address.Type == Type);
}

void TConsoleLog::Add(std::string_view sentence, std::optional<TRejection> rejected, std::int64_t timeMs) {
    if (Kept.size() == Capacity) Kept.pop_front();
    Kept.push_back({++Added, timeMs, std::string(sentence), rejected});
    const TSentenceAddress address = AddressOf(sentence);
    Meet(SeenTalkers, address.Talker);
    Meet(SeenTypes, address.Type);
}
