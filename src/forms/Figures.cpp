#include "Figures.h"

#include <QLocale>

QString Decimal(double value, int decimals) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

QString Metres(double value) {
    return Decimal(value, 2) + QStringLiteral(" m");
}
