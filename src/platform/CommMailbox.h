// Where the reading thread and the thread owning the component meet. Everything that crosses
// between them passes under this lock, and each crossing posts one queued call that carries
// nothing itself, so the hand-over is sound whatever Qt's own event queue does.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <QByteArray>
#include <QObject>

class TCommMailbox {
public:
    // chunkReceiver gets one queued call of its slot DeliverChunk() per chunk posted.
    explicit TCommMailbox(QObject* chunkReceiver) : chunkReceiver_(chunkReceiver) {}

    // On the reading thread.
    void PostChunk(QByteArray chunk);
    // On the owning thread: the oldest chunk not yet taken, or an empty array.
    QByteArray TakeChunk();
    // On the owning thread, at closing: chunks not yet taken are not delivered.
    void DropChunks();

    // On the owning thread: runs job on the thread of jobRunner, whose slot RunJob() calls
    // RunPostedJob(), and waits for it. An exception the job raises is raised here.
    void RunOn(QObject* jobRunner, std::function<void()> job);
    // On the reading thread.
    void RunPostedJob();

    // The reading thread announces its job runner, ready to take posted calls; the owning thread
    // waits for it before it posts the first.
    void ReaderStarted(QObject* jobRunner);
    QObject* WaitForReader();

private:
    QObject* const chunkReceiver_;
    std::mutex mutex_;
    std::deque<QByteArray> chunks_;
    std::function<void()> job_;
    bool jobFinished_ = false;
    std::exception_ptr jobError_;
    QObject* startedReader_ = nullptr;
    std::condition_variable changed_;
};
