// Numbers as the windows write them.
#pragma once

#include <QString>

// The locale's decimal separator, no group separators, the given decimals.
QString Decimal(double value, int decimals);
// Metres to the centimetre: "2.35 m".
QString Metres(double value);
