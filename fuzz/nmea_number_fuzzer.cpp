// The NMEA number fields against plain references: every field of the input, cut as the decoder cuts them.
#include "DecimalOracle.h"
#include "FuzzCheck.h"
#include "status/NumberFormat.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

bool IsDigitOf(char c, int base) {
    const auto byte = static_cast<unsigned char>(c);
    return base == 16 ? std::isxdigit(byte) != 0 : std::isdigit(byte) != 0;
}

// Leading spaces, an optional sign, decimal digits or x/0x and hexadecimal digits, within 32 bits; via strtoull.
std::optional<std::int32_t> ReferenceInteger(std::string_view field) {
    std::size_t at = 0;
    while (at < field.size() && field[at] == ' ')
        ++at;
    bool negative = false;
    if (at < field.size() && (field[at] == '+' || field[at] == '-')) negative = field[at++] == '-';
    int base = 10;
    const std::string_view rest = field.substr(at);
    if (rest.starts_with('x') || rest.starts_with('X')) {
        base = 16;
        at += 1;
    } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
        base = 16;
        at += 2;
    }
    const std::string digits(field.substr(at));
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (!IsDigitOf(c, base)) return std::nullopt;

    errno = 0;
    const unsigned long long magnitude = std::strtoull(digits.c_str(), nullptr, base);
    if (errno == ERANGE) return std::nullopt;
    const unsigned long long limit = negative ? 2147483648ULL : 2147483647ULL;
    if (magnitude > limit) return std::nullopt;
    return static_cast<std::int32_t>(negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude));
}

void CheckInteger(std::string_view field) {
    Require(ParseNmeaInteger(field) == ReferenceInteger(field), "NMEA integer matches strtoull");
}

void CheckDecimal(std::string_view field) {
    const std::optional<double> parsed = ParseNmeaDecimal(field);
    const std::optional<ReferenceDecimal> reference = ReadReferenceDecimal(field, '.');
    Require(parsed.has_value() == reference.has_value(), "NMEA decimal accepted exactly when strtod's grammar holds");
    if (!parsed) return;
    Require(!std::isnan(*parsed), "an NMEA decimal is never NaN");
    errno = 0;
    const double expected = std::strtod(std::string(field).c_str(), nullptr);
    if (errno == ERANGE && std::fabs(expected) < 1) {
        Require(*parsed == expected || *parsed == 0, "an NMEA decimal below the normal range is its value or 0");
        return;
    }
    Require(std::memcmp(&*parsed, &expected, sizeof expected) == 0, "NMEA decimal matches strtod");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (std::string_view field : SplitAt(input, ",*$\r\n")) {
        CheckInteger(field);
        CheckDecimal(field);
    }
    return 0;
}
