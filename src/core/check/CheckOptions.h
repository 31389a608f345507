// The checker's command line.
#pragma once

#include "CheckLimits.h"
#include "ReceiverCheck.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct TCheckOptions {
    std::vector<std::string> Ports;
    std::optional<double> DurationSeconds; // none: until every verdict is settled
    double SettleSeconds = 30;             // without a duration: listening after the first fix
    double SilenceSeconds = 5;             // a receiver silent this long has gone
    std::uint32_t Baud = 9600;
    std::optional<TReference> Reference;
    TLimits Limits;
    std::string JsonPath, JunitPath;
    bool Help = false, Version = false;
};

extern const char* const CheckUsage;

// arguments without the program's name; readFile gives a file's text or raises EUsageError. Raises
// EUsageError for anything wrong, saying what.
TCheckOptions ParseCheckOptions(std::span<const std::string> arguments,
                                const std::function<std::string(const std::string& path)>& readFile);

// "LAT,LON" or "LAT,LON,ALT" in degrees and metres.
TReference ParseReference(std::string_view text);
