// Splitting the bytes of received chunks into the texts the decoder and the raw-data pane take.
#pragma once

#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t MaxChunkText = 1001;

// Where a run of more than MaxChunkText bytes ends its first text: before the '$' of the sentence that would
// cross the limit, so that sentence reaches the decoder whole in the next text. A sentence longer than the
// limit is cut at it.
inline std::size_t ChunkTextLength(std::string_view run) {
    if (run.size() <= MaxChunkText) return run.size();
    const std::size_t dollar = run.substr(1, MaxChunkText).rfind('$');
    return dollar == std::string_view::npos ? MaxChunkText : dollar + 1;
}

// Calls sink(std::string_view) for each chunk text of the received bytes, in order: a NUL byte ends a text
// and is dropped; a text holds at most MaxChunkText bytes, cut as ChunkTextLength says. Never yields an empty
// text. No byte other than NUL is lost or reordered.
template <class Sink> void ForEachChunkText(std::string_view bytes, Sink&& sink) {
    while (!bytes.empty()) {
        const void* nul = std::memchr(bytes.data(), '\0', bytes.size());
        std::string_view run = bytes.substr(0, nul ? static_cast<const char*>(nul) - bytes.data() : bytes.size());
        bytes.remove_prefix(nul ? run.size() + 1 : run.size());
        while (!run.empty()) {
            const std::size_t length = ChunkTextLength(run);
            sink(run.substr(0, length));
            run.remove_prefix(length);
        }
    }
}

// The chunk texts of a stream of chunks. A chunk may end inside a sentence: its unfinished last sentence
// (no line end after the last '$') is held and put in front of the next chunk's first text, so the
// sentence is decoded whole. A piece is held once, until the next chunk only, and never more than
// MaxChunkText bytes; when the next chunk begins with '$' (or NUL) the sentence was abandoned, and the
// piece is dropped rather than spoil the next one.
class TChunkTexts {
public:
    // The texts of the next chunk's bytes, valid until the next call.
    std::span<const std::string_view> Take(std::string_view bytes) {
        Texts.clear();
        std::string_view input = bytes;
        std::size_t heldLength = 0;
        if (!Held.empty() && !bytes.empty() && bytes.front() != '$' && bytes.front() != '\0') {
            Joined.assign(Held).append(bytes);
            input = Joined;
            heldLength = Held.size();
        }
        const std::size_t complete = input.size() - UnfinishedTail(input, heldLength);
        ForEachChunkText(input.substr(0, complete), [this](std::string_view text) { Texts.push_back(text); });
        Held.assign(input.substr(complete));
        return Texts;
    }
    // Forgets the piece held: its source was lost, closed or changed, and the next chunk cannot be its rest.
    void Drop() { Held.clear(); }

private:
    // Bytes at the end of input that begin a sentence and have not ended it; 0 when there are none to hold.
    static std::size_t UnfinishedTail(std::string_view input, std::size_t heldLength) {
        const std::size_t dollar = input.rfind('$');
        if (dollar == std::string_view::npos || dollar < heldLength) return 0;
        const std::string_view tail = input.substr(dollar);
        if (tail.size() > MaxChunkText || tail.find_first_of(std::string_view("\r\n\0", 3)) != tail.npos) return 0;
        return EndsWithChecksum(tail) ? 0 : tail.size();
    }

    // A sentence whose checksum has arrived is complete though its line end has not.
    static bool EndsWithChecksum(std::string_view tail) {
        const auto hex = [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        };
        const std::size_t n = tail.size();
        return n >= 4 && tail[n - 3] == '*' && hex(tail[n - 2]) && hex(tail[n - 1]);
    }

    std::string Held;   // the unfinished sentence of the last chunk
    std::string Joined; // the held piece and the chunk's bytes, when they are put together
    std::vector<std::string_view> Texts;
};
