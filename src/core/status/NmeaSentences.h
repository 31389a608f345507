// The sentences the decoder accepts and its walk over a chunk text, so that the sentence census judges every
// sentence exactly as the decoder does.
#pragma once

#include "NmeaScan.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace nmea {

enum class TSentenceType { GGA, GSA, RMC, GSV };

struct TAcceptedSentence {
    TSentenceType Type;
    std::string_view Name; // the token after its two talker letters
    int Commas;            // on its line; with any other number the decoder passes the sentence over
    int LastField;         // the last field the decoder reads, where its reading of the sentence stops
};

inline constexpr std::array<TAcceptedSentence, 4> AcceptedSentences{{
    {TSentenceType::GGA, "GGA", 14, 9},
    {TSentenceType::GSA, "GSA", 17, 2},
    {TSentenceType::RMC, "RMC", 11, 8},
    {TSentenceType::GSV, "GSV", 19, 19},
}};

// The accepted sentence a token names whatever its talker; nullptr for any other token.
inline const TAcceptedSentence* AcceptedType(std::string_view token) {
    if (token.size() != 5) return nullptr;
    const std::string_view name = token.substr(2);
    for (const TAcceptedSentence& accepted : AcceptedSentences)
        if (name == accepted.Name) return &accepted;
    return nullptr;
}

inline bool FromGpTalker(std::string_view token) {
    return token.starts_with("GP");
}

// Walks one chunk text. The position is the character at which the last token or field ended
// (a ',', '*' or '$'), or the end of the text.
class SentenceReader {
public:
    explicit SentenceReader(std::string_view text)
        : Position(text.data()), End(text.data() + text.size()), FieldEnds(Position, End) {}

    // Moves to the next '$' at or after the position; false when there is none.
    bool FindDollar() {
        const char* dollar = Position < End ? nmeascan::FindDollar(Position, End) : nullptr;
        if (dollar) Position = dollar;
        return dollar != nullptr;
    }

    // The text after the position up to the next ',', '*' or '$' or the end; the position moves onto
    // that stopping character. A field that begins at the end of the text is empty.
    std::string_view ReadField() {
        if (End - Position <= 1) {
            Position = End;
            return {};
        }
        const char* begin = Position + 1;
        Position = FieldEnds.Find(begin);
        return {begin, static_cast<std::size_t>(Position - begin)};
    }

    // The token after a '$': a field like any other, found without the field window since most
    // sentences are passed over once their token is known.
    std::string_view ReadToken() {
        const char* begin = Position + 1;
        Position = nmeascan::FindFieldEnd(begin, End);
        return {begin, static_cast<std::size_t>(Position - begin)};
    }

    // Commas from the position up to the end of the line (CR, LF, '$' or the end of the text).
    int CountCommas() const { return nmeascan::CountCommasToLineEnd(Position, End); }

    // One character past the one at which reading stopped.
    void StepPast() {
        if (Position < End) ++Position;
    }

    const char* Place() const { return Position; }

private:
    const char* Position;
    const char* End;
    nmeascan::FieldEndFinder FieldEnds;
};

// What the decoder reads of the sentence whose token the reader has just passed: its accepted type when the
// token is one from the GP talker and its line holds the commas the type requires; nullptr otherwise.
inline const TAcceptedSentence* SentenceToDecode(std::string_view token, const SentenceReader& reader) {
    if (!FromGpTalker(token)) return nullptr;
    const TAcceptedSentence* accepted = AcceptedType(token);
    return accepted && reader.CountCommas() == accepted->Commas ? accepted : nullptr;
}

} // namespace nmea
