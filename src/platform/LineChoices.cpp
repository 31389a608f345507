#include "LineChoices.h"

#include <algorithm>
#include <array>
#include <QCoreApplication>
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

namespace {

ECommsError Refused(const QString& message) {
    return ECommsError(message.toStdString());
}

} // namespace

ECommsError RefusedRate(const QString& rate) {
    return Refused(QCoreApplication::translate("TComm", "The serial port cannot use %1 baud").arg(rate));
}

ECommsError RefusedDataBits(const QString& bits) {
    return Refused(QCoreApplication::translate("TComm", "The serial port cannot use %1 data bits").arg(bits));
}

ECommsError RefusedParity(TParity parity) {
    switch (parity) {
    case TParity::None:
        return Refused(QCoreApplication::translate("TComm", "The serial port cannot use no parity"));
    case TParity::Odd:
        return Refused(QCoreApplication::translate("TComm", "The serial port cannot use odd parity"));
    case TParity::Even:
        return Refused(QCoreApplication::translate("TComm", "The serial port cannot use even parity"));
    case TParity::Mark:
        return Refused(QCoreApplication::translate("TComm", "The serial port cannot use mark parity"));
    case TParity::Space:
        break;
    }
    return Refused(QCoreApplication::translate("TComm", "The serial port cannot use space parity"));
}

ECommsError RefusedParity(const QString& parity) {
    return Refused(QCoreApplication::translate("TComm", "The serial port cannot use the parity %1").arg(parity));
}

ECommsError RefusedStopBits(const QString& bits) {
    if (bits == QLatin1String("1"))
        return Refused(QCoreApplication::translate("TComm", "The serial port cannot use 1 stop bit"));
    return Refused(QCoreApplication::translate("TComm", "The serial port cannot use %1 stop bits").arg(bits));
}

ECommsError RefusedFlowControl(const QString& kind) {
    return Refused(QCoreApplication::translate("TComm", "The serial port cannot use %1 flow control").arg(kind));
}

ECommsError RefusedLineSettings() {
    return Refused(QCoreApplication::translate("TComm", "The serial port cannot use these line settings"));
}
