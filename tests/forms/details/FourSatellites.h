// A receiver burst the receiver window's tests feed: four GPS satellites in view, two used.
#pragma once

#include "Sentences.h"

// At the time given.
inline QByteArray Burst(const QByteArray& time) {
    return Gga(time, "3015.5", 'S', "11322.6", 'E', "545.4") + Sentence("GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1") +
           Sentence("GPGSV,1,1,04,04,40,083,46,05,17,308,18,09,07,344,39,12,22,228,");
}
