// Network sources: raw NMEA from a TCP server, from gpsd, or in UDP datagrams.
#pragma once

#include "CommSource.h"

// A TCP server sending NMEA. what names it in errors; asGpsd asks gpsd for its NMEA and passes on only that.
std::unique_ptr<TCommSource> OpenTcpSource(const QString& host, quint16 port, const QString& what, bool asGpsd,
                                           TSourceSink sink);

// NMEA datagrams to port on the local address host (any address when empty).
std::unique_ptr<TCommSource> OpenUdpSource(const QString& host, quint16 port, const QString& what, TSourceSink sink);
