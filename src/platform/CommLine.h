// Programming a serial line with the component's settings.
#pragma once

#include "CommSettings.h"

#include <array>
#include <cstdint>
#include <optional>

class QSerialPort;

// Programs every setting on the open port: speed, frame, flow control, the line's own termios
// flags and the modem lines. A setting the line refuses raises ECommsError naming it; the port may
// then hold some of the new settings, so the caller programs the previous ones again.
void ProgramLine(QSerialPort& port, const TCommSettings& settings);

// True when moving from one set of settings to the other reprograms an open port: every setting
// does but the port name (read at opening only) and the parity (stored until the next programming).
bool ReprogramsLine(const TCommSettings& from, const TCommSettings& to);

// The rates a serial line can be programmed with, slowest first.
inline constexpr std::array<std::uint32_t, 30> SupportedBaudRates{
    50,     75,     110,     134,     150,     200,     300,     600,     1200,    1800,
    2400,   4800,   9600,    19200,   38400,   57600,   115200,  230400,  460800,  500000,
    576000, 921600, 1000000, 1152000, 1500000, 2000000, 2500000, 3000000, 3500000, 4000000};

// One of SupportedBaudRates written in digits, or none.
std::optional<std::uint32_t> ParseBaudRate(const QString& text);
// SupportedBaudRates as "50, 75, … 4000000".
QString SupportedBaudRateList();
