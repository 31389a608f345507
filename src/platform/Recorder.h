// Records received bytes to a file, unchanged, on a thread of its own.
#pragma once

#include <memory>
#include <QObject>
#include <QString>
#include <stdexcept>
#include <thread>

class ERecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Appends every byte handed to it to one file. Append only queues a copy: the writing thread alone waits for
// the disk, so a slow or full disk never holds up the thread that receives.
class TRecorder : public QObject {
    Q_OBJECT
public:
    // Far beyond what the fastest serial line sends while a disk stalls for seconds; past it the disk has failed us.
    static constexpr qsizetype MaxQueuedBytes = 16 * 1024 * 1024;

    explicit TRecorder(QObject* parent = nullptr);
    // Stops as Stop does.
    ~TRecorder() override;

    // Opens file for appending, creating it when absent, and stops any recording before.
    // Raises ERecordError naming the file and the reason when it cannot be opened.
    void Start(const QString& file);
    // Waits until what is queued has been written and the file closed; nothing when not recording.
    void Stop();
    bool IsRecording() const;
    // The file being recorded to, and the bytes written to it so far by this recording; empty and 0 when not
    // recording.
    QString File() const;
    quint64 BytesWritten() const;

    // Queues a copy of the bytes, to be written after those before them.
    void Append(const void* bytes, quint16 length);

signals:
    // Once per recording, on the thread that owns the recorder, when a write fails or the disk falls too far
    // behind; the recording has then stopped.
    void Failed(const QString& message);

private:
    struct TWriter;
    void WriteQueued(TWriter& writer, quint64 recording);
    // Ends the recording and raises Failed from the event loop, outside whatever call is under way.
    void FailLater(const QString& message, quint64 recording);

    // Shared with the writing thread, which may outlive a failed recording while a write hangs on the disk.
    std::shared_ptr<TWriter> writer_;
    std::thread thread_;
    // Counts recordings, so that a failure reported late never ends a later one.
    quint64 recording_ = 0;
};
