#include "corrections/Sourcetable.h"

#include "status/GreatCircle.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr double RadiansPerDegree = 3.14159265358979323846 / 180;

// The fields of one line split at ';', the first (the line's kind) left out. The last field of the kind (misc)
// takes the rest of the line, semicolons and all; fields the line lacks read as empty.
class TFields {
public:
    TFields(std::string_view line, std::size_t count) {
        line.remove_prefix(line.find(';') + 1);
        while (fields_.size() + 1 < count) {
            const std::size_t end = line.find(';');
            fields_.push_back(line.substr(0, end));
            if (end == std::string_view::npos) return;
            line.remove_prefix(end + 1);
        }
        fields_.push_back(line);
    }

    std::string_view View(std::size_t field) const { return field < fields_.size() ? fields_[field] : ""; }
    std::string Text(std::size_t field) const { return std::string(View(field)); }
    bool Is(std::size_t field, std::string_view value) const { return View(field) == value; }

    std::optional<double> Number(std::size_t field) const {
        std::string_view text = Trimmed(field);
        if (text.starts_with('+')) text.remove_prefix(1);
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
        return value;
    }

    std::optional<int> Integer(std::size_t field) const {
        const std::string_view text = Trimmed(field);
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
        return value;
    }

private:
    std::string_view Trimmed(std::size_t field) const {
        std::string_view text = View(field);
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
        return text;
    }

    std::vector<std::string_view> fields_;
};

// A table's position: both numbers in range, and not the 0 and 0 that stands for none.
void ReadPosition(const TFields& fields, std::size_t latitudeField, std::optional<double>& latitude,
                  std::optional<double>& longitude) {
    const std::optional<double> lat = fields.Number(latitudeField);
    const std::optional<double> lon = fields.Number(latitudeField + 1);
    if (!lat || !lon || std::fabs(*lat) > 90 || *lon < -180 || *lon > 360 || (*lat == 0 && *lon == 0)) return;
    latitude = lat;
    longitude = lon;
}

// STR;mountpoint;identifier;format;format-details;carrier;nav-system;network;country;latitude;longitude;nmea;
// solution;generator;compr-encryp;authentication;fee;bitrate;misc
TSourcetableStream ReadStream(std::string_view line) {
    const TFields f(line, 18);
    TSourcetableStream s;
    s.Mountpoint = f.Text(0);
    s.Identifier = f.Text(1);
    s.Format = f.Text(2);
    s.FormatDetails = f.Text(3);
    s.Carrier = f.Integer(4).value_or(0);
    s.NavSystem = f.Text(5);
    s.Network = f.Text(6);
    s.Country = f.Text(7);
    ReadPosition(f, 8, s.Latitude, s.Longitude);
    s.WantsGga = f.Is(10, "1");
    s.Solution = f.Integer(11).value_or(0);
    s.Generator = f.Text(12);
    s.Compression = f.Text(13);
    if (!f.View(14).empty()) s.Authentication = f.Text(14);
    s.Fee = f.Is(15, "Y");
    s.Bitrate = f.Integer(16);
    s.Misc = f.Text(17);
    return s;
}

// CAS;host;port;identifier;operator;nmea;country;latitude;longitude;fallback host;fallback port;misc
TSourcetableCaster ReadCaster(std::string_view line) {
    const TFields f(line, 11);
    TSourcetableCaster c;
    c.Host = f.Text(0);
    c.Port = f.Integer(1);
    c.Identifier = f.Text(2);
    c.Operator = f.Text(3);
    c.WantsGga = f.Is(4, "1");
    c.Country = f.Text(5);
    ReadPosition(f, 6, c.Latitude, c.Longitude);
    c.FallbackHost = f.Text(8);
    c.FallbackPort = f.Integer(9);
    c.Misc = f.Text(10);
    return c;
}

// NET;identifier;operator;authentication;fee;web-net;web-str;web-reg;misc
TSourcetableNetwork ReadNetwork(std::string_view line) {
    const TFields f(line, 8);
    TSourcetableNetwork n;
    n.Identifier = f.Text(0);
    n.Operator = f.Text(1);
    if (!f.View(2).empty()) n.Authentication = f.Text(2);
    n.Fee = f.Is(3, "Y");
    n.WebNetwork = f.Text(4);
    n.WebStreams = f.Text(5);
    n.WebRegistration = f.Text(6);
    n.Misc = f.Text(7);
    return n;
}

} // namespace

const TSourcetableStream* TSourcetable::Find(std::string_view mountpoint) const {
    for (const TSourcetableStream& stream : Streams)
        if (stream.Mountpoint == mountpoint) return &stream;
    return nullptr;
}

TSourcetable ReadSourcetable(std::string_view text) {
    TSourcetable table;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line == "ENDSOURCETABLE") {
            table.Ended = true;
            break;
        }
        if (line.starts_with("STR;"))
            table.Streams.push_back(ReadStream(line));
        else if (line.starts_with("CAS;"))
            table.Casters.push_back(ReadCaster(line));
        else if (line.starts_with("NET;"))
            table.Networks.push_back(ReadNetwork(line));
    }
    return table;
}

std::vector<TStreamChoice> StreamsByDistance(const TSourcetable& table, std::optional<double> latitude,
                                             std::optional<double> longitude) {
    std::vector<TStreamChoice> choices;
    for (const TSourcetableStream& stream : table.Streams)
        choices.push_back(
            {&stream, latitude && longitude ? DistanceToStream(stream, *latitude, *longitude) : std::nullopt});
    std::stable_sort(choices.begin(), choices.end(), [](const TStreamChoice& a, const TStreamChoice& b) {
        return a.Metres && (!b.Metres || *a.Metres < *b.Metres);
    });
    return choices;
}

std::optional<double> DistanceToStream(const TSourcetableStream& stream, double latitude, double longitude) {
    if (!stream.Latitude || !stream.Longitude || !std::isfinite(latitude) || !std::isfinite(longitude))
        return std::nullopt;
    double bearing = 0;
    return CalcDistance(longitude * RadiansPerDegree, latitude * RadiansPerDegree, *stream.Longitude * RadiansPerDegree,
                        *stream.Latitude * RadiansPerDegree, bearing);
}
