// A checked sentence's fields, split at the commas its scan marked, and their values read by place and strictly:
// an empty field is absent, a field that is not what its place asks for marks the sentence broken.
#pragma once

#include "SentenceScan.h"
#include "status/NmeaScan.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace sentencefields {

// A GSA with 24 satellite places and its system ID holds 31 fields; longer known sentences are broken.
inline constexpr int MaxFields = 40;

// The fields of a body's data; field 0 is the address (talker and type).
struct TFields {
    std::string_view Data;
    int Count = 0;
    // Field i is [Starts[i], Starts[i + 1] - 1): every field but the first starts one past a comma.
    std::uint16_t Starts[MaxFields + 1];
};

// Splits the data at the commas its scan marked; false when it holds more than MaxFields fields.
inline bool SplitFields(std::string_view data, const sentencescan::TBodyScan& scan, TFields& fields) {
    fields.Data = data;
    fields.Count = 1;
    fields.Starts[0] = 0;
    for (std::size_t word = 0; word < sentencescan::CommaWordsOf(data.size()); ++word)
        for (std::uint64_t commas = scan.Commas[word]; commas != 0; commas &= commas - 1) {
            if (fields.Count == MaxFields) return false;
            fields.Starts[fields.Count++] = static_cast<std::uint16_t>(64 * word + std::countr_zero(commas) + 1);
        }
    fields.Starts[fields.Count] = static_cast<std::uint16_t>(data.size() + 1);
    return true;
}

// Digits and one point at most, longer than nmeascan::PlainDecimal takes: read in full.
std::optional<double> LongDecimal(std::string_view field);

struct TTimeOfDay {
    int Hour = 0, Minute = 0;
    double Second = 0;
    std::int64_t Milliseconds() const {
        return (Hour * 60 + Minute) * 60000LL + static_cast<std::int64_t>(Second * 1000 + 0.5);
    }
};

// Reads fields by their place i; a place past the last field reads as an empty field. Any field that is neither
// empty nor what its place asks for sets Broken.
class TFieldReader {
public:
    // An empty field where a number belongs: below every number a decoder takes, so that its range checks drop it.
    static constexpr int NoNumber = -256;

    explicit TFieldReader(const TFields& fields) : Fields(fields) {}
    bool Broken = false;

    int Count() const { return Fields.Count; }
    std::string_view Text(int i) const {
        if (i < 0 || i >= Fields.Count) return {};
        const std::size_t start = Fields.Starts[i];
        return {Fields.Data.data() + start, Fields.Starts[i + 1] - 1u - start};
    }
    // From field i to the end of the last field, commas and all (a TXT message's text).
    std::string_view Rest(int i) const {
        return i < 0 || i >= Fields.Count ? std::string_view() : Fields.Data.substr(Fields.Starts[i]);
    }
    char Letter(int i) const {
        const std::string_view text = Text(i);
        return text.empty() ? '\0' : text[0];
    }

    // Up to nine digits with an optional '-'; NoNumber when empty.
    int Integer(int i) {
        const std::string_view text = Text(i);
        if (text.empty()) return NoNumber;
        const bool negative = text[0] == '-';
        const std::optional<std::int32_t> digits = nmeascan::PlainDigits(text.substr(negative ? 1 : 0));
        if (!digits) return Break(NoNumber);
        return negative ? -*digits : *digits;
    }

    // Digits with an optional point and sign; NaN when empty.
    double Decimal(int i) {
        std::string_view text = Text(i);
        if (text.empty()) return NAN;
        const bool negative = text[0] == '-';
        if (negative || text[0] == '+') text.remove_prefix(1);
        const std::optional<double> value = text.size() <= 16 ? nmeascan::PlainDecimal(text) : LongDecimal(text);
        if (!value) return Break(NAN);
        return negative ? -*value : *value;
    }

    // ddmm.mmm or dddmm.mmm with its hemisphere letter in the next field; NaN when absent or out of range.
    double Degrees(int i, double maxDegrees, char positive, char negative) {
        const double value = Decimal(i);
        const char hemisphere = Letter(i + 1);
        if (hemisphere != '\0' && hemisphere != positive && hemisphere != negative) return Break(NAN);
        // Past the range before the whole degrees are cut off, which a value of twenty digits would overflow.
        if (hemisphere == '\0' || !(value >= 0 && value < 100 * (maxDegrees + 1))) return NAN;
        const double degrees = static_cast<double>(static_cast<std::int64_t>(value / 100));
        const double minutes = value - degrees * 100;
        const double result = degrees + minutes / 60;
        if (minutes >= 60 || result > maxDegrees) return NAN;
        return hemisphere == negative ? -result : result;
    }

    // hhmmss with optional decimals; absent when out of range.
    std::optional<TTimeOfDay> Time(int i) {
        const std::string_view text = Text(i);
        if (text.empty()) return std::nullopt;
        const bool shaped = text.size() >= 6 && (text.size() == 6 || text[6] == '.');
        const auto hoursMinutes = shaped ? nmeascan::PlainDigits(text.substr(0, 4)) : std::nullopt;
        const auto second =
            shaped && nmeascan::PlainDigits(text.substr(4, 2)) ? nmeascan::PlainDecimal(text.substr(4)) : std::nullopt;
        if (!hoursMinutes || !second) return Break(std::nullopt);
        const TTimeOfDay time{*hoursMinutes / 100, *hoursMinutes % 100, *second};
        if (time.Hour > 23 || time.Minute > 59 || time.Second >= 61) return std::nullopt;
        return time;
    }

private:
    const TFields& Fields;

    template <typename T> T Break(T value) {
        Broken = true;
        return value;
    }
};

} // namespace sentencefields
