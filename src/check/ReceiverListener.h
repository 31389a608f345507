// One receiver under test on its port: opened read-only, every chunk handed to the judging core.
#pragma once

#include "check/ReceiverCheck.h"
#include "Comm.h"

#include <cstdint>
#include <QObject>
#include <string>

class TReceiverListener : public QObject {
    Q_OBJECT
public:
    TReceiverListener(std::string port, std::uint32_t baud, const std::optional<TReference>& reference,
                      QObject* parent = nullptr);

    // Opens the port for reading alone; a port that cannot be opened fails its receiver with the reason.
    void Open(std::int64_t nowMs);
    // A receiver silent for longer than silenceMs has gone: it fails, saying so, and its port is released.
    void Watch(std::int64_t nowMs, std::int64_t silenceMs);
    // Ends listening and releases the port.
    void Close(std::int64_t nowMs);

    const std::string& Port() const { return port_; }
    const TReceiverCheck& Check() const { return check_; }

private:
    void Comm1ReceiveData(QObject* Sender, const void* Buffer, quint16 BufferLength);

    std::string port_;
    TComm comm_;
    TReceiverCheck check_;
    // Whether the port was a device node when opened, so that its disappearance means it was unplugged.
    bool deviceExisted_ = false;
};

// Milliseconds on the steady clock the run is timed by.
std::int64_t SteadyMs();
