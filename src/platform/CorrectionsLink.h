// Corrections from an NTRIP caster attached to the open receiver: each good RTCM 3 frame goes to the receiver
// through the serial component, the receiver's latest GGA goes back to the caster, and what went is counted.
#pragma once

#include "Comm.h"
#include "corrections/CorrectionsTally.h"
#include "NtripClient.h"

#include <cstdint>
#include <functional>
#include <QObject>
#include <QString>
#include <string_view>

// Lives on the thread that owns the serial component. A frame that comes while the receiver's source is lost (and
// tried again) is counted as unsent and dropped; any other refusal to send stops the link.
class TCorrectionsLink : public QObject {
    Q_OBJECT
public:
    // Milliseconds on the clock the figures are kept by.
    using TClock = std::function<std::int64_t()>;

    TCorrectionsLink(TComm& comm, TClock clock, QObject* parent = nullptr);

    // Streams the mountpoint ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNTPOINT to the receiver, counting afresh;
    // raises ENtripError when the name is malformed or names no mountpoint.
    void Start(const QString& name);
    // Stops the stream. Never raises.
    void Stop();
    bool IsRunning() const { return client_.IsRunning(); }
    // The caster's client, for its version, times and sourcetable.
    TNtripClient& Client() { return client_; }
    const TNtripClient& Client() const { return client_; }

    // A sentence the receiver sent and the model accepted: a GGA with a fix is the position the caster is told.
    void HeardSentence(std::string_view sentence);

    TCorrectionsFigures Figures(std::int64_t nowMs) const;

signals:
    // Start has begun the link afresh: its figures count from nothing.
    void Started();
    // A frame has gone to the receiver, at atMs on the link's clock.
    void FrameSent(qint64 atMs);
    // The link has stopped by itself: the caster failed it, or the receiver's source refused the bytes (the serial
    // component's message, as "this source cannot send to the receiver").
    void Failed(const QString& message);

private:
    void Forward(const QByteArray& frame);
    void Fail(const QString& message);

    TComm& comm_;
    const TClock clock_;
    TNtripClient client_;
    TCorrectionsTally tally_;
};
