// The reading thread of the serial component, for every kind of source. It lives on a thread of its own,
// made and ended by Run; every method runs there. It opens the source, cuts what it delivers into chunks
// and posts them to the intake; when the source goes away it releases it and tries it again every second.
#pragma once

#include "CommChunker.h"
#include "CommIntake.h"
#include "CommSource.h"

#include <memory>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

class TCommReader : public QObject {
    Q_OBJECT
public:
    // Tries to reopen a lost source this often.
    static constexpr int RetryMs = 1000;

    // The body of the reading thread: announces the reader to the intake, starts reading (Start) as the job
    // the intake expects first, and serves posted jobs until Stop.
    static void Run(TCommIntake& intake, const QString& name, const TCommSettings& settings, bool readOnly);

    // Runs the job the owning thread posted to the intake.
    Q_INVOKABLE void RunJob() { intake_.RunPostedJob(); }
    // The owner has taken enough chunks for a held-back source to be read again.
    Q_INVOKABLE void RoomAgain();

    // Opens the source, programs it, discards its queues and starts reading. Raises ECommsError.
    void Start(const QString& name, const TCommSettings& settings, bool readOnly);
    // Reprograms the line; when it refuses, the line keeps the settings it had. Raises ECommsError.
    void Program(const TCommSettings& settings);
    // Sends the bytes to the receiver through the source. Raises ECommsError, also while the source is lost.
    void Send(const QByteArray& bytes);
    // Stops reading and trying, releases the source and ends the thread; what is waiting for the end of
    // its chunk is dropped.
    void Stop() noexcept;

private:
    TCommReader(TCommIntake& intake, QEventLoop& loop);

    void Open();
    void SourceLost(TSourceFault fault);
    void Retry();

    TCommIntake& intake_;
    QEventLoop& loop_;
    QString name_;
    TCommSettings settings_;
    bool readOnly_ = false;
    TCommChunker chunker_;
    std::unique_ptr<TCommSource> source_;
    QTimer retryTimer_;
};
