// The serial settings dialog's controls, found by name as the user sees them: six lists and two buttons.
#pragma once

#include "GPS.h"
#include <QComboBox>
#include <QPushButton>
#include <QStringList>

inline QComboBox* list(const TfrmGPS& dialog, int n) {
    return dialog.findChild<QComboBox*>(QStringLiteral("ComboBox%1").arg(n));
}

inline QPushButton* button(const TfrmGPS& dialog, int n) {
    return dialog.findChild<QPushButton*>(QStringLiteral("BitBtn%1").arg(n));
}

// The six lists' texts in their order: port, rate, data bits, parity, stop bits, flow control.
inline QStringList shown(const TfrmGPS& dialog) {
    QStringList texts;
    for (int n = 1; n <= 6; ++n)
        texts << list(dialog, n)->currentText();
    return texts;
}
