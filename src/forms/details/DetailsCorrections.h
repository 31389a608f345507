// The corrections panel of the receiver window: the corrections link (its caster and state, bytes per second, the
// age of the latest correction, the RTCM 3 messages by type) and what they brought the receiver: the time from the
// first correction to RTK float and fixed, the shares of its epochs by fix type and the age of corrections its GGA
// gives.
#pragma once

#include "corrections/RtkProgress.h"
#include "CorrectionsLink.h"
#include "receiver/Receiver.h"
#include <cstdint>
#include <functional>
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;

// What went: "8.4 kB，719 B/s，72 帧，最近一条 0.4 秒前" and the corrupt and unsent frames where there are any.
QString CorrectionsSentText(const TCorrectionsFigures& figures);
// The messages by type, "1005 ×12  1074 ×12 …".
QString CorrectionMessagesText(const TCorrectionsFigures& figures);
// The time from the first correction to RTK float and fixed, or how long the receiver has been waiting for them.
QString RtkTimesText(const TRtkProgress& rtk, std::int64_t nowMs);

class TDetailsCorrections : public QWidget {
    Q_OBJECT
public:
    using TClock = std::function<std::int64_t()>;

    // Reads link, rtk and receiver, which outlive the panel; clock tells the time on the link's time base.
    TDetailsCorrections(const TCorrectionsLink& link, const TRtkProgress& rtk, const TReceiver& receiver, TClock clock,
                        QWidget* parent = nullptr);

    // Shows the figures as they are now; the panel also does so twice a second while shown.
    void Refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString StateText() const;

    const TCorrectionsLink& Link;
    const TRtkProgress& Rtk;
    const TReceiver& Receiver;
    TClock Clock;
    QString LastTrouble; // why the stream was lost or stopped, as the client said it
    QLabel* State;
    QLabel* Sent;
    QLabel* Messages;
    QLabel* Times;
    QLabel* Shares;
    QLabel* Age;
    QTimer Tick;
};
