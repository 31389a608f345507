// What a port name denotes, read from the name alone: a serial device, or one of the other sources
// (tcp://HOST:PORT, udp://[HOST]:PORT, gpsd://HOST[:PORT][/DEVICE], file:PATH).
#pragma once

#include "CommSettings.h"

#include <QString>

enum class TSourceKind { Serial, Tcp, Udp, Gpsd, File };

struct TSourceName {
    TSourceKind Kind = TSourceKind::Serial;
    QString Host; // tcp, udp (empty: any local address), gpsd
    quint16 Port = 0;
    QString Device; // the one device of gpsd's to watch; empty for all of them
    QString Path;   // the serial device, or the capture file
};

// Raises ECommsError (TSourceFault::NotFound) saying what is wrong with a name that begins as one of the other
// sources but is not written as one, e.g. "udp://:99999: port 99999 is out of range (1–65535)". Any other
// name is a serial device: "COMn" names /dev/ttyS(n-1), a name beginning with '/' is a path, any other name
// lies under /dev/.
TSourceName ParseSourceName(const QString& name);

// The kind a name begins as, whether or not the rest is written right.
TSourceKind SourceKindOf(const QString& name);

// Whether name begins as one of the other sources (tcp://, udp://, gpsd://, file:) rather than a serial device.
bool IsSourceUrl(const QString& name);

// Whether a source of this kind sends to its receiver: a serial line and a TCP server do; UDP, gpsd and a capture
// file refuse with CannotSendMessage (CommSource.h).
inline bool SourceCanSend(TSourceKind kind) {
    return kind == TSourceKind::Serial || kind == TSourceKind::Tcp;
}

// The device a serial port name denotes.
QString SerialDevicePath(const QString& commName);
