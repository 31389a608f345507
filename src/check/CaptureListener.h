// A capture (file:PATH) judged as the receiver that sent it: read once, a piece at a time from the event loop so
// that the other receivers and a signal are served meanwhile, with its own times of fix as its clock.
#pragma once

#include "check/CaptureCheck.h"
#include "CheckListener.h"

#include <QFile>

class TCaptureListener : public TCheckListener {
    Q_OBJECT
public:
    TCaptureListener(std::string port, const QString& path, const TLimits& limits,
                     const std::optional<TReference>& reference, QObject* parent = nullptr);

    void Open(std::int64_t nowMs) override;
    // A capture ends at its end: no silence, duration or settling applies.
    void Watch(std::int64_t) override {}
    void Interrupt(std::int64_t nowMs) override;
    void Close(std::int64_t nowMs) override;
    bool Active() const override { return file_.isOpen(); }
    TCheckFigures Figures(std::int64_t) const override { return check_.Figures(reading_.NowMs()); }

private:
    void ReadPiece();

    QFile file_;
    TCaptureReading reading_;
};
