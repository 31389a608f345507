#include "ReceiverListener.h"

#include <chrono>
#include <QFileInfo>

std::int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TReceiverListener::TReceiverListener(std::string port, std::uint32_t baud, const std::optional<TReference>& reference,
                                     QObject* parent)
    : QObject(parent), port_(std::move(port)), check_(reference) {
    comm_.SetCommName(QString::fromStdString(port_));
    comm_.SetBaudRate(baud);
    comm_.SetReadOnly(true);
    connect(&comm_, &TComm::OnReceiveData, this, &TReceiverListener::Comm1ReceiveData);
}

void TReceiverListener::Open(std::int64_t nowMs) {
    try {
        comm_.Open();
        check_.Opened(nowMs);
        deviceExisted_ = QFileInfo::exists(TComm::DevicePath(comm_.CommName()));
    } catch (const std::exception& error) {
        check_.Fail(error.what(), nowMs);
    }
}

void TReceiverListener::Watch(std::int64_t nowMs, std::int64_t silenceMs) {
    const std::optional<std::int64_t> quiet = check_.QuietMs(nowMs);
    if (!quiet || *quiet <= silenceMs) return;
    const QString device = TComm::DevicePath(comm_.CommName());
    const std::string seconds = std::to_string(*quiet / 1000);
    if (deviceExisted_ && !QFileInfo::exists(device))
        check_.Fail("vanished: " + device.toStdString() + " is gone", nowMs);
    else if (check_.BytesReceived() == 0)
        check_.Fail("no data in " + seconds + " s since the port opened", nowMs);
    else
        check_.Fail("went silent: no data for " + seconds + " s", nowMs);
    comm_.Close();
}

void TReceiverListener::Close(std::int64_t nowMs) {
    check_.Stop(nowMs);
    comm_.Close();
}

void TReceiverListener::Comm1ReceiveData(QObject*, const void* Buffer, quint16 BufferLength) {
    // Qt carries no exception through its event loop: a fault fails this receiver, and the others go on.
    try {
        check_.Feed(std::string_view(static_cast<const char*>(Buffer), BufferLength), SteadyMs());
    } catch (const std::exception& error) {
        check_.Fail(std::string("fault while reading: ") + error.what(), SteadyMs());
        comm_.Close();
    }
}
