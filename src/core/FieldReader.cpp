// The field reader's decimals of more than eight characters, kept out of line so that the short ones inline.
#include "FieldReader.h"

namespace sentencefields {

bool WideDecimal(const char* at, unsigned length, double& value) {
    std::uint64_t low = LoadWord(at), high = LoadWord(at + 8);
    const std::uint64_t othersLow = NonDigitBytes(low), othersHigh = NonDigitBytes(high) & FirstBytes(length - 8);
    unsigned digits = length, fraction = 0;
    if ((othersLow | othersHigh) != 0) {
        const unsigned point = othersLow ? static_cast<unsigned>(std::countr_zero(othersLow)) / 8
                                         : 8 + static_cast<unsigned>(std::countr_zero(othersHigh)) / 8;
        const std::uint64_t extra =
            othersLow ? (othersLow & (othersLow - 1)) | othersHigh : othersHigh & (othersHigh - 1);
        if (extra != 0 || at[point] != '.') return false;
        if (point < 8) {
            const std::uint64_t before = (std::uint64_t{1} << 8 * point) - 1;
            low = (low & before) | ((low >> 8 | high << 56) & ~before);
            high >>= 8;
        } else {
            const std::uint64_t before = (std::uint64_t{1} << 8 * (point - 8)) - 1;
            high = (high & before) | (high >> 8 & ~before);
        }
        digits = length - 1;
        fraction = length - 1 - point;
    }
    if (digits > 15) return false;
    const std::uint64_t mantissa =
        DigitsWordValue(low, 8) * WholePowersOfTen[digits - 8] + DigitsWordValue(high, digits - 8);
    value = static_cast<double>(mantissa) / nmeascan::PowersOfTen[fraction];
    return true;
}

bool LongDecimal(const char* at, unsigned length, double& value) {
    const std::string_view field(at, length);
    bool point = false;
    for (const char c : field) {
        if (c == '.' && !point)
            point = true;
        else if (c < '0' || c > '9')
            return false;
    }
    const auto parsed = ParseNmeaDecimal(field);
    if (parsed) value = *parsed;
    return parsed.has_value();
}

} // namespace sentencefields
