// The rates a serial line can be programmed with: the standard rates of a Linux serial port, 50 to 4000000 baud.
#pragma once

#include <cstdint>
#include <optional>
#include <QString>
#include <span>

std::span<const std::uint32_t> LineRates();
bool IsLineRate(std::uint32_t rate);
// The rate a text names, when it is one of them.
std::optional<std::uint32_t> LineRateNamed(const QString& text);
// "50, 75, ..., 4000000".
QString LineRateList();
