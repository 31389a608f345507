// One receiver under test, listened to on its port or read from its capture, and judged against its limits.
#pragma once

#include "check/CheckLimits.h"
#include "check/ReceiverCheck.h"

#include <cstdint>
#include <optional>
#include <QObject>
#include <QString>
#include <string>

// When a receiver's listening ends, besides its own end.
struct TListeningRules {
    std::optional<double> DurationSeconds;
    double SettleSeconds = 30;
    double SilenceSeconds = 5;
    double WaitSeconds = 0;
    std::optional<TCyclePlan> Cycles; // the receiver is restarted in cycles
};

class TCheckListener : public QObject {
    Q_OBJECT
public:
    TCheckListener(std::string port, const TLimits& limits, const std::optional<TReference>& reference,
                   QObject* parent = nullptr)
        : QObject(parent), port_(std::move(port)), limits_(limits), check_(reference) {}

    // Starts listening; a port that cannot be opened fails its receiver with the reason, or is waited for.
    virtual void Open(std::int64_t nowMs) = 0;
    // Called a few times a second while Active: tries a port waited for again, fails a receiver gone silent,
    // and ends listening once no verdict can change.
    virtual void Watch(std::int64_t nowMs) = 0;
    // The run is stopped early (a signal): listening ends, and its receiver is left incomplete.
    virtual void Interrupt(std::int64_t nowMs) = 0;
    // Listening ends, and whatever it holds is released.
    virtual void Close(std::int64_t nowMs) = 0;
    // Whether it is listening, or waiting for its port.
    virtual bool Active() const = 0;
    // While waiting for its port: why it is not open yet; else empty.
    virtual std::string Waiting() const { return {}; }

    // The figures so far, steadyMs being the run's clock; a capture keeps its own.
    virtual TCheckFigures Figures(std::int64_t steadyMs) const { return check_.Figures(steadyMs); }

    const std::string& Port() const { return port_; }
    const TLimits& Limits() const { return limits_; }
    const TReceiverCheck& Check() const { return check_; }

protected:
    const std::string port_;
    const TLimits limits_;
    TReceiverCheck check_;
};
