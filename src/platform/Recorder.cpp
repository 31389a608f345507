#include "Recorder.h"

#include "SystemError.h"
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <unistd.h>
#include <utility>

struct TRecorder::TWriter {
    QString file;
    int fd = -1;
    std::atomic<quint64> written = 0;
    std::mutex mutex;
    std::condition_variable wake;
    QByteArray queued;
    bool stopping = false;
    bool failed = false;
};

namespace {

// 0 when every byte is written, else the error number.
int WriteAll(int fd, const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (count < 0 && errno != EINTR) return errno;
        if (count > 0) written += count;
    }
    return 0;
}

QString StoppedMessage(const QString& file, const QString& reason) {
    return QCoreApplication::translate("TRecorder", "Recording to %1 stopped: %2").arg(file, reason);
}

} // namespace

TRecorder::TRecorder(QObject* parent) : QObject(parent) {}

TRecorder::~TRecorder() {
    Stop();
}

void TRecorder::Start(const QString& file) {
    Stop();
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw ERecordError(QCoreApplication::translate("TRecorder", "Cannot record to %1: %2")
                               .arg(file, SystemErrorText(errno))
                               .toStdString());
    writer_ = std::make_shared<TWriter>();
    writer_->file = file;
    writer_->fd = fd;
    thread_ = std::thread([this, writer = writer_, recording = ++recording_] { WriteQueued(*writer, recording); });
}

void TRecorder::Stop() {
    if (!thread_.joinable()) return;
    bool failed = false;
    {
        const std::lock_guard lock(writer_->mutex);
        writer_->stopping = true;
        failed = writer_->failed;
    }
    writer_->wake.notify_one();
    // After a failure nothing is left to write, but a write may still hang on the disk: the thread then ends on
    // its own, holding its share of the writer. Otherwise every byte received is written before Stop returns.
    if (failed)
        thread_.detach();
    else
        thread_.join();
    writer_.reset();
}

bool TRecorder::IsRecording() const {
    return thread_.joinable();
}

QString TRecorder::File() const {
    return writer_ ? writer_->file : QString();
}

quint64 TRecorder::BytesWritten() const {
    return writer_ ? writer_->written.load() : 0;
}

void TRecorder::Append(const void* bytes, quint16 length) {
    if (!IsRecording()) return;
    {
        const std::lock_guard lock(writer_->mutex);
        if (writer_->failed) return;
        if (writer_->queued.size() + length > MaxQueuedBytes) {
            writer_->failed = true;
            writer_->queued.clear();
            FailLater(StoppedMessage(writer_->file, QCoreApplication::translate(
                                                        "TRecorder", "the disk does not keep up with the receiver")),
                      recording_);
        } else {
            writer_->queued.append(static_cast<const char*>(bytes), length);
        }
    }
    writer_->wake.notify_one();
}

void TRecorder::WriteQueued(TWriter& writer, quint64 recording) {
    // A pipe whose reader has gone gives an error to report, not a signal that ends the program.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);

    std::unique_lock lock(writer.mutex);
    int error = 0;
    while (error == 0) {
        writer.wake.wait(lock, [&] { return writer.stopping || writer.failed || !writer.queued.isEmpty(); });
        if (writer.failed || writer.queued.isEmpty()) break;
        const QByteArray bytes = std::exchange(writer.queued, QByteArray());
        lock.unlock();
        error = WriteAll(writer.fd, bytes);
        if (error == 0) writer.written += static_cast<quint64>(bytes.size());
        lock.lock();
    }
    if (::close(writer.fd) != 0 && error == 0) error = errno;
    // Once failed, the recorder may be gone: only a failure seen first here is reported from here.
    if (error != 0 && !writer.failed) {
        writer.failed = true;
        FailLater(StoppedMessage(writer.file, SystemErrorText(error)), recording);
    }
}

void TRecorder::FailLater(const QString& message, quint64 recording) {
    QMetaObject::invokeMethod(
        this,
        [this, message, recording] {
            if (recording == recording_) Stop();
            emit Failed(message);
        },
        Qt::QueuedConnection);
}
