// The serial settings dialog's lists as texts, and how they map onto the serial component's settings.
#pragma once

#include "Comm.h"
#include <QString>
#include <QStringList>

// One selected item text per list of the dialog.
struct TSerialChoices {
    QString CommName;
    QString BaudRate;
    QString DataBits;
    QString Parity;
    QString StopBits;
    QString FlowControl;

    bool operator==(const TSerialChoices&) const = default;
};

// The items that show the given settings.
TSerialChoices ChoicesOf(const TCommSettings& settings);

// base with the chosen port name, rate, data bits, parity, stop bits and flow control.
// Raises ECommsError naming the setting when an item has no counterpart on a serial line (9 data bits).
TCommSettings WithChoices(TCommSettings base, const TSerialChoices& choices);

// The device paths of the serial ports present on this machine, as the user can choose them.
QStringList PresentPorts();
