#include "NtripUrl.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

namespace {

constexpr QLatin1String Scheme("ntrip://");

QString Tr(const char* text) {
    return QCoreApplication::translate("NtripClient", text);
}

// what: a text marked for translation, %1 standing for the name.
[[noreturn]] void Refuse(const QString& name, const char* what) {
    throw ENtripError(Tr(what).arg(WithoutPassword(name)), TNtripFault::BadName);
}

struct TParts {
    QString UserInfo;
    bool HasUserInfo = false; // the host part holds an '@'
    QString HostPort;
    QString Path;
    bool HasPath = false;
};

// The host part runs to the first '/'; a user name and password before its last '@', so that a password may hold
// an '@' of its own.
TParts Split(QStringView rest) {
    TParts parts;
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    const QStringView authority = slash < 0 ? rest : rest.left(slash);
    if (slash >= 0) {
        parts.Path = rest.mid(slash + 1).toString();
        parts.HasPath = true;
    }
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    parts.HasUserInfo = at >= 0;
    parts.UserInfo = at < 0 ? QString() : authority.left(at).toString();
    parts.HostPort = authority.mid(at + 1).toString();
    return parts;
}

bool IsHostName(const QString& host) {
    static const QRegularExpression name(QStringLiteral(R"(^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$)"));
    return name.match(host).hasMatch() || !QHostAddress(host).isNull();
}

} // namespace

bool IsNtripUrl(const QString& name) {
    return name.startsWith(Scheme, Qt::CaseInsensitive);
}

// Any scheme's name, so that a caster named by mistake as http://user:password@… keeps its password too.
QString WithoutPassword(const QString& name) {
    const qsizetype schemeEnd = name.indexOf(QLatin1String("://"));
    if (schemeEnd < 0) return name;
    const qsizetype rest = schemeEnd + 3;
    const TParts parts = Split(QStringView(name).mid(rest));
    if (!parts.HasUserInfo) return name;
    const QString user = parts.UserInfo.section(QLatin1Char(':'), 0, 0);
    return name.left(rest) + user + QLatin1Char('@') + parts.HostPort +
           (parts.HasPath ? QLatin1Char('/') + parts.Path : QString());
}

void RequireMountpoint(const TNtripUrl& url) {
    if (url.Mountpoint.isEmpty())
        throw ENtripError(
            Tr(QT_TRANSLATE_NOOP("NtripClient",
                                 "%1: name the mountpoint: ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNTPOINT"))
                .arg(url.Shown()),
            TNtripFault::BadName);
}

TNtripUrl ParseNtripUrl(const QString& name) {
    if (!IsNtripUrl(name))
        Refuse(name, QT_TRANSLATE_NOOP("NtripClient",
                                       "%1: name the caster as ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNTPOINT"));
    const TParts parts = Split(QStringView(name).mid(Scheme.size()));
    TNtripUrl url;
    const qsizetype colon = parts.UserInfo.indexOf(QLatin1Char(':'));
    url.User = QUrl::fromPercentEncoding(parts.UserInfo.left(colon < 0 ? parts.UserInfo.size() : colon).toUtf8());
    if (colon >= 0) url.Password = QUrl::fromPercentEncoding(parts.UserInfo.mid(colon + 1).toUtf8());

    static const QRegularExpression hostPort(QStringLiteral(R"(^(\[([^\]]*)\]|([^:\[\]]*))(:(.*))?$)"));
    const QRegularExpressionMatch match = hostPort.match(parts.HostPort);
    url.Host = match.hasMatch() ? match.captured(match.hasCaptured(2) ? 2 : 3) : QString();
    if (url.Host.isEmpty())
        Refuse(name,
               QT_TRANSLATE_NOOP("NtripClient",
                                 "%1: the caster's host is missing: ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNTPOINT"));
    if (!IsHostName(url.Host))
        Refuse(name, QT_TRANSLATE_NOOP("NtripClient", "%1: the caster's host is no host name or address"));
    if (match.hasCaptured(4)) {
        bool number = false;
        const uint port = match.captured(5).toUInt(&number);
        if (!number || port < 1 || port > 65535)
            Refuse(name, QT_TRANSLATE_NOOP("NtripClient", "%1: the port must be a number from 1 to 65535"));
        url.Port = quint16(port);
    }

    static const QRegularExpression mountpoint(QStringLiteral(R"(^[^/?#\s\x00-\x1F\x7F]*$)"));
    if (!mountpoint.match(parts.Path).hasMatch())
        Refuse(name,
               QT_TRANSLATE_NOOP("NtripClient",
                                 "%1: a mountpoint is one name, without '/', '?', '#', spaces or control characters"));
    url.Mountpoint = parts.Path;
    return url;
}

QString TNtripUrl::Shown() const {
    const QString host = Host.contains(QLatin1Char(':')) ? QLatin1Char('[') + Host + QLatin1Char(']') : Host;
    const QString user = User.isEmpty() ? QString() : QString::fromLatin1(QUrl::toPercentEncoding(User)) + '@';
    return QStringLiteral("ntrip://%1%2:%3/%4").arg(user, host).arg(Port).arg(Mountpoint);
}
