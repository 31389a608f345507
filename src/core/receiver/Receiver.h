// The receiver model: every talker, constellation and NMEA version from 2.3 to 4.11 a modern receiver sends,
// checksum-checked, into one fix, the satellites in view now and the figures receiver testers ask for.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class TGnss : std::uint8_t {
    GPS = 0,
    SBAS = 1,
    Galileo = 2,
    BeiDou = 3,
    QZSS = 5,
    GLONASS = 6,
    NavIC = 7,
    Unknown = 255
};

struct TSatellite {
    TGnss System;
    std::uint16_t
        Svid; // the satellite's number within its system: GPS 1-32, SBAS 120-158, Galileo 1-36,
              // BeiDou 1-63, QZSS 1-10, GLONASS slot 1-32 (or the receiver's 65-96 number minus 64), NavIC 1-14
    std::int16_t Elevation; // degrees, -1 when the sentence gave none
    std::int16_t Azimuth;   // degrees 0-359, -1 when the sentence gave none
    std::int16_t Snr;       // dB-Hz, -1 when not tracked (empty field)
    std::uint8_t Signal;    // NMEA 4.10 signal ID of the GSV that reported it, 0 when the sentence has none
    bool Used;              // in the solution of the latest fix (from GSA)
};

struct TFix {
    int Quality = 0; // GGA/GNS fix quality 0-8 (0 none, 1 GPS, 2 DGPS, 4 RTK fixed, 5 RTK float, 6 estimated ...)
    int Mode = 1;    // GSA: 1 no fix, 2 2D, 3 3D
    bool HasPosition = false;
    double Latitude = 0, Longitude = 0; // degrees, north and east positive
    bool HasAltitude = false;
    double AltitudeMsl = 0, GeoidSeparation = 0; // metres
    double SpeedKnots = 0, CourseDegrees = 0;
    bool HasCourse = false;
    bool HasHeading = false;   // HDT: where the receiver's antennas (or a gyro) point, not where it moves
    double HeadingDegrees = 0; // from true north, 0 to below 360
    double Pdop = NAN, Hdop = NAN, Vdop = NAN;
    int SatellitesUsed = 0;
    // GGA/GNS: seconds since the differential corrections the fix used, NaN when the sentence gives none.
    double CorrectionAgeSeconds = NAN;
    int Year = 0, Month = 0, Day = 0; // UTC date, 0 when unknown
    int Hour = 0, Minute = 0;
    double Second = 0;
    bool HasTime = false;
};

// GST: the receiver's own estimate of its errors, metres (degrees for the orientation); NaN where not sent.
struct TGstFigures {
    bool Present = false;
    double RangeRms = NAN, SemiMajor = NAN, SemiMinor = NAN, Orientation = NAN;
    double LatitudeSigma = NAN, LongitudeSigma = NAN, AltitudeSigma = NAN;
};

// Why a line was not taken.
enum class TRejection : std::uint8_t {
    BadChecksum,  // its *hh is not the XOR of its characters
    TooLong,      // longer than a sentence may be
    BadCharacter, // a NUL or a byte above 126
    BadLayout,    // a known sentence whose fields are not as any NMEA version lays them out
};
inline constexpr std::size_t RejectionCount = 4;

struct TSentenceCounts {
    std::uint64_t Accepted = 0;  // checked or unchecked, including types the model does not read
    std::uint64_t Unchecked = 0; // accepted without a checksum
    std::array<std::uint64_t, RejectionCount> Rejected{};
    std::uint64_t RejectedTotal() const {
        std::uint64_t total = 0;
        for (const std::uint64_t count : Rejected)
            total += count;
        return total;
    }
};

// The receiver's fix epochs since the run began, told apart by the UTC times of fix of its GGA, GNS, RMC and GLL
// sentences (the sentences of one epoch count once, even where a receiver gives each its own fraction of a second),
// each counted with the quality it had: GGA's or GNS's, else RMC's or GLL's mode (0 none, 1 single, 2 DGPS, 4 RTK
// fixed, 5 RTK float ...). Epochs that the receiver's clock shows passed without a sentence (it was silent, or its
// sentences were lost) count as epochs without a fix once the next time of fix shows them, at the rate its times
// show (1 Hz, 5 Hz, 10 Hz ...). While it sends no time (a cold receiver sends empty times) each return of a sentence
// already met begins another epoch, so the wait for its first time counts as epochs without a fix. A step of its
// clock back, or forward by more than ten minutes, is the clock set anew (a restart): until its next fix, as before
// its first, the steps of its clock count no missed epochs.
struct TEpochCounts {
    std::uint64_t Epochs = 0;  // every quality, the missed epochs included
    std::uint64_t WithFix = 0; // quality above 0
    std::array<std::uint64_t, 9> ByQuality{};
    // The share of the epochs with a fix, 0-1; 0 before the first epoch.
    double FixShare() const { return Epochs == 0 ? 0 : static_cast<double>(WithFix) / static_cast<double>(Epochs); }
    // The share of the epochs with that quality, 0-1; 0 before the first epoch.
    double Share(int quality) const {
        if (Epochs == 0 || quality < 0 || quality >= static_cast<int>(ByQuality.size())) return 0;
        return static_cast<double>(ByQuality[static_cast<std::size_t>(quality)]) / static_cast<double>(Epochs);
    }
};

// A proprietary sentence ('$P' and a maker's letters): the latest of its address, as a receiver names its maker,
// model and firmware in them.
struct TProprietarySentence {
    std::string Address; // the first field, as "PMTK705", "PUBX", "PSRF150"
    std::string Text;    // the whole sentence from '$' to the last character before '*' or the line end
};

// What the model may tell a caller about each call's bytes, as it reads them.
struct TFeedCallbacks {
    // Once for each new fix epoch met in the bytes: a sentence with a position whose time of fix differs from the
    // last one reported (GGA/GNS with quality above 0, RMC or GLL with status A), with the fix as it stands after it.
    std::function<void(const TFix&)> OnFix;
    // Once for each line framed from '$' to its line end, as it came (of a line too long, as much as a sentence may
    // hold), with the reason it was not taken, or none when it was.
    std::function<void(std::string_view sentence, std::optional<TRejection> rejected)> OnSentence;
};

class TReceiver {
public:
    TReceiver();
    ~TReceiver();
    TReceiver(const TReceiver&) = delete;
    TReceiver& operator=(const TReceiver&) = delete;

    // Any bytes, in any chunking: sentences cut across calls are put back together.
    void Feed(std::string_view bytes, std::int64_t nowMs);
    // As Feed, and onFix is called once for each new fix epoch met in the bytes: a sentence with a position
    // whose time of fix differs from the last one reported (GGA/GNS with quality above 0, RMC or GLL with
    // status A), with the fix as it stands after that sentence.
    void Feed(std::string_view bytes, std::int64_t nowMs, const std::function<void(const TFix&)>& onFix);
    // As Feed, with each of the callbacks that is set.
    void Feed(std::string_view bytes, std::int64_t nowMs, const TFeedCallbacks& callbacks);
    // Forgets a sentence cut at the end of the bytes fed so far: its source was lost, closed or changed, and the
    // next bytes cannot be its rest.
    void DropPartial();

    const TFix& Fix() const;
    std::span<const TSatellite> Satellites() const; // the satellites in view now, all systems and signals

    // A new run: the port has opened, or the user asked for one. Forgets the fix, the satellites, the partial
    // line and the figures below; time to first fix counts from the first byte fed after this.
    void Reset(std::int64_t nowMs);
    // As Reset, for a restart command sent to the receiver at sentMs: time to first fix counts from then.
    void Restart(std::int64_t sentMs);

    // Receiver-test figures.
    std::optional<double> TimeToFirstFixSeconds() const; // none until the first fix with quality above 0
    double FixAvailability() const;                      // share of the fix epochs that had a fix, 0-1
    const TEpochCounts& Epochs() const;
    const TGstFigures& Gst() const;
    std::span<const std::string> TextMessages() const; // the latest TXT messages, oldest first, at most a few
    const TSentenceCounts& Counts() const;
    // Two-letter talkers of accepted sentences since the run began, in the order first seen ("GN", "GP", "GL" …).
    std::span<const std::string> Talkers() const;
    // The latest proprietary sentence of each address since the run began, in the order first seen, at most a few
    // dozen addresses.
    std::span<const TProprietarySentence> ProprietarySentences() const;
    // nowMs of the latest accepted sentence; none before the first.
    std::optional<std::int64_t> LastSentenceMs() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

// How a sentence numbers its satellites: the numbering NMEA 2.x to 4.0 receivers share whatever their talker,
// or a system's own numbering, which its talker (GA, GB/BD, GQ/QZ, GI) or an NMEA 4.11 system ID announces.
enum class TNumbering : std::uint8_t { Common, Galileo, BeiDou, QZSS, NavIC };

struct TNumberingRule {
    TNumbering Numbering;
    std::uint16_t First, Last; // the sentence's numbers the rule covers
    TGnss System;
    std::uint16_t FirstSvid; // the number within the system that First stands for
};

// One row per rule; the first row that covers a number decides, and a number no row covers is no satellite.
inline constexpr TNumberingRule NumberingRules[] = {
    {TNumbering::Common, 1, 32, TGnss::GPS, 1},
    {TNumbering::Common, 33, 64, TGnss::SBAS, 120},   // NMEA's SBAS numbers, PRN minus 87
    {TNumbering::Common, 65, 96, TGnss::GLONASS, 1},  // slot plus 64
    {TNumbering::Common, 120, 158, TGnss::SBAS, 120}, // SBAS PRNs as themselves
    {TNumbering::Common, 193, 200, TGnss::QZSS, 1},   // PRN 193 up; 201 and 202 are BeiDou here, as receivers send
    {TNumbering::Common, 201, 263, TGnss::BeiDou, 1},
    {TNumbering::Common, 301, 336, TGnss::Galileo, 1},
    {TNumbering::Common, 401, 463, TGnss::BeiDou, 1},
    {TNumbering::Galileo, 1, 36, TGnss::Galileo, 1},
    {TNumbering::Galileo, 101, 136, TGnss::Galileo, 1}, // some Quectel receivers
    {TNumbering::Galileo, 301, 336, TGnss::Galileo, 1},
    {TNumbering::BeiDou, 1, 63, TGnss::BeiDou, 1},
    {TNumbering::BeiDou, 201, 263, TGnss::BeiDou, 1},
    {TNumbering::BeiDou, 401, 463, TGnss::BeiDou, 1},
    {TNumbering::QZSS, 1, 10, TGnss::QZSS, 1},
    {TNumbering::QZSS, 193, 202, TGnss::QZSS, 1},
    {TNumbering::NavIC, 1, 14, TGnss::NavIC, 1},
};

// The numbering a talker's GSV and GSA sentences use.
constexpr TNumbering TalkerNumbering(char first, char second) {
    if (first == 'G' && second == 'A') return TNumbering::Galileo;
    if ((first == 'G' && second == 'B') || (first == 'B' && second == 'D')) return TNumbering::BeiDou;
    if ((first == 'G' && second == 'Q') || (first == 'Q' && second == 'Z')) return TNumbering::QZSS;
    if (first == 'G' && second == 'I') return TNumbering::NavIC;
    return TNumbering::Common;
}

// The numbering an NMEA 4.11 GNSS system ID (1 GPS, 2 GLONASS, 3 Galileo, 4 BeiDou, 5 QZSS, 6 NavIC) announces;
// none for any other ID. GPS sentences carry their SBAS and QZSS satellites, GLONASS keeps its 65-96.
constexpr std::optional<TNumbering> SystemIdNumbering(int systemId) {
    switch (systemId) {
    case 1:
    case 2:
        return TNumbering::Common;
    case 3:
        return TNumbering::Galileo;
    case 4:
        return TNumbering::BeiDou;
    case 5:
        return TNumbering::QZSS;
    case 6:
        return TNumbering::NavIC;
    default:
        return std::nullopt;
    }
}

struct TSatelliteNumber {
    TGnss System = TGnss::Unknown; // Unknown when no rule covers the number
    std::uint16_t Svid = 0;
};

// The rules as a table by numbering and number, so that a sentence's satellites cost a look-up each.
inline constexpr int HighestSatelliteNumber = 463;
inline constexpr auto SatelliteNumbers = [] {
    std::array<std::array<TSatelliteNumber, HighestSatelliteNumber + 1>, 5> table{};
    for (auto& numbering : table)
        for (std::size_t number = 1; number <= HighestSatelliteNumber; ++number)
            for (const TNumberingRule& rule : NumberingRules)
                if (&numbering == &table[static_cast<std::size_t>(rule.Numbering)] && number >= rule.First &&
                    number <= rule.Last && numbering[number].System == TGnss::Unknown)
                    numbering[number] = {rule.System, static_cast<std::uint16_t>(rule.FirstSvid + number - rule.First)};
    return table;
}();

constexpr TSatelliteNumber NumberedSatellite(TNumbering numbering, int number) {
    if (number < 1 || number > HighestSatelliteNumber) return {};
    return SatelliteNumbers[static_cast<std::size_t>(numbering)][static_cast<std::size_t>(number)];
}

// The constellation's name as a receiver tester writes it ("GPS", "GLONASS", "Galileo", "BeiDou", "QZSS",
// "SBAS", "NavIC", "?").
std::string_view GnssName(TGnss system);
