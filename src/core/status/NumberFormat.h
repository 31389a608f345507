// Numbers as the program shows them and reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The general format: 15 significant digits, plain or exponent form, INF, -INF, NAN.
std::string FormatGeneral(long double value, char decimalSeparator);

// Decimal digits with a leading minus sign for a negative value.
std::string FormatWhole(std::int64_t value);

// Nearest whole number, an exact half to the even neighbour; raises EInvalidOp
// when the value lies beyond the signed 64-bit range or is not a number.
std::int64_t RoundHalfEven(long double value);

// An NMEA integer field: leading spaces, optional sign, decimal digits or x/0x hexadecimal,
// nothing after them, within 32 bits. Empty when the field is not such a number.
std::optional<std::int32_t> ParseNmeaInteger(std::string_view field);

// An NMEA decimal field: '.' as the decimal point whatever the locale. Empty when invalid.
std::optional<double> ParseNmeaDecimal(std::string_view field);

// A number typed by the user, with the locale's decimal separator, in extended precision;
// text that is not a valid number gives defaultValue.
long double ParseUserDecimal(std::string_view text, char decimalSeparator, long double defaultValue = 0);
