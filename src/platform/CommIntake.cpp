#include "CommIntake.h"

#include <utility>

void TCommIntake::Post(const char* slot) {
    // Posted under the lock: the slot takes the lock before it reads anything.
    QMetaObject::invokeMethod(owner_, slot, Qt::QueuedConnection);
}

void TCommIntake::PostChunk(QByteArray chunk) {
    const std::lock_guard lock(mutex_);
    queuedBytes_ += chunk.size();
    chunks_.push_back(std::move(chunk));
    while (queuedBytes_ > Capacity) {
        queuedBytes_ -= chunks_.front().size();
        droppedBytes_ += std::uint64_t(chunks_.front().size());
        chunks_.pop_front();
    }
    if (!std::exchange(deliveryPosted_, true)) Post("DeliverChunk");
}

void TCommIntake::PostState(TSourceState state) {
    const std::lock_guard lock(mutex_);
    state_ = state;
    Post("SourceStateChanged");
}

bool TCommIntake::HasRoom(QObject* jobRunner) {
    const std::lock_guard lock(mutex_);
    if (queuedBytes_ < Capacity / 2) return true;
    roomWanted_ = jobRunner;
    return false;
}

void TCommIntake::BeginDelivery() {
    const std::lock_guard lock(mutex_);
    deliveryPosted_ = false;
}

QByteArray TCommIntake::TakeChunk() {
    const std::lock_guard lock(mutex_);
    if (chunks_.empty()) return {};
    QByteArray chunk = std::move(chunks_.front());
    chunks_.pop_front();
    queuedBytes_ -= chunk.size();
    // The next delivery is posted before this chunk is handled, so a loop the handler runs (an error
    // box) goes on delivering.
    if (!chunks_.empty() && !std::exchange(deliveryPosted_, true)) Post("DeliverChunk");
    if (roomWanted_ && queuedBytes_ < Capacity / 4)
        QMetaObject::invokeMethod(std::exchange(roomWanted_, nullptr), "RoomAgain", Qt::QueuedConnection);
    return chunk;
}

TSourceState TCommIntake::State() const {
    const std::lock_guard lock(mutex_);
    return state_;
}

std::uint64_t TCommIntake::DroppedBytes() const {
    const std::lock_guard lock(mutex_);
    return droppedBytes_;
}

void TCommIntake::Reset() {
    const std::lock_guard lock(mutex_);
    chunks_.clear();
    queuedBytes_ = 0;
    droppedBytes_ = 0;
    roomWanted_ = nullptr;
    state_ = {};
}

void TCommIntake::RunOn(QObject* jobRunner, std::function<void()> job) {
    {
        const std::lock_guard lock(mutex_);
        job_ = std::move(job);
        jobFinished_ = false;
        jobError_ = nullptr;
        QMetaObject::invokeMethod(jobRunner, "RunJob", Qt::QueuedConnection);
    }
    WaitForJob();
}

void TCommIntake::ExpectFirstJob() {
    const std::lock_guard lock(mutex_);
    jobFinished_ = false;
    jobError_ = nullptr;
}

void TCommIntake::WaitForJob() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return jobFinished_; });
    if (jobError_) std::rethrow_exception(std::exchange(jobError_, nullptr));
}

void TCommIntake::RunPostedJob() {
    std::function<void()> job;
    {
        const std::lock_guard lock(mutex_);
        job = std::exchange(job_, nullptr);
    }
    RunJob(std::move(job));
}

void TCommIntake::RunJob(std::function<void()> job) {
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

void TCommIntake::ReaderStarted(QObject* jobRunner) {
    const std::lock_guard lock(mutex_);
    startedReader_ = jobRunner;
    changed_.notify_all();
}

QObject* TCommIntake::WaitForReader() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return startedReader_ != nullptr; });
    return std::exchange(startedReader_, nullptr);
}
