// The decoder's hot paths: byte searches over a chunk text, sixteen bytes at a time where the processor
// allows, and plain integer fields. None reads a byte at or past the end it is given.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nmeascan {

inline bool EndsField(char c) {
    return c == ',' || c == '*' || c == '$';
}
inline bool EndsLine(char c) {
    return c == '\r' || c == '\n' || c == '$';
}

#if defined(__SSE2__)
// Set bits of a 16-bit mask, without relying on a popcount instruction the target may lack.
inline int CountBits(unsigned mask) {
    static constexpr auto table = [] {
        struct {
            unsigned char Bits[256];
        } counts{};
        for (unsigned i = 1; i < 256; ++i)
            counts.Bits[i] = static_cast<unsigned char>(counts.Bits[i / 2] + (i & 1));
        return counts;
    }();
    return table.Bits[mask & 0xff] + table.Bits[(mask >> 8) & 0xff];
}

inline unsigned Matches(__m128i block, char c) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(c))));
}
inline __m128i Load(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
#endif

// The place of the first ',', '*' or '$' in [from, end), or end.
inline const char* FindFieldEnd(const char* from, const char* end) {
#if defined(__SSE2__)
    for (; end - from >= 16; from += 16) {
        const __m128i block = Load(from);
        const unsigned stops = Matches(block, ',') | Matches(block, '*') | Matches(block, '$');
        if (stops) return from + std::countr_zero(stops);
    }
#endif
    while (from < end && !EndsField(*from))
        ++from;
    return from;
}

// The places of ',', '*' and '$' among the 64 bytes from `at`, as bits.
inline std::uint64_t FieldStopsOf64(const char* at) {
    std::uint64_t stops = 0;
#if defined(__SSE2__)
    for (int block = 0; block < 4; ++block) {
        const __m128i bytes = Load(at + 16 * block);
        const unsigned found = Matches(bytes, ',') | Matches(bytes, '*') | Matches(bytes, '$');
        stops |= std::uint64_t{found} << (16 * block);
    }
#else
    for (int i = 0; i < 64; ++i)
        stops |= std::uint64_t{EndsField(at[i])} << i;
#endif
    return stops;
}

// Finds field ends in one text through the stop bits of a 64-byte window, so that the many short fields
// of a sentence cost about one pass over its bytes.
class FieldEndFinder {
public:
    FieldEndFinder(const char* text, const char* end)
        : Text(text), Size(static_cast<std::size_t>(end - text)), WindowStart(Size + 1) {}

    // The place of the first ',', '*' or '$' in [from, end of text), or the end of the text.
    const char* Find(const char* from) {
        std::size_t at = static_cast<std::size_t>(from - Text);
        for (;;) {
            if (at < WindowStart || at >= WindowStart + 64) {
                if (Size - at < 64) return FindFieldEnd(Text + at, Text + Size);
                WindowStart = at;
                Stops = FieldStopsOf64(Text + at);
            }
            if (const std::uint64_t rest = Stops >> (at - WindowStart)) return Text + at + std::countr_zero(rest);
            at = WindowStart + 64;
        }
    }

private:
    const char* Text;
    std::size_t Size;
    std::size_t WindowStart; // past every place in the text until the first window is taken
    std::uint64_t Stops = 0;
};

// The commas in [from, end) before the first CR, LF or '$'.
inline int CountCommasToLineEnd(const char* from, const char* end) {
    int commas = 0;
#if defined(__SSE2__)
    for (; end - from >= 16; from += 16) {
        const __m128i block = Load(from);
        unsigned found = Matches(block, ',');
        const unsigned lineEnds = Matches(block, '\r') | Matches(block, '\n') | Matches(block, '$');
        if (lineEnds) {
            found &= (lineEnds & (0u - lineEnds)) - 1; // only the commas before the first line end
            return commas + CountBits(found);
        }
        commas += CountBits(found);
    }
#endif
    for (; from < end && !EndsLine(*from); ++from)
        commas += *from == ',';
    return commas;
}

// The first '$' in [from, end), or nullptr.
inline const char* FindDollar(const char* from, const char* end) {
#if defined(__SSE2__)
    // Sentences are short: the next '$' mostly lies within a few blocks, too near to pay for a call.
    const __m128i dollar = _mm_set1_epi8('$');
    for (int pair = 0; pair < 4 && end - from >= 32; ++pair, from += 32) {
        const __m128i low = _mm_cmpeq_epi8(Load(from), dollar);
        const __m128i high = _mm_cmpeq_epi8(Load(from + 16), dollar);
        if (_mm_movemask_epi8(_mm_or_si128(low, high))) {
            const unsigned found =
                static_cast<unsigned>(_mm_movemask_epi8(low)) | static_cast<unsigned>(_mm_movemask_epi8(high)) << 16;
            return from + std::countr_zero(found);
        }
    }
#endif
    return static_cast<const char*>(std::memchr(from, '$', static_cast<std::size_t>(end - from)));
}

// Up to nine decimal digits and nothing else, as receivers send integers; empty for any other text.
inline std::optional<std::int32_t> PlainDigits(std::string_view field) {
    if (field.empty() || field.size() > 9) return std::nullopt;
    std::int32_t value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Exact as doubles: every power of ten a mantissa below 2^53 may be divided by.
inline constexpr double PowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Digits with an optional '.', at most 15 of them in all, as receivers send decimals; empty for any other
// text. A mantissa below 2^53 divided by an exact power of ten is one correctly rounded operation.
inline std::optional<double> PlainDecimal(std::string_view field) {
    if (field.empty() || field.size() > 16) return std::nullopt;
    std::int64_t mantissa = 0;
    std::size_t digits = 0;
    std::size_t point = field.size();
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c >= '0' && c <= '9') {
            mantissa = mantissa * 10 + (c - '0');
            ++digits;
        } else if (c == '.' && point == field.size()) {
            point = i;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || digits > 15) return std::nullopt;
    const std::size_t fractionDigits = point == field.size() ? 0 : field.size() - point - 1;
    return static_cast<double>(mantissa) / PowersOfTen[fractionDigits];
}

} // namespace nmeascan
