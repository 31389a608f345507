// One pass over a sentence's bytes, 32 at a time where the processor allows: where its line ends, the XOR of
// its characters, where its commas and '*' stand and whether it holds a byte no sentence may hold.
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
// The places of the bytes a compare found among 32 bytes, as bits.
inline std::uint32_t Mask32(__m128i low, __m128i high) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(low)) | static_cast<std::uint32_t>(_mm_movemask_epi8(high))
                                                                    << 16;
}
inline __m128i Equal(__m128i bytes, char c) {
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c));
}
// CR, LF, '$' and every byte no sentence may hold: below 32, 127, above 127 (negative as signed bytes). Adding
// one moves 127 and 255 among the negatives, with the bytes above 127, so that one signed compare finds them all
// and the control characters.
inline __m128i Stops(__m128i bytes) {
    return _mm_or_si128(_mm_cmplt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(1)), _mm_set1_epi8(0x21)), Equal(bytes, '$'));
}
inline __m128i LineEnds(__m128i bytes) {
    return _mm_or_si128(_mm_or_si128(Equal(bytes, '\r'), Equal(bytes, '\n')), Equal(bytes, '$'));
}
#endif

// Scans the body after a '$' at `body - 1` up to its line end, at most up to `limit`, 32 bytes at a time and no
// further than the 32 of its line end; reads no byte at or past `end` (limit <= end).
inline TBodyScan ScanBody(const char* body, const char* limit, const char* end) {
    TBodyScan scan;
    const auto room = static_cast<std::size_t>(limit - body);
#if defined(__SSE2__)
    // 32 bytes from KeepMasks + 32 - n keep the first n of 32 bytes.
    static constexpr auto KeepMasks = [] {
        std::array<signed char, 64> masks{};
        for (std::size_t i = 0; i < 32; ++i)
            masks[i] = -1;
        return masks;
    }();
    const auto readable = static_cast<std::size_t>(end - body);
    // In locals until the end: the masks are read back at every step.
    std::uint64_t commas[2]{}, stars[2]{};
    __m128i xors = _mm_setzero_si128();
    for (std::size_t at = 0;; at += 32) {
        __m128i low, high;
        if (readable - at >= 32) {
            low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(body + at));
            high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(body + at + 16));
        } else { // the end of the chunk: zeros past it, beyond the room, stop nothing
            alignas(16) char tail[32]{};
            std::memcpy(tail, body + at, readable - at);
            low = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
            high = _mm_load_si128(reinterpret_cast<const __m128i*>(tail + 16));
        }
        const std::size_t left = room - at;
        const std::uint32_t stops = Mask32(Stops(low), Stops(high));
        std::uint32_t inBody = ~std::uint32_t{0};
        std::size_t kept = 32;
        const bool last = stops != 0 || left <= 32; // mostly the 32 bytes of the line end
        if (last) {
            const std::uint32_t inRoom = left >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << left) - 1;
            const std::uint32_t ends = Mask32(LineEnds(low), LineEnds(high)) & inRoom;
            kept = ends ? static_cast<std::size_t>(std::countr_zero(ends)) : std::min(left, std::size_t{32});
            inBody = kept == 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << kept) - 1;
            scan.BadCharacter |= (stops & inBody) != 0;
            scan.Ended = ends != 0;
            low = _mm_and_si128(low, _mm_loadu_si128(reinterpret_cast<const __m128i*>(KeepMasks.data() + 32 - kept)));
            high = _mm_and_si128(high, _mm_loadu_si128(reinterpret_cast<const __m128i*>(KeepMasks.data() + 48 - kept)));
        }
        commas[at / 64] |= std::uint64_t{Mask32(Equal(low, ','), Equal(high, ',')) & inBody} << (at % 64);
        stars[at / 64] |= std::uint64_t{Mask32(Equal(low, '*'), Equal(high, '*')) & inBody} << (at % 64);
        xors = _mm_xor_si128(xors, _mm_xor_si128(low, high));
        if (last && (scan.Ended || left <= 32)) {
            scan.Length = at + kept;
            break;
        }
    }
    for (int word = 0; word < 2; ++word) {
        scan.Commas[word] = commas[word];
        scan.Stars[word] = stars[word];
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
