// A receiver capture cut into the bursts a receiver sent, one per time of fix.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TCaptureBurst {
    std::string Text;               // its lines, each ending in CR LF
    std::optional<int> SecondOfDay; // its time of fix, when its sentences carry one
};

// Cuts the text of a capture into lines (blank lines and lines starting with '#' left out) and groups them
// by the time of fix of the sentences that carry one (GGA, RMC, GLL, ZDA, GNS, GST, GBS); a capture without
// any is grouped at each return of its first sentence.
std::vector<TCaptureBurst> CaptureBursts(std::string_view capture);

// Seconds a replay waits between two bursts: the time between their fixes when both have one and it
// is a plausible step (1 to 10 s, across midnight too), else one second.
int SecondsBetween(const TCaptureBurst& from, const TCaptureBurst& to);
