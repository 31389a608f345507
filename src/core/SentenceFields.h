// A checked sentence's fields and the values in them, read strictly: an empty field is absent, a field that
// is not the number its place asks for marks the sentence broken.
#pragma once

#include "NmeaScan.h"
#include "NumberFormat.h"
#include "SentenceScan.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>

namespace sentencefields {

// A GSA with 24 satellite places and its system ID holds 31 fields; longer known sentences are broken.
inline constexpr int MaxFields = 40;

// The fields of a body; field 0 is the address (talker and type).
struct TFields {
    const char* Body = nullptr;
    int Count = 0;
    std::uint8_t Begin[MaxFields], End[MaxFields]; // only the first Count are set

    std::string_view operator[](int i) const {
        if (i >= Count) return {};
        return {Body + Begin[i], static_cast<std::size_t>(End[i] - Begin[i])};
    }
};

// Splits the first `length` characters of a body at the commas among them; false when they hold more than
// MaxFields fields.
inline bool SplitFields(const char* body, std::size_t length, const std::uint64_t (&commas)[2], TFields& fields) {
    // Counted in locals: stores to the byte arrays could alias any member and would be read back each time.
    int count = 0;
    std::size_t begin = 0;
    for (int word = 0; word < 2; ++word) {
        const std::size_t base = 64 * static_cast<std::size_t>(word);
        std::uint64_t bits = commas[word];
        if (length < base + 64) bits &= length <= base ? 0 : (std::uint64_t{1} << (length - base)) - 1;
        for (; bits; bits &= bits - 1) {
            if (count == MaxFields - 1) return false;
            const std::size_t place = base + static_cast<std::size_t>(std::countr_zero(bits));
            fields.Begin[count] = static_cast<std::uint8_t>(begin);
            fields.End[count] = static_cast<std::uint8_t>(place);
            ++count;
            begin = place + 1;
        }
    }
    fields.Begin[count] = static_cast<std::uint8_t>(begin);
    fields.End[count] = static_cast<std::uint8_t>(length);
    fields.Body = body;
    fields.Count = count + 1;
    return true;
}

struct TTimeOfDay {
    int Hour = 0, Minute = 0;
    double Second = 0;
    std::int64_t Milliseconds() const {
        return (Hour * 60 + Minute) * 60000LL + static_cast<std::int64_t>(Second * 1000 + 0.5);
    }
};

// Reads fields by their place; any field that is neither empty nor what its place asks for sets Broken.
class TFieldReader {
public:
    explicit TFieldReader(const TFields& fields) : Fields(fields) {}
    bool Broken = false;

    int Count() const { return Fields.Count; }
    std::string_view Text(int i) const { return Fields[i]; }
    // From field i to the end of the last field, commas and all (a TXT message's text).
    std::string_view Rest(int i) const {
        if (i >= Fields.Count) return {};
        return {Fields.Body + Fields.Begin[i],
                static_cast<std::size_t>(Fields.End[Fields.Count - 1] - Fields.Begin[i])};
    }
    char Letter(int i) const {
        const std::string_view field = Fields[i];
        return field.empty() ? '\0' : field[0];
    }

    std::optional<int> Integer(int i) {
        std::string_view field = Fields[i];
        if (field.empty()) return std::nullopt;
        const bool negative = field[0] == '-';
        if (negative) field.remove_prefix(1);
        const auto value = nmeascan::PlainDigits(field);
        if (!value) return Break();
        return negative ? -*value : *value;
    }

    // Fields first to first + count - 1 (all present) as Integer, with `absent` standing for an empty or broken
    // field: the many small numbers of a GSV or GSA, mostly one to three digits, read without a detour.
    void IntegersOr(int first, int count, int absent, int* values) {
        for (int k = 0; k < count; ++k) {
            const char* at = Fields.Body + Fields.Begin[first + k];
            const char* const end = Fields.Body + Fields.End[first + k];
            int value = at == end ? absent : 0;
            if (end - at > 3 || (at < end && (*at < '0' || *at > '9'))) {
                value = Integer(first + k).value_or(absent);
            } else {
                for (; at < end; ++at) {
                    if (*at < '0' || *at > '9') {
                        value = absent;
                        Broken = true;
                        break;
                    }
                    value = value * 10 + (*at - '0');
                }
            }
            values[k] = value;
        }
    }

    std::optional<double> Decimal(int i) {
        std::string_view field = Fields[i];
        if (field.empty()) return std::nullopt;
        const bool negative = field[0] == '-';
        if (negative || field[0] == '+') field.remove_prefix(1);
        auto value = nmeascan::PlainDecimal(field);
        // Digits beyond the fifteen the quick reading takes: still a plain decimal, read in full.
        if (!value && field.size() > 16 && IsPlainDecimal(field)) value = ParseNmeaDecimal(field);
        if (!value) return Break();
        return negative ? -*value : *value;
    }

    // ddmm.mmm or dddmm.mmm with its hemisphere letter in the next field; absent when out of range.
    std::optional<double> Degrees(int i, double maxDegrees, char positive, char negative) {
        const auto value = Decimal(i);
        const char hemisphere = Letter(i + 1);
        if (hemisphere != '\0' && hemisphere != positive && hemisphere != negative) return Break();
        if (!value || hemisphere == '\0' || *value < 0) return std::nullopt;
        const double degrees = static_cast<double>(static_cast<std::int64_t>(*value / 100));
        const double minutes = *value - degrees * 100;
        const double result = degrees + minutes / 60;
        if (minutes >= 60 || result > maxDegrees) return std::nullopt;
        return hemisphere == negative ? -result : result;
    }

    // hhmmss with optional decimals; absent when out of range.
    std::optional<TTimeOfDay> Time(int i) {
        const std::string_view field = Fields[i];
        if (field.empty()) return std::nullopt;
        if (field.size() < 6 || (field.size() > 6 && field[6] != '.')) return Break();
        const auto whole = nmeascan::PlainDigits(field.substr(0, 6));
        const auto second = nmeascan::PlainDecimal(field.substr(4));
        if (!whole || !second) return Break();
        const TTimeOfDay time{*whole / 10000, *whole / 100 % 100, *second};
        if (time.Hour > 23 || time.Minute > 59 || time.Second >= 61) return std::nullopt;
        return time;
    }

private:
    const TFields& Fields;

    std::nullopt_t Break() {
        Broken = true;
        return std::nullopt;
    }
    static bool IsPlainDecimal(std::string_view field) {
        bool point = false;
        for (const char c : field) {
            if (c == '.' && !point)
                point = true;
            else if (c < '0' || c > '9')
                return false;
        }
        return true;
    }
};

} // namespace sentencefields
