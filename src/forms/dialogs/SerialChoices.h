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

// The ports of this run worth offering again: one given on the command line, and every one that opened, so
// that a failed choice never takes the working port out of the list.
class TUsedPorts {
public:
    // Keeps the name once, as the list shows it.
    void Keep(const QString& commName);
    // In the order first kept.
    const QStringList& Names() const { return names_; }

private:
    QStringList names_;
};

// A port name as the list shows it: a name looked up under /dev/ as its full path; COMn, paths and
// sources (tcp://, udp://, gpsd://, file:) as they are.
QString ListedPortName(const QString& commName);

// The same port named without "/dev/" where the lookup under /dev/ gives it back ("/dev/pts/3" is "pts/3").
QString ShortPortName(const QString& commName);
