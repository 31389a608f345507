// Framing and checks: sentences found in any chunking, judged once each, and handed to their decoder.
#include "ReceiverModel.h"

#include <algorithm>
#include <cstring>

namespace receivermodel {

using namespace sentencescan;

namespace {

constexpr std::uint32_t TypeCode(std::string_view type) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(type[0])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(type[1])) << 8 | static_cast<unsigned char>(type[2]);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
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
        CheckSentence(body, scan);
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

void TModel::CheckSentence(const char* body, const TBodyScan& scan) {
    if (scan.Length == 0) return; // a lone '$', as in "$$GPGGA"
    if (scan.BadCharacter) return Reject(TRejection::BadCharacter);
    std::size_t dataLength = scan.Length;
    const int star = FirstBit(scan.Stars);
    if (star >= 0) {
        const std::size_t place = static_cast<std::size_t>(star);
        if (place + 3 != scan.Length) return Reject(TRejection::BadChecksum);
        const int high = HexValue(body[place + 1]), low = HexValue(body[place + 2]);
        const int sum = scan.Xor ^ '*' ^ body[place + 1] ^ body[place + 2];
        if (high < 0 || low < 0 || sum != high * 16 + low) return Reject(TRejection::BadChecksum);
        dataLength = place;
    }
    const int firstComma = FirstBit(scan.Commas);
    const std::size_t addressLength =
        firstComma >= 0 ? std::min(static_cast<std::size_t>(firstComma), dataLength) : dataLength;
    const std::string_view address(body, addressLength);

    sentencefields::TFields fields;
    if (!Decode(address, body, dataLength, scan.Commas, fields)) return Reject(TRejection::BadLayout);
    ++Counts.Accepted;
    Counts.Unchecked += star < 0;
    LastSentenceMs = NowMs;
    NoteTalker(address);
}

bool TModel::Decode(std::string_view address, const char* body, std::size_t length, const std::uint64_t (&commas)[2],
                    sentencefields::TFields& fields) {
    struct TSentenceDecoder {
        std::uint32_t Type;
        bool (TModel::*Read)(std::string_view talker, TFieldReader& fields);
    };
    static constexpr TSentenceDecoder Decoders[] = {
        {TypeCode("GSV"), &TModel::DecodeGSV}, {TypeCode("GGA"), &TModel::DecodeGGA},
        {TypeCode("GSA"), &TModel::DecodeGSA}, {TypeCode("RMC"), &TModel::DecodeRMC},
        {TypeCode("GLL"), &TModel::DecodeGLL}, {TypeCode("VTG"), &TModel::DecodeVTG},
        {TypeCode("GNS"), &TModel::DecodeGNS}, {TypeCode("ZDA"), &TModel::DecodeZDA},
        {TypeCode("GST"), &TModel::DecodeGST}, {TypeCode("TXT"), &TModel::DecodeTXT},
    };
    const std::uint32_t type = address.size() == 5 && !IsProprietary(address) ? TypeCode(address.substr(2)) : 0;
    const auto decoder = std::find_if(std::begin(Decoders), std::end(Decoders),
                                      [type](const TSentenceDecoder& known) { return known.Type == type; });
    if (decoder == std::end(Decoders)) { // a type the model does not read
        PreviousWasGsa = false;
        return true;
    }
    if (!sentencefields::SplitFields(body, length, commas, fields)) return false;
    TFieldReader reader(fields);
    if (!(this->*decoder->Read)(address.substr(0, 2), reader)) return false;
    PreviousWasGsa = type == TypeCode("GSA");
    return true;
}

void TModel::NoteTalker(std::string_view address) {
    if (address.size() < 2 || (address[0] == LastTalker[0] && address[1] == LastTalker[1])) return;
    if (IsProprietary(address) || address[0] < 'A' || address[0] > 'Z' || address[1] < 'A' || address[1] > 'Z') return;
    LastTalker[0] = address[0];
    LastTalker[1] = address[1];
    const std::string_view talker = address.substr(0, 2);
    if (std::find(Talkers.begin(), Talkers.end(), talker) == Talkers.end() && Talkers.size() < MaxTalkers)
        Talkers.emplace_back(talker);
}

} // namespace receivermodel
