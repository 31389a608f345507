// The reading side of the serial component. It lives on a thread of its own; every method but the
// constructor runs there. It cuts what the line delivers into chunks and hands each one over by the
// queued signal chunkReady.
#pragma once

#include "Comm.h"

#include <memory>
#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QTimer>

class TCommReader : public QObject {
    Q_OBJECT
public:
    explicit TCommReader(quint64 session) : session_(session) {}

    // Opens the device, programs it, discards its queues and starts reading. Raises ECommsError.
    void Start(const QString& devicePath, const TCommSettings& settings);
    // Reprograms the line; when it refuses, the line keeps the settings it had. Raises ECommsError.
    void Program(const TCommSettings& settings);
    // Stops reading and releases the device; what is waiting for the end of its chunk is dropped.
    void Stop() noexcept;

signals:
    void chunkReady(quint64 session, const QByteArray& chunk);

private:
    void ReadArrived();
    void LinkFailed(QSerialPort::SerialPortError error);
    void EndChunk();
    void StartRead();
    void ApplyTimeouts();

    static constexpr qsizetype MaxChunk = 2048;

    const quint64 session_;
    TCommSettings settings_;
    std::unique_ptr<QSerialPort> port_;
    // Ends a chunk after a pause of more than ReadIntervalTimeout.
    std::unique_ptr<QTimer> gapTimer_;
    // Ends a chunk when the read's total time limit (ReadTotalTimeout*) runs out.
    std::unique_ptr<QTimer> totalTimer_;
    QByteArray pending_;
};
