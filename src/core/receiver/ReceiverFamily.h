// Receiver families: how each is recognised from what it sends, what it says of its model and firmware, and the exact
// bytes of its restarts, one row per family taken from its maker's public protocol document.
#pragma once

#include "receiver/Receiver.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class TRestartKind : std::uint8_t {
    Hot,     // everything the receiver keeps is used again
    Warm,    // the ephemerides are cleared
    Cold,    // ephemerides, almanac, time and position are cleared
    Factory, // as cold, and the receiver's configuration goes back to its factory defaults
};
inline constexpr std::size_t RestartKindCount = 4;
inline constexpr std::array<TRestartKind, RestartKindCount> RestartKinds{TRestartKind::Hot, TRestartKind::Warm,
                                                                         TRestartKind::Cold, TRestartKind::Factory};

// As users type it: "hot", "warm", "cold", "factory".
std::string_view RestartKindName(TRestartKind kind);
std::optional<TRestartKind> RestartKindNamed(std::string_view name);

// One restart command as its document gives it: the body of an NMEA sentence (between '$' and '*'), or a UBX
// message's class, id and payload.
struct TRestartMessage {
    std::string_view Sentence; // empty for a UBX message
    std::uint8_t UbxClass = 0, UbxId = 0;
    std::array<std::uint8_t, 4> UbxPayload{};
};

struct TReceiverFamily;

// What a receiver says of itself.
struct TReceiverIdentity {
    const TReceiverFamily* Family = nullptr; // none while nothing it sent names its family
    std::string Model, Firmware;             // empty where it has not said

    // Takes in what the receiver said lately: another family replaces all that was known, the same family fills in
    // the model and firmware it names. Receivers name themselves once, at start, and a new run forgets their words.
    void Learn(const TReceiverIdentity& seen);
};

struct TReceiverFamily {
    std::string_view Name;  // as users type it: "mediatek", "casic", "sirf", "ublox", "airoha"
    std::string_view Title; // as windows and reports show it
    std::array<std::optional<TRestartMessage>, RestartKindCount> Restarts; // by TRestartKind
    // Whether what the receiver sent is this family's, and then its model and firmware where it names them.
    bool (*Recognise)(const TReceiver& receiver, TReceiverIdentity& identity);

    const std::optional<TRestartMessage>& Restart(TRestartKind kind) const {
        return Restarts[static_cast<std::size_t>(kind)];
    }
};

// Every family, in the order they are tried and listed.
std::span<const TReceiverFamily> ReceiverFamilies();
const TReceiverFamily* FindFamily(std::string_view name);

// The first family whose sentences the receiver has sent in this run, with the model and firmware it named.
TReceiverIdentity IdentifyReceiver(const TReceiver& receiver);

// "$", the body, "*", its checksum (two upper-case hex digits) and CR LF.
std::string NmeaSentence(std::string_view body);
// The bytes to send: the NMEA sentence, or the UBX frame (sync, class, id, length, payload, Fletcher checksum).
std::string RestartBytes(const TRestartMessage& message);
// The bytes as a user reads them: the sentence without its line end, a UBX frame in hex ("B5 62 06 04 …").
std::string RestartText(const TRestartMessage& message);

// A restart command of the table met in received bytes.
struct TRestartHeard {
    const TReceiverFamily* Family;
    TRestartKind Kind;
    std::size_t End; // just past the command
};
// The earliest command in bytes, of any family or of only one.
std::optional<TRestartHeard> FindRestart(std::string_view bytes, const TReceiverFamily* only = nullptr);
// The longest command of the table: bytes kept of an unfinished read to catch a command cut across reads.
std::size_t LongestRestart();
