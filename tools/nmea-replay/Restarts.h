// The simulated receiver's answer to restart commands: which command it heard, how long it then searches, and when its
// bursts go so that the first fix comes that long after the command.
#pragma once

#include "receiver/ReceiverFamily.h"

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <time.h>

// Seconds from a restart command to the first fix, by kind; a factory restart takes as long as a cold one.
struct RestartTimes {
    double cold = 30, warm = 25, hot = 2;
};

class RestartAnswers {
public:
    // Jitter of the searching time: up to this share of it, either way.
    static constexpr double Jitter = 0.05;

    // Answers the commands of every family of the table, or of only one.
    RestartAnswers(const TReceiverFamily* only, const RestartTimes& times, unsigned seed);

    // The bytes the line heard; the seconds to search when they held a restart command (the last one, if several).
    std::optional<double> Hear(std::string_view bytes);
    // The sentences the family's receivers name themselves with, at start and after a restart; none for every family.
    std::string Banner() const;

private:
    const TReceiverFamily* only_;
    RestartTimes times_;
    std::mt19937 random_;
    std::string pending_; // the tail of what was heard, which may be the start of a command
};

// When each burst goes: one a period from a start that a restart moves.
class BurstSchedule {
public:
    BurstSchedule(const timespec& start, double speed) : start_(start), speed_(speed) {}

    timespec Due() const;
    void Sent() { ++index_; }
    // A restart heard at `at` that searches for `seconds`: the bursts go on so that one falls that long after it.
    // Returns how many bursts come before that one, the ones without a fix.
    long Restart(const timespec& at, double seconds);

private:
    timespec start_;
    double speed_;
    long index_ = 0;
};
