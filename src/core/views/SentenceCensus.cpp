#include "SentenceCensus.h"

#include "status/NmeaScan.h"

#include <algorithm>
#include <utility>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

TChecksum ChecksumOf(std::string_view text, std::size_t dollar) {
    const std::size_t lineEnd = static_cast<std::size_t>(
        std::find_if(text.begin() + dollar + 1, text.end(), nmeascan::EndsLine) - text.begin());
    const std::string_view line = text.substr(dollar, lineEnd - dollar);
    const std::size_t star = line.find('*');
    if (star == std::string_view::npos) return TChecksum::None;
    if (line.size() - star - 1 < 2) return lineEnd == text.size() ? TChecksum::None : TChecksum::Bad;
    unsigned sum = 0;
    for (std::size_t at = 1; at < star; ++at)
        sum ^= static_cast<unsigned char>(line[at]);
    const int high = HexDigit(line[star + 1]), low = HexDigit(line[star + 2]);
    return high >= 0 && low >= 0 && static_cast<unsigned>(high * 16 + low) == sum ? TChecksum::Good : TChecksum::Bad;
}

// The sentence from the '$' at `dollar`, its fate apart.
void Describe(std::string_view text, const char* dollar, TSentence& sentence) {
    const char* tokenEnd = nmeascan::FindFieldEnd(dollar + 1, text.data() + text.size());
    sentence.Token = {dollar + 1, static_cast<std::size_t>(tokenEnd - dollar - 1)};
    const std::size_t at = static_cast<std::size_t>(dollar - text.data());
    sentence.Text = text.substr(at, text.find('$', at + 1) - at);
    sentence.Checksum = ChecksumOf(text, at);
}

} // namespace

bool TSentenceWalker::Next(TSentence& sentence) {
    if (TakenDollar) {
        Describe(Text, std::exchange(TakenDollar, nullptr), sentence);
        sentence.Fate = TSentenceFate::DollarTaken;
        return true;
    }
    if (!Reader.FindDollar()) return false;
    Describe(Text, Reader.Place(), sentence);
    const std::string_view token = Reader.ReadToken();
    if (const nmea::TAcceptedSentence* decoded = nmea::SentenceToDecode(token, Reader)) {
        sentence.Fate = TSentenceFate::Decoded;
        for (int field = 1; field <= decoded->LastField; ++field)
            Reader.ReadField();
    } else if (!nmea::AcceptedType(token)) {
        sentence.Fate = TSentenceFate::TypeNotDecoded;
    } else if (!nmea::FromGpTalker(token)) {
        sentence.Fate = TSentenceFate::TalkerNotGP;
    } else {
        sentence.Fate = TSentenceFate::FieldCount;
    }
    // The decoder steps one character past where its reading stopped; a '$' there is not looked at again.
    const char* stop = Reader.Place();
    Reader.StepPast();
    if (stop < Text.data() + Text.size() && *stop == '$') TakenDollar = stop;
    return true;
}

std::string_view NmeaField(std::string_view sentence, int number) {
    const char* const end = sentence.data() + sentence.size();
    std::size_t begin = 1;
    for (int field = 0; begin <= sentence.size(); ++field) {
        const std::size_t fieldEnd =
            static_cast<std::size_t>(nmeascan::FindFieldEnd(sentence.data() + begin, end) - sentence.data());
        if (field == number) return sentence.substr(begin, fieldEnd - begin);
        begin = fieldEnd + 1;
    }
    return {};
}

void TSentenceCensus::SetPort(bool open, std::int64_t nowMs) {
    PortOpen = open;
    if (open) WatchedSince = nowMs;
}

void TSentenceCensus::AddChunk(std::string_view bytes, std::span<const std::string_view> texts, std::int64_t nowMs,
                               const std::function<void(const TSentence&)>& onSentence) {
    Expire(nowMs);
    if (!LastByte || nowMs - *LastByte >= QuietMs) FlowSince = nowMs;
    if (!WatchedSince) WatchedSince = nowMs;
    LastByte = nowMs;
    TChunk chunk{nowMs, bytes.size(), {}};
    for (const std::string_view text : texts) {
        TSentenceWalker walker(text);
        TSentence sentence;
        while (walker.Next(sentence)) {
            const TCounted counted{std::string(sentence.Token), sentence.Fate, sentence.Checksum == TChecksum::Bad};
            Tally(counted, +1);
            const auto alike = std::find_if(chunk.Sentences.begin(), chunk.Sentences.end(), [&](const TCounted& c) {
                return c.Token == counted.Token && c.Fate == counted.Fate && c.BadChecksum == counted.BadChecksum;
            });
            if (alike != chunk.Sentences.end())
                ++alike->Count;
            else
                chunk.Sentences.push_back(counted);
            if (sentence.Fate == TSentenceFate::Decoded && sentence.Token == "GPGGA") LastGga = nowMs;
            if (onSentence) onSentence(sentence);
        }
    }
    if (bytes.find('$') != std::string_view::npos) LastDollar = nowMs;
    WindowBytes += chunk.Bytes;
    Window.push_back(std::move(chunk));
}

void TSentenceCensus::Tally(const TCounted& sentence, int sign) {
    const auto found = Totals.try_emplace(sentence.Token).first;
    TTokenTally& tally = found->second;
    const int change = sign * sentence.Count;
    tally.Arrived += change;
    tally.ByFate[static_cast<std::size_t>(sentence.Fate)] += change;
    tally.BadChecksums += sentence.BadChecksum ? change : 0;
    if (tally.Arrived == 0) Totals.erase(found);
}

void TSentenceCensus::Expire(std::int64_t nowMs) {
    while (!Window.empty() && nowMs - Window.front().Time >= WindowMs) {
        for (const TCounted& sentence : Window.front().Sentences)
            Tally(sentence, -1);
        WindowBytes -= Window.front().Bytes;
        Window.pop_front();
    }
}

TCensusReport TSentenceCensus::Report(std::int64_t nowMs) const {
    TCensusReport report;
    if (WatchedSince) {
        const double seconds = std::clamp(static_cast<double>(nowMs - *WatchedSince) / 1000, 1.0, WindowMs / 1000.0);
        report.BytesPerSecond = static_cast<double>(WindowBytes) / seconds;
    }
    for (const auto& [token, tally] : Totals) {
        report.Tokens.emplace_back(token, tally);
        report.BadChecksums += tally.BadChecksums;
    }
    // The decoder's own sentences first, in its table's order; the map gives the others alphabetically.
    const auto rank = [](const std::string& token) {
        const nmea::TAcceptedSentence* accepted = nmea::FromGpTalker(token) ? nmea::AcceptedType(token) : nullptr;
        return accepted ? accepted - nmea::AcceptedSentences.data() : std::ssize(nmea::AcceptedSentences);
    };
    std::stable_sort(report.Tokens.begin(), report.Tokens.end(),
                     [&](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });
    if (LastGga) report.GgaAgeMs = nowMs - *LastGga;
    report.Line = Line(nowMs);
    return report;
}

TLineState TSentenceCensus::Line(std::int64_t nowMs) const {
    if (LastByte && nowMs - *LastByte < QuietMs) {
        const std::int64_t dollarFree = LastDollar ? std::max(*LastDollar, FlowSince) : FlowSince;
        return nowMs - dollarFree >= QuietMs ? TLineState::NoDollar : TLineState::Receiving;
    }
    if (!PortOpen) return TLineState::Closed;
    const std::int64_t quietSince = LastByte ? std::max(*LastByte, *WatchedSince) : *WatchedSince;
    return nowMs - quietSince >= QuietMs ? TLineState::Silent : TLineState::Waiting;
}
