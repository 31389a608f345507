// What a serial line takes: the rates it can be programmed with (the standard rates of a Linux serial port, 50 to
// 4000000 baud), and the error that says which setting it does not take.
#pragma once

#include "CommSettings.h"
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

// "The serial port cannot use 9 data bits" and the like, whether the line refused the setting or the setting has no
// counterpart on a line; the value as the user named it.
ECommsError RefusedRate(const QString& rate);
ECommsError RefusedDataBits(const QString& bits);
ECommsError RefusedParity(TParity parity);
ECommsError RefusedParity(const QString& parity);
ECommsError RefusedStopBits(const QString& bits);
ECommsError RefusedFlowControl(const QString& kind);
// The line refused the settings as a whole.
ECommsError RefusedLineSettings();
