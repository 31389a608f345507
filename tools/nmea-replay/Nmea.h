// Framing of NMEA 0183 sentences.
#pragma once

#include <string>
#include <string_view>

namespace nmea {

// The XOR of the bytes between '$' and '*'.
unsigned Checksum(std::string_view body);

// "$" body "*" checksum CR LF.
std::string Sentence(std::string_view body);

// Degrees as NMEA writes them: ddmm.mmmm,N or dddmm.mmmm,E (the hemisphere from the sign).
std::string Latitude(double degrees);
std::string Longitude(double degrees);

} // namespace nmea
