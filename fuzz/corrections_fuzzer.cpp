// What a caster sends, on arbitrary bytes: the answer read and its body framed, the bytes framed as they come,
// the text read as a sourcetable. Every frame handed on has its header's length and a good CRC; the framer
// accounts for every byte and holds no more than one frame; frames and counts are the same however the bytes are
// cut into reads.
#include "FuzzCheck.h"
#include "corrections/NtripAnswer.h"
#include "corrections/Rtcm3Framer.h"
#include "corrections/Sourcetable.h"

#include <cmath>
#include <cstdint>
#include <span>

namespace {

using TBytes = std::span<const std::uint8_t>;

void CheckFrame(const TRtcm3Frame& frame) {
    const TBytes bytes = frame.Bytes;
    Require(bytes.size() >= 6 && bytes[0] == rtcm3::Preamble && (bytes[1] & 0xFC) == 0, "a frame opens with a header");
    Require(bytes.size() == 6 + ((std::size_t(bytes[1] & 3) << 8) | bytes[2]), "a frame is as long as it says");
    const std::uint32_t carried = std::uint32_t(bytes[bytes.size() - 3]) << 16 |
                                  std::uint32_t(bytes[bytes.size() - 2]) << 8 | bytes.back();
    Require(Crc24q(bytes.first(bytes.size() - 3)) == carried, "a frame handed on has a good CRC");
}

struct TFramed {
    std::vector<std::uint8_t> Frames; // all the frames handed on, one after another
    std::uint64_t Count = 0;
    std::uint64_t Corrupt = 0;
    std::uint64_t Skipped = 0;
};

TFramed Frame(TBytes stream, std::size_t piece) {
    TFramed framed;
    TRtcm3Framer framer([&](const TRtcm3Frame& frame) {
        CheckFrame(frame);
        framed.Frames.insert(framed.Frames.end(), frame.Bytes.begin(), frame.Bytes.end());
    });
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        framer.Feed(stream.subspan(at, std::min(piece, stream.size() - at)));
        Require(framer.HeldBytes() <= rtcm3::LongestFrame, "the framer holds at most one frame");
    }
    Require(framer.Bytes() == framer.FrameBytes() + framer.SkippedBytes() + framer.HeldBytes(),
            "every byte fed is in a frame, skipped or held");
    framer.Reset();
    Require(framer.Bytes() == framer.FrameBytes() + framer.SkippedBytes(), "a reset skips what was held");
    framed.Count = framer.Frames();
    framed.Corrupt = framer.CorruptFrames();
    framed.Skipped = framer.SkippedBytes();
    return framed;
}

// The answer read in pieces, its body framed; a malformed answer raises and nothing else.
void ReadAnswer(TBytes stream, std::size_t piece) {
    TNtripAnswer answer;
    TRtcm3Framer framer(CheckFrame);
    try {
        for (std::size_t at = 0; at < stream.size(); at += piece)
            framer.Feed(answer.Feed(stream.subspan(at, std::min(piece, stream.size() - at))));
        answer.Close();
    } catch (const ENtripAnswerError&) {
    }
    Require(answer.StatusLine().size() <= 80, "the status line kept is short");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TBytes stream(data, size);
    const std::size_t piece = size == 0 ? 1 : data[0] % 97 + 1;
    const TFramed whole = Frame(stream, std::max<std::size_t>(size, 1));
    const TFramed pieces = Frame(stream, piece);
    Require(pieces.Frames == whole.Frames && pieces.Count == whole.Count, "reads hand on the frames one read does");
    Require(pieces.Corrupt == whole.Corrupt && pieces.Skipped == whole.Skipped, "reads count as one read does");

    ReadAnswer(stream, piece);
    const TSourcetable table = ReadSourcetable({reinterpret_cast<const char*>(data), size});
    for (const TSourcetableStream& entry : table.Streams) {
        const std::optional<double> distance = DistanceToStream(entry, 50, 8);
        Require(!distance || (std::isfinite(*distance) && *distance >= 0 && *distance < 2.1e7),
                "a distance is on the globe");
    }
    return 0;
}
