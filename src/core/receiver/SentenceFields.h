// A checked sentence's fields, split at its commas.
#pragma once

#include "SentenceScan.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sentencefields {

// A GSA with 24 satellite places and its system ID holds 31 fields; longer known sentences are broken.
inline constexpr int MaxFields = 40;

// The fields of a scanned body; field 0 is the address (talker and type).
struct TFields {
    const char* Body = nullptr; // with TBodyScan::Readable bytes that may be read past its end
    int Count = 0;
    // Field i is [Starts[i], Starts[i + 1] - 1): every field but the first starts one past a comma. Room for
    // a field at every place of the longest body and eight more, so that splitting needs no check per comma
    // and may store eight places at once.
    std::uint8_t Starts[sentencescan::MaxBody + 2 + 8];
};

// For each byte of a comma bitmap, the places one past its commas within the byte, the first in the lowest
// byte of the word, and how many there are: a sentence is split eight places at a time, not a comma at a time.
inline constexpr auto ByteCommaStarts = [] {
    std::array<std::uint64_t, 256> starts{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned bit = 0, n = 0; bit < 8; ++bit)
            if (byte >> bit & 1) starts[byte] |= std::uint64_t{bit + 1} << 8 * n++;
    return starts;
}();
inline constexpr auto ByteCommaCounts = [] {
    std::array<std::uint8_t, 256> counts{};
    for (unsigned byte = 0; byte < 256; ++byte)
        counts[byte] = static_cast<std::uint8_t>(std::popcount(byte));
    return counts;
}();

// Splits the first `length` characters of the scanned body, those ScanBody marked the commas of, at their commas;
// false when they hold more than MaxFields fields.
inline bool SplitFields(const sentencescan::TBodyScan& scan, std::size_t length, TFields& fields) {
    constexpr std::uint64_t EachByte = 0x0101010101010101;
    fields.Starts[0] = 0;
    std::uint8_t* next = fields.Starts + 1;
    for (int word = 0; word < 2; ++word) {
        const std::size_t base = 64 * static_cast<std::size_t>(word);
        std::uint64_t bits = scan.Commas[word];
        // No place passes 128, so adding the byte's first place to each of the eight carries into none.
        for (std::uint64_t first = base * EachByte; bits; bits >>= 8, first += 8 * EachByte) {
            const auto byte = static_cast<std::uint8_t>(bits);
            std::uint64_t starts = ByteCommaStarts[byte] + first;
            if constexpr (std::endian::native == std::endian::big) starts = __builtin_bswap64(starts);
            std::memcpy(next, &starts, sizeof starts);
            next += ByteCommaCounts[byte];
        }
    }
    const auto count = static_cast<int>(next - fields.Starts);
    fields.Starts[count] = static_cast<std::uint8_t>(length + 1);
    fields.Body = scan.Text;
    fields.Count = count;
    return count <= MaxFields;
}

} // namespace sentencefields
