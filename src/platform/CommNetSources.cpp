#include "CommNetSources.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>

namespace {

// A connection that does not come about within this time counts as failed.
constexpr int ConnectTimeoutMs = 3000;
// Bytes read ahead of the window at most; beyond it the server is held back by TCP itself.
constexpr qint64 SocketReadAhead = 64 * 1024;
// gpsd answers a request at once; one that is still starting takes a few seconds (some 3 s here).
constexpr int GpsdAnswerTimeoutMs = 10000;
// A line longer than this from gpsd is no NMEA sentence; it is dropped rather than held.
constexpr qsizetype LongestGpsdLine = 16 * 1024;

// Qt's own text for the rest, which Qt's catalogue translates.
QString Reason(const QAbstractSocket& socket) {
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return QCoreApplication::translate("TComm", "connection refused");
    case QAbstractSocket::HostNotFoundError:
        return QCoreApplication::translate("TComm", "host not found");
    case QAbstractSocket::SocketTimeoutError:
        return QCoreApplication::translate("TComm", "no answer");
    case QAbstractSocket::AddressInUseError:
        return QCoreApplication::translate("TComm", "address in use");
    case QAbstractSocket::SocketAccessError:
        return QCoreApplication::translate("TComm", "permission denied");
    case QAbstractSocket::SocketAddressNotAvailableError:
        return QCoreApplication::translate("TComm", "not a local address");
    default:
        return socket.errorString();
    }
}

TSourceFault FaultOf(const QAbstractSocket& socket) {
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return TSourceFault::Refused;
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::SocketAddressNotAvailableError:
        return TSourceFault::NotFound;
    case QAbstractSocket::AddressInUseError:
        return TSourceFault::InUse;
    case QAbstractSocket::SocketAccessError:
        return TSourceFault::PermissionDenied;
    default:
        return TSourceFault::Other;
    }
}

// doing: a text with %1 for what could not be reached and %2 for why.
[[noreturn]] void Fail(const QString& doing, const QString& what, const QAbstractSocket& socket) {
    throw ECommsError(doing.arg(what, Reason(socket)).toStdString(), FaultOf(socket));
}

// gpsd answers in JSON lines (VERSION, DEVICES, WATCH) between the NMEA it passes on: only whole
// sentences go through; the answers are kept for whoever asks.
class TGpsdLines {
public:
    QByteArray Sentences(const QByteArray& bytes, QList<QByteArray>* answers = nullptr) {
        held_.append(bytes);
        QByteArray sentences;
        qsizetype start = 0;
        for (qsizetype end; (end = held_.indexOf('\n', start)) >= 0; start = end + 1) {
            const char first = held_[start];
            if (first == '$' || first == '!')
                sentences.append(held_.constData() + start, end + 1 - start);
            else if (first == '{' && answers)
                answers->append(held_.mid(start, end - start));
        }
        held_.remove(0, start);
        if (held_.size() > LongestGpsdLine) held_.clear();
        return sentences;
    }

private:
    QByteArray held_;
};

class TTcpSource : public TCommSource {
public:
    TTcpSource(const QString& host, quint16 port, const QString& what, TSourceSink sink) : sink_(std::move(sink)) {
        socket_.setReadBufferSize(SocketReadAhead);
        socket_.connectToHost(host, port, QIODevice::ReadWrite);
        if (!socket_.waitForConnected(ConnectTimeoutMs))
            Fail(QCoreApplication::translate("TComm", "cannot connect to %1: %2"), what, socket_);
    }

    ~TTcpSource() override {
        socket_.disconnect();
        socket_.abort();
    }

    // A TCP server passes what it is sent on to its receiver.
    void Send(const QByteArray& bytes) override {
        if (socket_.write(bytes) != bytes.size() ||
            (socket_.bytesToWrite() > 0 && !socket_.waitForBytesWritten(ConnectTimeoutMs)))
            throw ECommsError(QCoreApplication::translate("TComm", "cannot send to the receiver: %1")
                                  .arg(Reason(socket_))
                                  .toStdString());
    }

    void Resume() override {
        if (lost_ || socket_.bytesAvailable() == 0 || !sink_.HasRoom()) return;
        sink_.Arrived(Passed(socket_.readAll()));
    }

protected:
    // Starts reading, once the connection is ready for it.
    void Listen() {
        QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_, [this] { Resume(); });
        QObject::connect(&socket_, &QTcpSocket::disconnected, &socket_, [this] { Lose(); });
        QObject::connect(&socket_, &QTcpSocket::errorOccurred, &socket_, [this] { Lose(); });
        Resume();
    }
    // What of the bytes read is passed on.
    virtual QByteArray Passed(const QByteArray& bytes) { return bytes; }

    TSourceSink sink_;
    QTcpSocket socket_;

private:
    void Lose() {
        if (lost_) return;
        // What arrived before the peer closed still counts.
        Resume();
        lost_ = true;
        sink_.Lost(TSourceFault::Closed);
    }

    bool lost_ = false;
};

class TRawTcpSource : public TTcpSource {
public:
    TRawTcpSource(const QString& host, quint16 port, const QString& what, TSourceSink sink)
        : TTcpSource(host, port, what, std::move(sink)) {
        Listen();
    }
};

// gpsd, asked for the NMEA of one device or of all its devices. Its answer to the request is waited for; the
// sentences that come meanwhile are kept for the sink. A server that never answers is read as it is.
class TGpsdSource : public TTcpSource {
public:
    TGpsdSource(const QString& host, quint16 port, const QString& device, TSourceSink sink)
        : TTcpSource(host, port, What(host, port), std::move(sink)) {
        QJsonObject watch{{QStringLiteral("enable"), true}, {QStringLiteral("nmea"), true}};
        if (!device.isEmpty()) watch.insert(QStringLiteral("device"), device);
        // The one thing sent unasked: gpsd's request for the NMEA of its receivers.
        socket_.write("?WATCH=" + QJsonDocument(watch).toJson(QJsonDocument::Compact) + "\n");
        const QByteArray first = AwaitAnswer(host, port, device.isEmpty());
        if (!first.isEmpty()) sink_.Arrived(first);
        Listen();
    }

    // gpsd takes commands of its own, no receiver's bytes.
    void Send(const QByteArray& bytes) override { TCommSource::Send(bytes); }

protected:
    QByteArray Passed(const QByteArray& bytes) override { return lines_.Sentences(bytes); }

private:
    static QString What(const QString& host, quint16 port) {
        return QCoreApplication::translate("TComm", "gpsd at %1:%2").arg(host).arg(port);
    }

    // Reads until gpsd has answered the request, and refuses a device it does not have or, when all were asked
    // for, more than one device: their sentences would mix into one receiver. Gives the sentences read meanwhile.
    QByteArray AwaitAnswer(const QString& host, quint16 port, bool allDevices) {
        QByteArray sentences;
        QStringList devices;
        QDeadlineTimer deadline(GpsdAnswerTimeoutMs);
        for (bool answered = false; !answered && socket_.waitForReadyRead(int(deadline.remainingTime()));) {
            QList<QByteArray> answers;
            sentences += lines_.Sentences(socket_.readAll(), &answers);
            for (const QByteArray& line : answers) {
                const QJsonObject answer = QJsonDocument::fromJson(line).object();
                const QString kind = answer.value(QStringLiteral("class")).toString();
                if (kind == QLatin1String("ERROR"))
                    throw ECommsError(QStringLiteral("%1: %2")
                                          .arg(What(host, port), answer.value(QStringLiteral("message")).toString())
                                          .toStdString(),
                                      TSourceFault::NotFound);
                if (kind == QLatin1String("DEVICES"))
                    for (const QJsonValue each : answer.value(QStringLiteral("devices")).toArray())
                        devices << each.toObject().value(QStringLiteral("path")).toString();
                answered = answered || kind == QLatin1String("WATCH");
            }
        }
        if (allDevices && devices.size() > 1) {
            const QString base =
                QStringLiteral("gpsd://%1:%2").arg(host.contains(':') ? '[' + host + ']' : host).arg(port);
            QStringList names;
            devices.sort();
            for (const QString& each : devices)
                names << base + each;
            throw ECommsError(QCoreApplication::translate("TComm", "%1 serves %2 devices: name one, as %3")
                                  .arg(What(host, port))
                                  .arg(devices.size())
                                  .arg(names.join(QLatin1String(" or ")))
                                  .toStdString(),
                              TSourceFault::Other);
        }
        return sentences;
    }

    TGpsdLines lines_;
};

class TUdpSource : public TCommSource {
public:
    TUdpSource(const QString& host, quint16 port, const QString& what, TSourceSink sink) : sink_(std::move(sink)) {
        // The name's reading has made sure that a host is digits or localhost.
        QHostAddress address(QHostAddress::Any);
        if (host == QLatin1String("localhost"))
            address = QHostAddress::LocalHost;
        else if (!host.isEmpty())
            address.setAddress(host);
        if (!socket_.bind(address, port))
            Fail(QCoreApplication::translate("TComm", "cannot listen on %1: %2"), what, socket_);
        QObject::connect(&socket_, &QUdpSocket::readyRead, &socket_, [this] {
            while (socket_.hasPendingDatagrams())
                sink_.Arrived(socket_.receiveDatagram().data());
        });
    }

private:
    TSourceSink sink_;
    QUdpSocket socket_;
};

} // namespace

std::unique_ptr<TCommSource> OpenTcpSource(const QString& host, quint16 port, TSourceSink sink) {
    return std::make_unique<TRawTcpSource>(host, port, QStringLiteral("%1:%2").arg(host).arg(port), std::move(sink));
}

std::unique_ptr<TCommSource> OpenGpsdSource(const QString& host, quint16 port, const QString& device,
                                            TSourceSink sink) {
    return std::make_unique<TGpsdSource>(host, port, device, std::move(sink));
}

std::unique_ptr<TCommSource> OpenUdpSource(const QString& host, quint16 port, const QString& what, TSourceSink sink) {
    return std::make_unique<TUdpSource>(host, port, what, std::move(sink));
}
