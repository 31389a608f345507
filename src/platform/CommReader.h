// The reading side of the serial component. It lives on a thread of its own, made and ended by Run;
// every method runs there. It cuts what the line delivers into chunks and posts each one to the mailbox.
#pragma once

#include "Comm.h"
#include "CommMailbox.h"

#include <memory>
#include <QByteArray>
#include <QEventLoop>
#include <QObject>
#include <QSerialPort>
#include <QTimer>

class TCommReader : public QObject {
    Q_OBJECT
public:
    // The body of the reading thread: announces the reader to the mailbox and serves posted jobs
    // until Stop.
    static void Run(TCommMailbox& mailbox);

    // Runs the job the owning thread posted to the mailbox.
    Q_INVOKABLE void RunJob() { mailbox_.RunPostedJob(); }

    // Opens the device, for reading alone or also for writing, programs it, discards its queues and starts
    // reading. Raises ECommsError.
    void Start(const QString& devicePath, const TCommSettings& settings, bool readOnly);
    // Reprograms the line; when it refuses, the line keeps the settings it had. Raises ECommsError.
    void Program(const TCommSettings& settings);
    // Stops reading, releases the device and ends the thread; what is waiting for the end of its
    // chunk is dropped.
    void Stop() noexcept;

private:
    TCommReader(TCommMailbox& mailbox, QEventLoop& loop) : mailbox_(mailbox), loop_(loop) {}

    void ReadArrived();
    void LinkFailed(QSerialPort::SerialPortError error);
    void EndChunk();
    void PostPending();
    void StartRead();
    void ApplyTimeouts();

    static constexpr qsizetype MaxChunk = 2048;

    TCommMailbox& mailbox_;
    QEventLoop& loop_;
    TCommSettings settings_;
    std::unique_ptr<QSerialPort> port_;
    // Ends a chunk after a pause of more than ReadIntervalTimeout.
    std::unique_ptr<QTimer> gapTimer_;
    // Ends a chunk when the read's total time limit (ReadTotalTimeout*) runs out.
    std::unique_ptr<QTimer> totalTimer_;
    QByteArray pending_;
};
