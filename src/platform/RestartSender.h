// A restart command sent in the receiver's next pause, as the monitor and the checker send theirs: once the chunk
// being received has been taken, so that no sentence the receiver sent before the command counts towards it; a
// receiver that stays silent is sent it at the deadline.
#pragma once

#include "Comm.h"
#include "receiver/ReceiverFamily.h"

#include <optional>
#include <QObject>
#include <QTimer>

struct TRestartOrder {
    const TReceiverFamily* Family;
    TRestartKind Kind;
};

class TRestartSender : public QObject {
    Q_OBJECT
public:
    // Longest a restart waits for the receiver's next pause.
    static constexpr int DeadlineMs = 1500;

    explicit TRestartSender(TComm& comm, QObject* parent = nullptr);

    // The family's command for kind goes at the next pause, in place of one still waiting; the family has it.
    void Queue(const TReceiverFamily& family, TRestartKind kind);
    // Forgets a restart still waiting.
    void Cancel();
    bool Waiting() const { return Pending.has_value(); }
    // Sends the restart waiting, if any, and returns it once its bytes have left for the line. Raises ECommsError
    // when they cannot be sent; the restart is then forgotten.
    std::optional<TRestartOrder> SendWaiting();

signals:
    // The deadline has come with the restart still waiting: its owner sends it now, in a handler of its own.
    void Due();

private:
    TComm& Comm;
    std::optional<TRestartOrder> Pending;
    QTimer Deadline;
};
