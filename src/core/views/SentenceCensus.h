// The sentences of one chunk text as the decoder walks them, and a census of the line's last seconds.
#pragma once

#include "status/NmeaSentences.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What became of a sentence in the decoder.
enum class TSentenceFate {
    Decoded,
    TalkerNotGP,    // GGA, GSA, RMC or GSV of another talker
    FieldCount,     // one of the four, with another number of commas on its line
    TypeNotDecoded, // any other token
    DollarTaken,    // its '$' ended the token or the last field read of the sentence before, and was stepped over
};
inline constexpr std::size_t SentenceFateCount = 5;

// Whether the two hex digits after '*' match the XOR of the characters between '$' and '*'.
// None: no '*' on the line, or the text ends before both digits.
enum class TChecksum { None, Good, Bad };

struct TSentence {
    std::string_view Token; // the address field: the characters after '$' up to ',', '*', '$' or the end
    std::string_view Text;  // from its '$' up to the next '$' or the end of the chunk text
    TSentenceFate Fate;
    TChecksum Checksum;
};

// Takes the sentences of a chunk text one by one, in the order the decoder meets them.
class TSentenceWalker {
public:
    explicit TSentenceWalker(std::string_view text) : Text(text), Reader(text) {}
    bool Next(TSentence& sentence);

private:
    std::string_view Text;
    nmea::SentenceReader Reader; // as the decoder's, so both stop on the same characters
    const char* TakenDollar = nullptr;
};

// Field number of a sentence's text as the decoder splits it (0 is the token): a field ends at ',', '*' or '$'.
std::string_view NmeaField(std::string_view sentence, int number);

struct TTokenTally {
    int Arrived = 0;
    std::array<int, SentenceFateCount> ByFate{};
    int BadChecksums = 0;
    int Decoded() const { return ByFate[static_cast<std::size_t>(TSentenceFate::Decoded)]; }
};

// What the line is doing, for the one message that leads the census.
enum class TLineState {
    Receiving, // sentences are arriving
    Waiting,   // the port has just opened, nothing yet
    NoDollar,  // bytes for QuietMs but no '$' among them: most likely the wrong baud rate
    Silent,    // the port is open but nothing arrived for QuietMs
    Closed,    // the port is not open
};

struct TCensusReport {
    double BytesPerSecond = 0;
    std::vector<std::pair<std::string, TTokenTally>> Tokens; // GPGGA, GPGSA, GPRMC, GPGSV, then the others A-Z
    int BadChecksums = 0;
    std::optional<std::int64_t> GgaAgeMs; // since the last decoded GPGGA
    TLineState Line = TLineState::Closed;
};

// Counts over the last WindowMs of chunks; times are milliseconds on a steady clock.
class TSentenceCensus {
public:
    static constexpr std::int64_t WindowMs = 10000;
    static constexpr std::int64_t QuietMs = 3000;

    void SetPort(bool open, std::int64_t nowMs);
    // Counts the raw bytes of one chunk (NULs included) and every sentence of its chunk texts, as the decoder
    // was given them, and hands each sentence to onSentence.
    void AddChunk(std::string_view bytes, std::span<const std::string_view> texts, std::int64_t nowMs,
                  const std::function<void(const TSentence&)>& onSentence = {});
    // Forgets the chunks that have left the window.
    void Expire(std::int64_t nowMs);
    TCensusReport Report(std::int64_t nowMs) const;
    // The report's line state alone, without counting.
    TLineState Line(std::int64_t nowMs) const;

private:
    // Alike sentences of one chunk counted together, so a storm of them costs no more than one.
    struct TCounted {
        std::string Token;
        TSentenceFate Fate;
        bool BadChecksum;
        int Count = 1;
    };
    struct TChunk {
        std::int64_t Time;
        std::size_t Bytes;
        std::vector<TCounted> Sentences;
    };
    void Tally(const TCounted& sentence, int sign);

    std::deque<TChunk> Window;
    std::map<std::string, TTokenTally, std::less<>> Totals;
    std::size_t WindowBytes = 0;
    bool PortOpen = false;
    std::optional<std::int64_t> WatchedSince; // the port's opening, or else the first chunk
    std::optional<std::int64_t> LastByte, LastDollar, LastGga;
    std::int64_t FlowSince = 0; // first chunk after a quiet spell
};
