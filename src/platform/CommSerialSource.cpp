#include "CommSerialSource.h"

#include "CommLine.h"
#include "SystemError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSerialPort>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

namespace {

const char* const ErrorOpening = "Error opening serial port";
const char* const NotCommHandle = "File handle is not a comm handle ";
const char* const CannotSetupBuffer = "Cannot setup comm buffer";
const char* const OpenForReading = QT_TRANSLATE_NOOP("TComm", "this port is open for reading only: nothing was sent");
// Beyond the time the bytes take on the line, a line held back (by its flow control) may keep them this long.
constexpr int SendSlackMs = 1000;

TSourceFault FaultOfErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return TSourceFault::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return TSourceFault::PermissionDenied;
    case EBUSY:
    case EWOULDBLOCK:
        return TSourceFault::InUse;
    case EISDIR:
        return TSourceFault::NotSerialDevice;
    default:
        return TSourceFault::Other;
    }
}

class TSerialSource : public TCommSource {
public:
    TSerialSource(const QString& devicePath, const TCommSettings& settings, bool readOnly, TSourceSink sink)
        : sink_(std::move(sink)), readOnly_(readOnly) {
        const QByteArray path = devicePath.toLocal8Bit();
        // The port is ours alone: this descriptor carries an exclusive lock for as long as the port is
        // open (TIOCEXCL, which QSerialPort sets, does not hold against root).
        lockFd_ = ::open(path.constData(), (readOnly ? O_RDONLY : O_RDWR) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (lockFd_ < 0) throw ECommsError(ErrorOpening, FaultOfErrno(errno));
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) Fail(ErrorOpening, TSourceFault::InUse);
        if (!::isatty(lockFd_)) Fail(NotCommHandle, TSourceFault::NotSerialDevice);
        port_.setPortName(devicePath);
        if (!port_.open(readOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite))
            // Our own opening succeeded, so the port's lock file stands in the way: another program's.
            Fail(ErrorOpening,
                 port_.error() == QSerialPort::DeviceNotFoundError ? TSourceFault::NotFound : TSourceFault::InUse);
        try {
            ProgramLine(port_, settings);
        } catch (...) {
            ::close(lockFd_);
            throw;
        }
        if (!port_.clear(QSerialPort::AllDirections)) Fail(CannotSetupBuffer, TSourceFault::Other);
        QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] { sink_.Arrived(port_.readAll()); });
        // A vanished device (an unplugged receiver, a hung-up terminal) keeps reporting itself readable.
        QObject::connect(&port_, &QSerialPort::errorOccurred, &port_, [this](QSerialPort::SerialPortError error) {
            if ((error == QSerialPort::ReadError || error == QSerialPort::ResourceError) && !lost_) {
                lost_ = true;
                sink_.Lost(TSourceFault::Closed);
            }
        });
    }

    ~TSerialSource() override {
        port_.close();
        ::close(lockFd_);
    }

    void Program(const TCommSettings& settings) override { ProgramLine(port_, settings); }

    // Straight to the line's descriptor: QSerialPort's own wait for written bytes also reads, and takes a read that
    // finds nothing for a failing line.
    void Send(const QByteArray& bytes) override {
        if (readOnly_) throw ECommsError(QCoreApplication::translate("TComm", OpenForReading).toStdString());
        const qint64 lineMs = bytes.size() * 10 * 1000 / std::max<qint64>(port_.baudRate(), 1);
        QElapsedTimer waited;
        waited.start();
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t written = ::write(port_.handle(), bytes.constData() + sent, std::size_t(bytes.size() - sent));
            if (written > 0) {
                sent += written;
                continue;
            }
            if (written < 0 && errno != EAGAIN && errno != EINTR) CannotSend(SystemErrorText(errno));
            const qint64 left = lineMs + SendSlackMs - waited.elapsed();
            pollfd room{port_.handle(), POLLOUT, 0};
            if (left <= 0 || ::poll(&room, 1, int(left)) == 0)
                CannotSend(QCoreApplication::translate("TComm", "the line does not take the bytes"));
        }
    }

private:
    // What did not leave is dropped: it must not reach the receiver later, at a moment nobody chose.
    [[noreturn]] void CannotSend(const QString& reason) {
        ::tcflush(port_.handle(), TCOFLUSH);
        throw ECommsError(
            QCoreApplication::translate("TComm", "cannot send to the receiver: %1").arg(reason).toStdString());
    }

    [[noreturn]] void Fail(const char* message, TSourceFault fault) {
        port_.close();
        ::close(lockFd_);
        throw ECommsError(message, fault);
    }

    TSourceSink sink_;
    const bool readOnly_;
    int lockFd_ = -1;
    QSerialPort port_;
    bool lost_ = false;
};

} // namespace

std::unique_ptr<TCommSource> OpenSerialSource(const QString& devicePath, const TCommSettings& settings, bool readOnly,
                                              TSourceSink sink) {
    return std::make_unique<TSerialSource>(devicePath, settings, readOnly, std::move(sink));
}
