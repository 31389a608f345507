// The simulator's end of a pseudo-terminal: what it writes arrives on the serial side, paced as a
// serial line of the chosen baud rate would carry it.
#pragma once

#include <string>
#include <string_view>
#include <time.h>

// What the reader sent to the receiver, and when the latest of it arrived (CLOCK_MONOTONIC).
struct Heard {
    std::string bytes;
    timespec at{};
};

class ReceiverLine {
public:
    // Opens the pair; throws std::runtime_error when it cannot.
    ReceiverLine();
    ~ReceiverLine();
    ReceiverLine(const ReceiverLine&) = delete;
    ReceiverLine& operator=(const ReceiverLine&) = delete;

    const std::string& SerialPath() const { return serialPath_; }

    // Sends bytes at baud bits per second, ten bits a byte (0: at once), hearing the reader meanwhile. Returns
    // false when stopping was asked for meanwhile.
    bool Send(std::string_view bytes, unsigned baud);
    // Waits until the CLOCK_MONOTONIC time at, or until the reader has sent something; false when stopping was
    // asked for.
    bool WaitUntil(const timespec& at);
    // What the reader sent since the last call; it is read all the time, so a reader that echoes never stalls.
    Heard TakeHeard();

private:
    void WriteSome(std::string_view bytes);
    void Hear();

    Heard heard_;
    int receiverFd_ = -1;
    // Held open so that the line lives while readers come and go.
    int serialFd_ = -1;
    std::string serialPath_;
};

// Set by SIGINT and SIGTERM.
bool StopRequested();
void InstallStopHandlers();

// Sleeps until the CLOCK_MONOTONIC time at, or until a stop is asked for; false in that case.
bool SleepUntil(const timespec& at);
timespec Later(timespec time, double seconds);
