// A receiver capture cut into the bursts a receiver sent, one per time of fix.
#pragma once

#include <string>
#include <vector>

// Reads the capture at path; each line ends in CR LF in the bursts. Lines are grouped by the time of
// fix of the sentences that carry one (GGA, RMC, GLL, ZDA, GNS, GST, GBS); a capture without any is
// grouped at each return of its first sentence. Throws std::runtime_error when the file cannot be read.
std::vector<std::string> LoadBursts(const std::string& path);
