#include "CommSource.h"

#include "CommFileSource.h"
#include "CommNetSources.h"
#include "CommSerialSource.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

constexpr quint16 GpsdPort = 2947;

struct THostPort {
    QString Host;
    quint16 Port = 0;
};

// "HOST:PORT", "[IPV6]:PORT", ":PORT" when the host may be left out, or "HOST" with a default port.
THostPort HostPort(const QString& name, QStringView rest, bool hostNeeded, quint16 defaultPort, const char* form) {
    static const QRegularExpression pattern(QStringLiteral(R"(^(\[[^\]]*\]|[^:\[\]/]*)(?::(\d{1,5}))?$)"));
    const QRegularExpressionMatch match = pattern.match(rest.toString());
    THostPort address;
    bool portOk = false;
    if (match.hasMatch()) {
        address.Host = match.captured(1);
        if (address.Host.startsWith(QLatin1Char('['))) address.Host = address.Host.mid(1, address.Host.size() - 2);
        const uint port = match.hasCaptured(2) ? match.captured(2).toUInt() : defaultPort;
        portOk = port >= 1 && port <= 65535;
        address.Port = quint16(port);
    }
    if (!portOk || (hostNeeded && address.Host.isEmpty()))
        throw ECommsError(QCoreApplication::translate("TComm", "%1: name the source as %2")
                              .arg(name, QLatin1String(form))
                              .toStdString(),
                          TSourceFault::NotFound);
    return address;
}

} // namespace

TSourceKind SourceKindOf(const QString& name) {
    if (name.startsWith(QLatin1String("tcp://"))) return TSourceKind::Tcp;
    if (name.startsWith(QLatin1String("udp://"))) return TSourceKind::Udp;
    if (name.startsWith(QLatin1String("gpsd://"))) return TSourceKind::Gpsd;
    if (name.startsWith(QLatin1String("file:"))) return TSourceKind::File;
    return TSourceKind::Serial;
}

bool IsSourceUrl(const QString& name) {
    return SourceKindOf(name) != TSourceKind::Serial;
}

std::unique_ptr<TCommSource> OpenSource(const QString& name, const TCommSettings& settings, bool readOnly,
                                        TSourceSink sink) {
    switch (SourceKindOf(name)) {
    case TSourceKind::Tcp: {
        const THostPort at = HostPort(name, QStringView(name).mid(6), true, 0, "tcp://HOST:PORT");
        return OpenTcpSource(at.Host, at.Port, QStringLiteral("%1:%2").arg(at.Host).arg(at.Port), false,
                             std::move(sink));
    }
    case TSourceKind::Gpsd: {
        const THostPort at = HostPort(name, QStringView(name).mid(7), true, GpsdPort, "gpsd://HOST[:PORT]");
        return OpenTcpSource(at.Host, at.Port,
                             QCoreApplication::translate("TComm", "gpsd at %1:%2").arg(at.Host).arg(at.Port), true,
                             std::move(sink));
    }
    case TSourceKind::Udp: {
        const THostPort at = HostPort(name, QStringView(name).mid(6), false, 0, "udp://[HOST]:PORT");
        return OpenUdpSource(at.Host, at.Port, name, std::move(sink));
    }
    case TSourceKind::File:
        return OpenFileSource(name.mid(5), name, std::move(sink));
    case TSourceKind::Serial:
        break;
    }
    return OpenSerialSource(SerialDevicePath(name), settings, readOnly, std::move(sink));
}
