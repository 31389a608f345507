// The serial component's settings, its error class, and why a source could not be opened or was lost.
#pragma once

#include <cstdint>
#include <QString>
#include <stdexcept>
#include <string>

// Why opening a source failed, or why an open source went away.
enum class TSourceFault {
    None,
    NotFound,         // no such device, file or host
    InUse,            // held by another program
    PermissionDenied, // no access
    NotSerialDevice,  // a file or device that is no serial line
    Refused,          // no server listening there
    Closed,           // the device hung up, the peer or gpsd closed the connection
    Other,            // anything else; the error's message tells
};

// The fault in a few words, as a report in English gives it ("not found", "in use by another program").
constexpr const char* FaultReason(TSourceFault fault) {
    switch (fault) {
    case TSourceFault::None:
        return "no fault";
    case TSourceFault::NotFound:
        return "not found";
    case TSourceFault::InUse:
        return "in use by another program";
    case TSourceFault::PermissionDenied:
        return "no access";
    case TSourceFault::NotSerialDevice:
        return "not a serial device";
    case TSourceFault::Refused:
        return "connection refused";
    case TSourceFault::Closed:
        return "closed";
    case TSourceFault::Other:
        break;
    }
    return "cannot be opened";
}

class ECommsError : public std::runtime_error {
public:
    explicit ECommsError(const std::string& message, TSourceFault fault = TSourceFault::Other)
        : std::runtime_error(message), fault_(fault) {}
    TSourceFault Fault() const { return fault_; }

private:
    TSourceFault fault_;
};

enum class TByteSize { _5, _6, _7, _8 };
enum class TParity { None, Odd, Even, Mark, Space };
enum class TStopBits { _1, _1_5, _2 };
enum class TDtrControl { DtrEnable, DtrDisable, DtrHandshake };
enum class TRtsControl { RtsEnable, RtsDisable, RtsHandshake, RtsTransmissionAvailable };

// Every setting of the component, with its start value.
struct TCommSettings {
    QString CommName = QStringLiteral("COM1");
    std::uint32_t BaudRate = 9600;
    TByteSize ByteSize = TByteSize::_8;
    TParity Parity = TParity::None;
    TStopBits StopBits = TStopBits::_1;
    bool ParityCheck = false;
    bool Outx_CtsFlow = false;
    bool Outx_DsrFlow = false;
    TDtrControl DtrControl = TDtrControl::DtrEnable;
    bool DsrSensitivity = false;
    bool TxContinueOnXoff = true;
    bool Outx_XonXoffFlow = false;
    bool Inx_XonXoffFlow = false;
    bool ReplaceWhenParityError = false;
    bool IgnoreNullChar = false;
    TRtsControl RtsControl = TRtsControl::RtsEnable;
    std::uint16_t XonLimit = 500;
    std::uint16_t XoffLimit = 500;
    char XonChar = 17;
    char XoffChar = 19;
    char ReplacedChar = 0;
    std::uint32_t ReadIntervalTimeout = 100;
    std::uint32_t ReadTotalTimeoutMultiplier = 0;
    std::uint32_t ReadTotalTimeoutConstant = 0;
    std::uint32_t WriteTotalTimeoutMultiplier = 0;
    std::uint32_t WriteTotalTimeoutConstant = 0;

    bool operator==(const TCommSettings&) const = default;
};
