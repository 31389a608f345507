// The serial settings dialog's controls, found by name as the user sees them: six lists and two buttons.
#pragma once

#include "dialogs/GPS.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

inline QComboBox* list(const TfrmGPS& dialog, int n) {
    return dialog.findChild<QComboBox*>(QStringLiteral("ComboBox%1").arg(n));
}

inline QPushButton* button(const TfrmGPS& dialog, int n) {
    return dialog.findChild<QPushButton*>(QStringLiteral("BitBtn%1").arg(n));
}

// Types a port name over the one shown, as the user does.
inline void typePort(const TfrmGPS& dialog, const QString& name) {
    list(dialog, 1)->lineEdit()->selectAll();
    QTest::keyClicks(list(dialog, 1)->lineEdit(), name);
}

// The six lists' texts in their order: port, rate, data bits, parity, stop bits, flow control.
inline QStringList shown(const TfrmGPS& dialog) {
    QStringList texts;
    for (int n = 1; n <= 6; ++n)
        texts << list(dialog, n)->currentText();
    return texts;
}
