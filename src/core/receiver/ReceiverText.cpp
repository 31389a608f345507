#include "ReceiverText.h"

#include <concepts>
#include <cstdio>

namespace {

// Every double with all its digits, so that equal texts mean equal values.
void Append(std::string& text, const char* name, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, " %s=%.17g", name, value);
    text += buffer;
}

template <std::integral Whole> void Append(std::string& text, const char* name, Whole value) {
    text += ' ';
    text += name;
    text += '=';
    text += std::to_string(static_cast<long long>(value));
}

} // namespace

std::string ReceiverStateText(const TReceiver& receiver) {
    std::string text = "fix";
    const TFix& fix = receiver.Fix();
    Append(text, "quality", fix.Quality);
    Append(text, "mode", fix.Mode);
    Append(text, "position", fix.HasPosition);
    Append(text, "lat", fix.Latitude);
    Append(text, "lon", fix.Longitude);
    Append(text, "altitude", fix.HasAltitude);
    Append(text, "msl", fix.AltitudeMsl);
    Append(text, "geoid", fix.GeoidSeparation);
    Append(text, "knots", fix.SpeedKnots);
    Append(text, "course", fix.HasCourse);
    Append(text, "degrees", fix.CourseDegrees);
    Append(text, "heading", fix.HasHeading);
    Append(text, "true", fix.HeadingDegrees);
    Append(text, "pdop", fix.Pdop);
    Append(text, "hdop", fix.Hdop);
    Append(text, "vdop", fix.Vdop);
    Append(text, "used", fix.SatellitesUsed);
    Append(text, "date", fix.Year * 10000 + fix.Month * 100 + fix.Day);
    Append(text, "time", fix.HasTime);
    Append(text, "hm", fix.Hour * 100 + fix.Minute);
    Append(text, "s", fix.Second);
    for (const TSatellite& s : receiver.Satellites()) {
        text += "\nsatellite ";
        text += GnssName(s.System);
        Append(text, "svid", s.Svid);
        Append(text, "el", s.Elevation);
        Append(text, "az", s.Azimuth);
        Append(text, "snr", s.Snr);
        Append(text, "signal", s.Signal);
        Append(text, "used", s.Used);
    }
    const TSentenceCounts& counts = receiver.Counts();
    text += "\ncounts";
    Append(text, "accepted", counts.Accepted);
    Append(text, "unchecked", counts.Unchecked);
    for (const std::uint64_t rejected : counts.Rejected)
        Append(text, "rejected", rejected);
    const TGstFigures& gst = receiver.Gst();
    text += "\ngst";
    Append(text, "present", gst.Present);
    for (const double figure : {gst.RangeRms, gst.SemiMajor, gst.SemiMinor, gst.Orientation, gst.LatitudeSigma,
                                gst.LongitudeSigma, gst.AltitudeSigma})
        Append(text, "sigma", figure);
    text += "\nfigures";
    Append(text, "ttff", receiver.TimeToFirstFixSeconds().value_or(-1));
    Append(text, "availability", receiver.FixAvailability());
    const TEpochCounts& epochs = receiver.Epochs();
    Append(text, "epochs", epochs.Epochs);
    Append(text, "withfix", epochs.WithFix);
    for (const std::uint64_t count : epochs.ByQuality)
        Append(text, "quality", count);
    Append(text, "last", receiver.LastSentenceMs().value_or(-1));
    for (const std::string& talker : receiver.Talkers())
        text += "\ntalker " + talker;
    for (const std::string& message : receiver.TextMessages())
        text += "\ntext " + message;
    for (const TProprietarySentence& sentence : receiver.ProprietarySentences())
        text += "\nproprietary " + sentence.Address + " " + sentence.Text;
    return text;
}
