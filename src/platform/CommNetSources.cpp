#include "CommNetSources.h"

#include <QCoreApplication>

#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>

namespace {

// A connection that does not come about within this time counts as failed.
constexpr int ConnectTimeoutMs = 3000;
// Bytes read ahead of the window at most; beyond it the server is held back by TCP itself.
constexpr qint64 SocketReadAhead = 64 * 1024;
// The one thing ever sent anywhere: gpsd's request for the NMEA of its receivers.
constexpr char GpsdWatch[] = "?WATCH={\"enable\":true,\"nmea\":true}\n";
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
// sentences go through.
class TGpsdLines {
public:
    QByteArray Sentences(const QByteArray& bytes) {
        held_.append(bytes);
        QByteArray sentences;
        qsizetype start = 0;
        for (qsizetype end; (end = held_.indexOf('\n', start)) >= 0; start = end + 1) {
            const char first = held_[start];
            if (first == '$' || first == '!') sentences.append(held_.constData() + start, end + 1 - start);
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
    TTcpSource(const QString& host, quint16 port, const QString& what, bool asGpsd, TSourceSink sink)
        : sink_(std::move(sink)), asGpsd_(asGpsd) {
        socket_.setReadBufferSize(SocketReadAhead);
        socket_.connectToHost(host, port, QIODevice::ReadWrite);
        if (!socket_.waitForConnected(ConnectTimeoutMs))
            Fail(QCoreApplication::translate("TComm", "cannot connect to %1: %2"), what, socket_);
        QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_, [this] { Resume(); });
        QObject::connect(&socket_, &QTcpSocket::disconnected, &socket_, [this] { Lose(); });
        QObject::connect(&socket_, &QTcpSocket::errorOccurred, &socket_, [this] { Lose(); });
        if (asGpsd_) socket_.write(GpsdWatch);
        Resume();
    }

    ~TTcpSource() override {
        socket_.disconnect();
        socket_.abort();
    }

    void Resume() override {
        if (lost_ || socket_.bytesAvailable() == 0 || !sink_.HasRoom()) return;
        const QByteArray bytes = socket_.readAll();
        sink_.Arrived(asGpsd_ ? gpsdLines_.Sentences(bytes) : bytes);
    }

private:
    void Lose() {
        if (lost_) return;
        // What arrived before the peer closed still counts.
        Resume();
        lost_ = true;
        sink_.Lost(TSourceFault::Closed);
    }

    TSourceSink sink_;
    const bool asGpsd_;
    QTcpSocket socket_;
    TGpsdLines gpsdLines_;
    bool lost_ = false;
};

class TUdpSource : public TCommSource {
public:
    TUdpSource(const QString& host, quint16 port, const QString& what, TSourceSink sink) : sink_(std::move(sink)) {
        QHostAddress address(QHostAddress::Any);
        if (host == QLatin1String("localhost"))
            address = QHostAddress::LocalHost;
        else if (!host.isEmpty() && !address.setAddress(host))
            throw ECommsError(
                QCoreApplication::translate("TComm", "cannot listen on %1: give the local address as digits")
                    .arg(what)
                    .toStdString(),
                TSourceFault::NotFound);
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

std::unique_ptr<TCommSource> OpenTcpSource(const QString& host, quint16 port, const QString& what, bool asGpsd,
                                           TSourceSink sink) {
    return std::make_unique<TTcpSource>(host, port, what, asGpsd, std::move(sink));
}

std::unique_ptr<TCommSource> OpenUdpSource(const QString& host, quint16 port, const QString& what, TSourceSink sink) {
    return std::make_unique<TUdpSource>(host, port, what, std::move(sink));
}
