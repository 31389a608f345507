// One request to an NTRIP caster on a connection of its own, and the answer as it comes: the caster's sourcetable
// or a mountpoint's stream, in NTRIP 1 or 2.
#pragma once

#include "corrections/NtripAnswer.h"
#include "NtripUrl.h"

#include <cstdint>
#include <functional>
#include <QByteArray>
#include <QTcpSocket>
#include <QTimer>
#include <span>

enum class TNtripVersion { V1, V2 };

// How long a caster may take, and how often the client acts.
struct TNtripTimes {
    int ConnectMs = 3000;  // to accept the connection
    int AnswerMs = 10000;  // to answer the request
    int SilenceMs = 30000; // between two reads of a stream
    int RetryMs = 1000;    // between the loss of a stream and the next try
    int GgaMs = 10000;     // between two GGA sentences to the caster
};

struct TNtripExchangeSink {
    // The status line and header are in.
    std::function<void(const TNtripAnswer&)> Answered;
    // Bytes of the body, chunked transfer encoding taken off; valid during the call.
    std::function<void(std::span<const std::uint8_t>)> Body;
    // The exchange is over, reason a whole message: fault None once the answer has come and the caster has ended
    // its body or closed the connection, else what went wrong. Called at most once.
    std::function<void(TNtripFault, const QString&)> Ended;
};

class TNtripExchange : public QObject {
public:
    // Connects at once and sends the request when the connection is up. gga: a GGA sentence ended by CR LF, or
    // nothing; NTRIP 1 sends it after the request, NTRIP 2 in the request's Ntrip-GGA field.
    TNtripExchange(const TNtripUrl& url, TNtripVersion version, const TNtripTimes& times, const QByteArray& gga,
                   TNtripExchangeSink sink);
    ~TNtripExchange() override;

    // Sends bytes to the caster after the request: a GGA sentence.
    void Send(const QByteArray& bytes);
    // Ends the exchange without a word to the sink.
    void Abandon();

    // The request for url's mountpoint, or for the sourcetable when url names none.
    static QByteArray Request(const TNtripUrl& url, TNtripVersion version, const QByteArray& gga);

private:
    enum class TPhase { Connecting, Answering, Streaming };

    void Connected();
    void Read();
    bool TellAnswer();
    void Disconnected();
    void SocketFailed(QAbstractSocket::SocketError error);
    void TimedOut();
    void End(TNtripFault fault, const QString& reason);
    QString AnswerFault(const ENtripAnswerError& error) const;

    const TNtripUrl url_;
    const TNtripVersion version_;
    const TNtripTimes times_;
    const QByteArray request_;
    TNtripExchangeSink sink_;
    QTcpSocket socket_;
    QTimer timer_;
    TPhase phase_ = TPhase::Connecting;
    TNtripAnswer answer_;
    bool answered_ = false;
    bool ended_ = false;
};
