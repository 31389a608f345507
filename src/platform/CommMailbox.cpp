#include "CommMailbox.h"

#include <utility>

void TCommMailbox::PostChunk(QByteArray chunk) {
    const std::lock_guard lock(mutex_);
    chunks_.push_back(std::move(chunk));
    // Posted under the lock: the receiver's DeliverChunk takes the lock before it reads anything.
    QMetaObject::invokeMethod(chunkReceiver_, "DeliverChunk", Qt::QueuedConnection);
}

QByteArray TCommMailbox::TakeChunk() {
    const std::lock_guard lock(mutex_);
    if (chunks_.empty()) return {};
    QByteArray chunk = std::move(chunks_.front());
    chunks_.pop_front();
    return chunk;
}

void TCommMailbox::DropChunks() {
    const std::lock_guard lock(mutex_);
    chunks_.clear();
}

void TCommMailbox::RunOn(QObject* jobRunner, std::function<void()> job) {
    std::unique_lock lock(mutex_);
    job_ = std::move(job);
    jobFinished_ = false;
    jobError_ = nullptr;
    QMetaObject::invokeMethod(jobRunner, "RunJob", Qt::QueuedConnection);
    changed_.wait(lock, [this] { return jobFinished_; });
    if (jobError_) std::rethrow_exception(std::exchange(jobError_, nullptr));
}

void TCommMailbox::RunPostedJob() {
    std::function<void()> job;
    {
        const std::lock_guard lock(mutex_);
        job = std::exchange(job_, nullptr);
    }
    std::exception_ptr error;
    try {
        job();
    } catch (...) {
        error = std::current_exception();
    }
    job = nullptr;
    const std::lock_guard lock(mutex_);
    jobError_ = error;
    jobFinished_ = true;
    changed_.notify_all();
}

void TCommMailbox::ReaderStarted(QObject* jobRunner) {
    const std::lock_guard lock(mutex_);
    startedReader_ = jobRunner;
    changed_.notify_all();
}

QObject* TCommMailbox::WaitForReader() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return startedReader_ != nullptr; });
    return std::exchange(startedReader_, nullptr);
}
