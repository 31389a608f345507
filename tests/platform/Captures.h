// Real receiver captures for the source tests, cut into the bursts a receiver sent.
#pragma once

#include "receiver/CaptureBursts.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

inline QString capturePath(const char* name) {
    return QStringLiteral(GPSTEST_NMEA_DIR "/") + QLatin1String(name);
}

// Empty when the captures are not at hand.
inline QList<QByteArray> captureBursts(const char* name) {
    QFile file(capturePath(name));
    QList<QByteArray> bursts;
    if (!file.open(QIODevice::ReadOnly)) return bursts;
    const QByteArray capture = file.readAll();
    for (const TCaptureBurst& burst : CaptureBursts(std::string_view(capture.constData(), std::size_t(capture.size()))))
        bursts.append(QByteArray::fromStdString(burst.Text));
    return bursts;
}
