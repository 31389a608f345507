#include "GpsFunc.h"

#include "NmeaScan.h"
#include "NumberFormat.h"

#include <cmath>

namespace {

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

private:
    const char* Position;
    const char* const End;
    nmeascan::FieldEndFinder FieldEnds;
};

enum class Sentence { GGA, GSA, RMC, GSV, Other };

Sentence Classify(std::string_view token) {
    if (token.size() != 5 || token[0] != 'G' || token[1] != 'P') return Sentence::Other;
    const std::string_view type = token.substr(2);
    if (type == "GGA") return Sentence::GGA;
    if (type == "GSA") return Sentence::GSA;
    if (type == "RMC") return Sentence::RMC;
    if (type == "GSV") return Sentence::GSV;
    return Sentence::Other;
}

int RequiredCommas(Sentence sentence) {
    switch (sentence) {
    case Sentence::GGA:
        return 14;
    case Sentence::GSA:
        return 17;
    case Sentence::RMC:
        return 11;
    case Sentence::GSV:
        return 19;
    case Sentence::Other:
        break;
    }
    return -1;
}

// Empty fields are common (no fix, untracked satellites) and plain numbers the rule; both are settled here.
double DecimalField(std::string_view field) {
    if (field.empty()) return 0.0;
    if (const auto plain = nmeascan::PlainDecimal(field)) return *plain;
    return ParseNmeaDecimal(field).value_or(0.0);
}

std::int32_t IntegerField(std::string_view field, std::int32_t defaultValue) {
    if (field.empty()) return defaultValue;
    if (const auto plain = nmeascan::PlainDigits(field)) return *plain;
    return ParseNmeaInteger(field).value_or(defaultValue);
}

// ddmm.mmmm (or dddmm.mmmm) to decimal degrees; the sign of the value carries through both parts.
double NmeaDegrees(double value) {
    const double hundredths = value / 100;
    double whole = 0;
    const double fraction = std::modf(hundredths, &whole);
    return static_cast<double>(static_cast<long double>(whole) + static_cast<long double>(fraction) * 5 / 3);
}

void SetHemisphere(std::string_view field, char& letter, char negativeLetter, double& coordinate) {
    letter = field.empty() ? '\0' : field[0];
    if (letter == negativeLetter) coordinate = -coordinate;
}

void DecodeGGA(SentenceReader& reader, TGpsData& data) {
    data.UTCTime.assign(reader.ReadField());
    data.Latitude = NmeaDegrees(DecimalField(reader.ReadField()));
    SetHemisphere(reader.ReadField(), data.NS, 'S', data.Latitude);
    data.Longitude = NmeaDegrees(DecimalField(reader.ReadField()));
    SetHemisphere(reader.ReadField(), data.EW, 'W', data.Longitude);
    for (int unused = 6; unused <= 8; ++unused)
        reader.ReadField();
    data.Altitude = static_cast<float>(DecimalField(reader.ReadField()));
}

void DecodeGSA(SentenceReader& reader, TGpsData& data) {
    reader.ReadField();
    switch (IntegerField(reader.ReadField(), 0)) {
    case 2:
        data.Status.assign("2D Fix");
        break;
    case 3:
        data.Status.assign("3D Fix");
        break;
    default:
        data.Status.assign("No Fix");
        break;
    }
}

void DecodeRMC(SentenceReader& reader, TGpsData& data) {
    for (int unused = 1; unused <= 6; ++unused)
        reader.ReadField();
    data.Speed = static_cast<float>(DecimalField(reader.ReadField()));
    data.Course = static_cast<float>(DecimalField(reader.ReadField()));
}

void DecodeGSV(SentenceReader& reader, TGpsData& data) {
    constexpr int SatsPerMessage = 4;
    constexpr int Messages = sizeof data.Sats / sizeof data.Sats[0] / SatsPerMessage;
    reader.ReadField();
    const std::int32_t message = IntegerField(reader.ReadField(), 1);
    reader.ReadField();
    // A message beyond the slots (a fourth one, from a receiver seeing more than 12 satellites) is read
    // to its end like any other but fills nothing.
    const bool hasSlots = message >= 1 && message <= Messages;
    for (int k = 0; k < SatsPerMessage; ++k) {
        TSatInfo sat;
        sat.PRN = IntegerField(reader.ReadField(), 0);
        sat.Elevation = IntegerField(reader.ReadField(), 0);
        sat.Azimuth = IntegerField(reader.ReadField(), 0);
        sat.SNR = IntegerField(reader.ReadField(), 0);
        if (hasSlots) data.Sats[(message - 1) * SatsPerMessage + k] = sat;
    }
}

} // namespace

void ParseGpsData(std::string_view text, TGpsData& data) {
    SentenceReader reader(text);
    while (reader.FindDollar()) {
        const Sentence sentence = Classify(reader.ReadToken());
        if (sentence != Sentence::Other && reader.CountCommas() == RequiredCommas(sentence)) {
            switch (sentence) {
            case Sentence::GGA:
                DecodeGGA(reader, data);
                break;
            case Sentence::GSA:
                DecodeGSA(reader, data);
                break;
            case Sentence::RMC:
                DecodeRMC(reader, data);
                break;
            case Sentence::GSV:
                DecodeGSV(reader, data);
                break;
            case Sentence::Other:
                break;
            }
        }
        reader.StepPast();
    }
}
