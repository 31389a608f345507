// Framing of NMEA 0183 sentences.
#pragma once

#include <random>
#include <string>
#include <string_view>

namespace nmea {

// "$" body "*" checksum CR LF, as the receiver model's restart commands are framed.
std::string Sentence(std::string_view body);

// The burst with the checksum of each sentence spoilt at the given rate (0-1), as a noisy line does.
std::string SpoilChecksums(std::string_view burst, double rate, std::mt19937& random);

// Degrees as NMEA writes them: ddmm.mmmm,N or dddmm.mmmm,E (the hemisphere from the sign), minutes to the given
// number of decimals.
std::string Latitude(double degrees, int decimals = 4);
std::string Longitude(double degrees, int decimals = 4);

} // namespace nmea
