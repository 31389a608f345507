#include "CommSource.h"

#include "CommFileSource.h"
#include "CommNetSources.h"
#include "CommSerialSource.h"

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
        throw ECommsError(QStringLiteral("%1: name the source as %2").arg(name, QLatin1String(form)).toStdString(),
                          TSourceFault::NotFound);
    return address;
}

} // namespace

void TCommSource::Send(const QByteArray&) {
    throw ECommsError(CannotSendMessage);
}

bool IsSourceUrl(const QString& name) {
    return name.startsWith(QLatin1String("tcp://")) || name.startsWith(QLatin1String("udp://")) ||
           name.startsWith(QLatin1String("gpsd://")) || name.startsWith(QLatin1String("file:"));
}

std::unique_ptr<TCommSource> OpenSource(const QString& name, const TCommSettings& settings, bool readOnly,
                                        TSourceSink sink) {
    if (name.startsWith(QLatin1String("tcp://"))) {
        const THostPort at = HostPort(name, QStringView(name).mid(6), true, 0, "tcp://HOST:PORT");
        return OpenTcpSource(at.Host, at.Port, QStringLiteral("%1:%2").arg(at.Host).arg(at.Port), false,
                             std::move(sink));
    }
    if (name.startsWith(QLatin1String("gpsd://"))) {
        const THostPort at = HostPort(name, QStringView(name).mid(7), true, GpsdPort, "gpsd://HOST[:PORT]");
        return OpenTcpSource(at.Host, at.Port, QStringLiteral("gpsd at %1:%2").arg(at.Host).arg(at.Port), true,
                             std::move(sink));
    }
    if (name.startsWith(QLatin1String("udp://"))) {
        const THostPort at = HostPort(name, QStringView(name).mid(6), false, 0, "udp://[HOST]:PORT");
        return OpenUdpSource(at.Host, at.Port, name, std::move(sink));
    }
    if (name.startsWith(QLatin1String("file:"))) return OpenFileSource(name.mid(5), name, std::move(sink));
    return OpenSerialSource(SerialDevicePath(name), settings, readOnly, std::move(sink));
}
