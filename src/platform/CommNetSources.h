// Network sources: raw NMEA from a TCP server, from gpsd, or in UDP datagrams.
#pragma once

#include "CommSource.h"

// A TCP server sending NMEA.
std::unique_ptr<TCommSource> OpenTcpSource(const QString& host, quint16 port, TSourceSink sink);

// gpsd, asked for the NMEA of device, or of its one device when device is empty; only the sentences are passed
// on. Asking for all while gpsd serves several devices fails, naming them.
std::unique_ptr<TCommSource> OpenGpsdSource(const QString& host, quint16 port, const QString& device, TSourceSink sink);

// NMEA datagrams to port on the local address host (any address when empty; digits or localhost).
std::unique_ptr<TCommSource> OpenUdpSource(const QString& host, quint16 port, const QString& what, TSourceSink sink);
