// The serial port component: settings, open and close, and the receive event.
#pragma once

#include <cstdint>
#include <memory>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <stdexcept>
#include <thread>

class TCommMailbox;
class TCommReader;

class ECommsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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

// Reads a serial line on a thread of its own and hands each chunk (1 to 2048 bytes, ended by
// a pause of more than ReadIntervalTimeout ms) to the thread that owns the component.
// Never writes to the line.
class TComm : public QObject {
    Q_OBJECT
public:
    explicit TComm(QObject* parent = nullptr);
    ~TComm() override;

    // Opens CommName, programs every setting, discards the queues and starts reading.
    // Raises ECommsError with the reason when it cannot; the port is then closed.
    void Open();
    // Stops reading, waits for the reader to end and releases the device. Never raises.
    void Close();
    bool IsOpen() const;
    // Whether the next Open takes the device for reading only, as a checker that must send nothing does.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }

    // "COMn" names /dev/ttyS(n-1), a name beginning with '/' is a path, any other name lies under /dev/.
    static QString DevicePath(const QString& commName);

    // All settings at once. On an open port the line is reprogrammed once; when it refuses,
    // ECommsError names the setting and the port and the stored settings stay as they were.
    const TCommSettings& Settings() const;
    void SetSettings(const TCommSettings& value);

    // Settings one by one. A setter given the value it holds does nothing. On an open port the line settings
    // reprogram the port at once; when the line refuses them, the setter raises ECommsError naming
    // the setting and the port keeps the settings it had.
    QString CommName() const;
    void SetCommName(const QString& value);
    std::uint32_t BaudRate() const;
    void SetBaudRate(std::uint32_t value);
    TByteSize ByteSize() const;
    void SetByteSize(TByteSize value);
    TParity Parity() const;
    void SetParity(TParity value);
    TStopBits StopBits() const;
    void SetStopBits(TStopBits value);
    bool ParityCheck() const;
    void SetParityCheck(bool value);
    bool Outx_CtsFlow() const;
    void SetOutx_CtsFlow(bool value);
    bool Outx_DsrFlow() const;
    void SetOutx_DsrFlow(bool value);
    TDtrControl DtrControl() const;
    void SetDtrControl(TDtrControl value);
    bool DsrSensitivity() const;
    void SetDsrSensitivity(bool value);
    bool TxContinueOnXoff() const;
    void SetTxContinueOnXoff(bool value);
    bool Outx_XonXoffFlow() const;
    void SetOutx_XonXoffFlow(bool value);
    bool Inx_XonXoffFlow() const;
    void SetInx_XonXoffFlow(bool value);
    bool ReplaceWhenParityError() const;
    void SetReplaceWhenParityError(bool value);
    bool IgnoreNullChar() const;
    void SetIgnoreNullChar(bool value);
    TRtsControl RtsControl() const;
    void SetRtsControl(TRtsControl value);
    std::uint16_t XonLimit() const;
    void SetXonLimit(std::uint16_t value);
    std::uint16_t XoffLimit() const;
    void SetXoffLimit(std::uint16_t value);
    char XonChar() const;
    void SetXonChar(char value);
    char XoffChar() const;
    void SetXoffChar(char value);
    char ReplacedChar() const;
    void SetReplacedChar(char value);
    std::uint32_t ReadIntervalTimeout() const;
    void SetReadIntervalTimeout(std::uint32_t value);
    std::uint32_t ReadTotalTimeoutMultiplier() const;
    void SetReadTotalTimeoutMultiplier(std::uint32_t value);
    std::uint32_t ReadTotalTimeoutConstant() const;
    void SetReadTotalTimeoutConstant(std::uint32_t value);
    std::uint32_t WriteTotalTimeoutMultiplier() const;
    void SetWriteTotalTimeoutMultiplier(std::uint32_t value);
    std::uint32_t WriteTotalTimeoutConstant() const;
    void SetWriteTotalTimeoutConstant(std::uint32_t value);

signals:
    // One emission per chunk, on the owning thread; Buffer is valid during the call only.
    void OnReceiveData(QObject* Sender, const void* Buffer, quint16 BufferLength);

private:
    // Raises OnReceiveData with the oldest chunk the reader has posted; called once per chunk.
    Q_INVOKABLE void DeliverChunk();
    void ReleaseDevice() noexcept;

    TCommSettings settings_;
    bool readOnly_ = false;
    // Held with an exclusive flock while the port is open, so that a second opener fails.
    int lockFd_ = -1;
    // What passes between the reading thread and this one.
    std::unique_ptr<TCommMailbox> mailbox_;
    // The reading thread runs while the port is open; the reader lives on it and belongs to it.
    std::thread readerThread_;
    TCommReader* reader_ = nullptr;
};
