#include "CommReader.h"

#include "CommLine.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

const char* const ErrorOpening = "Error opening serial port";
const char* const CannotSetupBuffer = "Cannot setup comm buffer";

constexpr std::uint32_t NoIntervalLimit = 0;
// With no total limit, an interval of MAXDWORD means: hand over whatever has arrived at once.
constexpr std::uint32_t ImmediateInterval = std::numeric_limits<std::uint32_t>::max();

int TimerInterval(std::uint64_t milliseconds) {
    return static_cast<int>(std::min<std::uint64_t>(milliseconds, std::numeric_limits<int>::max()));
}

std::unique_ptr<QTimer> MakeTimer() {
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    return timer;
}

std::uint64_t TotalLimit(const TCommSettings& settings, qsizetype maxChunk) {
    return std::uint64_t(settings.ReadTotalTimeoutMultiplier) * std::uint64_t(maxChunk) +
           settings.ReadTotalTimeoutConstant;
}

} // namespace

void TCommReader::Run(TCommMailbox& mailbox) {
    QEventLoop loop;
    TCommReader reader(mailbox, loop);
    mailbox.ReaderStarted(&reader);
    loop.exec();
}

void TCommReader::Start(const QString& devicePath, const TCommSettings& settings, bool readOnly) {
    settings_ = settings;
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(devicePath);
    if (!port_->open(readOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite)) {
        port_.reset();
        throw ECommsError(ErrorOpening);
    }
    try {
        ProgramLine(*port_, settings_);
        if (!port_->clear(QSerialPort::AllDirections)) throw ECommsError(CannotSetupBuffer);
    } catch (...) {
        port_.reset();
        throw;
    }
    gapTimer_ = MakeTimer();
    totalTimer_ = MakeTimer();
    connect(gapTimer_.get(), &QTimer::timeout, this, &TCommReader::EndChunk);
    connect(totalTimer_.get(), &QTimer::timeout, this, &TCommReader::EndChunk);
    connect(port_.get(), &QSerialPort::readyRead, this, &TCommReader::ReadArrived);
    connect(port_.get(), &QSerialPort::errorOccurred, this, &TCommReader::LinkFailed);
    ApplyTimeouts();
    StartRead();
}

void TCommReader::Program(const TCommSettings& settings) {
    if (port_ && port_->isOpen()) {
        try {
            ProgramLine(*port_, settings);
        } catch (const ECommsError&) {
            ProgramLine(*port_, settings_);
            throw;
        }
    }
    settings_ = settings;
    if (gapTimer_) {
        ApplyTimeouts();
        StartRead();
    }
}

void TCommReader::Stop() noexcept {
    gapTimer_.reset();
    totalTimer_.reset();
    port_.reset();
    pending_.clear();
    loop_.quit();
}

void TCommReader::ReadArrived() {
    QByteArray arrived = port_->readAll();
    if (settings_.IgnoreNullChar) arrived.removeIf([](char byte) { return byte == '\0'; });
    if (arrived.isEmpty()) return;
    pending_.append(arrived);
    while (pending_.size() >= MaxChunk) {
        mailbox_.PostChunk(pending_.first(MaxChunk));
        pending_.remove(0, MaxChunk);
        StartRead();
    }
    if (pending_.isEmpty()) return;
    if (settings_.ReadIntervalTimeout == ImmediateInterval && TotalLimit(settings_, MaxChunk) == 0)
        EndChunk();
    else if (settings_.ReadIntervalTimeout != NoIntervalLimit)
        gapTimer_->start();
}

void TCommReader::PostPending() {
    if (!pending_.isEmpty()) mailbox_.PostChunk(std::exchange(pending_, {}));
}

void TCommReader::EndChunk() {
    PostPending();
    gapTimer_->stop();
    StartRead();
}

void TCommReader::StartRead() {
    const std::uint64_t limit = TotalLimit(settings_, MaxChunk);
    if (limit > 0)
        totalTimer_->start(TimerInterval(limit));
    else
        totalTimer_->stop();
}

void TCommReader::ApplyTimeouts() {
    gapTimer_->setInterval(TimerInterval(settings_.ReadIntervalTimeout));
}

// A vanished device (an unplugged receiver, a hung-up terminal) keeps reporting itself readable;
// reading stops for good so that the thread sleeps until the port is closed.
void TCommReader::LinkFailed(QSerialPort::SerialPortError error) {
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!port_ || !port_->isOpen()) return;
            PostPending();
            gapTimer_->stop();
            totalTimer_->stop();
            port_->close();
        },
        Qt::QueuedConnection);
}
