#include "ReceiverLine.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int) {
    stopSignal = 1;
}

// A line nobody reads takes no more: waiting this long for room means the bytes are lost, as on a
// real line without a listener.
constexpr int NoListenerMilliseconds = 50;
constexpr double SliceSeconds = 0.010;

} // namespace

bool StopRequested() {
    return stopSignal != 0;
}

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a sleep or a wait ends at once
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

timespec Later(timespec time, double seconds) {
    const long long nanoseconds = time.tv_nsec + static_cast<long long>(seconds * 1e9);
    time.tv_sec += static_cast<time_t>(nanoseconds / 1000000000LL);
    time.tv_nsec = static_cast<long>(nanoseconds % 1000000000LL);
    return time;
}

bool SleepUntil(const timespec& at) {
    while (!StopRequested()) {
        const int result = ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
        if (result == 0) return !StopRequested();
        if (result != EINTR) return false;
    }
    return false;
}

ReceiverLine::ReceiverLine() {
    char name[256] = {};
    if (::openpty(&receiverFd_, &serialFd_, name, nullptr, nullptr) != 0)
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    serialPath_ = name;
    termios raw{};
    ::tcgetattr(serialFd_, &raw);
    ::cfmakeraw(&raw);
    ::cfsetspeed(&raw, B9600);
    ::tcsetattr(serialFd_, TCSANOW, &raw);
    ::fcntl(receiverFd_, F_SETFL, ::fcntl(receiverFd_, F_GETFL) | O_NONBLOCK);
}

ReceiverLine::~ReceiverLine() {
    ::close(receiverFd_);
    ::close(serialFd_);
}

bool ReceiverLine::Send(std::string_view bytes, unsigned baud) {
    Hear();
    if (baud == 0) {
        WriteSome(bytes);
        return !StopRequested();
    }
    const std::size_t sliceBytes = std::max<std::size_t>(1, static_cast<std::size_t>(baud / 10 * SliceSeconds));
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (std::size_t sent = 0; sent < bytes.size(); sent += sliceBytes) {
        if (!SleepUntil(Later(start, sent * 10.0 / baud))) return false;
        Hear();
        WriteSome(bytes.substr(sent, sliceBytes));
    }
    return !StopRequested();
}

void ReceiverLine::WriteSome(std::string_view bytes) {
    while (!bytes.empty() && !StopRequested()) {
        const ssize_t written = ::write(receiverFd_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR) return;
        pollfd room{receiverFd_, POLLOUT, 0};
        if (::poll(&room, 1, NoListenerMilliseconds) == 0) ::tcflush(serialFd_, TCIFLUSH);
    }
}

void ReceiverLine::Hear() {
    char bytes[512];
    ssize_t got = 0;
    while ((got = ::read(receiverFd_, bytes, sizeof bytes)) > 0) {
        heard_.bytes.append(bytes, static_cast<std::size_t>(got));
        ::clock_gettime(CLOCK_MONOTONIC, &heard_.at);
    }
}

Heard ReceiverLine::TakeHeard() {
    Hear();
    return std::exchange(heard_, Heard{});
}

bool ReceiverLine::WaitUntil(const timespec& at) {
    while (!StopRequested()) {
        Hear();
        if (!heard_.bytes.empty()) return true;
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const double left = double(at.tv_sec - now.tv_sec) + double(at.tv_nsec - now.tv_nsec) * 1e-9;
        // The last millisecond is slept to the nanosecond, as the bursts' pace wants.
        if (left < 0.001) return SleepUntil(at);
        pollfd input{receiverFd_, POLLIN, 0};
        ::poll(&input, 1, static_cast<int>(std::min(left, 1.0) * 1000));
    }
    return false;
}
