// The receive path on arbitrary bytes: one received chunk split into chunk texts, each decoded into the record;
// and the same bytes as two chunks, a sentence cut between them put back together.
#include "FuzzCheck.h"
#include "status/ChunkText.h"
#include "status/GpsFunc.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Bitwise, so that a NaN compares equal to itself.
template <class Field> bool Unchanged(const Field& before, const Field& after) {
    return std::memcmp(&before, &after, sizeof(Field)) == 0;
}

// A sentence type can change the record only where its '$' and token stand in the text.
struct Tokens {
    bool gga, gsa, rmc, gsv;

    explicit Tokens(std::string_view text)
        : gga(text.find("$GPGGA") != text.npos), gsa(text.find("$GPGSA") != text.npos),
          rmc(text.find("$GPRMC") != text.npos), gsv(text.find("$GPGSV") != text.npos) {}
};

void CheckCapacities(const TGpsData& record) {
    Require(record.Status.Length <= record.Status.capacity(), "Status within its capacity");
    Require(record.UTCTime.Length <= record.UTCTime.capacity(), "UTCTime within its capacity");
}

void CheckOnlyPresentSentencesWrote(const TGpsData& before, const TGpsData& after, Tokens tokens) {
    if (!tokens.gga) {
        Require(Unchanged(before.Latitude, after.Latitude) && Unchanged(before.Longitude, after.Longitude) &&
                    Unchanged(before.NS, after.NS) && Unchanged(before.EW, after.EW) &&
                    Unchanged(before.UTCTime, after.UTCTime) && Unchanged(before.Altitude, after.Altitude),
                "GGA fields change only with a $GPGGA in the text");
    }
    if (!tokens.gsa) Require(Unchanged(before.Status, after.Status), "Status changes only with a $GPGSA in the text");
    if (!tokens.rmc) {
        Require(Unchanged(before.Speed, after.Speed) && Unchanged(before.Course, after.Course),
                "Speed and Course change only with a $GPRMC in the text");
    }
    if (!tokens.gsv)
        Require(Unchanged(before.Sats, after.Sats), "satellite slots change only with a $GPGSV in the text");
}

void DecodeText(std::string_view text, TGpsData& record) {
    Require(!text.empty() && text.size() <= MaxChunkText, "a chunk text holds 1 to 1001 bytes");
    Require(text.find('\0') == text.npos, "a chunk text holds no NUL");

    TGpsData before;
    std::memcpy(&before, &record, sizeof record);
    TGpsData again;
    std::memcpy(&again, &record, sizeof record);

    ParseGpsData(text, record);
    ParseGpsData(text, again);
    Require(std::memcmp(&record, &again, sizeof record) == 0, "decoding is the same from the same record");
    CheckCapacities(record);
    CheckOnlyPresentSentencesWrote(before, record, Tokens(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Zero-filled as the main window creates it, padding included, so records compare bytewise.
    TGpsData record;
    std::memset(&record, 0, sizeof record);

    std::string joined;
    ForEachChunkText(bytes, [&](std::string_view text) {
        joined.append(text);
        DecodeText(text, record);
    });

    std::string withoutNul;
    for (char byte : bytes)
        if (byte != '\0') withoutNul += byte;
    Require(joined == withoutNul, "splitting at NUL loses and reorders no other byte");

    // Held pieces: texts stay within their limits, and nothing is decoded from beyond the bytes received.
    std::memset(&record, 0, sizeof record);
    const std::size_t cut = size ? data[0] % (size + 1) : 0;
    TChunkTexts chunkTexts;
    std::size_t textBytes = 0;
    for (const std::string_view chunk : {bytes.substr(0, cut), bytes.substr(cut)})
        for (const std::string_view text : chunkTexts.Take(chunk)) {
            textBytes += text.size();
            DecodeText(text, record);
        }
    Require(textBytes <= withoutNul.size(), "a held piece is put back once at most");
    return 0;
}
