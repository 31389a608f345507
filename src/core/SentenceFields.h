// A checked sentence's fields and the values in them, read strictly: an empty field is absent, a field that
// is not the number its place asks for marks the sentence broken.
#pragma once

#include "NmeaScan.h"
#include "NumberFormat.h"
#include "SentenceScan.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace sentencefields {

// A GSA with 24 satellite places and its system ID holds 31 fields; longer known sentences are broken.
inline constexpr int MaxFields = 40;

// The value of the n digits (0 to 8) first in `bytes`, loaded from memory in its order.
inline std::uint32_t DigitsWordValue(std::uint64_t bytes, unsigned n) {
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    bytes -= 0x3030303030303030; // a byte below '0' borrows only from the bytes after it, which are cut off
    bytes = n == 0 ? 0 : bytes << (64 - 8 * n);               // the first digit highest, as leading zeros pad them
    bytes = (bytes * 10 + (bytes >> 8)) & 0x00ff00ff00ff00ff; // pairs
    bytes = (bytes * (1 + (100ULL << 16)) >> 16) & 0x0000ffff0000ffff; // fours
    return static_cast<std::uint32_t>(bytes * (1 + (10000ULL << 32)) >> 32);
}

// The value of the n digits (0 to 8) at `at`, eight of them at once: the eight bytes from `at` may be read.
inline std::uint32_t DigitsValue(const char* at, unsigned n) {
    std::uint64_t bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return DigitsWordValue(bytes, n);
}

// The high bit of each of the eight bytes that is no digit, for printable bytes: as none of them reaches 0x8a
// past '0', no byte's sum carries into the next.
inline std::uint64_t NonDigitBytes(std::uint64_t bytes) {
    const std::uint64_t offsets = bytes ^ 0x3030303030303030;
    return ((offsets + 0x7676767676767676) | offsets) & 0x8080808080808080;
}

// The value of the n digits (1 to 3) at `at`; the four bytes from `at` may be read.
inline std::uint32_t SmallDigitsValue(const char* at, unsigned n) {
    if constexpr (std::endian::native == std::endian::big) return DigitsValue(at, n);
    std::uint32_t digits;
    std::memcpy(&digits, at, sizeof digits);
    digits = (digits - 0x30303030) << 8 * (3 - n); // the last digit third, zeros before the first
    return (digits & 0xff) * 100 + (digits >> 8 & 0xff) * 10 + (digits >> 16 & 0xff);
}

// The fields of a scanned body; field 0 is the address (talker and type).
struct TFields {
    const char* Body = nullptr; // with TBodyScan::Readable bytes that may be read past its end
    int Count = 0;
    // Field i is [Starts[i], Starts[i + 1] - 1): every field but the first starts one past a comma. Room for
    // a field at every place of the longest body, so that splitting needs no check per comma.
    std::uint8_t Starts[sentencescan::MaxBody + 2];

    std::string_view operator[](int i) const {
        if (i >= Count) return {};
        return {Body + Starts[i], static_cast<std::size_t>(Starts[i + 1] - 1 - Starts[i])};
    }
};

// Splits the first `length` characters of the scanned body at the commas among them; false when they hold
// more than MaxFields fields.
inline bool SplitFields(const sentencescan::TBodyScan& scan, std::size_t length, TFields& fields) {
    // Counted in a local: stores to the byte array could alias any member and would be read back each time.
    int count = 1;
    fields.Starts[0] = 0;
    for (int word = 0; word < 2; ++word) {
        const std::size_t base = 64 * static_cast<std::size_t>(word);
        std::uint64_t bits = scan.Commas[word];
        if (length < base + 64) bits &= length <= base ? 0 : (std::uint64_t{1} << (length - base)) - 1;
        for (; bits; bits &= bits - 1)
            fields.Starts[count++] = static_cast<std::uint8_t>(base + std::countr_zero(bits) + 1);
    }
    fields.Starts[count] = static_cast<std::uint8_t>(length + 1);
    fields.Body = scan.Text;
    fields.Count = count;
    return count <= MaxFields;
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
        return {Fields.Body + Fields.Starts[i],
                static_cast<std::size_t>(Fields.Starts[Fields.Count] - 1 - Fields.Starts[i])};
    }
    char Letter(int i) const {
        const std::string_view field = Fields[i];
        return field.empty() ? '\0' : field[0];
    }

    std::optional<int> Integer(int i) {
        auto [begin, end] = Place(i);
        if (begin == end) return std::nullopt;
        const bool negative = Fields.Body[begin] == '-';
        const auto value = PlainDigits(begin + negative, end);
        if (!value) return Break();
        return negative ? -*value : *value;
    }

    // Fields first to first + count - 1 (all present) as Integer, with `absent` standing for an empty or broken
    // field: the many small numbers of a GSV or GSA, nearly all of one to three digits. Where the processor
    // allows, what every place would end such a number with is worked out sixteen places at once, so that each
    // field costs a few look-ups at its last place.
    void IntegersOr(int first, int count, int absent, int* values) {
        if (count <= 0) return;
#if defined(__SSE2__)
        TDigitRuns runs;
        FindDigitRuns(Fields.Starts[first], Fields.Starts[first + count] - 1u, runs);
#endif
        for (int k = 0; k < count; ++k) {
            const unsigned begin = Fields.Starts[first + k], length = Fields.Starts[first + k + 1] - 1u - begin;
#if defined(__SSE2__)
            const unsigned last = begin + length - 1;
            if (length - 1 < 3 && runs.Length[last] == length) {
                values[k] = runs.Tens[last] + 100 * runs.Hundreds[last];
                continue;
            }
#else
            if (length - 1 < 3 && AllDigits(begin, length)) {
                values[k] = static_cast<int>(SmallDigitsValue(Fields.Body + begin, length));
                continue;
            }
#endif
            values[k] = length == 0 ? absent : Integer(first + k).value_or(absent);
        }
    }

    std::optional<double> Decimal(int i) {
        auto [begin, end] = Place(i);
        if (begin == end) return std::nullopt;
        const bool negative = Fields.Body[begin] == '-';
        begin += negative || Fields.Body[begin] == '+';
        auto value = PlainDecimal(begin, end);
        // Digits beyond the fifteen the quick reading takes: still a plain decimal, read in full.
        const std::string_view field(Fields.Body + begin, end - begin);
        if (!value && field.size() > 16 && IsPlainDecimal(field)) value = ParseNmeaDecimal(field);
        if (!value) return Break();
        return negative ? -*value : *value;
    }

    // ddmm.mmm or dddmm.mmm with its hemisphere letter in the next field; absent when out of range.
    std::optional<double> Degrees(int i, double maxDegrees, char positive, char negative) {
        const auto value = Decimal(i);
        const char hemisphere = Letter(i + 1);
        if (hemisphere != '\0' && hemisphere != positive && hemisphere != negative) return Break();
        // Past the range before the whole degrees are cut off, which a value of twenty digits would overflow.
        if (!value || hemisphere == '\0' || *value < 0 || *value >= 100 * (maxDegrees + 1)) return std::nullopt;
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
        const unsigned begin = Fields.Starts[i];
        const auto whole = PlainDigits(begin, begin + 6);
        const auto second = PlainDecimal(begin + 4, begin + static_cast<unsigned>(field.size()));
        if (!whole || !second) return Break();
        const TTimeOfDay time{*whole / 10000, *whole / 100 % 100, *second};
        if (time.Hour > 23 || time.Minute > 59 || time.Second >= 61) return std::nullopt;
        return time;
    }

private:
    const TFields& Fields;

    struct TPlace {
        unsigned Begin, End;
    };
    // Where field i lies in the body; empty past the last field.
    TPlace Place(int i) const {
        if (i >= Fields.Count) return {0, 0};
        return {Fields.Starts[i], Fields.Starts[i + 1] - 1u};
    }

#if defined(__SSE2__)
    // At each body place: how many digits end there, up to three, and the number they make, as its last two
    // digits and its hundreds.
    struct TDigitRuns {
        alignas(16) std::uint8_t Length[sentencescan::MaxBody + 1 + 16];
        alignas(16) std::uint8_t Tens[sentencescan::MaxBody + 1 + 16];
        alignas(16) std::uint8_t Hundreds[sentencescan::MaxBody + 1 + 16];
    };
    // Fills the runs for the places [from, to), looking back two places from each.
    void FindDigitRuns(unsigned from, unsigned to, TDigitRuns& runs) const {
        if (from < 2) { // no places to look back at: a field of the address, which holds no number
            runs.Length[0] = runs.Length[1] = 0;
            from = 2;
        }
        const auto digitsAt = [&](unsigned at, __m128i& value) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Fields.Body + at));
            const __m128i isDigit = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                                  _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
            value = _mm_and_si128(_mm_sub_epi8(bytes, _mm_set1_epi8('0')), isDigit);
            return isDigit;
        };
        for (unsigned at = from; at < to; at += 16) {
            __m128i ones, tens, hundreds;
            const __m128i one = digitsAt(at, ones);
            const __m128i two = _mm_and_si128(one, digitsAt(at - 1, tens));
            const __m128i three = _mm_and_si128(two, digitsAt(at - 2, hundreds));
            tens = _mm_and_si128(tens, two);
            // Ten times a digit within bytes: its eightfold stays below 128, so 16-bit shifts spill nothing.
            tens = _mm_add_epi8(_mm_slli_epi16(tens, 3), _mm_add_epi8(tens, tens));
            const __m128i length = _mm_sub_epi8(_mm_sub_epi8(_mm_setzero_si128(), one), _mm_add_epi8(two, three));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(runs.Length + at), length);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(runs.Tens + at), _mm_add_epi8(ones, tens));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(runs.Hundreds + at), _mm_and_si128(hundreds, three));
        }
    }
#endif

    // Bit k: a digit at body place at + k, for the sixteen places from `at`.
    unsigned DigitBits(unsigned at) const {
#if defined(__SSE2__)
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Fields.Body + at));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                                                     _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)))));
#else
        unsigned bits = 0;
        for (unsigned k = 0; k < 16; ++k)
            bits |= unsigned{Fields.Body[at + k] >= '0' && Fields.Body[at + k] <= '9'} << k;
        return bits;
#endif
    }

    // Whether the `length` places from `begin` (at most sixteen) hold digits.
    bool AllDigits(unsigned begin, unsigned length) const {
        return (~DigitBits(begin) & ((1u << length) - 1)) == 0;
    }

    // As nmeascan::PlainDigits on the body's places [begin, end), up to eight digits at once.
    std::optional<std::int32_t> PlainDigits(unsigned begin, unsigned end) const {
        const unsigned length = end - begin;
        if (length - 1 < 3 && AllDigits(begin, length))
            return static_cast<std::int32_t>(SmallDigitsValue(Fields.Body + begin, length));
        if (length - 1 < 8 && AllDigits(begin, length))
            return static_cast<std::int32_t>(DigitsValue(Fields.Body + begin, length));
        return nmeascan::PlainDigits({Fields.Body + begin, length});
    }

    // As nmeascan::PlainDecimal on the body's places [begin, end): whole part and fraction of up to eight digits
    // each at once, their mantissa divided by the same power of ten.
    std::optional<double> PlainDecimal(unsigned begin, unsigned end) const {
        const unsigned length = end - begin;
        // Up to eight characters, as nearly every decimal a receiver sends: one load, the point taken out of it.
        if (length - 1 < 8 && std::endian::native == std::endian::little) {
            std::uint64_t bytes;
            std::memcpy(&bytes, Fields.Body + begin, sizeof bytes);
            const std::uint64_t others = NonDigitBytes(bytes) & (~std::uint64_t{0} >> (64 - 8 * length));
            if (others == 0) return static_cast<double>(DigitsWordValue(bytes, length));
            const unsigned point = static_cast<unsigned>(std::countr_zero(others)) / 8;
            if ((others & (others - 1)) == 0 && Fields.Body[begin + point] == '.' && length > 1) {
                const std::uint64_t before = (std::uint64_t{1} << 8 * point) - 1;
                const std::uint64_t digits = (bytes & before) | (bytes >> 8 & ~before);
                return static_cast<double>(DigitsWordValue(digits, length - 1)) /
                       nmeascan::PowersOfTen[length - 1 - point];
            }
        }
        return nmeascan::PlainDecimal({Fields.Body + begin, length});
    }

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
