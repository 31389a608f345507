// What a source of NMEA bytes offers the reading thread: a serial device, a TCP server, gpsd, UDP
// datagrams or a capture file, all named as a port name. A source lives on the reading thread.
#pragma once

#include "CommSettings.h"

#include <functional>
#include <memory>
#include <QByteArray>
#include <QString>

// Where a source hands over what it reads.
struct TSourceSink {
    std::function<void(QByteArray)> Arrived;
    // The source has gone (hung up, closed by its peer); called at most once, and the source is then
    // destroyed without being read again.
    std::function<void(TSourceFault)> Lost;
    // For sources that can hold their sender back: whether to read now. When not, Resume is called
    // later, once there is room.
    std::function<bool()> HasRoom;
};

class TCommSource {
public:
    virtual ~TCommSource() = default;
    // Programs the line, for a source that has one.
    virtual void Program(const TCommSettings&) {}
    // Reads again after HasRoom said no.
    virtual void Resume() {}
};

// Opens the source that name denotes, delivering to sink; raises ECommsError naming the source and
// its fault when it cannot. readOnly opens a serial device for reading only.
std::unique_ptr<TCommSource> OpenSource(const QString& name, const TCommSettings& settings, bool readOnly,
                                        TSourceSink sink);

// What a port name denotes: a serial device, or the source its scheme names (tcp://, udp://, gpsd://, file:).
enum class TSourceKind { Serial, Tcp, Udp, Gpsd, File };
TSourceKind SourceKindOf(const QString& name);

// Whether name denotes a network source or a capture file rather than a serial device.
bool IsSourceUrl(const QString& name);
