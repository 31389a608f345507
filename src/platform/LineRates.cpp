#include "LineRates.h"

#include <algorithm>
#include <array>
#include <QStringList>

namespace {

constexpr std::array<std::uint32_t, 30> Rates{50,      75,      110,     134,     150,     200,    300,     600,
                                              1200,    1800,    2400,    4800,    9600,    19200,  38400,   57600,
                                              115200,  230400,  460800,  500000,  576000,  921600, 1000000, 1152000,
                                              1500000, 2000000, 2500000, 3000000, 3500000, 4000000};

} // namespace

std::span<const std::uint32_t> LineRates() {
    return Rates;
}

bool IsLineRate(std::uint32_t rate) {
    return std::find(Rates.begin(), Rates.end(), rate) != Rates.end();
}

std::optional<std::uint32_t> LineRateNamed(const QString& text) {
    bool ok = false;
    const uint rate = text.toUInt(&ok);
    if (!ok || !IsLineRate(rate)) return std::nullopt;
    return rate;
}

QString LineRateList() {
    QStringList rates;
    for (const std::uint32_t rate : Rates)
        rates << QString::number(rate);
    return rates.join(u", ");
}
