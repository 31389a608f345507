#include "NtripExchange.h"

#include <QCoreApplication>
#include <QUrl>

namespace {

// Bytes read ahead of the framing at most; beyond it the caster is held back by TCP itself.
constexpr qint64 SocketReadAhead = 64 * 1024;

QByteArray HostField(const TNtripUrl& url) {
    const QByteArray host = url.Host.toUtf8();
    return (url.Host.contains(QLatin1Char(':')) ? '[' + host + ']' : host) + ':' + QByteArray::number(url.Port);
}

} // namespace

TNtripExchange::TNtripExchange(const TNtripUrl& url, TNtripVersion version, const TNtripTimes& times,
                               const QByteArray& gga, TNtripExchangeSink sink)
    : url_(url), version_(version), times_(times), request_(Request(url, version, gga)), sink_(std::move(sink)) {
    timer_.setSingleShot(true);
    socket_.setReadBufferSize(SocketReadAhead);
    QObject::connect(&timer_, &QTimer::timeout, &socket_, [this] { TimedOut(); });
    QObject::connect(&socket_, &QTcpSocket::connected, &socket_, [this] { Connected(); });
    QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_, [this] { Read(); });
    QObject::connect(&socket_, &QTcpSocket::disconnected, &socket_, [this] { Disconnected(); });
    QObject::connect(&socket_, &QTcpSocket::errorOccurred, &socket_,
                     [this](QAbstractSocket::SocketError error) { SocketFailed(error); });
    timer_.start(times_.ConnectMs);
    socket_.connectToHost(url_.Host, url_.Port);
}

TNtripExchange::~TNtripExchange() {
    Abandon();
}

void TNtripExchange::Abandon() {
    ended_ = true;
    timer_.stop();
    socket_.disconnect();
    socket_.abort();
}

QByteArray TNtripExchange::Request(const TNtripUrl& url, TNtripVersion version, const QByteArray& gga) {
    const bool second = version == TNtripVersion::V2;
    QByteArray request = "GET /" + QUrl::toPercentEncoding(url.Mountpoint, "!$&'()*+,;=:@") +
                         (second ? " HTTP/1.1\r\n" : " HTTP/1.0\r\n");
    if (second) request += "Host: " + HostField(url) + "\r\nNtrip-Version: Ntrip/2.0\r\n";
    request += "User-Agent: NTRIP gpstest/" GPSTEST_VERSION "\r\n";
    if (!url.User.isEmpty() || !url.Password.isEmpty())
        request += "Authorization: Basic " + (url.User + QLatin1Char(':') + url.Password).toUtf8().toBase64() + "\r\n";
    if (second && !gga.isEmpty()) request += "Ntrip-GGA: " + gga.trimmed() + "\r\n";
    if (second) request += "Connection: close\r\n";
    request += "\r\n";
    if (!second) request += gga;
    return request;
}

void TNtripExchange::Send(const QByteArray& bytes) {
    if (!ended_ && socket_.state() == QAbstractSocket::ConnectedState) socket_.write(bytes);
}

void TNtripExchange::Connected() {
    phase_ = TPhase::Answering;
    timer_.start(times_.AnswerMs);
    socket_.write(request_);
}

void TNtripExchange::Read() {
    const QByteArray bytes = socket_.readAll();
    if (ended_ || bytes.isEmpty()) return;
    if (phase_ == TPhase::Streaming) timer_.start(times_.SilenceMs);
    std::span<const std::uint8_t> body;
    try {
        body = answer_.Feed({reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())});
    } catch (const ENtripAnswerError& error) {
        End(TNtripFault::NotNtrip, AnswerFault(error));
        return;
    }
    if (!TellAnswer()) return;
    if (!body.empty()) sink_.Body(body);
    if (!ended_ && answer_.Ended())
        End(TNtripFault::None,
            QCoreApplication::translate("NtripClient", "%1: the caster ended the stream").arg(url_.Shown()));
}

// Tells the sink the answer once its kind is known; whether the exchange goes on.
bool TNtripExchange::TellAnswer() {
    if (!answered_ && answer_.Kind() != TNtripAnswerKind::Pending) {
        answered_ = true;
        phase_ = TPhase::Streaming;
        timer_.start(times_.SilenceMs);
        sink_.Answered(answer_);
    }
    return !ended_;
}

void TNtripExchange::Disconnected() {
    Read();
    if (ended_) return;
    answer_.Close();
    if (!TellAnswer()) return;
    if (answered_)
        End(TNtripFault::None,
            QCoreApplication::translate("NtripClient", "%1: the caster closed the connection").arg(url_.Shown()));
    else if (version_ == TNtripVersion::V2)
        End(TNtripFault::Closed,
            QCoreApplication::translate("NtripClient",
                                        "%1: the caster closed the connection without answering (a caster of NTRIP 1 "
                                        "alone may do so to an NTRIP 2 request)")
                .arg(url_.Shown()));
    else
        End(TNtripFault::Closed,
            QCoreApplication::translate("NtripClient", "%1: the caster closed the connection without answering")
                .arg(url_.Shown()));
}

void TNtripExchange::SocketFailed(QAbstractSocket::SocketError error) {
    // A close by the caster is told by Disconnected, once what came before it has been read.
    if (ended_ || error == QAbstractSocket::RemoteHostClosedError) return;
    const QString url = url_.Shown();
    if (error == QAbstractSocket::ConnectionRefusedError)
        End(TNtripFault::Refused,
            QCoreApplication::translate("NtripClient", "cannot connect to %1: connection refused").arg(url));
    else if (error == QAbstractSocket::HostNotFoundError)
        End(TNtripFault::HostNotFound,
            QCoreApplication::translate("NtripClient", "cannot connect to %1: host not found").arg(url));
    else if (phase_ == TPhase::Connecting)
        End(TNtripFault::NoAnswer,
            QCoreApplication::translate("NtripClient", "cannot connect to %1: %2").arg(url, socket_.errorString()));
    else
        End(TNtripFault::Closed, QCoreApplication::translate("NtripClient", "%1: the connection failed: %2")
                                     .arg(url, socket_.errorString()));
}

void TNtripExchange::TimedOut() {
    const QString url = url_.Shown();
    switch (phase_) {
    case TPhase::Connecting:
        End(TNtripFault::NoAnswer,
            QCoreApplication::translate("NtripClient", "cannot connect to %1: no answer within %2 s")
                .arg(url)
                .arg(times_.ConnectMs / 1000.0));
        break;
    case TPhase::Answering:
        End(TNtripFault::NoAnswer,
            QCoreApplication::translate("NtripClient", "%1: the caster did not answer within %2 s")
                .arg(url)
                .arg(times_.AnswerMs / 1000.0));
        break;
    case TPhase::Streaming:
        End(TNtripFault::NoAnswer, QCoreApplication::translate("NtripClient", "%1: no data from the caster for %2 s")
                                       .arg(url)
                                       .arg(times_.SilenceMs / 1000.0));
        break;
    }
}

QString TNtripExchange::AnswerFault(const ENtripAnswerError& error) const {
    const QString url = url_.Shown(), detail = QString::fromStdString(error.what());
    switch (error.Fault()) {
    case ENtripAnswerError::TFault::NotNtrip:
        return QCoreApplication::translate("NtripClient", "%1: the answer is not NTRIP: \"%2\"").arg(url, detail);
    case ENtripAnswerError::TFault::HeaderTooLong:
        return QCoreApplication::translate("NtripClient", "%1: the caster's answer has a header longer than %2 KiB")
            .arg(url)
            .arg(TNtripAnswer::LongestHead / 1024);
    case ENtripAnswerError::TFault::BadChunk:
        break;
    }
    return QCoreApplication::translate("NtripClient", "%1: the caster's stream has a malformed chunk: \"%2\"")
        .arg(url, detail);
}

void TNtripExchange::End(TNtripFault fault, const QString& reason) {
    if (ended_) return;
    Abandon();
    sink_.Ended(fault, reason);
}
