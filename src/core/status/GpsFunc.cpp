#include "GpsFunc.h"

#include "NmeaScan.h"
#include "NmeaSentences.h"
#include "NumberFormat.h"

#include <cmath>

namespace {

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

// Each decoder reads up to its sentence's LastField in nmea::AcceptedSentences and no further: the census
// finds where the decoder's reading stopped from that number.
void DecodeGGA(nmea::SentenceReader& reader, TGpsData& data) {
    data.UTCTime.assign(reader.ReadField());
    data.Latitude = NmeaDegrees(DecimalField(reader.ReadField()));
    SetHemisphere(reader.ReadField(), data.NS, 'S', data.Latitude);
    data.Longitude = NmeaDegrees(DecimalField(reader.ReadField()));
    SetHemisphere(reader.ReadField(), data.EW, 'W', data.Longitude);
    for (int unused = 6; unused <= 8; ++unused)
        reader.ReadField();
    data.Altitude = static_cast<float>(DecimalField(reader.ReadField()));
}

void DecodeGSA(nmea::SentenceReader& reader, TGpsData& data) {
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

void DecodeRMC(nmea::SentenceReader& reader, TGpsData& data) {
    for (int unused = 1; unused <= 6; ++unused)
        reader.ReadField();
    data.Speed = static_cast<float>(DecimalField(reader.ReadField()));
    data.Course = static_cast<float>(DecimalField(reader.ReadField()));
}

void DecodeGSV(nmea::SentenceReader& reader, TGpsData& data) {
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
    nmea::SentenceReader reader(text);
    while (reader.FindDollar()) {
        const std::string_view token = reader.ReadToken();
        if (const nmea::TAcceptedSentence* sentence = nmea::SentenceToDecode(token, reader)) {
            switch (sentence->Type) {
            case nmea::TSentenceType::GGA:
                DecodeGGA(reader, data);
                break;
            case nmea::TSentenceType::GSA:
                DecodeGSA(reader, data);
                break;
            case nmea::TSentenceType::RMC:
                DecodeRMC(reader, data);
                break;
            case nmea::TSentenceType::GSV:
                DecodeGSV(reader, data);
                break;
            }
        }
        reader.StepPast();
    }
}
