// Numbers typed by the user against strtold, with a point or a comma as the locale's separator.
#include "DecimalOracle.h"
#include "FuzzCheck.h"
#include "status/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

// No text reads as NaN, so a default that comes back is told apart from a value.
const long double Default = std::numeric_limits<long double>::quiet_NaN();

bool SameBits(long double a, long double b) {
    // Only the 80 value bits: the rest of a long double is padding.
    return std::memcmp(&a, &b, 10) == 0;
}

void Check(std::string_view text, char separator) {
    const long double parsed = ParseUserDecimal(text, separator, Default);
    const std::optional<ReferenceDecimal> reference = ReadReferenceDecimal(text, separator);
    if (!reference || std::isinf(reference->value)) {
        Require(SameBits(parsed, Default), "unreadable or out-of-range text gives the default");
        return;
    }
    Require(!std::isnan(parsed), "a typed number is never NaN");
    if (reference->underflow) {
        Require(parsed == reference->value || parsed == 0, "a typed number below the normal range is its value or 0");
        return;
    }
    Require(SameBits(parsed, reference->value), "a typed number matches strtold");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (std::string_view piece : SplitAt(input, ",*$\r\n")) {
        Check(piece, '.');
        // The same text in a locale that writes a decimal comma.
        std::string comma(piece);
        std::replace(comma.begin(), comma.end(), '.', ',');
        Check(comma, ',');
    }
    return 0;
}
