// One pass over a stretch of received bytes, sixteen at a time where the processor allows, marking in bitmaps
// where sentences start and where lines may end: sentences are framed from the bitmaps, a few bit operations each,
// and each body is then read once more, sixteen bytes at a time, for its checksum and its commas.
#pragma once

#include "status/NmeaScan.h"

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

using nmeascan::EndsLine;

// A stretch of bytes with its bitmaps: bit i of word i / 64 stands for the byte at place i.
template <std::size_t MaxBytes> struct TByteClasses {
    // One word more than the bytes fill, for the place just past the last byte.
    static constexpr std::size_t Words = MaxBytes / 64 + 1;
    static constexpr std::size_t NoBit = ~std::size_t{0};
    std::uint64_t Dollars[Words];
    std::uint64_t Stops[Words]; // '$', CR, LF and every byte no sentence may hold: below 32, 127, above 127
    std::size_t Length = 0;

    // Marks the `length` bytes from `bytes`; the bytes up to the next multiple of 16 past them may be read.
    void Classify(const char* bytes, std::size_t length) {
        Length = length;
#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // Sixteen bits at a time, stored where they belong in the little-endian words.
        const auto store = [](std::uint64_t* words, std::size_t block, int bits) {
            const auto half = static_cast<std::uint16_t>(bits);
            std::memcpy(reinterpret_cast<char*>(words) + 2 * block, &half, sizeof half);
        };
        for (std::size_t at = 0; at < length; at += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
            const __m128i dollars = _mm_cmpeq_epi8(block, _mm_set1_epi8('$'));
            // Adding one moves 127 and 255 among the negatives, with the bytes above 127, so that one signed
            // compare finds them all and the control characters.
            const __m128i outside = _mm_cmplt_epi8(_mm_add_epi8(block, _mm_set1_epi8(1)), _mm_set1_epi8(0x21));
            store(Dollars, at / 16, _mm_movemask_epi8(dollars));
            store(Stops, at / 16, _mm_movemask_epi8(_mm_or_si128(dollars, outside)));
        }
#else
        const std::size_t used = (length + 63) / 64;
        for (std::uint64_t* words : {Dollars, Stops})
            std::memset(words, 0, used * sizeof *words);
        for (std::size_t at = 0; at < length; ++at) {
            const auto c = static_cast<unsigned char>(bytes[at]);
            const std::uint64_t bit = std::uint64_t{1} << at % 64;
            if (c == '$') Dollars[at / 64] |= bit;
            if (c == '$' || c < 0x20 || c > 0x7e) Stops[at / 64] |= bit;
        }
#endif
        // Clears what lies past the bytes in the last word.
        const std::uint64_t kept = (std::uint64_t{1} << length % 64) - 1;
        for (std::uint64_t* words : {Dollars, Stops})
            words[length / 64] &= kept;
    }

    // The place of the first set bit at or after `from` (at most Length), or NoBit.
    std::size_t NextBit(const std::uint64_t* words, std::size_t from) const {
        std::size_t word = from / 64;
        std::uint64_t bits = words[word] & ~std::uint64_t{0} << from % 64;
        while (bits == 0) {
            if (++word > Length / 64) return NoBit;
            bits = words[word];
        }
        return 64 * word + static_cast<std::size_t>(std::countr_zero(bits));
    }
};

#if defined(__SSE2__)
// All ones in the first n lanes (0 to 16) of sixteen, none in the others.
inline __m128i FirstLanes(std::size_t n) {
    alignas(16) static constexpr std::uint8_t Lanes[32] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                                           0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(Lanes + 16 - n));
}
#endif

// A framed sentence's body, after its '$' and before its line end, with its commas: with at least Readable bytes
// that may be read past its end, so that a field can be loaded several bytes at once.
struct TBodyScan {
    static constexpr std::size_t Readable = 16;
    const char* Text = nullptr;
    std::uint64_t Commas[2]{}; // bit i: a ',' at body place i, among the places ScanBody read
};

// What one pass over the first bytes of a body finds: their XOR, and whether a '*' is among them, the proof that
// no other '*' comes before the one that announces the checksum.
struct TBodySums {
    std::uint8_t Xor = 0;
    bool Star = false;
};

// Sums the first n bytes (n below 128) of the body and marks the commas among them, sixteen bytes at a time where
// the processor allows: the bytes up to the next multiple of 16 past them may be read.
inline TBodySums ScanBody(TBodyScan& body, std::size_t n) {
    const char* const from = body.Text;
#if defined(__SSE2__)
    const __m128i star = _mm_set1_epi8('*'), comma = _mm_set1_epi8(',');
    __m128i sum = _mm_setzero_si128(), stars = _mm_setzero_si128();
    // Sixteen bits a block, put together in registers: stored a block at a time, the words would be read back
    // before the stores could be forwarded, at a cost the instructions do not show.
    std::uint64_t commas[2] = {};
    const auto read = [&](std::size_t block, __m128i bytes) {
        sum = _mm_xor_si128(bytes, sum);
        stars = _mm_or_si128(_mm_cmpeq_epi8(star, bytes), stars);
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma)));
        commas[block / 4] |= std::uint64_t{found} << 16 * (block % 4);
    };
    std::size_t block = 0;
    // At most seven whole blocks, as n is below 128: bounded so, the loop is unrolled and each shift is fixed.
    for (; 16 * block + 16 <= n && block < 7; ++block)
        read(block, _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * block)));
    read(block, _mm_and_si128(FirstLanes(n - 16 * block),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * block))));
    body.Commas[0] = commas[0];
    body.Commas[1] = commas[1];
    sum = _mm_xor_si128(sum, _mm_srli_si128(sum, 8));
    sum = _mm_xor_si128(sum, _mm_srli_si128(sum, 4));
    auto folded = static_cast<std::uint32_t>(_mm_cvtsi128_si32(sum));
    folded ^= folded >> 16;
    folded ^= folded >> 8;
    return {static_cast<std::uint8_t>(folded), _mm_movemask_epi8(stars) != 0};
#else
    TBodySums sums;
    body.Commas[0] = body.Commas[1] = 0;
    for (std::size_t at = 0; at < n; ++at) {
        sums.Xor ^= static_cast<std::uint8_t>(from[at]);
        sums.Star |= from[at] == '*';
        if (from[at] == ',') body.Commas[at / 64] |= std::uint64_t{1} << at % 64;
    }
    return sums;
#endif
}

// The first place of a set bit, or -1.
inline int FirstBit(const std::uint64_t (&words)[2]) {
    if (words[0]) return std::countr_zero(words[0]);
    if (words[1]) return 64 + std::countr_zero(words[1]);
    return -1;
}

} // namespace sentencescan
