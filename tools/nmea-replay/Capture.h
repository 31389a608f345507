// Reading a receiver capture for replay.
#pragma once

#include <string>
#include <vector>

// The capture at path cut into its bursts, one per time of fix, each line ending in CR LF. Throws
// std::runtime_error when the file cannot be read.
std::vector<std::string> LoadBursts(const std::string& path);
