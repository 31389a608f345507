// The fix and the receiver-test figures from GGA, GNS, RMC, GLL, VTG, ZDA, GST, TXT and HDT. Each decoder reads
// all its fields first and changes nothing when one of them is broken.
#include "ReceiverModel.h"

#include <algorithm>
#include <utility>

namespace receivermodel {

using sentencefields::TTimeOfDay;

namespace {

// Field counts with the address, as the oldest NMEA version that sends the sentence lays it out.
constexpr int GgaFields = 14, GnsFields = 13, RmcFields = 12, GllFields = 7, VtgFields = 9, ZdaFields = 5,
              GstFields = 9, TxtFields = 5, HdtFields = 3;
constexpr double KnotsPerKmh = 1 / 1.852;

// The GGA quality a mode indicator stands for (RMC, GLL, VTG and each system's letter in GNS).
int ModeQuality(char mode) {
    switch (mode) {
    case 'D':
        return 2;
    case 'P':
        return 3;
    case 'R':
        return 4;
    case 'F':
        return 5;
    case 'E':
        return 6;
    case 'M':
        return 7;
    case 'S':
        return 8;
    case 'N':
    case 'V':
        return 0;
    default:
        return 1;
    }
}

// GNS gives one mode letter per system; the fix is as good as its best system's.
int GnsQuality(std::string_view modes) {
    // Preference by quality 0-8: RTK fixed, RTK float, differential, precise, autonomous, estimated, manual,
    // simulated, none.
    static constexpr int Rank[] = {0, 4, 6, 5, 8, 7, 3, 2, 1};
    int best = 0;
    for (const char mode : modes) {
        const int quality = ModeQuality(mode);
        if (Rank[quality] > Rank[best]) best = quality;
    }
    return best;
}

double InRange(double value, double low, double below) {
    return value >= low && value < below ? value : NAN;
}

} // namespace

void TModel::SetTime(const std::optional<TTimeOfDay>& time) {
    if (!time) return;
    Fix.Hour = time->Hour;
    Fix.Minute = time->Minute;
    Fix.Second = time->Second;
    Fix.HasTime = true;
}

// A fix seen now: the first one gives the time to first fix.
void TModel::SawFix() {
    if (!FirstFixMs) FirstFixMs = NowMs;
}

// A sentence of a fix epoch (GGA, GNS, RMC, GLL) to the epoch count; a new epoch may bring its GSA yet.
void TModel::CountEpoch(const std::optional<TTimeOfDay>& time, std::string_view address, int quality,
                        TQualityWord word) {
    // The talker and the type's first two letters name the sentence among the four.
    std::uint32_t source = 0;
    for (const char c : address.substr(0, 4))
        source = source << 8 | static_cast<unsigned char>(c);
    const auto timeMs = time ? std::optional(time->Milliseconds()) : std::nullopt;
    if (Epochs.Sentence(timeMs, source, quality, word)) GsaLastEpoch = std::exchange(GsaThisEpoch, false);
}

// Without GSA the quality is all the receiver says of the fix: a sentence with a height gives a 3D fix.
void TModel::ModeFromQuality(int quality, bool threeDimensional) {
    if (GsaThisEpoch || GsaLastEpoch) return;
    Fix.Mode = quality == 0 ? 1 : threeDimensional ? 3 : 2;
}

void TModel::NewEpoch(const std::optional<TTimeOfDay>& time) {
    const std::optional<std::int64_t> timeMs = time ? std::optional(time->Milliseconds()) : std::nullopt;
    if (timeMs && timeMs == ReportedFixTimeMs) return;
    ReportedFixTimeMs = timeMs;
    if (Callbacks && Callbacks->OnFix) Callbacks->OnFix(Fix);
}

bool TModel::DecodeGGA(std::string_view, TFieldReader& fields) {
    if (fields.Count() < GgaFields) return false;
    const int quality = fields.Integer(6);
    return ReadQualitySentence(fields, quality >= 0 && quality <= 8 ? quality : 0, 11);
}

bool TModel::DecodeGNS(std::string_view, TFieldReader& fields) {
    if (fields.Count() < GnsFields) return false;
    return ReadQualitySentence(fields, GnsQuality(fields.Text(6)), 10);
}

// GGA and GNS: a position with the fix's quality, the satellites used, HDOP and altitude.
bool TModel::ReadQualitySentence(TFieldReader& fields, int quality, int separationField) {
    const auto time = fields.Time(1);
    const double latitude = fields.Degrees(2, 90, 'N', 'S');
    const double longitude = fields.Degrees(4, 180, 'E', 'W');
    const int used = fields.Integer(7);
    const double hdop = fields.Decimal(8);
    const double altitude = fields.Decimal(9);
    const double separation = fields.Decimal(separationField);
    if (fields.Broken) return false;
    QualitySent = true;
    SetTime(time);
    Fix.Quality = quality;
    if (used >= 0) Fix.SatellitesUsed = used;
    Fix.Hdop = Dop(hdop);
    Fix.HasPosition = quality > 0 && !std::isnan(latitude) && !std::isnan(longitude);
    if (Fix.HasPosition) {
        Fix.Latitude = latitude;
        Fix.Longitude = longitude;
    }
    Fix.HasAltitude = quality > 0 && !std::isnan(altitude);
    if (!std::isnan(altitude)) Fix.AltitudeMsl = altitude;
    if (!std::isnan(separation)) Fix.GeoidSeparation = separation;
    if (quality > 0) SawFix();
    CountEpoch(time, fields.Text(0), quality, TQualityWord::Quality);
    ModeFromQuality(quality, Fix.HasAltitude);
    if (Fix.HasPosition) NewEpoch(time);
    return true;
}

// RMC and GLL: a position with its status and mode. Without GGA or GNS in the run they decide the quality.
bool TModel::ReadPositionSentence(TFieldReader& fields, int timeField, int latitudeField, char status, char mode) {
    const auto time = fields.Time(timeField);
    const double latitude = fields.Degrees(latitudeField, 90, 'N', 'S');
    const double longitude = fields.Degrees(latitudeField + 2, 180, 'E', 'W');
    if (fields.Broken) return false;
    SetTime(time);
    const bool valid = status == 'A' && ModeQuality(mode) > 0;
    const bool positioned = valid && !std::isnan(latitude) && !std::isnan(longitude);
    if (positioned) {
        Fix.Latitude = latitude;
        Fix.Longitude = longitude;
        Fix.HasPosition = true;
    } else if (!QualitySent) {
        Fix.HasPosition = false;
    }
    if (!QualitySent) {
        Fix.Quality = valid ? ModeQuality(mode) : 0;
        if (valid) SawFix();
    }
    CountEpoch(time, fields.Text(0), valid ? ModeQuality(mode) : 0, TQualityWord::Position);
    if (!QualitySent) ModeFromQuality(Fix.Quality, false);
    if (positioned) NewEpoch(time);
    return true;
}

bool TModel::DecodeRMC(std::string_view, TFieldReader& fields) {
    if (fields.Count() < RmcFields) return false;
    const char status = fields.Letter(2);
    const char mode = fields.Count() > 12 ? fields.Letter(12) : '\0';
    const double speed = fields.Decimal(7);
    const double course = InRange(fields.Decimal(8), 0, 360);
    const int date = std::max(fields.Integer(9), 0);
    if (fields.Text(9).size() > 6) return false;
    if (!ReadPositionSentence(fields, 1, 3, status, mode)) return false;
    if (status == 'A' && ModeQuality(mode) > 0) {
        if (!std::isnan(speed)) Fix.SpeedKnots = speed;
        Fix.HasCourse = !std::isnan(course);
        if (Fix.HasCourse) Fix.CourseDegrees = course;
    }
    const int day = date / 10000, month = date / 100 % 100, year = date % 100;
    if (day >= 1 && day <= 31 && month >= 1 && month <= 12) {
        Fix.Day = day;
        Fix.Month = month;
        Fix.Year = year < 80 ? 2000 + year : 1900 + year;
    }
    return true;
}

bool TModel::DecodeGLL(std::string_view, TFieldReader& fields) {
    if (fields.Count() < GllFields) return false;
    const char mode = fields.Count() > 7 ? fields.Letter(7) : '\0';
    return ReadPositionSentence(fields, 5, 1, fields.Letter(6), mode);
}

bool TModel::DecodeVTG(std::string_view, TFieldReader& fields) {
    if (fields.Count() < VtgFields) return false;
    const double course = InRange(fields.Decimal(1), 0, 360);
    const double knots = fields.Decimal(5);
    const double kmh = fields.Decimal(7);
    const char mode = fields.Count() > 9 ? fields.Letter(9) : '\0';
    if (fields.Broken) return false;
    if (ModeQuality(mode) == 0) return true;
    if (!std::isnan(knots))
        Fix.SpeedKnots = knots;
    else if (!std::isnan(kmh))
        Fix.SpeedKnots = kmh * KnotsPerKmh;
    Fix.HasCourse = !std::isnan(course);
    if (Fix.HasCourse) Fix.CourseDegrees = course;
    return true;
}

bool TModel::DecodeZDA(std::string_view, TFieldReader& fields) {
    if (fields.Count() < ZdaFields) return false;
    const auto time = fields.Time(1);
    const int day = fields.Integer(2), month = fields.Integer(3), year = fields.Integer(4);
    if (fields.Broken) return false;
    SetTime(time);
    if (day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= 1980 && year < 2200) {
        Fix.Day = day;
        Fix.Month = month;
        Fix.Year = year;
    }
    return true;
}

bool TModel::DecodeGST(std::string_view, TFieldReader& fields) {
    if (fields.Count() < GstFields) return false;
    TGstFigures gst;
    double* const figures[] = {&gst.RangeRms,      &gst.SemiMajor,      &gst.SemiMinor,    &gst.Orientation,
                               &gst.LatitudeSigma, &gst.LongitudeSigma, &gst.AltitudeSigma};
    for (int i = 0; i < 7; ++i)
        *figures[i] = fields.Decimal(2 + i);
    fields.Time(1);
    if (fields.Broken) return false;
    gst.Present = true;
    Gst = gst;
    return true;
}

bool TModel::DecodeTXT(std::string_view, TFieldReader& fields) {
    if (fields.Count() < TxtFields) return false;
    for (int i = 1; i <= 3; ++i)
        fields.Integer(i);
    if (fields.Broken) return false;
    if (TextCount == MaxTexts)
        std::rotate(Texts.begin(), Texts.begin() + 1, Texts.end());
    else
        ++TextCount;
    Texts[TextCount - 1].assign(fields.Rest(4));
    return true;
}

// The heading field is empty while the receiver has none.
bool TModel::DecodeHDT(std::string_view, TFieldReader& fields) {
    if (fields.Count() < HdtFields) return false;
    const double heading = InRange(fields.Decimal(1), 0, 360);
    const char reference = fields.Letter(2);
    if (fields.Broken || (reference != 'T' && reference != '\0')) return false;
    Fix.HasHeading = !std::isnan(heading);
    if (Fix.HasHeading) Fix.HeadingDegrees = heading;
    return true;
}

} // namespace receivermodel
