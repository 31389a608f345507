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

// The first CR, LF or '$' in [from, end), or nullptr.
const char* FindLineEnd(const char* from, const char* end) {
    const auto found = std::find_if(from, end, EndsLine);
    return found == end ? nullptr : found;
}

bool IsProprietary(std::string_view address) {
    return !address.empty() && address[0] == 'P';
}

} // namespace

TModel::TModel() {
    Satellites.reserve(MaxSatellites);
    Talkers.reserve(MaxTalkers);
    for (std::string& text : Texts)
        text.reserve(MaxSentenceChars);
}

void TModel::Feed(std::string_view bytes, std::int64_t nowMs, const TOnFix* onFix) {
    NowMs = nowMs;
    if (!bytes.empty() && !FirstByteMs) FirstByteMs = nowMs;
    StartClock(nowMs);
    DropSilentGroups();
    if (bytes.empty()) return;
    OnFix = onFix; // for this call only: the caller's function may not outlive it
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    if (PartialLength > 0) at = ResumePartial(at, end);
    if (SkippingLongLine && at < end) {
        const char* lineEnd = FindLineEnd(at, end);
        SkippingLongLine = lineEnd == nullptr;
        at = lineEnd ? lineEnd : end;
    }
    while (at < end) {
        const char* dollar = nmeascan::FindDollar(at, end);
        if (!dollar) break;
        at = ReadSentence(dollar, end);
    }
    OnFix = nullptr;
}

// Completes the sentence cut at the end of the previous chunk, or finds it too long; returns where reading
// goes on in this chunk.
const char* TModel::ResumePartial(const char* at, const char* end) {
    const std::size_t room = sizeof Partial - PartialLength;
    const char* const stop = at + std::min(room, static_cast<std::size_t>(end - at));
    const char* const lineEnd = FindLineEnd(at, stop);
    const char* const taken = lineEnd ? lineEnd + 1 : stop;
    std::memcpy(Partial + PartialLength, at, static_cast<std::size_t>(taken - at));
    PartialLength += static_cast<std::size_t>(taken - at);
    if (!lineEnd && PartialLength < sizeof Partial) return end; // still cut: the whole chunk is in Partial
    const std::size_t length = PartialLength;
    PartialLength = 0;
    ReadSentence(Partial, Partial + length); // ends within Partial or at its limit, never cut again
    return lineEnd ? lineEnd : taken;
}

// Reads the sentence whose '$' is at `dollar`; returns the place of its line end, where reading goes on.
const char* TModel::ReadSentence(const char* dollar, const char* end) {
    const char* const body = dollar + 1;
    const char* const limit = body + std::min(MaxBody + 1, static_cast<std::size_t>(end - body));
    const TBodyScan scan = ScanBody(body, limit, end);
    if (scan.Ended) {
        CheckSentence(scan);
        return body + scan.Length;
    }
    if (static_cast<std::size_t>(limit - body) == MaxBody + 1) {
        Reject(TRejection::TooLong);
        const char* lineEnd = FindLineEnd(limit, end);
        SkippingLongLine = lineEnd == nullptr;
        return lineEnd ? lineEnd : end;
    }
    std::memcpy(Partial, dollar, static_cast<std::size_t>(end - dollar));
    PartialLength = static_cast<std::size_t>(end - dollar);
    return end;
}

void TModel::CheckSentence(const TBodyScan& scan) {
    if (scan.Length == 0) return; // a lone '$', as in "$$GPGGA"
    if (scan.BadCharacter) return Reject(TRejection::BadCharacter);
    std::size_t dataLength = scan.Length;
    const int star = FirstBit(scan.Stars);
    if (star >= 0) {
        const std::size_t place = static_cast<std::size_t>(star);
        if (place + 3 != scan.Length) return Reject(TRejection::BadChecksum);
        const int high = HexValue(scan.Text[place + 1]), low = HexValue(scan.Text[place + 2]);
        const int sum = scan.Xor ^ '*' ^ scan.Text[place + 1] ^ scan.Text[place + 2];
        if (high < 0 || low < 0 || sum != high * 16 + low) return Reject(TRejection::BadChecksum);
        dataLength = place;
    }
    const int firstComma = FirstBit(scan.Commas);
    const std::size_t addressLength =
        firstComma >= 0 ? std::min(static_cast<std::size_t>(firstComma), dataLength) : dataLength;
    const std::string_view address(scan.Text, addressLength);

    sentencefields::TFields fields;
    if (!Decode(address, scan, dataLength, fields)) return Reject(TRejection::BadLayout);
    ++Counts.Accepted;
    Counts.Unchecked += star < 0;
    LastSentenceMs = NowMs;
    // Nearly every sentence comes from the talker of the one before: only a change is looked at.
    if (address.size() >= 2 && (address[0] != LastTalker[0] || address[1] != LastTalker[1])) NoteTalker(address);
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

bool TModel::Decode(std::string_view address, const TBodyScan& scan, std::size_t length,
                    sentencefields::TFields& fields) {
    const std::uint32_t type = address.size() == 5 && !IsProprietary(address) ? TypeCode(address.substr(2)) : 0;
    const TDecoder read = DecoderOf(type);
    if (!read) {
        PreviousWasGsa = false;
        return true;
    }
    if (!sentencefields::SplitFields(scan, length, fields)) return false;
    TFieldReader reader(fields);
    if (!(this->*read)(address.substr(0, 2), reader)) return false;
    PreviousWasGsa = type == TypeCode("GSA");
    return true;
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

} // namespace receivermodel
