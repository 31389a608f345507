// Casters for the NTRIP client's tests, on 127.0.0.1: a caster the test scripts (QTcpServer), rtklib's str2str
// caster fed by the test (RtklibCaster.h), and a record of everything the client signals.
#pragma once

#include "NtripClient.h"
#include "RtklibCaster.h"
#include "Sentences.h"

#include <functional>
#include <memory>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <vector>

namespace ntriptest {

// The receiver's latest GGA, without its line end.
inline const QByteArray ReceiverGga = ExampleGga().trimmed();

// A caster that answers each request as the test says: Answer gives the head (and perhaps a body) to send for
// a request's head, or nothing to close the connection. Clients answered "200" or "ICY 200" are streaming; what
// they send after their request is kept in Upstream.
class TScriptedCaster {
public:
    std::function<QByteArray(const QByteArray& request)> Answer;
    // Bodies go chunked (NTRIP 2), or raw.
    bool Chunked = true;
    // Requests are taken and never answered.
    bool Silent = false;
    QList<QByteArray> Requests;
    QByteArray Upstream;

    explicit TScriptedCaster(quint16 port = 0) { Listen(port); }

    bool Listen(quint16 port) {
        if (!server_) {
            server_ = std::make_unique<QTcpServer>();
            QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), [this] { Accept(); });
        }
        return server_->listen(QHostAddress::LocalHost, port);
    }
    void StopListening() { server_->close(); }
    quint16 Port() const { return server_->serverPort(); }
    int Streaming() const {
        int count = 0;
        for (const auto& client : clients_)
            count += client->Streaming;
        return count;
    }

    // Sends bytes to every streaming client, as one chunk when chunked.
    void Send(const QByteArray& bytes) {
        for (const auto& client : clients_)
            if (client->Streaming)
                client->Socket->write(Chunked ? QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n" : bytes);
    }
    void DropClients() {
        for (const auto& client : clients_)
            client->Socket->close();
        clients_.clear();
    }

private:
    struct TClient {
        std::unique_ptr<QTcpSocket> Socket;
        QByteArray Head;
        bool Answered = false;
        bool Streaming = false;
    };

    void Accept() {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            auto client = std::make_shared<TClient>();
            client->Socket.reset(socket);
            socket->setParent(nullptr);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, raw = client.get()] { Read(*raw); });
            clients_.push_back(client);
        }
    }

    void Read(TClient& client) {
        const QByteArray bytes = client.Socket->readAll();
        if (client.Answered) {
            Upstream += bytes;
            return;
        }
        client.Head += bytes;
        const qsizetype end = client.Head.indexOf("\r\n\r\n");
        if (end < 0) return;
        Upstream += client.Head.mid(end + 4);
        client.Head.truncate(end + 4);
        Requests << client.Head;
        client.Answered = true;
        if (Silent) return;
        const QByteArray answer = Answer ? Answer(client.Head) : QByteArray();
        if (answer.isEmpty()) {
            client.Socket->close();
            return;
        }
        client.Socket->write(answer);
        client.Streaming =
            answer.startsWith("ICY 200") || (answer.startsWith("HTTP/1.1 200") && !answer.contains("gnss/sourcetable"));
        // A caster closes the connection once it has answered anything but a stream.
        if (!client.Streaming) client.Socket->disconnectFromHost();
    }

    std::unique_ptr<QTcpServer> server_;
    std::vector<std::shared_ptr<TClient>> clients_;
};

// An NTRIP 2 caster's answers, as the NTRIP 2 document lays them out.
inline QByteArray V2Answer(const QByteArray& status, const QByteArray& fields) {
    return "HTTP/1.1 " + status + "\r\nNtrip-Version: Ntrip/2.0\r\nServer: NTRIP TestCaster/2.0\r\n" +
           "Date: Tue, 01 Jan 2030 00:00:00 GMT\r\nCache-Control: no-store, no-cache, max-age=0\r\n" +
           "Pragma: no-cache\r\nConnection: close\r\n" + fields + "\r\n";
}
inline QByteArray V2Stream() {
    return V2Answer("200 OK", "Content-Type: gnss/data\r\nTransfer-Encoding: chunked\r\n");
}
inline QByteArray V2Sourcetable(const QByteArray& table) {
    return V2Answer("200 OK",
                    "Content-Type: gnss/sourcetable\r\nContent-Length: " + QByteArray::number(table.size()) + "\r\n") +
           table;
}

// Everything the client signals, in order, as short lines: "started", "lost Closed: <message>", "failed ...",
// "table", "table failed ..."; the frames apart.
struct TClientLog {
    QStringList Events;
    QList<QByteArray> Frames;
    TSourcetable Table;

    explicit TClientLog(TNtripClient& client) {
        QObject::connect(&client, &TNtripClient::StreamStarted, &client, [this] { Events << "started"; });
        QObject::connect(&client, &TNtripClient::FrameArrived, &client, [this](const QByteArray& f) { Frames << f; });
        QObject::connect(&client, &TNtripClient::StreamLost, &client,
                         [this](TNtripFault fault, const QString& m) { Events << "lost " + Name(fault) + ": " + m; });
        QObject::connect(&client, &TNtripClient::Failed, &client,
                         [this](TNtripFault fault, const QString& m) { Events << "failed " + Name(fault) + ": " + m; });
        QObject::connect(&client, &TNtripClient::SourcetableArrived, &client, [this](const TSourcetable& table) {
            Table = table;
            Events << "table";
        });
        QObject::connect(
            &client, &TNtripClient::SourcetableFailed, &client,
            [this](TNtripFault fault, const QString& m) { Events << "table failed " + Name(fault) + ": " + m; });
    }

    QString Last() const { return Events.isEmpty() ? QString() : Events.last(); }

    static QString Name(TNtripFault fault) {
        static const char* const names[] = {"None",         "BadName",      "HostNotFound", "Refused",  "NoAnswer",
                                            "Unauthorized", "NoMountpoint", "Declined",     "NotNtrip", "Closed"};
        return names[int(fault)];
    }
};

} // namespace ntriptest
