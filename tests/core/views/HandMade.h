// Satellites made by hand, as the receiver model reports them.
#pragma once

#include "receiver/Receiver.h"

inline TSatellite Sat(TGnss system, std::uint16_t svid, int elevation, int azimuth, int snr, bool used = false,
                      std::uint8_t signal = 1) {
    return {system,
            svid,
            static_cast<std::int16_t>(elevation),
            static_cast<std::int16_t>(azimuth),
            static_cast<std::int16_t>(snr),
            signal,
            used};
}
