// A receiver's figures as the checker's tests judge and report them.
#pragma once

#include "check/ReceiverCheck.h"

// A receiver that did well for a minute.
inline TCheckFigures GoodFigures() {
    TCheckFigures figures;
    figures.Opened = true;
    figures.ListenedSeconds = 60;
    figures.TtffSeconds = 4.2;
    figures.Availability = 0.95;
    figures.Fixes = 56;
    figures.SatellitesUsed = 9;
    figures.Snr4 = 41.5;
    figures.Hdop = 0.9;
    figures.Cep50 = 1.2;
    figures.Cep95 = 3.1;
    figures.MeanError = 0.8;
    figures.Bytes = 30000;
    figures.BytesPerSecond = 500;
    figures.Sentences.Accepted = 990;
    figures.Sentences.Rejected[0] = 10;
    figures.RejectedShare = 0.01;
    figures.Talkers = {"GN", "GP"};
    return figures;
}
