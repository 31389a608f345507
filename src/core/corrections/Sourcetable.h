// A caster's sourcetable: the streams (mountpoints) it offers, the casters and networks it names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A STR line: one mountpoint.
struct TSourcetableStream {
    std::string Mountpoint;
    std::string Identifier;    // often the place of the base
    std::string Format;        // "RTCM 3.3"
    std::string FormatDetails; // message types, with their intervals in seconds: "1005(10),1074(1)"
    int Carrier = 0;           // 0 none, 1 L1 phase, 2 L1 and L2 phase
    std::string NavSystem;     // "GPS+GLO+GAL+BDS"
    std::string Network;
    std::string Country; // ISO 3166 three-letter code
    // Degrees north and east; absent when the table gives none (or 0 and 0, as tables write for a network).
    std::optional<double> Latitude;
    std::optional<double> Longitude;
    bool WantsGga = false; // the caster needs the receiver's GGA (network RTK, a virtual base near it)
    int Solution = 0;      // 0 a single base, 1 a network
    std::string Generator;
    std::string Compression;
    std::string Authentication = "N"; // N none, B basic, D digest
    bool Fee = false;
    std::optional<int> Bitrate; // bits per second
    std::string Misc;
};

// A CAS line: a caster.
struct TSourcetableCaster {
    std::string Host;
    std::optional<int> Port;
    std::string Identifier;
    std::string Operator;
    bool WantsGga = false;
    std::string Country;
    std::optional<double> Latitude;
    std::optional<double> Longitude;
    std::string FallbackHost;
    std::optional<int> FallbackPort;
    std::string Misc;
};

// A NET line: a network of streams.
struct TSourcetableNetwork {
    std::string Identifier;
    std::string Operator;
    std::string Authentication = "N";
    bool Fee = false;
    std::string WebNetwork;
    std::string WebStreams;
    std::string WebRegistration;
    std::string Misc;
};

struct TSourcetable {
    std::vector<TSourcetableStream> Streams;
    std::vector<TSourcetableCaster> Casters;
    std::vector<TSourcetableNetwork> Networks;
    bool Ended = false; // the ENDSOURCETABLE line came: the table is whole

    // The stream of a mountpoint (names compare exactly, as casters do), or null.
    const TSourcetableStream* Find(std::string_view mountpoint) const;
};

// Reads a sourcetable's text, lines ended by CR LF or LF. Missing fields stay empty, numbers that do not read
// stay absent, lines of other kinds are passed over; whatever follows ENDSOURCETABLE is not read.
TSourcetable ReadSourcetable(std::string_view text);

// Metres along the great circle from a position (degrees) to a stream's base, when the table places it.
std::optional<double> DistanceToStream(const TSourcetableStream& stream, double latitude, double longitude);

// A stream to choose from, and how far its base is from the receiver.
struct TStreamChoice {
    const TSourcetableStream* Stream;
    std::optional<double> Metres; // none when the table or the receiver has no position
};

// The table's streams for a receiver at a position (degrees) or at none yet: the bases the table places nearest
// first, then the others (networks, virtual bases) in the table's order.
std::vector<TStreamChoice> StreamsByDistance(const TSourcetable& table, std::optional<double> latitude,
                                             std::optional<double> longitude);
