#include "Comm.h"

#include "CommLine.h"
#include "CommMailbox.h"
#include "CommReader.h"

#include <fcntl.h>
#include <functional>
#include <QRegularExpression>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace {

const char* const AlreadyOpened = "This serial port already opened";
const char* const ErrorOpening = "Error opening serial port";
const char* const NotCommHandle = "File handle is not a comm handle ";
const char* const CannotCreateReadThread = "Unable to create read thread";

} // namespace

TComm::TComm(QObject* parent) : QObject(parent), mailbox_(std::make_unique<TCommMailbox>(this)) {}

TComm::~TComm() {
    Close();
}

QString TComm::DevicePath(const QString& commName) {
    static const QRegularExpression numberedPort(QStringLiteral("^COM([1-9][0-9]*)$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch numbered = numberedPort.match(commName);
    if (numbered.hasMatch()) return QStringLiteral("/dev/ttyS%1").arg(numbered.captured(1).toULongLong() - 1);
    if (commName.startsWith(QLatin1Char('/'))) return commName;
    return QStringLiteral("/dev/") + commName;
}

bool TComm::IsOpen() const {
    return readerThread_.joinable();
}

void TComm::Open() {
    if (IsOpen()) throw ECommsError(AlreadyOpened);
    const QByteArray path = DevicePath(settings_.CommName).toLocal8Bit();
    // The port is ours alone: this descriptor carries an exclusive lock for as long as the port is
    // open (TIOCEXCL, which QSerialPort sets, does not hold against root).
    lockFd_ = ::open(path.constData(), (readOnly_ ? O_RDONLY : O_RDWR) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (lockFd_ < 0) throw ECommsError(ErrorOpening);
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        ReleaseDevice();
        throw ECommsError(ErrorOpening);
    }
    if (!::isatty(lockFd_)) {
        ReleaseDevice();
        throw ECommsError(NotCommHandle);
    }
    try {
        readerThread_ = std::thread(&TCommReader::Run, std::ref(*mailbox_));
    } catch (const std::system_error&) {
        ReleaseDevice();
        throw ECommsError(CannotCreateReadThread);
    }
    reader_ = qobject_cast<TCommReader*>(mailbox_->WaitForReader());
    try {
        mailbox_->RunOn(reader_, [reader = reader_, path = QString::fromLocal8Bit(path), settings = settings_,
                                  readOnly = readOnly_] { reader->Start(path, settings, readOnly); });
    } catch (...) {
        ReleaseDevice();
        throw;
    }
}

void TComm::Close() {
    if (IsOpen()) ReleaseDevice();
}

void TComm::ReleaseDevice() noexcept {
    if (readerThread_.joinable()) {
        mailbox_->RunOn(reader_, [reader = reader_] { reader->Stop(); });
        readerThread_.join();
        reader_ = nullptr;
    }
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
    // Chunks still waiting from this opening are not delivered.
    mailbox_->DropChunks();
}

void TComm::DeliverChunk() {
    const QByteArray chunk = mailbox_->TakeChunk();
    if (!chunk.isEmpty()) emit OnReceiveData(this, chunk.constData(), static_cast<quint16>(chunk.size()));
}

const TCommSettings& TComm::Settings() const {
    return settings_;
}

void TComm::SetSettings(const TCommSettings& value) {
    if (value == settings_) return;
    if (IsOpen() && ReprogramsLine(settings_, value))
        mailbox_->RunOn(reader_, [reader = reader_, value] { reader->Program(value); });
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
