// Byte streams no receiver should send, each about as long as the line carries in a couple of seconds at 921600 baud.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

#include "Sentences.h"

namespace hostile {

inline QByteArray RandomBytes(qsizetype size) {
    QRandomGenerator generator(20261215);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

// Runs of NUL with good sentences between them, then NUL alone.
inline QByteArray NulStorm(qsizetype size) {
    QByteArray bytes;
    while (bytes.size() < size / 2)
        bytes += QByteArray(997, '\0') + ExampleGga() + QByteArray(1, '\0');
    return bytes + QByteArray(size - bytes.size(), '\0');
}

inline QByteArray EndlessLineWithoutDollar(qsizetype size) {
    QByteArray bytes;
    while (bytes.size() < size)
        bytes += "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47,";
    return bytes.left(size);
}

inline QByteArray EndlessDollars(qsizetype size) {
    return QByteArray(size, '$');
}

// A sentence whose fields never end, and one made only of commas.
inline QByteArray HugeSentences(qsizetype size) {
    QByteArray digits;
    while (digits.size() < size / 2)
        digits += "0123456789";
    return "$GPGGA," + digits + "\r\n$GPGSV" + QByteArray(size / 2, ',') + "\r\n";
}

// Whole epochs back to back, as a receiver at 10 Hz on a fast line sends them.
inline QByteArray Burst(qsizetype size) {
    const QByteArray epoch = ExampleGga() + Sentence("GPGSA,A,3,07,09,12,15,,,,,,,,,1.8,1.0,1.5") +
                             Sentence("GPRMC,092750.000,A,3015.5,S,11322.6,E,0.02,31.66,280511,,,") +
                             Gsv(1, {{7, 45, 90, 40}, {9, 20, 180, 0}, {12, 60, 270, 30}, {15, 5, 10, 25}}) +
                             Gsv(2, {{17, 45, 90, 40}, {19, 20, 180, 0}, {22, 60, 270, 30}, {25, 5, 10, 25}}) +
                             Gsv(3, {{27, 45, 90, 40}, {29, 20, 180, 0}, {31, 60, 270, 30}, {32, 5, 10, 25}});
    QByteArray bytes;
    while (bytes.size() < size)
        bytes += epoch;
    return bytes;
}

} // namespace hostile
