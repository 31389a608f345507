#include "CommSource.h"

#include "CommFileSource.h"
#include "CommNetSources.h"
#include "CommSerialSource.h"
#include "CommSourceName.h"

void TCommSource::Send(const QByteArray&) {
    throw ECommsError(QCoreApplication::translate("TComm", CannotSendMessage).toStdString());
}

std::unique_ptr<TCommSource> OpenSource(const QString& name, const TCommSettings& settings, bool readOnly,
                                        TSourceSink sink) {
    const TSourceName source = ParseSourceName(name);
    switch (source.Kind) {
    case TSourceKind::Tcp:
        return OpenTcpSource(source.Host, source.Port, std::move(sink));
    case TSourceKind::Gpsd:
        return OpenGpsdSource(source.Host, source.Port, source.Device, std::move(sink));
    case TSourceKind::Udp:
        return OpenUdpSource(source.Host, source.Port, name, std::move(sink));
    case TSourceKind::File:
        return OpenFileSource(source.Path, name, std::move(sink));
    case TSourceKind::Serial:
        break;
    }
    return OpenSerialSource(source.Path, settings, readOnly, std::move(sink));
}
