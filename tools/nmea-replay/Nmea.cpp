#include "Nmea.h"

#include <cmath>
#include <cstdio>

namespace nmea {

unsigned Checksum(std::string_view body) {
    unsigned sum = 0;
    for (const char byte : body)
        sum ^= static_cast<unsigned char>(byte);
    return sum;
}

std::string Sentence(std::string_view body) {
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", Checksum(body));
    return "$" + std::string(body) + tail;
}

namespace {
std::string Angle(double degrees, int degreeDigits, char positive, char negative) {
    const double magnitude = std::fabs(degrees);
    int whole = static_cast<int>(magnitude);
    double minutes = (magnitude - whole) * 60.0;
    // Minutes written to four decimals must not round up to 60.
    if (std::round(minutes * 10000.0) >= 600000.0) {
        ++whole;
        minutes = 0.0;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%07.4f,%c", degreeDigits, whole, minutes, degrees < 0 ? negative : positive);
    return text;
}
} // namespace

std::string Latitude(double degrees) {
    return Angle(degrees, 2, 'N', 'S');
}
std::string Longitude(double degrees) {
    return Angle(degrees, 3, 'E', 'W');
}

} // namespace nmea
