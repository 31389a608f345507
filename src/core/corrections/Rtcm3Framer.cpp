#include "corrections/Rtcm3Framer.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::uint32_t Crc24qPolynomial = 0x1864CFB;
constexpr std::uint32_t Crc24Mask = 0xFFFFFF;

constexpr std::array<std::uint32_t, 256> Crc24qTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t byte = 0; byte < table.size(); ++byte) {
        std::uint32_t crc = byte << 16;
        for (int bit = 0; bit < 8; ++bit) {
            crc <<= 1;
            if (crc & 0x1000000) crc ^= Crc24qPolynomial;
        }
        table[byte] = crc & Crc24Mask;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> CrcTable = Crc24qTable();

std::size_t PayloadLength(std::span<const std::uint8_t> header) {
    return (std::size_t(header[1] & 0x03) << 8) | header[2];
}

std::uint32_t CarriedCrc(std::span<const std::uint8_t> frame) {
    const auto crc = frame.last(rtcm3::CrcBytes);
    return (std::uint32_t(crc[0]) << 16) | (std::uint32_t(crc[1]) << 8) | crc[2];
}

} // namespace

std::uint32_t Crc24q(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0;
    for (const std::uint8_t byte : bytes)
        crc = ((crc << 8) & Crc24Mask) ^ CrcTable[(crc >> 16) ^ byte];
    return crc;
}

TRtcm3Framer::TRtcm3Framer(TSink sink) : sink_(std::move(sink)) {
    held_.reserve(rtcm3::LongestFrame);
    again_.reserve(rtcm3::LongestFrame);
}

void TRtcm3Framer::Feed(std::span<const std::uint8_t> bytes) {
    bytes_ += bytes.size();
    Scan(CompleteHeld(bytes));
}

void TRtcm3Framer::Reset() {
    Skip(held_.size());
    held_.clear();
}

// What the bytes from a preamble on hold; a second byte with reserved bits set makes the preamble none.
TRtcm3Framer::TLook TRtcm3Framer::Look(std::span<const std::uint8_t> candidate) {
    if (candidate.size() >= 2 && (candidate[1] & 0xFC) != 0) return {TVerdict::NoFrame, 0};
    if (candidate.size() < rtcm3::HeaderBytes) return {TVerdict::Incomplete, 0};
    const std::size_t length = rtcm3::HeaderBytes + PayloadLength(candidate) + rtcm3::CrcBytes;
    if (candidate.size() < length) return {TVerdict::Incomplete, length};
    const auto frame = candidate.first(length);
    const bool good = Crc24q(frame.first(length - rtcm3::CrcBytes)) == CarriedCrc(frame);
    return {good ? TVerdict::Good : TVerdict::Corrupt, length};
}

// Searches bytes with nothing held: a frame that lies whole in them is handed on from where it lies, one cut
// off by their end is held.
void TRtcm3Framer::Scan(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const std::size_t before = std::size_t(std::find(bytes.begin(), bytes.end(), rtcm3::Preamble) - bytes.begin());
        Skip(before);
        bytes = bytes.subspan(before);
        if (bytes.empty()) return;
        const TLook look = Look(bytes);
        switch (look.Verdict) {
        case TVerdict::Incomplete:
            held_.assign(bytes.begin(), bytes.end());
            return;
        case TVerdict::Good:
            Deliver(bytes.first(look.Length));
            bytes = bytes.subspan(look.Length);
            break;
        case TVerdict::Corrupt:
            Fail(look.Length);
            [[fallthrough]];
        case TVerdict::NoFrame:
            Skip(1);
            bytes = bytes.subspan(1);
            break;
        }
    }
}

// Tops the held frame up from bytes until it is whole, and returns the bytes after it. A held frame that
// fails is searched again from its second byte, which may leave another frame held.
std::span<const std::uint8_t> TRtcm3Framer::CompleteHeld(std::span<const std::uint8_t> bytes) {
    while (!held_.empty()) {
        const std::size_t wanted = std::max(Look(held_).Length, rtcm3::HeaderBytes);
        const std::size_t taken = std::min(wanted - held_.size(), bytes.size());
        held_.insert(held_.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(taken));
        bytes = bytes.subspan(taken);
        const TLook look = Look(held_);
        if (look.Verdict == TVerdict::Incomplete) {
            if (bytes.empty()) break;
            continue;
        }
        if (look.Verdict == TVerdict::Good) {
            Deliver(held_);
            held_.clear();
            break;
        }
        if (look.Verdict == TVerdict::Corrupt) Fail(look.Length);
        std::swap(held_, again_);
        held_.clear();
        Skip(1);
        Scan(std::span<const std::uint8_t>(again_).subspan(1));
    }
    return bytes;
}

std::uint16_t Rtcm3MessageType(std::span<const std::uint8_t> frame) {
    if (frame.size() < rtcm3::HeaderBytes + 2) return 0;
    const std::size_t payload = std::size_t(frame[1] & 0x03) << 8 | frame[2];
    if (payload < 2) return 0;
    return std::uint16_t(frame[rtcm3::HeaderBytes] << 4 | frame[rtcm3::HeaderBytes + 1] >> 4);
}

void TRtcm3Framer::Deliver(std::span<const std::uint8_t> frame) {
    corruptShadow_ = 0;
    frameBytes_ += frame.size();
    ++frames_;
    const std::uint16_t type = Rtcm3MessageType(frame);
    ++messageCounts_[type];
    sink_({frame, type});
}

void TRtcm3Framer::Fail(std::size_t length) {
    if (corruptShadow_ != 0) return;
    ++corruptFrames_;
    corruptShadow_ = length;
}

void TRtcm3Framer::Skip(std::size_t count) {
    skippedBytes_ += count;
    corruptShadow_ -= std::min(corruptShadow_, count);
}
