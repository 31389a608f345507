// The receiver model on arbitrary bytes: its satellite table stays bounded, and the state after a stream is the
// same however the stream is cut into Feed calls (one call, two at a point the input chooses, many small ones); what
// the receiver is recognised as, and the restart commands heard in the bytes, stay within what was sent.
#include "FuzzCheck.h"
#include "receiver/Receiver.h"
#include "receiver/ReceiverFamily.h"
#include "receiver/ReceiverText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

void CheckBounds(const TReceiver& receiver, std::string_view stream) {
    Require(receiver.Satellites().size() <= 256, "at most 256 satellites in view");
    for (const TSatellite& s : receiver.Satellites()) {
        Require(s.System != TGnss::Unknown, "every satellite in view has its system");
        Require(s.Elevation >= -90 && s.Elevation <= 90 && s.Azimuth >= -1 && s.Azimuth < 360 && s.Snr >= -1 &&
                    s.Snr <= 99,
                "satellite figures in range or absent");
    }
    const TSentenceCounts& counts = receiver.Counts();
    const auto dollars = static_cast<std::uint64_t>(std::count(stream.begin(), stream.end(), '$'));
    Require(counts.Accepted + counts.RejectedTotal() <= dollars, "each counted sentence begins with its own '$'");
    Require(counts.Unchecked <= counts.Accepted, "unchecked sentences are among the accepted");
    Require(receiver.TextMessages().size() <= 8 && receiver.Talkers().size() <= 32, "texts and talkers stay few");
    const double availability = receiver.FixAvailability();
    Require(availability >= 0 && availability <= 1, "fix availability is a share");
    const TReceiverIdentity identity = IdentifyReceiver(receiver);
    Require(identity.Family || (identity.Model.empty() && identity.Firmware.empty()),
            "a model and a firmware come with a family");
    Require(identity.Model.size() <= stream.size() && identity.Firmware.size() <= stream.size() + 10,
            "a model and a firmware are words the receiver sent");
    const TEpochCounts& epochs = receiver.Epochs();
    std::uint64_t byQuality = 0;
    for (const std::uint64_t count : epochs.ByQuality)
        byQuality += count;
    Require(byQuality == epochs.Epochs && epochs.WithFix == epochs.Epochs - epochs.ByQuality[0],
            "every epoch has one quality, and those above 0 had a fix");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view stream(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = size < 2 ? 0 : (std::size_t{data[0]} << 8 | data[1]) % (size + 1);
    const std::size_t piece = size < 3 ? 1 : data[2] % 23 + 1;

    TReceiver whole;
    whole.Feed(stream, 1000);
    CheckBounds(whole, stream);
    const std::string expected = ReceiverStateText(whole);
    if (const std::optional<TRestartHeard> heard = FindRestart(stream))
        Require(heard->End <= size && heard->Family->Restart(heard->Kind), "a restart heard is one of the table");

    TReceiver split;
    split.Feed(stream.substr(0, cut), 1000);
    split.Feed(stream.substr(cut), 1000);
    Require(ReceiverStateText(split) == expected, "two Feed calls leave the state one call leaves");

    TReceiver pieces;
    for (std::size_t at = 0; at < size; at += piece)
        pieces.Feed(stream.substr(at, piece), 1000);
    Require(ReceiverStateText(pieces) == expected, "many small Feed calls leave the state one call leaves");

    // Time passing between pieces: groups age out, seconds count; only the bounds hold.
    TReceiver timed;
    std::int64_t nowMs = 0;
    for (std::size_t at = 0; at < size; at += piece)
        timed.Feed(stream.substr(at, piece), nowMs += 700, [&](const TFix& fix) {
            Require(!fix.HasPosition || (std::abs(fix.Latitude) <= 90 && std::abs(fix.Longitude) <= 180),
                    "a reported fix lies on the globe");
        });
    CheckBounds(timed, stream);
    return 0;
}
