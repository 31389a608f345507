// Framing a sentence and the one pass over its body that sums its checksum and marks its commas. The pass has
// two forms that give the same result: a plain loop, and sixteen bytes at a time where the processor has SSE2.
// Neither reads a byte past the body it is given.
#pragma once

#include "status/NmeaScan.h"

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sentencescan {

// From '$' to the last character before the line end. NMEA allows 82 with CR LF; makers' proprietary sentences
// run longer (a MediaTek $PMTKCHN 203, a u-blox $PUBX,03 with many satellites several hundred). The bound lies well
// above them and within one chunk text, so that a line the model takes is one the sentence census sees whole.
inline constexpr std::size_t MaxSentenceChars = 1000;
inline constexpr std::size_t MaxBody = MaxSentenceChars - 1; // after the '$'
// The words that mark the commas of data of this many characters, one bit a place.
constexpr std::size_t CommaWordsOf(std::size_t size) {
    return (size + 63) / 64;
}
inline constexpr std::size_t CommaWords = CommaWordsOf(MaxBody);

using nmeascan::EndsLine;

// No sentence holds a control character, DEL or a byte above 126.
inline bool IsBadCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte > 0x7e;
}

struct TLineEnd {
    const char* At;    // the first CR, LF or '$', or the limit when none came before it
    bool BadCharacter; // a byte no sentence may hold came before it
};

inline TLineEnd FindLineEnd(const char* from, const char* limit) {
    bool badCharacter = false;
    for (; from < limit; ++from) {
        const auto byte = static_cast<unsigned char>(*from);
        if (byte > '$' && byte <= '~') continue; // what nearly every sentence is made of
        if (EndsLine(*from)) break;
        badCharacter |= IsBadCharacter(*from);
    }
    return {from, badCharacter};
}

// What one pass over a body's data (its characters before the checksum's '*') finds: their XOR, whether a '*' is
// among them (the proof that no other '*' comes before the one that announces the checksum), and its commas.
struct TBodyScan {
    std::uint8_t Xor = 0;
    bool Star = false;
    std::uint64_t Commas[CommaWords]{}; // bit i: a ',' at place i
    bool operator==(const TBodyScan&) const = default;
};

inline TBodyScan ScanBodyPlain(std::string_view data) {
    assert(data.size() <= MaxBody);
    TBodyScan scan;
    for (std::size_t at = 0; at < data.size(); ++at) {
        scan.Xor ^= static_cast<std::uint8_t>(data[at]);
        scan.Star |= data[at] == '*';
        if (data[at] == ',') scan.Commas[at / 64] |= std::uint64_t{1} << at % 64;
    }
    return scan;
}

#if defined(__SSE2__)
inline TBodyScan ScanBodySse2(std::string_view data) {
    assert(data.size() <= MaxBody);
    TBodyScan scan;
    __m128i sum = _mm_setzero_si128(), stars = _mm_setzero_si128();
    const auto read = [&](std::size_t at, __m128i bytes) {
        sum = _mm_xor_si128(sum, bytes);
        stars = _mm_or_si128(stars, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('*')));
        const auto commas = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(','))));
        scan.Commas[at / 64] |= std::uint64_t{commas} << at % 64;
    };
    std::size_t at = 0;
    for (; at + 16 <= data.size(); at += 16)
        read(at, _mm_loadu_si128(reinterpret_cast<const __m128i*>(data.data() + at)));
    if (at < data.size()) {
        // The last bytes in a block of zeros, which change neither the sum nor the marks.
        alignas(16) char last[16] = {};
        std::memcpy(last, data.data() + at, data.size() - at);
        read(at, _mm_load_si128(reinterpret_cast<const __m128i*>(last)));
    }
    alignas(16) std::uint8_t lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sum);
    for (const std::uint8_t lane : lanes)
        scan.Xor ^= lane;
    scan.Star = _mm_movemask_epi8(stars) != 0;
    return scan;
}
#endif

inline TBodyScan ScanBody(std::string_view data) {
#if defined(__SSE2__)
    return ScanBodySse2(data);
#else
    return ScanBodyPlain(data);
#endif
}

// The first place of a set bit, or -1.
inline int FirstBit(const std::uint64_t (&words)[CommaWords]) {
    for (std::size_t word = 0; word < CommaWords; ++word)
        if (words[word]) return static_cast<int>(64 * word) + std::countr_zero(words[word]);
    return -1;
}

} // namespace sentencescan
