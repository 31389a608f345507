// What a source of NMEA bytes offers the reading thread: a serial device, a TCP server, gpsd, UDP
// datagrams or a capture file, all named as a port name. A source lives on the reading thread.
#pragma once

#include "CommSettings.h"

#include <functional>
#include <memory>
#include <QByteArray>
#include <QCoreApplication>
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
    // Sends bytes to the receiver, returning once they have left for the line; raises ECommsError when they cannot
    // be sent, or when the source is one that cannot send (UDP, gpsd, a file), with CannotSendMessage.
    virtual void Send(const QByteArray& bytes);
};

inline constexpr char CannotSendMessage[] = QT_TRANSLATE_NOOP("TComm", "this source cannot send to the receiver");

// Opens the source that name denotes, delivering to sink; raises ECommsError naming the source and
// its fault when it cannot. readOnly opens a serial device for reading only.
std::unique_ptr<TCommSource> OpenSource(const QString& name, const TCommSettings& settings, bool readOnly,
                                        TSourceSink sink);
