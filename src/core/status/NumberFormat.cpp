#include "NumberFormat.h"

#include "FloatErrors.h"
#include "NmeaScan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

constexpr int ShownDigits = 15;
constexpr int ExpandedDigits = 18;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::size_t SkipSpaces(std::string_view text, std::size_t at) {
    while (at < text.size() && text[at] == ' ')
        ++at;
    return at;
}

// The parts of a decimal number text: sign, mantissa digits with an optional point, optional exponent.
// Filled only when the whole text has that shape.
struct DecimalShape {
    bool negative = false;
    std::string_view number;       // mantissa and exponent, without sign and spaces
    long long decimalExponent = 0; // about log10 of the magnitude; only its sign matters, for out-of-range values
    bool allZero = true;
};

std::optional<DecimalShape> MatchDecimal(std::string_view text, char separator) {
    DecimalShape shape;
    std::size_t at = SkipSpaces(text, 0);
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) shape.negative = text[at++] == '-';
    const std::size_t begin = at;

    std::size_t digits = 0;
    long long significantIntegerDigits = 0; // integer digits from the first non-zero one
    long long leadingFractionZeros = 0;     // zeros after the point before the first non-zero digit
    bool inFraction = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (IsDigit(c)) {
            ++digits;
            if (c != '0') shape.allZero = false;
            if (!inFraction && !shape.allZero) ++significantIntegerDigits;
            if (inFraction && shape.allZero) ++leadingFractionZeros;
        } else if (c == separator && !inFraction) {
            inFraction = true;
        } else {
            break;
        }
    }
    if (digits == 0) return std::nullopt;

    long long exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) negativeExponent = text[at++] == '-';
        const std::size_t exponentBegin = at;
        for (; at < text.size() && IsDigit(text[at]); ++at)
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[at] - '0');
        if (at == exponentBegin) return std::nullopt;
        if (negativeExponent) exponent = -exponent;
    }
    const std::size_t end = at;
    if (SkipSpaces(text, at) != text.size()) return std::nullopt;

    shape.number = text.substr(begin, end - begin);
    shape.decimalExponent =
        (significantIntegerDigits > 0 ? significantIntegerDigits : -leadingFractionZeros) + exponent;
    return shape;
}

// The C library's reading of a number: overflow gives infinity, underflow zero.
template <class Real> Real ReadShape(const DecimalShape& shape) {
    Real value = 0;
    const auto [end, error] = std::from_chars(shape.number.data(), shape.number.data() + shape.number.size(), value);
    if (error == std::errc::result_out_of_range) {
        value = shape.allZero || shape.decimalExponent < 0 ? Real(0) : std::numeric_limits<Real>::infinity();
    }
    return shape.negative ? -value : value;
}

std::string PlainText(bool negative, std::string_view digits, int exponent, char separator) {
    std::string text;
    if (negative) text += '-';
    if (exponent < 0) {
        text += '0';
        text += separator;
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text += digits;
        return text;
    }
    const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
        text += digits;
        text.append(integerDigits - digits.size(), '0');
    } else {
        text += digits.substr(0, integerDigits);
        text += separator;
        text += digits.substr(integerDigits);
    }
    return text;
}

std::string ExponentText(bool negative, std::string_view digits, int exponent, char separator) {
    std::string text;
    if (negative) text += '-';
    text += digits[0];
    if (digits.size() > 1) {
        text += separator;
        text += digits.substr(1);
    }
    text += 'E';
    text += std::to_string(exponent);
    return text;
}

} // namespace

std::string FormatGeneral(long double value, char decimalSeparator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";

    // d.ddddddddddddddddde+x: the correctly rounded 18-digit expansion.
    char expansion[64];
    std::snprintf(expansion, sizeof expansion, "%.*Le", ExpandedDigits - 1, value);
    const bool negative = expansion[0] == '-';
    const char* mantissa = expansion + (negative ? 1 : 0);
    char digits[ExpandedDigits + 1];
    int count = 0;
    const char* at = mantissa;
    for (; *at != 'e'; ++at)
        if (IsDigit(*at)) digits[count++] = *at;
    int exponent = std::atoi(at + 1);

    // Round to 15 digits on the 16th alone, up in magnitude.
    const bool roundUp = digits[ShownDigits] >= '5';
    count = ShownDigits;
    if (roundUp) {
        int i = ShownDigits - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1';
            ++exponent;
        }
    }
    while (count > 1 && digits[count - 1] == '0')
        --count;
    const std::string_view shown(digits, static_cast<std::size_t>(count));

    if (exponent < ShownDigits && exponent >= -4) return PlainText(negative, shown, exponent, decimalSeparator);
    return ExponentText(negative, shown, exponent, decimalSeparator);
}

std::string FormatWhole(std::int64_t value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::int64_t RoundHalfEven(long double value) {
    constexpr long double Limit = 0x1p63L;
    const long double rounded = std::nearbyint(value); // the default mode: nearest, ties to even
    if (!(rounded >= -Limit && rounded < Limit)) throw EInvalidOp();
    return static_cast<std::int64_t>(rounded);
}

std::optional<std::int32_t> ParseNmeaInteger(std::string_view field) {
    if (const auto plain = nmeascan::PlainDigits(field)) return plain;
    std::size_t at = SkipSpaces(field, 0);
    bool negative = false;
    if (at < field.size() && (field[at] == '+' || field[at] == '-')) negative = field[at++] == '-';

    int base = 10;
    if (at < field.size() && (field[at] == 'x' || field[at] == 'X')) {
        base = 16;
        at += 1;
    } else if (at + 1 < field.size() && field[at] == '0' && (field[at + 1] == 'x' || field[at + 1] == 'X')) {
        base = 16;
        at += 2;
    }
    if (at == field.size()) return std::nullopt;

    constexpr std::int64_t Beyond = std::int64_t{1} << 32; // any magnitude past 32 bits stays here
    std::int64_t magnitude = 0;
    for (; at < field.size(); ++at) {
        const int digit = base == 16 ? HexDigitValue(field[at]) : (IsDigit(field[at]) ? field[at] - '0' : -1);
        if (digit < 0) return std::nullopt;
        magnitude = std::min(magnitude * base + digit, Beyond);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<double> ParseNmeaDecimal(std::string_view field) {
    if (const auto plain = nmeascan::PlainDecimal(field)) return plain;
    const auto shape = MatchDecimal(field, '.');
    if (!shape) return std::nullopt;
    return ReadShape<double>(*shape);
}

long double ParseUserDecimal(std::string_view text, char decimalSeparator, long double defaultValue) {
    auto shape = MatchDecimal(text, decimalSeparator);
    if (!shape) return defaultValue;
    std::string number(shape->number);
    if (decimalSeparator != '.')
        for (char& c : number)
            if (c == decimalSeparator) c = '.';
    shape->number = number;
    const long double value = ReadShape<long double>(*shape);
    return std::isinf(value) ? defaultValue : value;
}
