// Framing and checks: sentences found in any chunking, judged once each, and handed to their decoder.
#include "ReceiverModel.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace receivermodel {

using namespace sentencescan;

namespace {

constexpr std::uint32_t TypeCode(std::string_view type) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(type[0])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(type[1])) << 8 | static_cast<unsigned char>(type[2]);
}

// The value of each hexadecimal digit, -1 for any other byte: a look-up, as every checksum takes two.
constexpr auto HexValues = [] {
    std::array<std::int8_t, 256> values{};
    for (int c = 0; c < 256; ++c)
        values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c >= '0' && c <= '9'   ? c - '0'
                                                                       : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                       : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                                                              : -1);
    return values;
}();
int HexValue(char c) {
    return HexValues[static_cast<unsigned char>(c)];
}

bool IsProprietary(std::string_view address) {
    return !address.empty() && address[0] == 'P';
}

} // namespace

TModel::TModel() {
    Satellites.reserve(MaxSatellites);
    Talkers.reserve(MaxTalkers);
    Proprietary.reserve(MaxProprietary);
    for (std::string& text : Texts)
        text.reserve(MaxSentenceChars);
}

void TModel::Feed(std::string_view bytes, std::int64_t nowMs, const TFeedCallbacks* callbacks) {
    NowMs = nowMs;
    if (!bytes.empty() && !FirstByteMs) FirstByteMs = nowMs;
    StartClock(nowMs);
    DropSilentGroups();
    Callbacks = callbacks; // for this call only: the caller's functions may not outlive it
    char* const slice = Window + MaxSentenceChars;
    for (std::size_t at = 0; at < bytes.size(); at += SliceBytes) {
        const std::size_t length = std::min(SliceBytes, bytes.size() - at);
        std::memcpy(slice, bytes.data() + at, length);
        std::memset(slice + length, 0, WindowPad);
        ReadSlice(slice - HeldLength, HeldLength + length);
    }
    Callbacks = nullptr;
}

// Reads every sentence that ends in the bytes, and holds the one cut at their end for the next slice.
void TModel::ReadSlice(const char* bytes, std::size_t length) {
    Classes.Classify(bytes, length);
    HeldLength = 0;
    std::size_t at = 0;
    if (SkippingLongLine) {
        at = NextLineEnd(bytes, 0);
        if (at == TClasses::NoBit) return;
        SkippingLongLine = false;
    }
    while ((at = Classes.NextBit(Classes.Dollars, at)) != TClasses::NoBit) {
        const std::size_t body = at + 1;
        std::size_t end = Classes.NextBit(Classes.Stops, body);
        const bool badCharacter = end != TClasses::NoBit && !EndsLine(bytes[end]);
        if (badCharacter) end = NextLineEnd(bytes, end + 1);
        if (end != TClasses::NoBit && end - body <= MaxBody) {
            CheckSentence(bytes, body, end - body, badCharacter);
            at = end;
        } else if (length - body > MaxBody) {
            Reject(TRejection::TooLong);
            Tell({bytes + at, MaxSentenceChars}, TRejection::TooLong);
            at = NextLineEnd(bytes, body + MaxBody + 1);
            SkippingLongLine = at == TClasses::NoBit;
            if (SkippingLongLine) return;
        } else {
            HeldLength = length - at;
            std::memmove(Window + MaxSentenceChars - HeldLength, bytes + at, HeldLength);
            return;
        }
    }
}

// The place of the first CR, LF or '$' at or after `from`, or NoBit.
std::size_t TModel::NextLineEnd(const char* bytes, std::size_t from) const {
    std::size_t stop = Classes.NextBit(Classes.Stops, from);
    while (stop != TClasses::NoBit && !EndsLine(bytes[stop]))
        stop = Classes.NextBit(Classes.Stops, stop + 1);
    return stop;
}

// Judges the sentence whose body of `length` characters starts at place `body` of the slice, and counts it.
void TModel::CheckSentence(const char* bytes, std::size_t body, std::size_t length, bool badCharacter) {
    if (length == 0) return; // a lone '$', as in "$$GPGGA"
    const std::optional<TRejection> rejected = JudgeSentence(bytes, body, length, badCharacter);
    if (rejected) Reject(*rejected);
    Tell({bytes + body - 1, length + 1}, rejected);
}

// Reads an accepted sentence, or tells why it is not one.
std::optional<TRejection> TModel::JudgeSentence(const char* bytes, std::size_t body, std::size_t length,
                                                bool badCharacter) {
    if (badCharacter) return TRejection::BadCharacter;
    TBodyScan scan;
    scan.Text = bytes + body;
    // A checksum's '*' stands three places before the line end, with no '*' before it; any other '*' breaks it.
    const bool checked = length >= 3 && scan.Text[length - 3] == '*';
    const std::size_t dataLength = checked ? length - 3 : length;
    const TBodySums sums = ScanBody(scan, dataLength);
    if (sums.Star) return TRejection::BadChecksum;
    if (checked) {
        const int high = HexValue(scan.Text[length - 2]), low = HexValue(scan.Text[length - 1]);
        if (high < 0 || low < 0 || sums.Xor != high * 16 + low) return TRejection::BadChecksum;
    }
    const int firstComma = FirstBit(scan.Commas);
    const std::size_t addressLength =
        firstComma >= 0 ? std::min(static_cast<std::size_t>(firstComma), dataLength) : dataLength;
    const std::string_view address(scan.Text, addressLength);

    // Read here rather than in a call of its own: the call would cost a good part of what a short sentence does.
    const std::uint32_t type = address.size() == 5 && !IsProprietary(address) ? TypeCode(address.substr(2)) : 0;
    if (const TDecoder read = DecoderOf(type)) {
        sentencefields::TFields fields;
        if (!sentencefields::SplitFields(scan, dataLength, fields)) return TRejection::BadLayout;
        TFieldReader reader(fields);
        if (!(this->*read)(address.substr(0, 2), reader)) return TRejection::BadLayout;
    }
    PreviousWasGsa = type == TypeCode("GSA");
    ++Counts.Accepted;
    Counts.Unchecked += !checked;
    LastSentenceMs = NowMs;
    // Nearly every sentence comes from the talker of the one before: only a change is looked at.
    if (address.size() >= 2 && std::memcmp(address.data(), LastTalker, sizeof LastTalker) != 0) NoteTalker(address);
    if (IsProprietary(address)) NoteProprietary(address, {scan.Text - 1, dataLength + 1});
    return std::nullopt;
}

// The decoder of a sentence type, or none for a type the model does not read. Each type has a slot of its own
// by a multiplicative hash (checked when compiling), so that the look-up takes one compare and no branch that
// the mix of types arriving would make the processor guess wrong.
TModel::TDecoder TModel::DecoderOf(std::uint32_t type) {
    struct TEntry {
        std::uint32_t Type = 0;
        TDecoder Read = nullptr;
    };
    static constexpr TEntry Known[] = {
        {TypeCode("GSV"), &TModel::DecodeGSV}, {TypeCode("GSA"), &TModel::DecodeGSA},
        {TypeCode("GGA"), &TModel::DecodeGGA}, {TypeCode("RMC"), &TModel::DecodeRMC},
        {TypeCode("VTG"), &TModel::DecodeVTG}, {TypeCode("GLL"), &TModel::DecodeGLL},
        {TypeCode("ZDA"), &TModel::DecodeZDA}, {TypeCode("GST"), &TModel::DecodeGST},
        {TypeCode("GNS"), &TModel::DecodeGNS}, {TypeCode("TXT"), &TModel::DecodeTXT},
    };
    constexpr auto slot = [](std::uint32_t code) { return static_cast<std::size_t>(code * 97 >> 8 & 15); };
    static constexpr auto Slots = [slot] {
        std::array<TEntry, 16> slots{};
        for (const TEntry& entry : Known) {
            if (slots[slot(entry.Type)].Read) throw "two sentence types share a slot";
            slots[slot(entry.Type)] = entry;
        }
        return slots;
    }();
    const TEntry& entry = Slots[slot(type)];
    return entry.Type == type ? entry.Read : nullptr;
}

// A bit per pair of letters tells a talker seen before, found without a search.
void TModel::NoteTalker(std::string_view address) {
    if (IsProprietary(address) || address[0] < 'A' || address[0] > 'Z' || address[1] < 'A' || address[1] > 'Z') return;
    LastTalker[0] = address[0];
    LastTalker[1] = address[1];
    const auto pair = static_cast<std::size_t>((address[0] - 'A') * 26 + (address[1] - 'A'));
    std::uint64_t& seen = TalkersSeen[pair / 64];
    const std::uint64_t bit = std::uint64_t{1} << pair % 64;
    if (seen & bit) return;
    seen |= bit;
    if (Talkers.size() < MaxTalkers) Talkers.emplace_back(address.substr(0, 2));
}

// The latest sentence of each proprietary address, kept in strings sized once.
void TModel::NoteProprietary(std::string_view address, std::string_view text) {
    const auto kept = std::find_if(Proprietary.begin(), Proprietary.end(),
                                   [&](const TProprietarySentence& sentence) { return sentence.Address == address; });
    if (kept != Proprietary.end()) {
        kept->Text.assign(text);
    } else if (Proprietary.size() < MaxProprietary) {
        TProprietarySentence& sentence = Proprietary.emplace_back();
        sentence.Address.reserve(MaxSentenceChars);
        sentence.Text.reserve(MaxSentenceChars);
        sentence.Address.assign(address);
        sentence.Text.assign(text);
    }
}

} // namespace receivermodel
