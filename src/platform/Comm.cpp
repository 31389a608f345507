#include "Comm.h"

#include "CommIntake.h"
#include "CommLine.h"
#include "CommReader.h"
#include "CommSource.h"
#include "CommSourceName.h"

#include <functional>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <system_error>
#include <utility>

namespace {

const char* const AlreadyOpened = "This serial port already opened";
const char* const CannotCreateReadThread = "Unable to create read thread";
const char* const NotOpenToSend = QT_TRANSLATE_NOOP("TComm", "the port is not open: nothing was sent");
// Longest the window spends delivering chunks before its paints and timers have their turn.
constexpr qint64 DeliveryBudgetMs = 20;

} // namespace

TComm::TComm(QObject* parent) : QObject(parent), intake_(std::make_unique<TCommIntake>(this)) {}

TComm::~TComm() {
    Close();
}

QString TComm::DevicePath(const QString& commName) {
    return IsSourceUrl(commName) ? commName : SerialDevicePath(commName);
}

bool TComm::IsOpen() const {
    return readerThread_.joinable();
}

bool TComm::SourceLost() const {
    return IsOpen() && lost_;
}

TSourceFault TComm::LastOpenFailure() const {
    return lastFailure_;
}

std::uint64_t TComm::DroppedBytes() const {
    return intake_->DroppedBytes();
}

void TComm::SetReadOnly(bool value) {
    readOnly_ = value;
}

bool TComm::ReadOnly() const {
    return readOnly_;
}

void TComm::Open() {
    if (IsOpen()) throw ECommsError(AlreadyOpened);
    intake_->Reset();
    lost_ = false;
    // The reader opens the source as soon as its thread is up, and answers once it has.
    intake_->ExpectFirstJob();
    try {
        readerThread_ = std::thread(&TCommReader::Run, std::ref(*intake_), settings_.CommName, settings_, readOnly_);
    } catch (const std::system_error&) {
        lastFailure_ = TSourceFault::Other;
        throw ECommsError(CannotCreateReadThread);
    }
    reader_ = qobject_cast<TCommReader*>(intake_->WaitForReader());
    try {
        intake_->WaitForJob();
    } catch (const ECommsError& error) {
        lastFailure_ = error.Fault();
        ReleaseDevice();
        throw;
    } catch (...) {
        lastFailure_ = TSourceFault::Other;
        ReleaseDevice();
        throw;
    }
    lastFailure_ = TSourceFault::None;
}

void TComm::Close() {
    if (IsOpen()) ReleaseDevice();
}

void TComm::Send(const QByteArray& bytes) {
    if (!IsOpen()) throw ECommsError(QCoreApplication::translate("TComm", NotOpenToSend).toStdString());
    intake_->RunOn(reader_, [reader = reader_, bytes] { reader->Send(bytes); });
}

void TComm::ReleaseDevice() noexcept {
    if (readerThread_.joinable()) {
        intake_->RunOn(reader_, [reader = reader_] { reader->Stop(); });
        readerThread_.join();
        reader_ = nullptr;
    }
    lost_ = false;
    // Chunks still waiting from this opening are not delivered.
    intake_->Reset();
}

// Chunks that wait are delivered in one go for up to DeliveryBudgetMs, then the event loop has its turn.
void TComm::DeliverChunk() {
    intake_->BeginDelivery();
    QElapsedTimer busy;
    busy.start();
    do {
        const QByteArray chunk = intake_->TakeChunk();
        if (chunk.isEmpty()) return;
        emit OnReceiveData(this, chunk.constData(), static_cast<quint16>(chunk.size()));
    } while (!busy.hasExpired(DeliveryBudgetMs));
}

void TComm::SourceStateChanged() {
    if (!IsOpen()) return;
    const TSourceState state = intake_->State();
    const bool changed = std::exchange(lost_, state.Lost) != state.Lost || lastFailure_ != state.Fault;
    lastFailure_ = state.Fault;
    if (!changed) return;
    if (lost_)
        emit OnSourceLost(this);
    else
        emit OnSourceBack(this);
}

const TCommSettings& TComm::Settings() const {
    return settings_;
}

void TComm::SetSettings(const TCommSettings& value) {
    if (value == settings_) return;
    if (IsOpen() && ReprogramsLine(settings_, value))
        intake_->RunOn(reader_, [reader = reader_, value] { reader->Program(value); });
    settings_ = value;
}

QString TComm::CommName() const {
    return settings_.CommName;
}

void TComm::SetCommName(const QString& value) {
    TCommSettings changed = settings_;
    changed.CommName = value;
    SetSettings(changed);
}

#define COMM_SETTING(Type, Name)                                                                                       \
    Type TComm::Name() const {                                                                                         \
        return settings_.Name;                                                                                         \
    }                                                                                                                  \
    void TComm::Set##Name(Type value) {                                                                                \
        TCommSettings changed = settings_;                                                                             \
        changed.Name = value;                                                                                          \
        SetSettings(changed);                                                                                          \
    }

COMM_SETTING(std::uint32_t, BaudRate)
COMM_SETTING(TByteSize, ByteSize)
COMM_SETTING(TParity, Parity)
COMM_SETTING(TStopBits, StopBits)
COMM_SETTING(bool, ParityCheck)
COMM_SETTING(bool, Outx_CtsFlow)
COMM_SETTING(bool, Outx_DsrFlow)
COMM_SETTING(TDtrControl, DtrControl)
COMM_SETTING(bool, DsrSensitivity)
COMM_SETTING(bool, TxContinueOnXoff)
COMM_SETTING(bool, Outx_XonXoffFlow)
COMM_SETTING(bool, Inx_XonXoffFlow)
COMM_SETTING(bool, ReplaceWhenParityError)
COMM_SETTING(bool, IgnoreNullChar)
COMM_SETTING(TRtsControl, RtsControl)
COMM_SETTING(std::uint16_t, XonLimit)
COMM_SETTING(std::uint16_t, XoffLimit)
COMM_SETTING(char, XonChar)
COMM_SETTING(char, XoffChar)
COMM_SETTING(char, ReplacedChar)
COMM_SETTING(std::uint32_t, ReadIntervalTimeout)
COMM_SETTING(std::uint32_t, ReadTotalTimeoutMultiplier)
COMM_SETTING(std::uint32_t, ReadTotalTimeoutConstant)
COMM_SETTING(std::uint32_t, WriteTotalTimeoutMultiplier)
COMM_SETTING(std::uint32_t, WriteTotalTimeoutConstant)
