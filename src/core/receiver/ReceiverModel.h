// What the receiver model keeps and how it reads: framing and checks (ReceiverFraming.cpp), the fix and the
// test figures (ReceiverSentences.cpp), the satellites in view (ReceiverSatellites.cpp). Every buffer is sized
// once, so that whatever arrives, nothing is allocated per sentence and memory stays bounded.
#pragma once

#include "EpochClock.h"
#include "FieldReader.h"
#include "Receiver.h"
#include "SentenceScan.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace receivermodel {

inline constexpr std::size_t MaxSatellites = 256;     // in view at once, all systems and signals
inline constexpr std::size_t MaxGsvRuns = 8;          // talkers whose GSV groups are followed at once
inline constexpr std::size_t MaxGsvGroups = 16;       // talker and signal pairs in view at once
inline constexpr std::size_t MaxGroupSatellites = 64; // in one GSV group
inline constexpr std::size_t MaxUsed = 64;            // in one epoch's GSA sentences
inline constexpr std::size_t MaxTexts = 8;
inline constexpr std::size_t MaxTalkers = 32;
inline constexpr std::size_t MaxProprietary = 32;   // addresses of proprietary sentences kept
inline constexpr std::int64_t GsvLifetimeMs = 5000; // a group not repeated for this long has left the view

// Receivers send 0, 99.0 or 99.99 for a DOP they have not got.
inline double Dop(double value) {
    return value > 0 && value < 99 ? value : NAN;
}
using sentencefields::TFieldReader;

// The GSV messages of one talker arriving as a group, numbered 1 to Messages. A group mostly reports one signal;
// some receivers change the signal ID from one message to the next within it.
struct TGsvRun {
    char Talker[2]{};
    TNumbering Numbering = TNumbering::Common;  // its talker's
    std::uint8_t Messages = 0, NextMessage = 0; // NextMessage 0 when no group is arriving
    std::uint16_t Signals = 0;                  // bit i: a message with signal ID i
    std::int64_t TouchedMs = 0;
    std::uint8_t Count = 0;
    std::array<TSatellite, MaxGroupSatellites> Satellites{};
    std::uint8_t LastGroup = 0; // the group it completed last, in TModel::Groups
};

// The satellites one talker reported on one signal in its latest complete group.
struct TGsvGroup {
    char Talker[2]{};
    std::uint8_t Signal = 0;
    bool InView = false; // the group arrived within GsvLifetimeMs
    std::int64_t CompletedMs = 0;
    std::uint8_t Count = 0;
    std::array<TSatellite, MaxGroupSatellites> Satellites{};
};

class TModel {
public:
    TModel();
    void Feed(std::string_view bytes, std::int64_t nowMs, const TFeedCallbacks* callbacks);
    void DropPartial() {
        HeldLength = 0;
        SkippingLongLine = false;
    }
    // Gathered from the groups when asked for, at most once per change.
    std::span<const TSatellite> SatellitesInView();

    TFix Fix;
    TGstFigures Gst;
    TSentenceCounts Counts;
    std::array<std::string, MaxTexts> Texts; // the first TextCount, oldest first
    std::size_t TextCount = 0;
    std::vector<std::string> Talkers;              // capacity MaxTalkers
    std::vector<TProprietarySentence> Proprietary; // capacity MaxProprietary, each text MaxSentenceChars
    std::optional<std::int64_t> FirstByteMs, FirstFixMs, LastSentenceMs;
    TEpochClock Epochs;

private:
    // Framing (ReceiverFraming.cpp). A sentence cut at the end of the bytes fed is held until its rest arrives:
    // with the byte after the longest sentence, so that its end or its being too long shows.
    char Held[sentencescan::MaxSentenceChars + 1]{};
    std::size_t HeldLength = 0; // '$' first
    bool SkippingLongLine = false;
    const char* ReadHeld(std::string_view bytes);
    const char* ReadLine(const char* dollar, const char* end);
    const char* SkipLongLine(const char* at, const char* end);
    void CheckSentence(std::string_view line, bool badCharacter);
    std::optional<TRejection> JudgeSentence(std::string_view line, bool badCharacter);
    void Reject(TRejection reason) { ++Counts.Rejected[static_cast<std::size_t>(reason)]; }
    void Tell(std::string_view sentence, std::optional<TRejection> rejected) const {
        if (Callbacks && Callbacks->OnSentence) Callbacks->OnSentence(sentence, rejected);
    }
    void NoteTalker(std::string_view address);
    void NoteProprietary(std::string_view address, std::string_view text);
    std::array<std::uint64_t, (26 * 26 + 63) / 64> TalkersSeen{}; // bit 26 * first + second letter, from 'A'
    using TDecoder = bool (TModel::*)(std::string_view talker, TFieldReader& fields);
    static TDecoder DecoderOf(std::string_view type);

    // The fix and the figures (ReceiverSentences.cpp).
    const TFeedCallbacks* Callbacks = nullptr;
    std::int64_t NowMs = 0;
    bool QualitySent = false;                      // a GGA or GNS in this run: its quality decides what is a fix
    std::optional<std::int64_t> ReportedFixTimeMs; // time of day of the last epoch reported to OnFix
    // A GSA in the epoch now arriving and in the one before: while neither had one, the fix mode follows the
    // quality. Two epochs, as some receivers send their GSA before the epoch's first sentence with a time.
    bool GsaThisEpoch = false, GsaLastEpoch = false;
    // Each decoder takes the sentence's talker and its fields, and tells whether their layout is one it reads.
    bool DecodeGGA(std::string_view talker, TFieldReader& fields);
    bool DecodeGNS(std::string_view talker, TFieldReader& fields);
    bool DecodeRMC(std::string_view talker, TFieldReader& fields);
    bool DecodeGLL(std::string_view talker, TFieldReader& fields);
    bool DecodeVTG(std::string_view talker, TFieldReader& fields);
    bool DecodeZDA(std::string_view talker, TFieldReader& fields);
    bool DecodeGST(std::string_view talker, TFieldReader& fields);
    bool DecodeTXT(std::string_view talker, TFieldReader& fields);
    bool DecodeHDT(std::string_view talker, TFieldReader& fields);
    bool ReadQualitySentence(TFieldReader& fields, int quality, int separationField);
    bool ReadPositionSentence(TFieldReader& fields, int timeField, int latitudeField, char status, char mode);
    void SetTime(const std::optional<sentencefields::TTimeOfDay>& time);
    void SawFix();
    void CountEpoch(const std::optional<sentencefields::TTimeOfDay>& time, std::string_view address, int quality,
                    TQualityWord word);
    void ModeFromQuality(int quality, bool threeDimensional);
    void NewEpoch(const std::optional<sentencefields::TTimeOfDay>& time);

    // The satellites (ReceiverSatellites.cpp).
    std::array<TGsvRun, MaxGsvRuns> Runs{};
    std::size_t LatestRun = 0; // of the latest GSV, whose talker nearly always sends the next one too
    std::array<TGsvGroup, MaxGsvGroups> Groups{};
    // Bit 256 * System + Svid: the satellites in the latest fix, at most MaxUsed of them.
    std::array<std::uint64_t, 8 * 256 / 64> UsedBits{};
    std::size_t UsedCount = 0;
    bool IsUsed(std::size_t key) const { return UsedBits[key / 64] >> key % 64 & 1; }
    bool PreviousWasGsa = false;
    bool SatellitesChanged = false;
    std::vector<TSatellite> Satellites; // capacity MaxSatellites
    bool DecodeGSV(std::string_view talker, TFieldReader& fields);
    bool DecodeGSA(std::string_view talker, TFieldReader& fields);
    TGsvRun& RunOf(std::string_view talker);
    TGsvGroup& GroupOf(TGsvRun& run, std::uint8_t signal);
    void CompleteRun(TGsvRun& run);
    void DropSilentGroups();
    void GatherSatellites();
};

} // namespace receivermodel
