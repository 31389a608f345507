// The thresholds file: TOML, the thresholds' keys (the options without their dashes) and ntrip at the top for
// every receiver, and tables [receiver."PORT"] of the same keys for one receiver each, over the top's:
//
//     max-ttff = 45
//     talkers = ["GN"]
//     [receiver."ttyUSB1"]
//     max-ttff = 90
//     max-rejected = "off"
//     ntrip = "ntrip://user:password@caster.example:2101/MOUNT"
#pragma once

#include <QString>
#include <string>
#include <utility>
#include <vector>

// Settings as the command line writes them: a key and its value ("max-ttff", "45"; "talkers", "GP,GL"; "off";
// "ntrip", "ntrip://caster/MOUNT").
using TLimitSettings = std::vector<std::pair<std::string, std::string>>;

// The key of the caster whose corrections a receiver is sent.
inline constexpr char NtripKey[] = "ntrip";

struct TThresholdsFile {
    TLimitSettings Common;
    std::vector<std::pair<std::string, TLimitSettings>> Receivers; // by the port their table names, in file order
};

// Raises EUsageError: "cannot read the thresholds file FILE: reason", or "FILE:LINE:COLUMN: what is wrong" for
// TOML it cannot read, a key that is no threshold, a value a threshold cannot take, or a caster's name that is not
// one with its mountpoint.
TThresholdsFile ReadThresholdsFile(const QString& path);
