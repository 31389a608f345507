// Framing and checks: sentences found in any chunking, judged once each, and handed to their decoder.
#include "ReceiverModel.h"

#include <algorithm>
#include <cstring>

namespace receivermodel {

using namespace sentencescan;

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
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
    DropSilentGroups();
    if (bytes.empty()) return;
    Callbacks = callbacks; // for this call only: the caller's functions may not outlive it
    const char* const end = bytes.data() + bytes.size();
    const char* at = HeldLength > 0 ? ReadHeld(bytes) : bytes.data();
    while (at < end) {
        if (SkippingLongLine) {
            at = SkipLongLine(at, end);
            continue;
        }
        const void* dollar = std::memchr(at, '$', static_cast<std::size_t>(end - at));
        if (!dollar) break;
        at = ReadLine(static_cast<const char*>(dollar), end);
    }
    Callbacks = nullptr;
}

// Puts the first bytes after the held sentence, as many as may still belong to it, and reads it there; returns
// where reading goes on in the bytes.
const char* TModel::ReadHeld(std::string_view bytes) {
    const std::size_t held = HeldLength;
    const std::size_t taken = std::min(bytes.size(), sizeof Held - held);
    std::memcpy(Held + held, bytes.data(), taken);
    HeldLength = 0;
    const char* const stop = ReadLine(Held, Held + held + taken);
    return bytes.data() + (stop - (Held + held));
}

// Reads the line that begins with the '$' at `dollar`, rejects it when it is too long, or holds it when the bytes
// end first; returns where reading goes on.
const char* TModel::ReadLine(const char* dollar, const char* end) {
    const char* const limit = dollar + std::min(static_cast<std::size_t>(end - dollar), sizeof Held);
    const TLineEnd line = FindLineEnd(dollar + 1, limit);
    if (line.At < limit) {
        CheckSentence({dollar, line.At}, line.BadCharacter);
        return line.At;
    }
    if (limit == dollar + sizeof Held) {
        Reject(TRejection::TooLong);
        Tell({dollar, MaxSentenceChars}, TRejection::TooLong);
        SkippingLongLine = true;
        return limit;
    }
    HeldLength = static_cast<std::size_t>(end - dollar);
    std::memmove(Held, dollar, HeldLength);
    return end;
}

// Passes over the rest of a line too long to be a sentence, up to its end; returns where reading goes on.
const char* TModel::SkipLongLine(const char* at, const char* end) {
    const char* const lineEnd = FindLineEnd(at, end).At;
    SkippingLongLine = lineEnd == end;
    return lineEnd;
}

// Judges the line from its '$' to its line end, and counts it.
void TModel::CheckSentence(std::string_view line, bool badCharacter) {
    if (line.size() == 1) return; // a lone '$', as in "$$GPGGA"
    const std::optional<TRejection> rejected = JudgeSentence(line, badCharacter);
    if (rejected) Reject(*rejected);
    Tell(line, rejected);
}

// Reads an accepted sentence, or tells why it is not one.
std::optional<TRejection> TModel::JudgeSentence(std::string_view line, bool badCharacter) {
    if (badCharacter) return TRejection::BadCharacter;
    const std::string_view body = line.substr(1);
    // A checksum's '*' stands three places before the line end, with no '*' before it; any other '*' breaks it.
    const bool checked = body.size() >= 3 && body[body.size() - 3] == '*';
    const std::string_view data = body.substr(0, checked ? body.size() - 3 : body.size());
    const TBodyScan scan = ScanBody(data);
    if (scan.Star) return TRejection::BadChecksum;
    if (checked) {
        const int high = HexValue(body[body.size() - 2]), low = HexValue(body.back());
        if (high < 0 || low < 0 || scan.Xor != high * 16 + low) return TRejection::BadChecksum;
    }
    const int firstComma = FirstBit(scan.Commas);
    const std::string_view address =
        data.substr(0, firstComma >= 0 ? static_cast<std::size_t>(firstComma) : data.size());

    const std::string_view type =
        address.size() == 5 && !IsProprietary(address) ? address.substr(2) : std::string_view();
    if (const TDecoder read = DecoderOf(type)) {
        sentencefields::TFields fields;
        if (!sentencefields::SplitFields(data, scan, fields)) return TRejection::BadLayout;
        TFieldReader reader(fields);
        if (!(this->*read)(address.substr(0, 2), reader)) return TRejection::BadLayout;
    }
    PreviousWasGsa = type == "GSA";
    ++Counts.Accepted;
    Counts.Unchecked += !checked;
    LastSentenceMs = NowMs;
    NoteTalker(address);
    if (IsProprietary(address)) NoteProprietary(address, line.substr(0, data.size() + 1));
    return std::nullopt;
}

// The decoder of each sentence type the model reads, the most frequent first; none for any other type.
TModel::TDecoder TModel::DecoderOf(std::string_view type) {
    struct TSentenceType {
        std::string_view Type;
        TDecoder Read;
    };
    static constexpr TSentenceType Decoders[] = {
        {"GSV", &TModel::DecodeGSV}, {"GSA", &TModel::DecodeGSA}, {"GGA", &TModel::DecodeGGA},
        {"RMC", &TModel::DecodeRMC}, {"VTG", &TModel::DecodeVTG}, {"GLL", &TModel::DecodeGLL},
        {"ZDA", &TModel::DecodeZDA}, {"GST", &TModel::DecodeGST}, {"GNS", &TModel::DecodeGNS},
        {"TXT", &TModel::DecodeTXT}, {"HDT", &TModel::DecodeHDT},
    };
    for (const TSentenceType& decoder : Decoders)
        if (decoder.Type == type) return decoder.Read;
    return nullptr;
}

// Each talker once, in the order first seen; a bit per pair of letters tells one seen before.
void TModel::NoteTalker(std::string_view address) {
    if (address.size() < 2 || IsProprietary(address) || address[0] < 'A' || address[0] > 'Z' || address[1] < 'A' ||
        address[1] > 'Z')
        return;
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
