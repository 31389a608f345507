// A checked sentence's fields, split at its commas.
#pragma once

#include "SentenceScan.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace sentencefields {

// A GSA with 24 satellite places and its system ID holds 31 fields; longer known sentences are broken.
inline constexpr int MaxFields = 40;

// The fields of a scanned body; field 0 is the address (talker and type).
struct TFields {
    const char* Body = nullptr; // with TBodyScan::Readable bytes that may be read past its end
    int Count = 0;
    // Field i is [Starts[i], Starts[i + 1] - 1): every field but the first starts one past a comma. Room for
    // a field at every place of the longest body, so that splitting needs no check per comma.
    std::uint8_t Starts[sentencescan::MaxBody + 2];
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

} // namespace sentencefields
