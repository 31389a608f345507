#include "Remembered.h"

QSettings Remembered() {
    return QSettings(QStringLiteral("gpstest"), QStringLiteral("gpstest"));
}
