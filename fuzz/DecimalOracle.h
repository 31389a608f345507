// A plain reference for decimal numbers as the program accepts them, built on the C library's strtold:
// spaces, an optional sign, digits with one optional separator, an optional exponent, spaces, nothing else.
#pragma once

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

struct ReferenceDecimal {
    long double value;
    // strtold reported the value below the smallest normal: the program may round it to zero.
    bool underflow;
};

inline std::optional<ReferenceDecimal> ReadReferenceDecimal(std::string_view text, char separator) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t last = text.find_last_not_of(' ');
    const std::string_view number = text.substr(first, last - first + 1);

    std::string forStrtold;
    std::size_t at = 0;
    const auto digitsFrom = [&] {
        const std::size_t begin = at;
        while (at < number.size() && std::isdigit(static_cast<unsigned char>(number[at])))
            forStrtold += number[at++];
        return at - begin;
    };
    if (at < number.size() && (number[at] == '+' || number[at] == '-')) forStrtold += number[at++];
    std::size_t mantissaDigits = digitsFrom();
    if (at < number.size() && number[at] == separator) {
        forStrtold += '.';
        ++at;
        mantissaDigits += digitsFrom();
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (at < number.size() && (number[at] == 'e' || number[at] == 'E')) {
        forStrtold += number[at++];
        if (at < number.size() && (number[at] == '+' || number[at] == '-')) forStrtold += number[at++];
        if (digitsFrom() == 0) return std::nullopt;
    }
    if (at != number.size()) return std::nullopt;

    errno = 0;
    const long double value = std::strtold(forStrtold.c_str(), nullptr);
    const bool outOfRange = errno == ERANGE;
    return ReferenceDecimal{value, outOfRange && value > -1 && value < 1};
}
