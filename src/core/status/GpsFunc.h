// The receiver's status record and the NMEA sentence decoder that fills it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// A text of fixed capacity stored in place: a length and the characters.
template <std::size_t Capacity> struct TShortText {
    std::uint8_t Length;
    char Chars[Capacity];

    std::string_view view() const { return {Chars, Length}; }
    // Keeps the first Capacity characters of text.
    void assign(std::string_view text) {
        Length = static_cast<std::uint8_t>(text.size() < Capacity ? text.size() : Capacity);
        for (std::size_t i = 0; i < Length; ++i)
            Chars[i] = text[i];
    }
    static constexpr std::size_t capacity() { return Capacity; }
};

struct TSatInfo {
    int32_t PRN, Elevation, Azimuth, SNR;
};

struct TGpsData {
    TShortText<6> Status;
    double Latitude, Longitude;
    char NS, EW;
    TShortText<6> UTCTime;
    float Altitude, Speed, Course;
    TSatInfo Sats[12];
};

// Decodes the GPGGA, GPGSA, GPRMC and GPGSV sentences of one chunk text into data.
void ParseGpsData(std::string_view text, TGpsData& data);
