// RTCM 3 frames made for the tests and benchmarks: the frame around a payload, message 1005 field by field, and
// messages of any number with a filler body (for framing, which reads no further than the message number).
#pragma once

#include "corrections/Rtcm3Framer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rtcmframes {

using TBytes = std::vector<std::uint8_t>;

// Writes fields most significant bit first, as RTCM 3 lays them out; the last byte is padded with zeros.
class TBits {
public:
    void Put(std::uint64_t value, int bits) {
        for (int bit = bits - 1; bit >= 0; --bit) {
            if (used_ % 8 == 0) bytes_.push_back(0);
            if ((value >> bit) & 1) bytes_.back() |= std::uint8_t(0x80 >> (used_ % 8));
            ++used_;
        }
    }
    // Two's complement in the given width.
    void PutSigned(std::int64_t value, int bits) { Put(std::uint64_t(value) & ((std::uint64_t(1) << bits) - 1), bits); }
    const TBytes& Bytes() const { return bytes_; }

private:
    TBytes bytes_;
    int used_ = 0;
};

// Preamble, reserved bits, length, the payload, and the CRC-24Q over all before it.
inline TBytes Frame(const TBytes& payload) {
    const std::size_t size = payload.size();
    TBytes frame(size + rtcm3::HeaderBytes + rtcm3::CrcBytes);
    frame[0] = rtcm3::Preamble;
    frame[1] = std::uint8_t(size >> 8);
    frame[2] = std::uint8_t(size);
    std::copy(payload.begin(), payload.end(), frame.begin() + rtcm3::HeaderBytes);
    const std::uint32_t crc = Crc24q(std::span(frame).first(size + rtcm3::HeaderBytes));
    for (std::size_t i = 0; i < rtcm3::CrcBytes; ++i)
        frame[size + rtcm3::HeaderBytes + i] = std::uint8_t(crc >> (16 - 8 * i));
    return frame;
}

// Message 1005, the base's antenna reference point: a GPS station, ECEF coordinates in units of 0.1 mm.
inline TBytes Station1005(int station, std::int64_t x, std::int64_t y, std::int64_t z) {
    TBits bits;
    bits.Put(1005, 12);
    bits.Put(std::uint64_t(station), 12);
    bits.Put(0, 6); // ITRF realisation year
    bits.Put(1, 1); // GPS
    bits.Put(0, 1); // GLONASS
    bits.Put(0, 1); // Galileo
    bits.Put(0, 1); // a real station, not a virtual one
    bits.PutSigned(x, 38);
    bits.Put(0, 1); // single receiver oscillator
    bits.Put(0, 1); // reserved
    bits.PutSigned(y, 38);
    bits.Put(0, 2); // quarter cycle indicator
    bits.PutSigned(z, 38);
    return Frame(bits.Bytes());
}

// A message of the given number and payload length (at least 2 bytes), its body a repeating filler.
inline TBytes Message(int type, std::size_t length, std::uint8_t filler = 0x5A) {
    TBytes payload(length, filler);
    payload[0] = std::uint8_t(type >> 4);
    payload[1] = std::uint8_t(((type & 0x0F) << 4) | (filler & 0x0F));
    return Frame(payload);
}

// A second of a network base's corrections: its station (1005), MSM4 observations of GPS, GLONASS, Galileo and
// BeiDou, and the GLONASS biases (1230).
inline std::vector<TBytes> BaseSecond(std::uint8_t filler = 0x5A) {
    std::vector<TBytes> frames{Station1005(2003, 11141045999, -48507297108, 39755214643)};
    for (const int type : {1074, 1084, 1094, 1124})
        frames.push_back(Message(type, 150 + type % 40, filler));
    frames.push_back(Message(1230, 8, filler));
    return frames;
}

inline void Append(TBytes& to, const TBytes& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

} // namespace rtcmframes
