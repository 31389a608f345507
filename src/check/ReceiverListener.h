// A receiver listened to on its port through the serial component (serial line, TCP, UDP or gpsd): opened
// read-only, every chunk handed to the judging core and, when asked, kept as a capture. A receiver restarted in
// cycles has its port opened to send too, and each restart goes in a pause between its bursts; a receiver sent
// corrections too, and the caster's frames go to it from the opening on.
#pragma once

#include "CheckListener.h"
#include "Comm.h"
#include "CorrectionsLink.h"
#include "Recorder.h"
#include "RestartSender.h"

#include <memory>
#include <QString>

class TReceiverListener : public TCheckListener {
    Q_OBJECT
public:
    // ntrip: the caster whose corrections the receiver is sent, or empty.
    TReceiverListener(std::string port, std::uint32_t baud, const TLimits& limits,
                      const std::optional<TReference>& reference, const TListeningRules& rules,
                      const std::string& ntrip = {}, QObject* parent = nullptr);

    // From the port's opening on, every byte received is kept in file, which starts empty.
    void RecordTo(const QString& file) { recordFile_ = file; }

    void Open(std::int64_t nowMs) override;
    void Watch(std::int64_t nowMs) override;
    void Interrupt(std::int64_t nowMs) override;
    void Close(std::int64_t nowMs) override;
    bool Active() const override { return waitingSinceMs_ || check_.Listening(); }
    std::string Waiting() const override { return waitingSinceMs_ ? waitingFor_ : std::string(); }
    TCheckFigures Figures(std::int64_t steadyMs) const override;

signals:
    // The recording stopped (a full disk); listening goes on.
    void RecordingFailed(const QString& message);

private:
    // Opens the port, or says why it could not.
    std::optional<std::string> TryOpen(std::int64_t nowMs);
    void Release();
    void Comm1ReceiveData(QObject* Sender, const void* Buffer, quint16 BufferLength);
    void Comm1SourceLost(QObject* Sender);
    void CorrectionsFailed(const QString& message);
    void SendRestart();

    TComm comm_;
    TRestartSender restarts_{comm_};
    const TListeningRules rules_;
    const QString device_;
    std::optional<std::int64_t> waitingSinceMs_;
    std::int64_t nextTryMs_ = 0;
    std::string waitingFor_;
    QString recordFile_;
    TRecorder recorder_;
    const QString ntrip_;
    std::unique_ptr<TCorrectionsLink> corrections_;
    // What the link had sent when listening ended: its rate and age are of that moment, not the run's end.
    std::optional<TCorrectionsFigures> correctionsAtEnd_;
};

// Milliseconds on the steady clock the run is timed by.
std::int64_t SteadyMs();
