#include "ReceiverFamily.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// The comma-separated field of a sentence or text, blanks trimmed; empty past its last field.
std::string_view Field(std::string_view text, std::size_t index) {
    for (; index > 0; --index) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos) return {};
        text.remove_prefix(comma + 1);
    }
    return Trimmed(text.substr(0, text.find(',')));
}

// The words of a text, each run of blanks one separator.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    for (std::size_t at = text.find_first_not_of(' '); at != std::string_view::npos;
         at = text.find_first_not_of(' ', at)) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) {
        if (part.empty()) continue;
        if (!text.empty()) text += ' ';
        text += part;
    }
    return text;
}

bool ContainsNoCase(std::string_view text, std::string_view word) {
    return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

// Whether the receiver sent a proprietary sentence of the maker's letters; each one whose address is given is handed
// to the reader.
template <class Reader>
bool SentProprietary(const TReceiver& receiver, std::string_view letters, std::string_view address, Reader read) {
    bool seen = false;
    for (const TProprietarySentence& sentence : receiver.ProprietarySentences()) {
        if (!StartsWith(sentence.Address, letters)) continue;
        seen = true;
        if (sentence.Address == address) read(std::string_view(sentence.Text));
    }
    return seen;
}

// $PMTK705,AXN_2.51_3339_19071200,0002,QUECTEL-L70,1.0: the release, the build, the product model.
bool RecogniseMediaTek(const TReceiver& receiver, TReceiverIdentity& identity) {
    return SentProprietary(receiver, "PMTK", "PMTK705", [&](std::string_view release) {
        identity.Firmware = Field(release, 1);
        identity.Model = Field(release, 3);
    });
}

// $PAIR021,AG3352Q_V2.3.0.AG3352_20230213,S,N,2b31f59,…: the chip before the first '_', the software after it.
bool RecogniseAiroha(const TReceiver& receiver, TReceiverIdentity& identity) {
    return SentProprietary(receiver, "PAIR", "PAIR021", [&](std::string_view version) {
        const std::string_view project = Field(version, 1);
        const std::size_t underscore = project.find('_');
        identity.Model = project.substr(0, underscore);
        identity.Firmware = underscore == std::string_view::npos ? Field(version, 4) : project.substr(underscore + 1);
    });
}

// $PSRFTXTVersion GSW3.2.2_3.1.00.12-SDK003P1.01a: the firmware, in the text SiRF receivers send at start-up.
bool RecogniseSirf(const TReceiver& receiver, TReceiverIdentity& identity) {
    bool seen = false;
    for (const TProprietarySentence& sentence : receiver.ProprietarySentences()) {
        if (!StartsWith(sentence.Address, "PSRF")) continue;
        seen = true;
        if (!StartsWith(sentence.Address, "PSRFTXT")) continue;
        std::string_view text = std::string_view(sentence.Text).substr(std::string_view("$PSRFTXT").size());
        if (StartsWith(text, ",")) text.remove_prefix(1);
        if (StartsWith(text, "Version")) identity.Firmware = Trimmed(text.substr(std::string_view("Version").size()));
    }
    return seen;
}

// The TXT product information a CASIC receiver sends at start-up: MA=CASIC, HW=ATGM336H,0001170603610,
// IC=AT6558-5N-31-0C510800,…, SW=URANUS5,V5.3.0.0.
bool RecogniseCasic(const TReceiver& receiver, TReceiverIdentity& identity) {
    bool seen = false;
    std::string chip;
    for (const std::string& line : receiver.TextMessages()) {
        const std::string_view text = line;
        if (StartsWith(text, "MA=CASIC") || StartsWith(text, "SW=URANUS")) seen = true;
        if (StartsWith(text, "HW=")) identity.Model = Field(text.substr(3), 0);
        if (StartsWith(text, "IC=")) chip = Field(text.substr(3), 0);
        if (StartsWith(text, "SW=")) identity.Firmware = Joined({Field(text.substr(3), 0), Field(text, 1)});
    }
    if (identity.Model.empty()) identity.Model = chip;
    return seen;
}

// The TXT lines a u-blox receiver sends at start-up: "u-blox AG - www.u-blox.com", "HW UBX-M80xx 00080000",
// "ROM CORE 2.01 (75331) Oct 29 2013 13:28:17", "EXT CORE 6.00 (33247) …", "FWVER=HPG 1.11", "PROTVER=15.00",
// "MOD=NEO-M9N" or "MOD LEA-5H-0". The firmware is the most specific of FWVER, EXT CORE and ROM CORE (or BASE).
bool RecogniseUblox(const TReceiver& receiver, TReceiverIdentity& identity) {
    bool seen = std::any_of(receiver.ProprietarySentences().begin(), receiver.ProprietarySentences().end(),
                            [](const TProprietarySentence& sentence) { return sentence.Address == "PUBX"; });
    std::string chip, module, protocol;
    int firmwareRank = 0;
    const auto firmware = [&](int rank, std::string text) {
        if (rank <= firmwareRank) return;
        firmwareRank = rank;
        identity.Firmware = std::move(text);
    };
    for (const std::string& line : receiver.TextMessages()) {
        const std::string_view text = line;
        const std::vector<std::string_view> words = Words(text);
        if (words.empty()) continue;
        if (ContainsNoCase(text, "u-blox")) seen = true;
        if (words[0] == "HW" && words.size() > 1 && StartsWith(words[1], "UBX-")) {
            seen = true;
            chip = words[1];
        }
        if (words[0] == "ANTARIS" && words.size() > 1) chip = Joined({words[0], words[1]});
        if (StartsWith(text, "MOD=")) module = Trimmed(text.substr(4));
        if (words[0] == "MOD" && words.size() > 1) module = words[1];
        if (StartsWith(text, "FWVER=")) firmware(3, std::string(Trimmed(text.substr(6))));
        const bool core = words.size() > 2 && (words[1] == "CORE" || words[1] == "BASE");
        if (core && (words[0] == "EXT" || words[0] == "ROM")) {
            const std::string_view build = words.size() > 3 && StartsWith(words[3], "(") ? words[3] : "";
            firmware(words[0] == "EXT" ? 2 : 1, Joined({words[0], words[1], words[2], build}));
        }
        if (StartsWith(text, "PROTVER") && text.size() > 8) protocol = Trimmed(text.substr(8));
    }
    identity.Model = module.empty() ? chip : module;
    if (!protocol.empty()) identity.Firmware = Joined({identity.Firmware, "PROTVER", protocol});
    return seen;
}

// One row per family. Airoha's chips descend from MediaTek's: it is tried first, as the more specific of the two.
const TReceiverFamily Families[] = {
    // Airoha AG33xx PAIR commands, as Quectel's GNSS protocol document for the LC26G/LC76G/LC86G gives them:
    // PAIR004 PAIR_GNSS_SUBSYS_HOT_START, PAIR005 ..._WARM_START, PAIR006 ..._COLD_START and PAIR007
    // ..._FULL_COLD_START (a cold start that also clears the configuration); identity from the PAIR021 answer.
    {"airoha",
     "Airoha",
     {TRestartMessage{"PAIR004"}, TRestartMessage{"PAIR005"}, TRestartMessage{"PAIR006"}, TRestartMessage{"PAIR007"}},
     RecogniseAiroha},
    // MediaTek PMTK command packets (MT3329/MT3339/MT3333 receivers, e.g. the GlobalTop and Quectel L70/L76/L80
    // protocol documents): PMTK_CMD_HOT_START 101, PMTK_CMD_WARM_START 102, PMTK_CMD_COLD_START 103 and
    // PMTK_CMD_FULL_COLD_START 104 (a cold start that also clears the configuration); identity from PMTK_DT_RELEASE
    // 705.
    {"mediatek",
     "MediaTek",
     {TRestartMessage{"PMTK101"}, TRestartMessage{"PMTK102"}, TRestartMessage{"PMTK103"}, TRestartMessage{"PMTK104"}},
     RecogniseMediaTek},
    // CASIC's protocol document for its multi-mode satellite navigation receivers (AT6558 ones such as the ATGM336H
    // and Quectel L76K), 1.6.8 CAS10 receiver restart: 0 hot, 1 warm, 2 cold, 3 factory; identity from the TXT
    // product information of 1.5.8.
    {"casic",
     "CASIC",
     {TRestartMessage{"PCAS10,0"}, TRestartMessage{"PCAS10,1"}, TRestartMessage{"PCAS10,2"},
      TRestartMessage{"PCAS10,3"}},
     RecogniseCasic},
    // SiRF NMEA Reference Manual (1050-0042), input message 101 NavigationInitialization: no initial position, clock
    // offset or time, 12 channels, and ResetCfg 0x01 hot, 0x02 warm (no initialisation), 0x04 cold, 0x08 clear memory
    // (factory defaults).
    {"sirf",
     "SiRF",
     {TRestartMessage{"PSRF101,0,0,0,000,0,0,12,1"}, TRestartMessage{"PSRF101,0,0,0,000,0,0,12,2"},
      TRestartMessage{"PSRF101,0,0,0,000,0,0,12,4"}, TRestartMessage{"PSRF101,0,0,0,000,0,0,12,8"}},
     RecogniseSirf},
    // u-blox's receiver description and protocol document (u-blox 6 to 9), UBX-CFG-RST, class 0x06 id 0x04:
    // navBbrMask 0x0000 hot, 0x0001 warm (the ephemerides), 0xFFFF cold (everything), little-endian, then resetMode
    // 0x02, a controlled software reset of the GNSS alone, so that the receiver's port (a USB one too) stays as it
    // is, and a reserved byte. The message has no factory restart.
    {"ublox",
     "u-blox",
     {TRestartMessage{{}, 0x06, 0x04, {0x00, 0x00, 0x02, 0x00}},
      TRestartMessage{{}, 0x06, 0x04, {0x01, 0x00, 0x02, 0x00}},
      TRestartMessage{{}, 0x06, 0x04, {0xFF, 0xFF, 0x02, 0x00}}, std::nullopt},
     RecogniseUblox},
};

struct TCommandBytes {
    const TReceiverFamily* Family;
    TRestartKind Kind;
    std::string Bytes;
};

const std::vector<TCommandBytes>& CommandBytes() {
    static const std::vector<TCommandBytes> commands = [] {
        std::vector<TCommandBytes> all;
        for (const TReceiverFamily& family : Families)
            for (const TRestartKind kind : RestartKinds)
                if (const std::optional<TRestartMessage>& message = family.Restart(kind))
                    all.push_back({&family, kind, RestartBytes(*message)});
        return all;
    }();
    return commands;
}

std::string HexByte(unsigned value) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

} // namespace

std::string_view RestartKindName(TRestartKind kind) {
    static constexpr std::array<std::string_view, RestartKindCount> names{"hot", "warm", "cold", "factory"};
    return names[static_cast<std::size_t>(kind)];
}

std::optional<TRestartKind> RestartKindNamed(std::string_view name) {
    for (const TRestartKind kind : RestartKinds)
        if (RestartKindName(kind) == name) return kind;
    return std::nullopt;
}

void TReceiverIdentity::Learn(const TReceiverIdentity& seen) {
    if (!seen.Family) return;
    if (seen.Family != Family) {
        *this = seen;
        return;
    }
    if (!seen.Model.empty()) Model = seen.Model;
    if (!seen.Firmware.empty()) Firmware = seen.Firmware;
}

std::span<const TReceiverFamily> ReceiverFamilies() {
    return Families;
}

const TReceiverFamily* FindFamily(std::string_view name) {
    const auto found = std::find_if(std::begin(Families), std::end(Families),
                                    [name](const TReceiverFamily& family) { return family.Name == name; });
    return found == std::end(Families) ? nullptr : found;
}

TReceiverIdentity IdentifyReceiver(const TReceiver& receiver) {
    for (const TReceiverFamily& family : Families) {
        TReceiverIdentity identity;
        if (!family.Recognise(receiver, identity)) continue;
        identity.Family = &family;
        return identity;
    }
    return {};
}

std::string NmeaSentence(std::string_view body) {
    unsigned sum = 0;
    for (const char byte : body)
        sum ^= static_cast<unsigned char>(byte);
    // Appended, not added up: GCC 12 takes a chain of + on strings for overlapping copies in Release builds.
    std::string sentence = "$";
    sentence.append(body).append("*").append(HexByte(sum)).append("\r\n");
    return sentence;
}

std::string RestartBytes(const TRestartMessage& message) {
    if (!message.Sentence.empty()) return NmeaSentence(message.Sentence);
    std::string frame{'\xB5',
                      '\x62',
                      static_cast<char>(message.UbxClass),
                      static_cast<char>(message.UbxId),
                      static_cast<char>(message.UbxPayload.size()),
                      '\0'};
    frame.append(message.UbxPayload.begin(), message.UbxPayload.end());
    // The 8-bit Fletcher checksum over class, id, length and payload: everything but the two sync bytes.
    std::uint8_t a = 0, b = 0;
    for (std::size_t at = 2; at < frame.size(); ++at) {
        a = static_cast<std::uint8_t>(a + static_cast<std::uint8_t>(frame[at]));
        b = static_cast<std::uint8_t>(b + a);
    }
    frame += static_cast<char>(a);
    frame += static_cast<char>(b);
    return frame;
}

std::string RestartText(const TRestartMessage& message) {
    const std::string bytes = RestartBytes(message);
    if (!message.Sentence.empty()) return bytes.substr(0, bytes.size() - 2);
    std::string text;
    for (const char byte : bytes) {
        if (!text.empty()) text += ' ';
        text += HexByte(static_cast<unsigned char>(byte));
    }
    return text;
}

std::optional<TRestartHeard> FindRestart(std::string_view bytes, const TReceiverFamily* only) {
    std::optional<TRestartHeard> earliest;
    std::size_t earliestAt = bytes.size();
    for (const TCommandBytes& command : CommandBytes()) {
        if (only && command.Family != only) continue;
        const std::size_t at = bytes.find(command.Bytes);
        if (at == std::string_view::npos || at >= earliestAt) continue;
        earliestAt = at;
        earliest = TRestartHeard{command.Family, command.Kind, at + command.Bytes.size()};
    }
    return earliest;
}

std::size_t LongestRestart() {
    std::size_t longest = 0;
    for (const TCommandBytes& command : CommandBytes())
        longest = std::max(longest, command.Bytes.size());
    return longest;
}
