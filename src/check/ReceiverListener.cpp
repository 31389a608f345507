#include "ReceiverListener.h"

#include "check/CheckVerdict.h"
#include "CommSourceName.h"

#include <chrono>
#include <cmath>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr std::int64_t RetryMs = 1000;

// Why an opening failed, naming the device a serial port name resolved to.
std::string OpenFailure(const QString& name, const QString& device, const ECommsError& error) {
    if (IsSourceUrl(name)) return error.what();
    const std::string reason = error.Fault() == TSourceFault::Other ? error.what() : FaultReason(error.Fault());
    return "cannot open " + device.toStdString() + ": " + reason;
}

} // namespace

std::int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TReceiverListener::TReceiverListener(std::string port, std::uint32_t baud, const TLimits& limits,
                                     const std::optional<TReference>& reference, const TListeningRules& rules,
                                     const std::string& ntrip, QObject* parent)
    : TCheckListener(std::move(port), limits, reference, parent), rules_(rules),
      device_(TComm::DevicePath(QString::fromStdString(port_))), ntrip_(QString::fromStdString(ntrip)) {
    comm_.SetCommName(QString::fromStdString(port_));
    comm_.SetBaudRate(baud);
    // Nothing is sent to a receiver unless it is to be restarted or sent corrections.
    comm_.SetReadOnly(!rules.Cycles && ntrip_.isEmpty());
    if (rules.Cycles) check_.Cycle(*rules.Cycles);
    connect(&comm_, &TComm::OnReceiveData, this, &TReceiverListener::Comm1ReceiveData);
    connect(&comm_, &TComm::OnSourceLost, this, &TReceiverListener::Comm1SourceLost);
    connect(&restarts_, &TRestartSender::Due, this, &TReceiverListener::SendRestart);
    connect(&recorder_, &TRecorder::Failed, this, &TReceiverListener::RecordingFailed);
    if (ntrip_.isEmpty()) return;
    corrections_ = std::make_unique<TCorrectionsLink>(comm_, SteadyMs);
    connect(corrections_.get(), &TCorrectionsLink::FrameSent, this,
            [this](qint64 atMs) { check_.CorrectionSent(atMs); });
    connect(corrections_.get(), &TCorrectionsLink::Failed, this, &TReceiverListener::CorrectionsFailed);
    check_.HearSentences([link = corrections_.get()](std::string_view sentence) { link->HeardSentence(sentence); });
}

TCheckFigures TReceiverListener::Figures(std::int64_t steadyMs) const {
    TCheckFigures figures = check_.Figures(steadyMs);
    if (corrections_) {
        figures.Caster = corrections_->Client().Url().Shown().toStdString();
        figures.Corrections = correctionsAtEnd_ ? *correctionsAtEnd_ : corrections_->Figures(steadyMs);
    }
    return figures;
}

std::optional<std::string> TReceiverListener::TryOpen(std::int64_t nowMs) {
    try {
        comm_.Open();
    } catch (const ECommsError& error) {
        // A port that is not there yet is waited for, when asked; any other failure is final.
        const bool absent = error.Fault() == TSourceFault::NotFound || error.Fault() == TSourceFault::Refused;
        const std::string failure = OpenFailure(comm_.CommName(), device_, error);
        const bool waitedOut =
            nowMs - waitingSinceMs_.value_or(nowMs) >= static_cast<std::int64_t>(rules_.WaitSeconds * 1000);
        // The wait is named only when it ran out: a port that came and then failed otherwise failed as it is.
        if (!absent || waitedOut)
            check_.Fail(failure + (absent && waitingSinceMs_
                                       ? " (waited " + std::to_string(std::lround(rules_.WaitSeconds)) + " s)"
                                       : std::string()),
                        nowMs);
        return failure;
    }
    check_.Opened(nowMs);
    if (!recordFile_.isEmpty()) {
        QFile::remove(recordFile_);
        recorder_.Start(recordFile_);
    }
    if (corrections_) {
        try {
            corrections_->Start(ntrip_);
        } catch (const ENtripError& error) {
            CorrectionsFailed(QString::fromUtf8(error.what()));
        }
    }
    return std::nullopt;
}

void TReceiverListener::Open(std::int64_t nowMs) {
    if (const std::optional<std::string> failure = TryOpen(nowMs); failure && !check_.Failed()) {
        waitingSinceMs_ = nowMs;
        waitingFor_ = *failure;
        nextTryMs_ = nowMs + RetryMs;
    }
}

void TReceiverListener::Watch(std::int64_t nowMs) {
    if (waitingSinceMs_) {
        if (nowMs < nextTryMs_) return;
        nextTryMs_ = nowMs + RetryMs;
        const std::optional<std::string> failure = TryOpen(nowMs);
        if (failure) waitingFor_ = *failure;
        if (!failure || check_.Failed()) waitingSinceMs_.reset();
        return;
    }
    const std::optional<std::int64_t> quiet = check_.QuietMs(nowMs);
    if (quiet && *quiet > static_cast<std::int64_t>(rules_.SilenceSeconds * 1000)) {
        const std::string seconds = std::to_string(*quiet / 1000);
        check_.Fail(check_.BytesReceived() == 0 ? "no data in " + seconds + " s since the port opened"
                                                : "went silent: no data for " + seconds + " s",
                    nowMs);
        Release();
    } else if (check_.Listening() &&
               VerdictsSettled(check_, limits_, rules_.DurationSeconds, rules_.SettleSeconds, nowMs)) {
        Close(nowMs);
    } else if (const TReceiverFamily* family = check_.RestartDue(nowMs); family && !restarts_.Waiting()) {
        restarts_.Queue(*family, rules_.Cycles->Kind);
    }
}

void TReceiverListener::Interrupt(std::int64_t nowMs) {
    waitingSinceMs_.reset();
    check_.Interrupt(nowMs);
    Release();
}

void TReceiverListener::Close(std::int64_t nowMs) {
    waitingSinceMs_.reset();
    check_.Stop(nowMs);
    Release();
}

void TReceiverListener::Release() {
    restarts_.Cancel();
    if (corrections_ && !correctionsAtEnd_) {
        correctionsAtEnd_ = corrections_->Figures(SteadyMs());
        corrections_->Stop();
    }
    comm_.Close();
    check_.DropPartial();
    recorder_.Stop();
}

// A receiver that cannot have the corrections it is judged with fails on its link.
void TReceiverListener::CorrectionsFailed(const QString& message) {
    if (!check_.Listening()) return;
    check_.Fail("corrections: " + message.toStdString(), SteadyMs());
    Release();
}

void TReceiverListener::Comm1ReceiveData(QObject*, const void* Buffer, quint16 BufferLength) {
    // Qt carries no exception through its event loop: a fault fails this receiver, and the others go on.
    try {
        recorder_.Append(Buffer, BufferLength);
        check_.Feed(std::string_view(static_cast<const char*>(Buffer), BufferLength), SteadyMs());
    } catch (const std::exception& error) {
        check_.Fail(std::string("fault while reading: ") + error.what(), SteadyMs());
        Release();
        return;
    }
    // The chunk has ended with a pause in the receiver's bursts: the time for a restart waiting.
    if (restarts_.Waiting()) SendRestart();
}

// The restart's time to first fix counts from the moment its bytes have left for the line.
void TReceiverListener::SendRestart() {
    try {
        if (const std::optional<TRestartOrder> restart = restarts_.SendWaiting())
            check_.Restarted(*restart->Family, SteadyMs());
    } catch (const std::exception& error) {
        check_.Fail(error.what(), SteadyMs());
        Release();
    }
}

// An unplugged device, a hung-up line, a server that closed: the receiver has gone, whatever the silence limit.
void TReceiverListener::Comm1SourceLost(QObject*) {
    if (!check_.Listening()) return;
    const std::string device = device_.toStdString();
    const char* how = IsSourceUrl(comm_.CommName()) ? " closed the connection"
                      : QFileInfo::exists(device_)  ? " hung up"
                                                    : " is gone";
    check_.Fail("vanished: " + device + how, SteadyMs());
    Release();
}
