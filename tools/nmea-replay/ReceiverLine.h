// The simulator's end of a pseudo-terminal: what it writes arrives on the serial side, paced as a
// serial line of the chosen baud rate would carry it.
#pragma once

#include <string>
#include <string_view>
#include <time.h>

class ReceiverLine {
public:
    // Opens the pair; throws std::runtime_error when it cannot.
    ReceiverLine();
    ~ReceiverLine();
    ReceiverLine(const ReceiverLine&) = delete;
    ReceiverLine& operator=(const ReceiverLine&) = delete;

    const std::string& SerialPath() const { return serialPath_; }

    // Sends bytes at baud bits per second, ten bits a byte (0: at once). Returns false when stopping
    // was asked for meanwhile.
    bool Send(std::string_view bytes, unsigned baud);

private:
    void WriteSome(std::string_view bytes);
    void DiscardWhatTheReaderSent();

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
