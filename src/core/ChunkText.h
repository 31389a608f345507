// Splitting the bytes of one received chunk into the texts the decoder and the raw-data pane take.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

inline constexpr std::size_t MaxChunkText = 1001;

// Calls sink(std::string_view) for each chunk text of the received bytes, in order: a NUL byte ends a text
// and is dropped; a text holds at most MaxChunkText bytes, the bytes after the 1001st form further texts.
// Never yields an empty text. No byte other than NUL is lost or reordered.
template <class Sink> void ForEachChunkText(std::string_view bytes, Sink&& sink) {
    while (!bytes.empty()) {
        const void* nul = std::memchr(bytes.data(), '\0', bytes.size());
        const std::size_t runLength =
            nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()) : bytes.size();
        for (std::size_t at = 0; at < runLength; at += MaxChunkText) {
            const std::size_t length = runLength - at < MaxChunkText ? runLength - at : MaxChunkText;
            sink(bytes.substr(at, length));
        }
        bytes.remove_prefix(nul ? runLength + 1 : runLength);
    }
}
