// RTCM 3 frames found in the bytes a caster sends: each frame's CRC checked before it may reach a receiver,
// and the messages counted by type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <vector>

namespace rtcm3 {

// A frame: the preamble, 6 reserved bits (zero) and a 10-bit payload length, the payload, a 24-bit CRC.
inline constexpr std::uint8_t Preamble = 0xD3;
inline constexpr std::size_t HeaderBytes = 3;
inline constexpr std::size_t CrcBytes = 3;
inline constexpr std::size_t LongestPayload = 1023;
inline constexpr std::size_t LongestFrame = HeaderBytes + LongestPayload + CrcBytes;

} // namespace rtcm3

// The CRC-24Q (Qualcomm) of bytes, which a frame carries over its header and payload.
std::uint32_t Crc24q(std::span<const std::uint8_t> bytes);

// The 12-bit message number that opens a whole frame's payload; 0 for a payload too short to hold one.
std::uint16_t Rtcm3MessageType(std::span<const std::uint8_t> frame);

// A whole frame with a good CRC.
struct TRtcm3Frame {
    std::span<const std::uint8_t> Bytes; // header, payload and CRC
    // The 12-bit message number that opens the payload; 0 for a payload too short to hold one.
    std::uint16_t MessageType = 0;
};

// Finds the frames in a stream of bytes cut anywhere. A frame whose CRC fails is counted and never handed on;
// the search goes on from the byte after its preamble, so that a good frame it seemed to cover is still found.
// Bytes outside good frames are skipped. It holds at most one frame's bytes between calls.
class TRtcm3Framer {
public:
    // Called for each good frame, in stream order; the frame's bytes are valid during the call only, and the
    // call may not feed the framer.
    using TSink = std::function<void(const TRtcm3Frame&)>;

    explicit TRtcm3Framer(TSink sink);

    // Takes the next bytes of the stream.
    void Feed(std::span<const std::uint8_t> bytes);
    // Drops a frame begun and not completed, as when the stream is cut off; its bytes count as skipped.
    void Reset();

    // Bytes fed so far, and of them those of good frames, those skipped and those held for a frame begun.
    std::uint64_t Bytes() const { return bytes_; }
    std::uint64_t FrameBytes() const { return frameBytes_; }
    std::uint64_t SkippedBytes() const { return skippedBytes_; }
    std::size_t HeldBytes() const { return held_.size(); }
    // Good frames, and frames whose CRC failed. A failure inside the bytes of one already counted is the
    // same damage seen again and is not counted twice.
    std::uint64_t Frames() const { return frames_; }
    std::uint64_t CorruptFrames() const { return corruptFrames_; }
    // Good frames by message number.
    const std::map<std::uint16_t, std::uint64_t>& MessageCounts() const { return messageCounts_; }

private:
    enum class TVerdict { NoFrame, Incomplete, Good, Corrupt };
    struct TLook {
        TVerdict Verdict;
        std::size_t Length; // of the whole frame once its header is in
    };
    static TLook Look(std::span<const std::uint8_t> candidate);

    void Scan(std::span<const std::uint8_t> bytes);
    std::span<const std::uint8_t> CompleteHeld(std::span<const std::uint8_t> bytes);
    void Deliver(std::span<const std::uint8_t> frame);
    void Fail(std::size_t length);
    void Skip(std::size_t count);

    TSink sink_;
    // A frame begun at the end of the bytes fed so far, and room to search its bytes again when it fails.
    std::vector<std::uint8_t> held_;
    std::vector<std::uint8_t> again_;
    // Bytes still to come of the last corrupt frame counted.
    std::size_t corruptShadow_ = 0;
    std::uint64_t bytes_ = 0;
    std::uint64_t frameBytes_ = 0;
    std::uint64_t skippedBytes_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t corruptFrames_ = 0;
    std::map<std::uint16_t, std::uint64_t> messageCounts_;
};
