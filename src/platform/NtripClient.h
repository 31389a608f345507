// The NTRIP client: a caster's sourcetable, and a mountpoint's RTCM 3 stream checked frame by frame on its way
// to the receiver, with the receiver's position sent to the caster where the mountpoint asks for it.
#pragma once

#include "corrections/Rtcm3Framer.h"
#include "corrections/Sourcetable.h"
#include "NtripExchange.h"
#include "NtripUrl.h"

#include <cstdint>
#include <memory>
#include <QByteArray>
#include <QObject>
#include <QTimer>

// Lives on the thread that makes it and acts through its event loop. A stream once started is tried again
// every second after a drop, until it is back or stopped; a refused user name or password stops it, as does any
// failure before the stream first came.
class TNtripClient : public QObject {
    Q_OBJECT
public:
    explicit TNtripClient(QObject* parent = nullptr);
    ~TNtripClient() override;

    // The caster and mountpoint, ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNTPOINT; raises ENtripError when the
    // name is malformed. A new name stops the stream; another caster (or user) forgets the sourcetable.
    void SetUrl(const QString& name);
    const TNtripUrl& Url() const { return url_; }
    void SetVersion(TNtripVersion version) { version_ = version; }
    TNtripVersion Version() const { return version_; }
    void SetTimes(const TNtripTimes& times) { times_ = times; }

    // Asks the caster for its sourcetable: SourcetableArrived or SourcetableFailed follow.
    void FetchSourcetable();
    // The last sourcetable that arrived.
    const TSourcetable& Sourcetable() const { return sourcetable_; }

    // Starts streaming the mountpoint; raises ENtripError when the name names none.
    void Start();
    // Stops streaming and trying again. Never raises.
    void Stop();
    // From Start to Stop or Failed, streaming or trying again.
    bool IsRunning() const { return running_; }
    // The caster has accepted the request and the stream has not been lost since.
    bool IsStreaming() const { return streaming_; }

    // The receiver's latest GGA sentence. It goes to the caster with the request and every GgaMs while
    // streaming, when the sourcetable says the mountpoint wants it, or when the table does not list the mountpoint.
    void SetLatestGga(const QByteArray& sentence);
    bool WantsGga() const;
    std::uint64_t GgaSent() const { return ggaSent_; }

    // The stream's bytes (across reconnections) as the framing found them: frames, corrupt frames, message types.
    const TRtcm3Framer& Framing() const { return framer_; }

signals:
    void SourcetableArrived(const TSourcetable& table);
    void SourcetableFailed(TNtripFault fault, const QString& message);
    // The caster has accepted the request for the stream, the first time or again after a loss.
    void StreamStarted();
    // One whole RTCM 3 frame with a good CRC, as it came from the caster.
    void FrameArrived(const QByteArray& frame);
    // The stream has gone and is tried again every second; raised again when the reason the tries fail changes.
    void StreamLost(TNtripFault fault, const QString& message);
    // The stream has stopped for good: its first try failed, or the caster refused the user name or password.
    void Failed(TNtripFault fault, const QString& message);

private:
    struct TLater {
        void operator()(TNtripExchange* exchange) const;
    };
    using TExchange = std::unique_ptr<TNtripExchange, TLater>;

    void Connect();
    void StreamAnswered(const TNtripAnswer& answer);
    void Lose(TNtripFault fault, const QString& message);
    void SendGga();
    void TableAnswered(const TNtripAnswer& answer);
    void TableBody(std::span<const std::uint8_t> bytes);
    void TableEnded(TNtripFault fault, const QString& message);

    TNtripUrl url_;
    TNtripVersion version_ = TNtripVersion::V1;
    TNtripTimes times_;
    TExchange stream_;
    TExchange table_;
    std::string tableText_;
    TSourcetable sourcetable_;
    TRtcm3Framer framer_;
    QTimer retryTimer_;
    QTimer ggaTimer_;
    QByteArray latestGga_;
    bool ggaSentOnThisConnection_ = false;
    std::uint64_t ggaSent_ = 0;
    bool running_ = false;
    bool streaming_ = false;
    bool everStreamed_ = false;
    bool lost_ = false;
    TNtripFault lostFault_ = TNtripFault::None;
    QString lostMessage_;
};
