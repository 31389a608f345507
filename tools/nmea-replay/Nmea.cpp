#include "Nmea.h"

#include "receiver/ReceiverFamily.h"

#include <cmath>
#include <cstdio>

namespace nmea {

std::string Sentence(std::string_view body) {
    return NmeaSentence(body);
}

std::string SpoilChecksums(std::string_view burst, double rate, std::mt19937& random) {
    std::string spoilt(burst);
    std::bernoulli_distribution spoil(rate);
    for (std::size_t star = spoilt.find('*'); star != std::string::npos; star = spoilt.find('*', star + 1)) {
        if (star + 2 >= spoilt.size() || !spoil(random)) continue;
        // The last hex digit, one off: 0-8 go up, 9 and A-F go down, so it stays a hex digit.
        char& digit = spoilt[star + 2];
        digit = digit < '9' ? static_cast<char>(digit + 1) : static_cast<char>(digit - 1);
    }
    return spoilt;
}

namespace {
std::string Angle(double degrees, int degreeDigits, int decimals, char positive, char negative) {
    const double magnitude = std::fabs(degrees);
    int whole = static_cast<int>(magnitude);
    double minutes = (magnitude - whole) * 60.0;
    // Minutes written to their decimals must not round up to 60.
    const double scale = std::pow(10.0, decimals);
    if (std::round(minutes * scale) >= 60.0 * scale) {
        ++whole;
        minutes = 0.0;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%0*d%0*.*f,%c", degreeDigits, whole, decimals + 3, decimals, minutes,
                  degrees < 0 ? negative : positive);
    return text;
}
} // namespace

std::string Latitude(double degrees, int decimals) {
    return Angle(degrees, 2, decimals, 'N', 'S');
}
std::string Longitude(double degrees, int decimals) {
    return Angle(degrees, 3, decimals, 'E', 'W');
}

} // namespace nmea
