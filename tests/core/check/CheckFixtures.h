// What the checker's tests judge and report: a good receiver's figures, and limits as a command line sets them.
#pragma once

#include "check/CheckLimits.h"
#include "check/ReceiverCheck.h"

#include <QString>
#include <QStringList>

// The defaults with the limits a command line gives as "--key value" pairs.
inline TLimits LimitsOf(const QString& line) {
    TLimits limits;
    const QStringList words = line.split(' ', Qt::SkipEmptyParts);
    for (qsizetype index = 0; index + 1 < words.size(); index += 2)
        limits.Set(words[index].mid(2).toStdString(), words[index + 1].toStdString());
    return limits;
}

// A receiver that did well for a minute.
inline TCheckFigures GoodFigures() {
    TCheckFigures figures;
    figures.Opened = true;
    figures.ListenedSeconds = 60;
    figures.TtffSeconds = 4.2;
    figures.Availability = 0.95;
    figures.Epochs.Epochs = 60;
    figures.Epochs.WithFix = 57;
    figures.Epochs.ByQuality = {3, 6, 3, 0, 45, 3, 0, 0, 0}; // RTK fixed mostly, some float, DGPS and single
    figures.Fixes = 56;
    figures.SatellitesUsed = 9;
    figures.Snr4 = 41.5;
    figures.Hdop = 0.9;
    figures.Cep50 = 1.2;
    figures.Cep95 = 3.1;
    figures.MeanError = 0.8;
    figures.MeanAltitudeError = -0.4;
    figures.VerticalRms = 2.3;
    figures.Bytes = 30000;
    figures.BytesPerSecond = 500;
    figures.Sentences.Accepted = 990;
    figures.Sentences.Rejected[0] = 10;
    figures.RejectedShare = 0.01;
    figures.Talkers = {"GN", "GP"};
    return figures;
}
