// What the fuzz targets share: a broken property aborts, so libFuzzer keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

inline void Require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "Property broken: %s\n", property);
    std::abort();
}

// The pieces of the input between any of the separators, empty pieces included, so that every
// field of a receiver capture used as a seed is tried on its own.
inline std::vector<std::string_view> SplitAt(std::string_view input, std::string_view separators) {
    std::vector<std::string_view> pieces;
    std::size_t begin = 0;
    for (std::size_t at = 0; at <= input.size(); ++at) {
        if (at == input.size() || separators.find(input[at]) != std::string_view::npos) {
            pieces.push_back(input.substr(begin, at - begin));
            begin = at + 1;
        }
    }
    return pieces;
}
