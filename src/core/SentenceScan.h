// One pass over a sentence's bytes, sixteen at a time where the processor allows: where its line ends, the XOR
// of its characters, where its commas and '*' stand and whether it holds a byte no sentence may hold.
#pragma once

#include <algorithm>
#include <array>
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
    // The body, with at least Readable bytes that may be read past its end, so that a field can be loaded
    // several bytes at once: in the chunk itself, or in Copy when the chunk ends sooner.
    static constexpr std::size_t Readable = 16;
    const char* Text = nullptr;
    char Copy[MaxBody + 1 + Readable];
};

// Points the scan's Text at the body, or at a copy of it where the chunk ends within Readable bytes of its end.
inline void KeepReadable(TBodyScan& scan, const char* body, const char* end) {
    const auto readable = static_cast<std::size_t>(end - body);
    scan.Text = body;
    if (readable - scan.Length >= TBodyScan::Readable) return;
    const std::size_t copied = std::min(readable, scan.Length + TBodyScan::Readable);
    std::memcpy(scan.Copy, body, copied);
    std::memset(scan.Copy + copied, 0, sizeof scan.Copy - copied);
    scan.Text = scan.Copy;
}

#if defined(__SSE2__)
inline std::uint64_t Mask64(const __m128i (&blocks)[4], char c) {
    std::uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
        const auto found = _mm_movemask_epi8(_mm_cmpeq_epi8(blocks[k], _mm_set1_epi8(c)));
        mask |= std::uint64_t{static_cast<unsigned>(found)} << (16 * k);
    }
    return mask;
}

// CR, LF, '$' and every byte no sentence may hold: below 32, 127, above 127 (negative as signed bytes).
inline std::uint64_t StopMask64(const __m128i (&blocks)[4]) {
    std::uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
        // Adding one moves 127 and 255 among the negatives, with the bytes above 127, so that one signed
        // compare finds them all and the control characters.
        const __m128i outside = _mm_cmplt_epi8(_mm_add_epi8(blocks[k], _mm_set1_epi8(1)), _mm_set1_epi8(0x21));
        const __m128i stops = _mm_or_si128(outside, _mm_cmpeq_epi8(blocks[k], _mm_set1_epi8('$')));
        mask |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(stops))} << (16 * k);
    }
    return mask;
}
#endif

// Scans the body after a '$' at `body - 1` up to its line end, at most up to `limit`, 64 bytes at a time; reads
// no byte at or past `end` (limit <= end).
inline TBodyScan ScanBody(const char* body, const char* limit, const char* end) {
    TBodyScan scan;
    const auto room = static_cast<std::size_t>(limit - body);
#if defined(__SSE2__)
    // 64 bytes from PrefixMasks + 64 - n keep the first n bytes of a window.
    alignas(16) static constexpr auto PrefixMasks = [] {
        std::array<signed char, 128> masks{};
        for (std::size_t i = 0; i < 64; ++i)
            masks[i] = -1;
        return masks;
    }();
    __m128i xors = _mm_setzero_si128();
    for (std::size_t window = 0; window < 2 && 64 * window < room; ++window) {
        const char* bytes = body + 64 * window;
        alignas(16) char tail[64];
        if (end - bytes < 64) {
            std::memset(tail, 0, sizeof tail);
            std::memcpy(tail, bytes, static_cast<std::size_t>(end - bytes));
            bytes = tail;
        }
        __m128i blocks[4];
        for (int k = 0; k < 4; ++k)
            blocks[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * k));
        const std::size_t left = room - 64 * window;
        std::uint64_t stops = StopMask64(blocks) & (left >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1);
        std::size_t length = left >= 64 ? 64 : left;
        for (; stops; stops &= stops - 1) {
            const int place = std::countr_zero(stops);
            if (EndsLine(bytes[place])) {
                length = static_cast<std::size_t>(place);
                scan.Ended = true;
                break;
            }
            scan.BadCharacter = true;
        }
        const std::uint64_t inBody = length >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << length) - 1;
        scan.Commas[window] = Mask64(blocks, ',') & inBody;
        scan.Stars[window] = Mask64(blocks, '*') & inBody;
        const signed char* const keep = PrefixMasks.data() + 64 - length;
        for (int k = 0; k < 4; ++k) {
            const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + 16 * k));
            xors = _mm_xor_si128(xors, _mm_and_si128(blocks[k], mask));
        }
        scan.Length = 64 * window + length;
        if (scan.Ended) break;
    }
    xors = _mm_xor_si128(xors, _mm_srli_si128(xors, 8));
    xors = _mm_xor_si128(xors, _mm_srli_si128(xors, 4));
    xors = _mm_xor_si128(xors, _mm_srli_si128(xors, 2));
    xors = _mm_xor_si128(xors, _mm_srli_si128(xors, 1));
    scan.Xor = static_cast<std::uint8_t>(_mm_cvtsi128_si32(xors));
    if (scan.Ended) KeepReadable(scan, body, end);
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
    if (scan.Ended) KeepReadable(scan, body, end);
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
