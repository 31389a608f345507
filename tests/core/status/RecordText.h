// Test helpers: a status record as comparable text, and sentences with their checksum.
#pragma once

#include "status/GpsFunc.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

// Every field of the record, numbers to their last bit, so a mismatch shows where it lies.
inline QString RecordText(const TGpsData& data) {
    const auto text = [](std::string_view view) { return QString::fromLatin1(view.data(), qsizetype(view.size())); };
    QString result = QStringLiteral("Status=\"%1\" Lat=%2 Lon=%3 NS=%4 EW=%5 UTC=\"%6\" Alt=%7 Speed=%8 Course=%9")
                         .arg(text(data.Status.view()))
                         .arg(data.Latitude, 0, 'g', 17)
                         .arg(data.Longitude, 0, 'g', 17)
                         .arg(int(static_cast<unsigned char>(data.NS)))
                         .arg(int(static_cast<unsigned char>(data.EW)))
                         .arg(text(data.UTCTime.view()))
                         .arg(double(data.Altitude), 0, 'g', 9)
                         .arg(double(data.Speed), 0, 'g', 9)
                         .arg(double(data.Course), 0, 'g', 9);
    for (int slot = 0; slot < 12; ++slot) {
        const TSatInfo& sat = data.Sats[slot];
        result += QStringLiteral(" [%1:%2/%3/%4/%5]")
                      .arg(slot + 1)
                      .arg(sat.PRN)
                      .arg(sat.Elevation)
                      .arg(sat.Azimuth)
                      .arg(sat.SNR);
    }
    return result;
}

// "$" + body + "*" + checksum + CR LF, as a receiver sends it.
inline QByteArray Sentence(const QByteArray& body) {
    unsigned char checksum = 0;
    for (char c : body)
        checksum ^= static_cast<unsigned char>(c);
    return "$" + body + "*" + QByteArray::number(checksum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// A double to its last bit; QCOMPARE on doubles forgives a relative 1e-12.
inline QString ExactText(double value) {
    return QString::asprintf("%.17g", value);
}

inline TGpsData Decoded(const QByteArray& chunk, TGpsData data = {}) {
    ParseGpsData(std::string_view(chunk.constData(), std::size_t(chunk.size())), data);
    return data;
}

Q_DECLARE_METATYPE(TGpsData)
