// The serial port component: settings, open and close, and the receive event, for a serial line or any
// other source a port name can denote (tcp://, udp://, gpsd://, file:).
#pragma once

#include "CommSettings.h"

#include <cstdint>
#include <memory>
#include <QObject>
#include <QString>
#include <thread>

class TCommIntake;
class TCommReader;

// Reads a serial line or another source on a thread of its own and hands each chunk (1 to 2048 bytes,
// ended by a pause of more than ReadIntervalTimeout ms) to the thread that owns the component. Writes to the
// line only what Send is given. When the owner falls behind, the oldest chunks are dropped (DroppedBytes); a TCP
// server is held back instead. An open source that goes away is released and tried again every second
// until it is back or the component is closed.
class TComm : public QObject {
    Q_OBJECT
public:
    explicit TComm(QObject* parent = nullptr);
    ~TComm() override;

    // Opens CommName, programs every setting, discards the queues and starts reading.
    // Raises ECommsError with the reason when it cannot; the port is then closed.
    void Open();
    // Stops reading (and trying again), waits for the reader to end and releases the device. Never raises.
    void Close();
    // From a successful Open to Close, whether the source is at hand or lost and being tried again.
    bool IsOpen() const;
    // Open, but the source has gone away; it is tried again every second, quietly.
    bool SourceLost() const;
    // Why the last Open failed, or while the source is lost why it went and why the last try failed.
    TSourceFault LastOpenFailure() const;
    // Bytes dropped since Open because the owner fell behind.
    std::uint64_t DroppedBytes() const;
    // Sends bytes to the receiver, on the reading thread, and returns once they have left for the line: a serial
    // line and a TCP server send; UDP, gpsd and capture files raise ECommsError "this source cannot send to the
    // receiver". Raises ECommsError too when the port is not open, its source is lost, it was opened for reading
    // only, or the line does not take the bytes.
    void Send(const QByteArray& bytes);
    // Serial devices opened for reading only (for a program that must never hold a line for writing).
    void SetReadOnly(bool value);
    bool ReadOnly() const;

    // "COMn" names /dev/ttyS(n-1), a name beginning with '/' is a path, any other name lies under /dev/;
    // the name of another source (tcp://, udp://, gpsd://, file:) is its own.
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
    // The open source has gone away (raised again when the reason its tries fail changes), and is back;
    // on the owning thread.
    void OnSourceLost(QObject* Sender);
    void OnSourceBack(QObject* Sender);

private:
    // Raises OnReceiveData with the oldest chunk the reader has posted; called while chunks wait.
    Q_INVOKABLE void DeliverChunk();
    // Raises OnSourceLost or OnSourceBack after the reader has reported a change.
    Q_INVOKABLE void SourceStateChanged();
    void ReleaseDevice() noexcept;

    TCommSettings settings_;
    bool readOnly_ = false;
    bool lost_ = false;
    TSourceFault lastFailure_ = TSourceFault::None;
    // What passes between the reading thread and this one.
    std::unique_ptr<TCommIntake> intake_;
    // The reading thread runs while the port is open; the reader lives on it and belongs to it.
    std::thread readerThread_;
    TCommReader* reader_ = nullptr;
};
