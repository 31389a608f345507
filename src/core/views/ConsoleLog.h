// The raw console's store: every sentence framed from the stream as it came, with the reason it was refused, the
// last 10,000 of them; the choice of lines a filter lets through, and the talkers and types met, for its choices.
#pragma once

#include "receiver/Receiver.h"
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

// The talker and the type of a sentence's address: "$GNGGA,..." is GN and GGA, a proprietary "$PUBX,..." is P and
// UBX; what is not two letters and a type leaves them empty.
struct TSentenceAddress {
    std::string_view Talker, Type;
};
TSentenceAddress AddressOf(std::string_view sentence);

// Whether the sentence reports a position (GGA, GNS, RMC, GLL), whose talker then tells where the fix came from.
bool ReportsPosition(const TSentenceAddress& address);

// The sentence as the console shows it: printable ASCII as it came, any other byte as <hh>.
std::string PrintableText(std::string_view sentence);

struct TConsoleLine {
    std::uint64_t Number; // counts every line added, from 1
    std::int64_t TimeMs;  // as the caller tells the time
    std::string Text;
    std::optional<TRejection> Rejected;
};

struct TConsoleFilter {
    std::string Talker, Type; // empty: any
    bool RejectedOnly = false;
    bool Matches(const TConsoleLine& line) const;
    bool operator==(const TConsoleFilter&) const = default;
};

class TConsoleLog {
public:
    static constexpr std::size_t Capacity = 10000;
    // Talkers and types beyond these many are not offered: a line at the wrong rate makes up new ones at random.
    static constexpr std::size_t MostChoices = 64;

    void Add(std::string_view sentence, std::optional<TRejection> rejected, std::int64_t timeMs);
    // Oldest first.
    const std::deque<TConsoleLine>& Lines() const { return Kept; }
    // The number of the latest line added; 0 before the first.
    std::uint64_t Latest() const { return Added; }
    // Talkers and types of the lines kept or dropped since the log began, in order.
    using TNames = std::set<std::string, std::less<>>;
    const TNames& Talkers() const { return SeenTalkers; }
    const TNames& Types() const { return SeenTypes; }

private:
    std::deque<TConsoleLine> Kept;
    std::uint64_t Added = 0;
    TNames SeenTalkers, SeenTypes;
};
