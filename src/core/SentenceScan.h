// One pass over a sentence's bytes, sixteen at a time where the processor allows: where its line ends, the XOR
// of its characters, where its commas and '*' stand and whether it holds a byte no sentence may hold.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sentencescan {

// From '$' to the last character before the line end; NMEA allows 82 with CR LF, proprietary sentences more.
inline constexpr std::size_t MaxSentenceChars = 120;
inline constexpr std::size_t MaxBody = MaxSentenceChars - 1; // after the '$'
inline constexpr int Blocks = (MaxBody + 1 + 15) / 16;       // the body and the place of its line end

inline bool EndsLine(char c) {
    return c == '\r' || c == '\n' || c == '$';
}
// Printable ASCII only: a NUL, another control character or a byte above 126 breaks a sentence.
inline bool IsBadCharacter(char c) {
    return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e;
}

struct TBodyScan {
    std::size_t Length = 0;    // characters after the '$' before the line end, or before the limit
    bool Ended = false;        // a CR, LF or '$' ends the body within the limit
    bool BadCharacter = false; // within the body
    std::uint8_t Xor = 0;      // of the body's characters
    std::uint64_t Commas[2]{}; // bit i: a ',' at body place i
    std::uint64_t Stars[2]{};  // bit i: a '*' at body place i
};

inline void SetBits(std::uint64_t (&words)[2], int block, unsigned bits) {
    words[block / 4] |= std::uint64_t{bits} << (16 * (block % 4));
}

// Scans the body after a '$' at `body - 1` up to its line end, at most up to `limit`; reads no byte at or past
// `end` (limit <= end).
inline TBodyScan ScanBody(const char* body, const char* limit, const char* end) {
    TBodyScan scan;
    (void)end;
#if defined(__SSE2__)
    alignas(16) static constexpr signed char PrefixMasks[32] = {
        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    __m128i xors = _mm_setzero_si128();
    for (int block = 0; block < Blocks; ++block) {
        const char* at = body + 16 * block;
        if (at >= limit) break;
        __m128i bytes;
        if (end - at >= 16) {
            bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        } else {
            alignas(16) char tail[16] = {};
            std::memcpy(tail, at, static_cast<std::size_t>(end - at));
            bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
        }
        const auto matches = [&](char c) {
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
        };
        const std::ptrdiff_t left = limit - at;
        const unsigned inLimit = left >= 16 ? 0xffffu : (1u << left) - 1;
        const unsigned lineEnds = (matches('\r') | matches('\n') | matches('$')) & inLimit;
        const unsigned body = lineEnds ? (lineEnds & (0u - lineEnds)) - 1 : inLimit;
        const int length = std::countr_one(body);
        // Signed bytes: above 126 is 127 or negative, below 32 includes them all.
        const __m128i bad =
            _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7f)));
        scan.BadCharacter |= (static_cast<unsigned>(_mm_movemask_epi8(bad)) & body) != 0;
        SetBits(scan.Commas, block, matches(',') & body);
        SetBits(scan.Stars, block, matches('*') & body);
        const __m128i kept = _mm_loadu_si128(reinterpret_cast<const __m128i*>(PrefixMasks + 16 - length));
        xors = _mm_xor_si128(xors, _mm_and_si128(bytes, kept));
        scan.Length = static_cast<std::size_t>(16 * block + length);
        if (lineEnds) {
            scan.Ended = true;
            break;
        }
    }
    xors = _mm_xor_si128(xors, _mm_srli_si128(xors, 8));
    xors = _mm_xor_si128(xors, _mm_srli_si128(xors, 4));
    xors = _mm_xor_si128(xors, _mm_srli_si128(xors, 2));
    xors = _mm_xor_si128(xors, _mm_srli_si128(xors, 1));
    scan.Xor = static_cast<std::uint8_t>(_mm_cvtsi128_si32(xors));
#else
    const char* at = body;
    for (; at < limit && !EndsLine(*at); ++at) {
        const auto place = static_cast<int>(at - body);
        scan.Xor ^= static_cast<std::uint8_t>(*at);
        scan.BadCharacter |= IsBadCharacter(*at);
        if (*at == ',') scan.Commas[place / 64] |= std::uint64_t{1} << (place % 64);
        if (*at == '*') scan.Stars[place / 64] |= std::uint64_t{1} << (place % 64);
    }
    scan.Length = static_cast<std::size_t>(at - body);
    scan.Ended = at < limit;
#endif
    return scan;
}

// The first place of a set bit, or -1.
inline int FirstBit(const std::uint64_t (&words)[2]) {
    if (words[0]) return std::countr_zero(words[0]);
    if (words[1]) return 64 + std::countr_zero(words[1]);
    return -1;
}

} // namespace sentencescan
