// NMEA sentences as a receiver sends them, with their checksums.
#pragma once

#include <QByteArray>
#include <QList>

inline QByteArray Sentence(const QByteArray& body) {
    char sum = 0;
    for (char c : body)
        sum ^= c;
    return '$' + body + '*' + QByteArray::number(static_cast<unsigned char>(sum), 16).rightJustified(2, '0').toUpper() +
           "\r\n";
}

inline QByteArray Gga(const QByteArray& time, const QByteArray& latitude, char ns, const QByteArray& longitude, char ew,
                      const QByteArray& altitude) {
    return Sentence("GPGGA," + time + ',' + latitude + ',' + ns + ',' + longitude + ',' + ew + ",1,08,1.03," +
                    altitude + ",M,-34.2,M,,");
}

// The worked example: S-30.2583333333333, E113.376666666667, 545.
inline QByteArray ExampleGga() {
    return Gga("092750.000", "3015.5", 'S', "11322.6", 'E', "545.4");
}

// Four satellites of message m, each as PRN, elevation, azimuth, SNR.
inline QByteArray Gsv(int message, const QList<QList<int>>& satellites) {
    QByteArray body = "GPGSV,3," + QByteArray::number(message) + ",12";
    for (const QList<int>& sat : satellites)
        for (int field : sat)
            body += ',' + QByteArray::number(field);
    return Sentence(body);
}
