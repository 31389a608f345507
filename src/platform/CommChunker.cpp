#include "CommChunker.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr std::uint32_t NoIntervalLimit = 0;
// With no total limit, an interval of MAXDWORD means: hand over whatever has arrived at once.
constexpr std::uint32_t ImmediateInterval = std::numeric_limits<std::uint32_t>::max();

int TimerInterval(std::uint64_t milliseconds) {
    return static_cast<int>(std::min<std::uint64_t>(milliseconds, std::numeric_limits<int>::max()));
}

std::uint64_t TotalLimit(const TCommSettings& settings) {
    return std::uint64_t(settings.ReadTotalTimeoutMultiplier) * std::uint64_t(TCommChunker::MaxChunk) +
           settings.ReadTotalTimeoutConstant;
}

} // namespace

TCommChunker::TCommChunker(std::function<void(QByteArray)> chunkDone) : chunkDone_(std::move(chunkDone)) {
    for (QTimer* timer : {&gapTimer_, &totalTimer_}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, [this] { EndChunk(); });
    }
}

void TCommChunker::Apply(const TCommSettings& settings) {
    settings_ = settings;
    gapTimer_.setInterval(TimerInterval(settings_.ReadIntervalTimeout));
    StartRead();
}

void TCommChunker::Add(QByteArray bytes) {
    if (settings_.IgnoreNullChar) bytes.removeIf([](char byte) { return byte == '\0'; });
    if (bytes.isEmpty()) return;
    pending_.append(bytes);
    while (pending_.size() >= MaxChunk) {
        chunkDone_(pending_.first(MaxChunk));
        pending_.remove(0, MaxChunk);
        StartRead();
    }
    if (pending_.isEmpty()) return;
    if (settings_.ReadIntervalTimeout == ImmediateInterval && TotalLimit(settings_) == 0)
        EndChunk();
    else if (settings_.ReadIntervalTimeout != NoIntervalLimit)
        gapTimer_.start();
}

void TCommChunker::Flush() {
    if (!pending_.isEmpty()) chunkDone_(std::exchange(pending_, {}));
    gapTimer_.stop();
    totalTimer_.stop();
}

void TCommChunker::Clear() {
    pending_.clear();
    gapTimer_.stop();
    totalTimer_.stop();
}

void TCommChunker::EndChunk() {
    if (!pending_.isEmpty()) chunkDone_(std::exchange(pending_, {}));
    gapTimer_.stop();
    StartRead();
}

void TCommChunker::StartRead() {
    const std::uint64_t limit = TotalLimit(settings_);
    if (limit > 0)
        totalTimer_.start(TimerInterval(limit));
    else
        totalTimer_.stop();
}
