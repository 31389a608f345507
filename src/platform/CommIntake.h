// Where the reading thread and the thread owning the component meet: a bounded queue of chunks, the
// source's state, and jobs the owner runs on the reading thread. Everything that crosses passes under
// this lock, and each crossing posts a queued call that carries nothing itself.
#pragma once

#include "CommSettings.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <QByteArray>
#include <QObject>

// What the reading thread reports of its source.
struct TSourceState {
    bool Lost = false;                       // went away; the reader tries it again every second
    TSourceFault Fault = TSourceFault::None; // why it went away, or why the last try failed
};

class TCommIntake {
public:
    // Chunks queued beyond this are dropped, the oldest first, when the owner falls behind.
    static constexpr qsizetype Capacity = 256 * 1024;

    // owner's slots DeliverChunk() and SourceStateChanged() are called on its thread: the first while
    // chunks wait, the second after each change of the source's state.
    explicit TCommIntake(QObject* owner) : owner_(owner) {}

    // On the reading thread.
    void PostChunk(QByteArray chunk);
    void PostState(TSourceState state);
    // Whether the queue has room for more without dropping; when not, jobRunner's slot RoomAgain() is
    // called once the owner has taken enough. For sources that can hold their sender back.
    bool HasRoom(QObject* jobRunner);

    TSourceState State() const;

    // On the owning thread, as the posted call DeliverChunk() begins.
    void BeginDelivery();
    // On the owning thread: the oldest chunk not yet taken, or an empty array.
    QByteArray TakeChunk();
    std::uint64_t DroppedBytes() const;
    // At closing: chunks not yet taken are not delivered. At opening, the count of dropped bytes starts again.
    void Reset();

    // On the owning thread: runs job on the thread of jobRunner, whose slot RunJob() calls RunPostedJob(),
    // and waits for it. An exception the job raises is raised here.
    void RunOn(QObject* jobRunner, std::function<void()> job);
    // For the job a reading thread runs first, by itself (RunJob), as it starts: called before starting it, so
    // that WaitForJob then waits for that job and raises what it raised.
    void ExpectFirstJob();
    void WaitForJob();
    // On the reading thread.
    void RunPostedJob();
    void RunJob(std::function<void()> job);

    // The reading thread announces its job runner, ready to take posted calls; the owning thread waits
    // for it before it posts a job.
    void ReaderStarted(QObject* jobRunner);
    QObject* WaitForReader();

private:
    void Post(const char* slot);

    QObject* const owner_;
    mutable std::mutex mutex_;
    std::deque<QByteArray> chunks_;
    qsizetype queuedBytes_ = 0;
    std::uint64_t droppedBytes_ = 0;
    // One delivery call waits in the owner's event queue at most, so a flood cannot fill it.
    bool deliveryPosted_ = false;
    QObject* roomWanted_ = nullptr;
    TSourceState state_;
    std::function<void()> job_;
    bool jobFinished_ = false;
    std::exception_ptr jobError_;
    QObject* startedReader_ = nullptr;
    std::condition_variable changed_;
};
