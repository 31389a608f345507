#include "CommSourceName.h"

#include <algorithm>
#include <QCoreApplication>
#include <QHostAddress>
#include <QRegularExpression>

namespace {

constexpr quint16 GpsdPort = 2947;

struct TSourceForm {
    QLatin1String Prefix;
    TSourceKind Kind;
    const char* Form; // as the user is asked to write it
};

const TSourceForm SourceForms[] = {
    {QLatin1String("tcp://"), TSourceKind::Tcp, "tcp://HOST:PORT"},
    {QLatin1String("udp://"), TSourceKind::Udp, "udp://[HOST]:PORT"},
    {QLatin1String("gpsd://"), TSourceKind::Gpsd, "gpsd://HOST[:PORT][/DEVICE]"},
    {QLatin1String("file:"), TSourceKind::File, "file:PATH"},
};

[[noreturn]] void Refuse(const QString& name, const QString& what) {
    throw ECommsError(QStringLiteral("%1: %2").arg(name, what).toStdString(), TSourceFault::NotFound);
}

[[noreturn]] void RefuseForm(const QString& name, const QString& what, const TSourceForm& form) {
    Refuse(name, QCoreApplication::translate("TComm", "%1: name the source as %2").arg(what, QLatin1String(form.Form)));
}

// "HOST:PORT", "[IPV6]:PORT", ":PORT" or "HOST" into the source; what the form leaves out stays as it was.
void ReadHostPort(const QString& name, const QString& rest, const TSourceForm& form, TSourceName& source) {
    static const QRegularExpression pattern(QStringLiteral(R"(^(\[[^\]]*\]|[^:\[\]/]*)(?::(.*))?$)"));
    const QRegularExpressionMatch match = pattern.match(rest);
    if (!match.hasMatch())
        RefuseForm(name, QCoreApplication::translate("TComm", "\"%1\" is no host and port").arg(rest), form);
    source.Host = match.captured(1);
    if (source.Host.startsWith(QLatin1Char('['))) source.Host = source.Host.mid(1, source.Host.size() - 2);
    if (match.hasCaptured(2)) {
        const QString port = match.captured(2);
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        if (!digits.match(port).hasMatch())
            RefuseForm(name, QCoreApplication::translate("TComm", "\"%1\" is not a port number").arg(port), form);
        const qulonglong number = port.size() > 6 ? 0 : port.toULongLong();
        if (number < 1 || number > 65535)
            Refuse(name, QCoreApplication::translate("TComm", "port %1 is out of range (1–65535)").arg(port));
        source.Port = static_cast<quint16>(number);
    }
    if (source.Port == 0) RefuseForm(name, QCoreApplication::translate("TComm", "no port"), form);
    if (source.Host.isEmpty() && source.Kind != TSourceKind::Udp)
        RefuseForm(name, QCoreApplication::translate("TComm", "no host"), form);
}

} // namespace

TSourceKind SourceKindOf(const QString& name) {
    for (const TSourceForm& form : SourceForms)
        if (name.startsWith(form.Prefix)) return form.Kind;
    return TSourceKind::Serial;
}

bool IsSourceUrl(const QString& name) {
    return SourceKindOf(name) != TSourceKind::Serial;
}

QString SerialDevicePath(const QString& commName) {
    static const QRegularExpression numberedPort(QStringLiteral("^COM([1-9][0-9]*)$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch numbered = numberedPort.match(commName);
    if (numbered.hasMatch()) return QStringLiteral("/dev/ttyS%1").arg(numbered.captured(1).toULongLong() - 1);
    if (commName.startsWith(QLatin1Char('/'))) return commName;
    return QStringLiteral("/dev/") + commName;
}

TSourceName ParseSourceName(const QString& name) {
    TSourceName source;
    const TSourceForm* form = nullptr;
    for (const TSourceForm& candidate : SourceForms)
        if (name.startsWith(candidate.Prefix)) form = &candidate;
    if (!form) {
        source.Path = SerialDevicePath(name);
        return source;
    }
    source.Kind = form->Kind;
    QString rest = name.mid(form->Prefix.size());
    switch (source.Kind) {
    case TSourceKind::Serial:
        break;
    case TSourceKind::File:
        if (rest.isEmpty()) RefuseForm(name, QCoreApplication::translate("TComm", "no path"), *form);
        source.Path = rest;
        break;
    case TSourceKind::Gpsd: {
        // The device begins at the first '/' after the host, which may be an IPv6 address in brackets.
        const qsizetype hostEnd = rest.startsWith(QLatin1Char('[')) ? std::max<qsizetype>(rest.indexOf(']'), 0) : 0;
        const qsizetype slash = rest.indexOf(QLatin1Char('/'), hostEnd);
        if (slash >= 0) {
            source.Device = rest.mid(slash);
            rest.truncate(slash);
            if (source.Device == QLatin1String("/"))
                RefuseForm(name, QCoreApplication::translate("TComm", "no device after '/'"), *form);
        }
        source.Port = GpsdPort;
        ReadHostPort(name, rest, *form, source);
        break;
    }
    case TSourceKind::Tcp:
    case TSourceKind::Udp:
        ReadHostPort(name, rest, *form, source);
        break;
    }
    if (source.Kind == TSourceKind::Udp && !source.Host.isEmpty() && source.Host != QLatin1String("localhost") &&
        QHostAddress(source.Host).isNull())
        Refuse(name, QCoreApplication::translate("TComm", "give the local address as digits or localhost"));
    return source;
}
