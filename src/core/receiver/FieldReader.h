// The values in a checked sentence's fields, read by their place and strictly: an empty field is absent, a field
// that is not the number its place asks for marks the sentence broken. As the body may be read TBodyScan::Readable
// bytes past its end, a field is loaded eight or sixteen bytes at once and checked and valued without a loop.
#pragma once

#include "SentenceFields.h"
#include "status/NmeaScan.h"
#include "status/NumberFormat.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace sentencefields {

// The eight bytes from `at`, the first lowest.
inline std::uint64_t LoadWord(const char* at) {
    std::uint64_t bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    return bytes;
}

// The lowest n bytes of a word (n 0 to 8), looked up: a shift by a computed count takes several instructions.
inline std::uint64_t FirstBytes(unsigned n) {
    static constexpr std::uint64_t Masks[] = {
        0, 0xff, 0xffff, 0xffffff, 0xffffffff, 0xffffffffff, 0xffffffffffff, 0xffffffffffffff, 0xffffffffffffffff};
    return Masks[n];
}

// The value of the n digits (0 to 8) lowest in `bytes`, the first lowest.
inline std::uint32_t DigitsWordValue(std::uint64_t bytes, unsigned n) {
    bytes -= 0x3030303030303030; // a byte below '0' borrows only from the bytes after it, which are cut off
    bytes = n == 0 ? 0 : bytes << (64 - 8 * n);               // the first digit highest, as leading zeros pad them
    bytes = (bytes * 10 + (bytes >> 8)) & 0x00ff00ff00ff00ff; // pairs
    bytes = (bytes * (1 + (100ULL << 16)) >> 16) & 0x0000ffff0000ffff; // fours
    return static_cast<std::uint32_t>(bytes * (1 + (10000ULL << 32)) >> 32);
}

// The high bit of each of the eight bytes that is no digit. Exact for the printable bytes of a body: none reaches
// 0x8a past '0', so no byte's sum carries into the next; a byte past the field carries only into later ones.
inline std::uint64_t NonDigitBytes(std::uint64_t bytes) {
    const std::uint64_t offsets = bytes ^ 0x3030303030303030;
    return ((offsets + 0x7676767676767676) | offsets) & 0x8080808080808080;
}

// As nmeascan::PlainDecimal on the `length` characters (1 to 16) at `at`, sixteen bytes of which may be read;
// false where that is empty. Where the processor allows, the characters are checked and the point taken out
// sixteen at a time and the digits combined in pairs, fours and eights; the mantissa, padded with zeros to
// fifteen digits, stays below 2^53 and is divided once by an exact power of ten, as the plain reading does.
inline bool PlainDecimal(const char* at, unsigned length, double& value) {
#if defined(__SSE2__)
    using sentencescan::FirstLanes;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), inField = FirstLanes(length);
    // Each byte less '0' within the field, zero past it: a digit's value, 10 or more (unsigned) for any other.
    const __m128i offsets = _mm_and_si128(_mm_sub_epi8(bytes, _mm_set1_epi8('0')), inField);
    const auto others =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(offsets, _mm_set1_epi8(10)), offsets)));
    const auto points =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')), inField)));
    // Digits and at most one point; one digit at least, fifteen at most.
    if (others != points || (points & (points - 1)) != 0 || length == (points ? 1u : 16u)) return false;
    const unsigned point = std::min(static_cast<unsigned>(std::countr_zero(points | 0x10000)), length);
    const __m128i before = FirstLanes(point);
    __m128i digits = _mm_or_si128(_mm_and_si128(offsets, before), _mm_andnot_si128(before, _mm_srli_si128(offsets, 1)));
    digits = _mm_slli_si128(digits, 1); // the first digit second, as fifteen digits fill the lanes from the second
    const __m128i zero = _mm_setzero_si128();
    const __m128i pairs =
        _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(digits, zero), _mm_set1_epi32(10 | 1 << 16)),
                        _mm_madd_epi16(_mm_unpackhi_epi8(digits, zero), _mm_set1_epi32(10 | 1 << 16)));
    const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(100 | 1 << 16));
    const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(10000 | 1 << 16));
    const auto eightAt = [&](int lane) { // below 10^8: unsigned, so that it widens for nothing
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(lane == 0 ? eights : _mm_srli_si128(eights, 4)));
    };
    const auto mantissa = static_cast<std::int64_t>(eightAt(0) * std::uint64_t{100000000} + eightAt(1));
    value = static_cast<double>(mantissa) / nmeascan::PowersOfTen[15 - point];
    return true;
#else
    const auto plain = nmeascan::PlainDecimal({at, length});
    if (plain) value = *plain;
    return plain.has_value();
#endif
}

// Digits and a point past the sixteen characters PlainDecimal takes: still a plain decimal, read in full.
bool LongDecimal(const char* at, unsigned length, double& value);

struct TTimeOfDay {
    int Hour = 0, Minute = 0;
    double Second = 0;
    std::int64_t Milliseconds() const {
        return (Hour * 60 + Minute) * 60000LL + static_cast<std::int64_t>(Second * 1000 + 0.5);
    }
};

// Reads fields by their place i, always below Count() (each decoder checks the count first). Any field that is
// neither empty nor what its place asks for sets Broken.
class TFieldReader {
public:
    // An empty field where a number belongs: below every number a decoder takes, so that its range checks drop it.
    static constexpr int NoNumber = -256;

    explicit TFieldReader(const TFields& fields) : Body(fields.Body), Starts(fields.Starts), FieldCount(fields.Count) {}
    bool Broken = false;

    int Count() const { return FieldCount; }
    std::string_view Text(int i) const { return {Body + Starts[i], Length(i)}; }
    // From field i to the end of the last field, commas and all (a TXT message's text).
    std::string_view Rest(int i) const { return {Body + Starts[i], Starts[FieldCount] - 1u - Starts[i]}; }
    char Letter(int i) const { return Length(i) == 0 ? '\0' : Body[Starts[i]]; }

    // Up to nine digits with an optional '-'; NoNumber when empty.
    int Integer(int i) {
        const unsigned begin = Starts[i], length = Length(i);
        if (length == 0) return NoNumber;
        const bool negative = Body[begin] == '-';
        const std::int32_t value = Digits(begin + negative, length - negative);
        if (value < 0) return Break(NoNumber);
        return negative ? -value : value;
    }

    // The numbers of fields first to first + count - 1 (first at least 1, count at least 1) as Integer, kept until
    // the next call: the many small numbers of a GSV or GSA. Where the processor allows and each of them is empty
    // or of one to three digits, as nearly always, every place is valued sixteen at a time, so that a field costs
    // one look-up at its last place (an empty field's is the comma before it).
    class TNumbers {
    public:
        int operator[](int k) const { return Ending[Starts[k + 1] - 2u]; }

    private:
        friend TFieldReader;
        TNumbers(const std::int16_t* ending, const std::uint8_t* starts) : Ending(ending), Starts(starts) {}
        const std::int16_t* Ending;
        const std::uint8_t* Starts; // from field first's
    };
    TNumbers Integers(int first, int count) {
        const TNumbers numbers(Ending, Starts + first);
#if defined(__SSE2__)
        const unsigned from = Starts[first] - 1u, to = Starts[first + count] - 1u;
        if (from >= 3 && SmallNumbersEnding(from, to)) return numbers;
#endif
        // Any other number, clamped to 16 bits, is beyond every range a decoder takes as it is.
        for (int k = first; k < first + count; ++k)
            Ending[Starts[k + 1] - 2u] = static_cast<std::int16_t>(std::clamp(Integer(k), -32768, 32767));
        return numbers;
    }

    // Digits with an optional point and sign; NaN when empty.
    double Decimal(int i) {
        unsigned begin = Starts[i];
        const unsigned end = Starts[i + 1] - 1u;
        if (begin == end) return NAN;
        const bool negative = Body[begin] == '-';
        begin += negative || Body[begin] == '+';
        double value;
        if (!PlainDecimal(begin, end, value) && !(end - begin > 16 && LongDecimal(Body + begin, end - begin, value)))
            return Break(NAN);
        return negative ? -value : value;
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
        const unsigned begin = Starts[i], length = Length(i);
        if (length == 0) return std::nullopt;
        const std::uint64_t bytes = LoadWord(Body + begin);
        double second;
        if (length < 6 || (length > 6 && Body[begin + 6] != '.') || (NonDigitBytes(bytes) & FirstBytes(6)) != 0 ||
            !PlainDecimal(begin + 4, begin + length, second))
            return Break(std::nullopt);
        const std::uint32_t hoursMinutes = DigitsWordValue(bytes, 4);
        const TTimeOfDay time{static_cast<int>(hoursMinutes / 100), static_cast<int>(hoursMinutes % 100), second};
        if (time.Hour > 23 || time.Minute > 59 || time.Second >= 61) return std::nullopt;
        return time;
    }

private:
    const char* Body;
    const std::uint8_t* Starts;
    int FieldCount;
    std::int16_t Ending[sentencescan::MaxBody + 16]; // Integers' numbers by the place they end at

    unsigned Length(int i) const {
        return Starts[i + 1] - 1u - Starts[i];
    }

    template <typename T> T Break(T value) {
        Broken = true;
        return value;
    }

    // As nmeascan::PlainDigits on the `length` places from `begin`, -1 where that is empty; up to eight at once.
    std::int32_t Digits(unsigned begin, unsigned length) const {
        if (length - 1 < 8) {
            const std::uint64_t bytes = LoadWord(Body + begin);
            if (NonDigitBytes(bytes) & FirstBytes(length)) return -1;
            return static_cast<std::int32_t>(DigitsWordValue(bytes, length));
        }
        return nmeascan::PlainDigits({Body + begin, length}).value_or(-1);
    }

    // As nmeascan::PlainDecimal on the body's places [begin, end), false where that is empty.
    bool PlainDecimal(unsigned begin, unsigned end, double& value) const {
        const unsigned length = end - begin;
        return length - 1 < 16 && sentencefields::PlainDecimal(Body + begin, length, value);
    }

#if defined(__SSE2__)
    // At each place from `from` (a comma at least three places into the body) up to `to`: the number of the up to
    // three digits ending there, or NoNumber at a non-digit. False when a place holds neither digit nor comma, or
    // ends four digits.
    bool SmallNumbersEnding(unsigned from, unsigned to) {
        unsigned at = from, stray = 0;
        for (; to - at > 16; at += 16)
            stray |= SmallNumbersEnding16(at);
        stray |= SmallNumbersEnding16(at) & ((1u << (to - at)) - 1);
        return stray == 0;
    }

    // The numbers ending at the sixteen places from `at`; the places that break the checks above, as bits. As a
    // place that is no digit is then a comma, only a comma cuts a number short.
    unsigned SmallNumbersEnding16(unsigned at) {
        const auto load = [&](unsigned back) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(Body + at - back));
        };
        const __m128i comma = _mm_set1_epi8(','), zero = _mm_setzero_si128();
        const __m128i here = load(0), back1 = load(1), back2 = load(2);
        // Each byte less '0': a digit's value, 10 or more (unsigned) for any other byte.
        const __m128i ones = _mm_sub_epi8(here, _mm_set1_epi8('0'));
        const __m128i notOne = _mm_cmpeq_epi8(_mm_max_epu8(ones, _mm_set1_epi8(10)), ones);
        const __m128i cutTwo = _mm_or_si128(notOne, _mm_cmpeq_epi8(back1, comma));
        const __m128i cutThree = _mm_or_si128(cutTwo, _mm_cmpeq_epi8(back2, comma));
        const __m128i four = _mm_cmpeq_epi8(_mm_or_si128(cutThree, _mm_cmpeq_epi8(load(3), comma)), zero);
        // Ten times a digit within bytes: its eightfold stays below 128, so 16-bit shifts spill nothing.
        const __m128i tens = _mm_andnot_si128(cutTwo, _mm_sub_epi8(back1, _mm_set1_epi8('0')));
        const __m128i lastTwo = _mm_add_epi8(_mm_andnot_si128(notOne, ones),
                                             _mm_add_epi8(_mm_slli_epi16(tens, 3), _mm_add_epi8(tens, tens)));
        const __m128i hundreds = _mm_andnot_si128(cutThree, _mm_sub_epi8(back2, _mm_set1_epi8('0')));
        __m128i hundred = _mm_set1_epi16(100);
#if defined(__GNUC__)
        __asm__("" : "+x"(hundred)); // one multiply, which compilers would otherwise spell as ten shifts and adds
#endif
        // At a non-digit the last two digits are 0 and the high byte all ones: NoNumber.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Ending + at),
                         _mm_add_epi16(_mm_unpacklo_epi8(lastTwo, notOne),
                                       _mm_mullo_epi16(_mm_unpacklo_epi8(hundreds, zero), hundred)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Ending + at + 8),
                         _mm_add_epi16(_mm_unpackhi_epi8(lastTwo, notOne),
                                       _mm_mullo_epi16(_mm_unpackhi_epi8(hundreds, zero), hundred)));
        const __m128i stray = _mm_or_si128(_mm_xor_si128(notOne, _mm_cmpeq_epi8(here, comma)), four);
        return static_cast<unsigned>(_mm_movemask_epi8(stray));
    }
#endif
};

static_assert(TFieldReader::NoNumber == static_cast<std::int16_t>(0xff00), "a non-digit's place is valued so");

} // namespace sentencefields
