#include "RestartSender.h"

#include <utility>

TRestartSender::TRestartSender(TComm& comm, QObject* parent) : QObject(parent), Comm(comm) {
    Deadline.setSingleShot(true);
    Deadline.setInterval(DeadlineMs);
    connect(&Deadline, &QTimer::timeout, this, &TRestartSender::Due);
}

void TRestartSender::Queue(const TReceiverFamily& family, TRestartKind kind) {
    Pending = TRestartOrder{&family, kind};
    Deadline.start();
}

void TRestartSender::Cancel() {
    Deadline.stop();
    Pending.reset();
}

std::optional<TRestartOrder> TRestartSender::SendWaiting() {
    Deadline.stop();
    if (!Pending) return std::nullopt;
    const TRestartOrder order = *std::exchange(Pending, std::nullopt);
    Comm.Send(QByteArray::fromStdString(RestartBytes(*order.Family->Restart(order.Kind))));
    return order;
}
